/*
 * Keeps one date as ISO text in QSettings; nothing is cached here, so every read goes through a
 * fresh settings object.
 */
#include "maintenance/LastBackup.h"

#include <QDate>
#include <QSettings>

namespace lodgera::ui {

namespace {

constexpr const char* Key = "LastBackup";

QSettings Settings() { return QSettings(QStringLiteral("Lodgera"), QStringLiteral("Lodgera")); }

}  // namespace

std::optional<platform::TDateTime> LastBackupDate() {
    // A missing key reads as empty text, which parses to an invalid date and so ends in nullopt.
    const QDate date = QDate::fromString(Settings().value(Key).toString(), Qt::ISODate);
    platform::TDateTime day = 0;
    if (!date.isValid() || !platform::TryEncodeDate(date.year(), date.month(), date.day(), day)) return std::nullopt;
    return day;
}

void SetLastBackupDate(platform::TDateTime day) {
    const platform::TDateParts p = platform::DecodeDate(day);
    Settings().setValue(Key, QDate(p.Year, p.Month, p.Day).toString(Qt::ISODate));
}

}  // namespace lodgera::ui

/*
 * Reads and writes the two settings, each call through a fresh QSettings object, and converts
 * between euro text and whole cents.
 */
#include "statistics/StatisticsSettings.h"

#include <QSettings>
#include <QString>

namespace lodgera::statistics {

namespace {
QSettings Settings() { return QSettings(QStringLiteral("Lodgera"), QStringLiteral("Lodgera")); }
const QString kName = QStringLiteral("GuestHouse/Name");
const QString kRate = QStringLiteral("Tax/RateCentsPerNight");
}  // namespace

std::string GuestHouseName() { return Settings().value(kName).toString().toStdString(); }

void SetGuestHouseName(const std::string& name) { Settings().setValue(kName, QString::fromStdString(name)); }

std::int64_t TaxRateCents() {
    bool ok = false;
    const qlonglong cents = Settings().value(kRate, 0).toLongLong(&ok);
    // A stored value that is not a number, or is negative, counts as no rate.
    return ok && cents >= 0 ? cents : 0;
}

void SetTaxRateCents(std::int64_t cents) { Settings().setValue(kRate, static_cast<qlonglong>(cents)); }

std::string FormatEuro(std::int64_t cents) {
    const bool negative = cents < 0;
    // The sign is set apart because the remainder of a negative number is negative: -150 gives 1
    // and 50, then -1,50.
    const std::int64_t a = negative ? -cents : cents;
    const std::int64_t rest = a % 100;
    return (negative ? "-" : "") + std::to_string(a / 100) + "," + (rest < 10 ? "0" : "") + std::to_string(rest);
}

std::optional<std::int64_t> ParseEuro(const std::string& text) {
    QString s = QString::fromStdString(text).trimmed();
    if (s.endsWith(QChar(0x20AC))) s.chop(1);
    s = s.trimmed();
    s.replace(',', '.');
    const qsizetype point = s.indexOf('.');
    const QString whole = point < 0 ? s : s.left(point);
    const QString fraction = point < 0 ? QString() : s.mid(point + 1);
    // Seven digits keep the sum below a thousand million cents, far from overflow. Text without a
    // whole part, such as ",50", is refused.
    if (whole.isEmpty() || whole.size() > 7 || fraction.size() > 2) return std::nullopt;
    // isDigit also accepts digits of other scripts, so the upper bound keeps to 0 to 9; a minus
    // sign fails here too.
    for (const QString& part : {whole, fraction})
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
    std::int64_t cents = whole.toLongLong() * 100;
    // One decimal means tens of cents: "1,5" is 100 + 5 * 10 = 150.
    if (!fraction.isEmpty()) cents += fraction.size() == 1 ? fraction.toLongLong() * 10 : fraction.toLongLong();
    return cents;
}

}  // namespace lodgera::statistics

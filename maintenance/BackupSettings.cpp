/*
 * Each accessor opens the same QSettings store afresh, so nothing is cached here and a stored
 * value is seen by the next read.
 */
#include "maintenance/BackupSettings.h"

#include <algorithm>

#include <QSettings>

namespace lodgera::ui {

namespace {

QSettings Settings() { return QSettings(QStringLiteral("Lodgera"), QStringLiteral("Lodgera")); }

}  // namespace

std::string BackupFolder() { return Settings().value("BackupFolder").toString().toStdString(); }

void SetBackupFolder(const std::string& folder) {
    Settings().setValue("BackupFolder", QString::fromStdString(folder));
}

int BackupSetsKept() {
    bool ok = false;
    const int count = Settings().value("BackupKeep").toInt(&ok);
    // The floor is applied on reading: a stored 0 or -3 counts as 1, while text that is no number
    // gives the default.
    return ok ? std::max(count, 1) : DefaultBackupSetsKept;
}

void SetBackupSetsKept(int count) { Settings().setValue("BackupKeep", count); }

bool OfferBackupAtClose() { return Settings().value("BackupOfferAtClose", true).toBool(); }

void SetOfferBackupAtClose(bool offer) { Settings().setValue("BackupOfferAtClose", offer); }

}  // namespace lodgera::ui

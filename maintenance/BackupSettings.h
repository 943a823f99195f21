// The settings of the backups to a folder, kept beside the last backup's date (QSettings
// with organisation and application "Lodgera"): the folder, how many sets to keep, and
// whether closing the program offers a backup.
#pragma once

#include <string>

namespace lodgera::ui {

inline constexpr int DefaultBackupSetsKept = 10;

// The folder last chosen ("BackupFolder"); empty when none was.
std::string BackupFolder();
void SetBackupFolder(const std::string& folder);

// How many sets a folder keeps ("BackupKeep"): at least 1; DefaultBackupSetsKept when unset
// or not a number.
int BackupSetsKept();
void SetBackupSetsKept(int count);

// Whether closing the program offers a backup when the last one is a day old
// ("BackupOfferAtClose", on unless the user chose never to be asked again).
bool OfferBackupAtClose();
void SetOfferBackupAtClose(bool offer);

}  // namespace lodgera::ui

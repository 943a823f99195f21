// Backup of the tables onto a removable drive.
#pragma once

#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "platform/drives.h"

namespace lodgera::ui {

class TDM;

// The message of a backup that finds no removable drive among A: to J:.
inline constexpr const char* NoRemovableDriveMessage =
    "Nie je pripojený žiadny vymeniteľný disk. Vložte disketu alebo pripojte USB disk a zálohujte znova.";

// Offers the removable drives among A: to J:, in letter order, one question each
// ("Vložil si disketu do mechaniky A: ?" for A: and B:, "Zálohovať na disk E: ?" for the
// others, the medium's label and folder on a second line); the first drive accepted gets
// the backup set and the message with the count (SavedFilesMessage: "4 súbory boli
// uložené na disk E"). A backup of all four files is remembered as the last backup
// (LastBackup.h). Answers the number of files copied, or nullopt when no drive was
// offered (NoRemovableDriveMessage shown) or every offer was declined (no message).
std::optional<int> Backup(TDM& dm, platform::IDrives& drives, platform::IDialogs& dialogs);

// Closes every table and copies the backup set into the root of the drive, replacing the
// files there, each under the locks of the tables' other users (maintenance/TableCopy.h);
// answers the number of complete copies (0 to 4).
int CopyBackupSet(TDM& dm, platform::IDrives& drives, char letter);

// The question for a drive: its first line as above, then the label and folder.
std::string BackupQuestion(const platform::TDriveInfo& drive);

}  // namespace lodgera::ui

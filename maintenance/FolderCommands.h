// The commands of the backups to a folder: the backup, the restore from a list of sets,
// and the backup offered when the program closes.
#pragma once

#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/filedialogs.h"

namespace lodgera::ui {

class TDM;
struct TBackupSet;

// "Zálohovanie do priečinka…": the folder dialog (starting in the remembered folder);
// cancelled: nothing happens. Otherwise the folder is remembered, a set made
// (BackupToFolder, keeping BackupSetsKept() sets) and the outcome shown.
void BackupToFolderCommand(TDM& dm, platform::IDialogs& dialogs, platform::IFileDialogs& fileDialogs);

// The list of sets as the restore shows it: made, the records of the guest book, rooms and
// reservations, and "overená", "poškodená: …" or "neúplná: …".
platform::TChoiceList BackupSetList(const std::vector<TBackupSet>& sets);

// "Obnovenie z priečinka…": the folder dialog, then the list of the sets found there,
// newest first (made, records of the guest book, rooms and reservations, whether the
// files match the manifest). A set that does not match is refused with the reason; a
// verified one is restored (RestoreFolderSet), the outcome shown, and the reservations'
// index checked and rebuilt when its files were replaced.
void RestoreFromFolderCommand(TDM& dm, platform::IDrives& drives, platform::IDialogs& dialogs,
                              platform::IFileDialogs& fileDialogs);

// Whether closing should offer a backup: offered (the setting) and no complete backup
// made today.
bool BackupDueAtClose(const platform::IClock& clock);
// At closing, when due: "Zálohovať teraz?" (Yes/No); Yes backs up to the remembered
// folder (the folder dialog first when there is none, or it is gone) and shows the outcome.
void OfferBackupAtClosing(TDM& dm, platform::IDialogs& dialogs, platform::IFileDialogs& fileDialogs);

}  // namespace lodgera::ui

// Restore of the tables from a backup on a removable drive.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/drives.h"

namespace lodgera::ui {

class TDM;

struct TRestoreResult {
    int Count = 0;               // working files replaced
    std::string KeptFolder;      // where the replaced files were kept; empty when none
    bool ReservationsReplaced = false;  // RESERVE.DBF or RESERVE.MDX among them
};

// Asks for the drive ("Obnovenie zo zálohy", "Disk:", initial "A"); cancelled: nothing
// happens. Otherwise closes every table, restores from the drive (RestoreBackupSet),
// shows "%d súbory boli obnovené zo zálohy" (with the folder of the replaced files on a
// second line), and then, when the reservations' files were among them, checks the
// reservations' index against its table and rebuilds it when it does not match.
void Restore(TDM& dm, platform::IDrives& drives, platform::IDialogs& dialogs);

// Copies the backup set's files present on the drive over the working files. `drive` is
// the text typed: only one letter (either case) of a drive the service lists as removable
// is read from; any other text restores nothing. Before a working file is replaced it is
// kept in a folder beside the tables, "pred_obnovou_YYYYMMDD_HHMMSS" (the clock's local
// time; "_2", "_3" ... added when it exists); a file that cannot be kept is not replaced.
TRestoreResult RestoreBackupSet(TDM& dm, platform::IDrives& drives, const std::string& drive);

}  // namespace lodgera::ui

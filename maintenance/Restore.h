// Restore of the tables from a backup on a removable drive.
#pragma once

#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "platform/drives.h"

namespace lodgera::ui {

class TDM;

// Why a restore replaced no file.
enum class TRestoreProblem {
    None,
    NotARemovableDrive,  // the text typed names no removable drive
    NoBackupFiles,       // none of the backup set's files lies in the source folder
    TableInUse,          // another program holds a table open that would be replaced
    CopyFailed,          // files were there, but none could be copied (or kept first)
};

struct TRestoreResult {
    int Count = 0;               // working files replaced
    std::string KeptFolder;      // where the replaced files were kept; empty when none
    bool ReservationsReplaced = false;  // RESERVE.DBF or RESERVE.MDX among them
    TRestoreProblem Problem = TRestoreProblem::None;  // set when nothing was replaced
    std::string TableInUse;      // with TableInUse: the table's file name
};

// The last row of the list of drives: a letter typed instead.
inline constexpr const char* OtherDriveRow = "Iný…";

// The drive to restore from: with removable drives present, a list of them ("Obnovenie
// zo zálohy", "Disk so zálohou:"; letter, label, folder) and a last row OtherDriveRow;
// that row, or no removable drive, asks for the letter ("Disk:", initial "A"). The
// letter chosen or the text typed; nullopt when cancelled.
std::optional<std::string> ChooseRestoreDrive(platform::IDrives& drives, platform::IDialogs& dialogs);

// Asks for the drive (ChooseRestoreDrive); cancelled: nothing happens. Otherwise closes every table, restores from the drive (RestoreBackupSet),
// shows RestoreMessage, and then, when the reservations' files were among those replaced,
// checks the reservations' index against its table and rebuilds it when it does not match.
void Restore(TDM& dm, platform::IDrives& drives, platform::IDialogs& dialogs);

// Restores from the root of the drive that the typed text names: only one letter (either
// case) of a drive the service lists as removable is read from; any other text restores
// nothing (NotARemovableDrive).
TRestoreResult RestoreBackupSet(TDM& dm, platform::IDrives& drives, const std::string& drive);

// Copies the backup set's files present in `sourceFolder` (a drive's root "E:\" or a
// folder, with its trailing separator) over the working files.
// REQUIRES: the data module's tables are closed.
// 1. None of the files there: NoBackupFiles.
// 2. Each table that would be replaced (RESERVE.MDX counts as RESERVE.DBF) is opened for a
//    moment with exclusive access; one that another program holds open refuses the whole
//    restore (TableInUse), before any file is touched.
// 3. Before a working file is replaced it is kept in a folder beside the tables,
//    "pred_obnovou_YYYYMMDD_HHMMSS" (the clock's local time; "_2", "_3" ... added when it
//    exists); a file that cannot be kept is not replaced.
TRestoreResult RestoreFrom(TDM& dm, platform::IDrives& drives, const std::string& sourceFolder);

// The message after a restore: the count (RestoredFilesMessage), then on a second line the
// folder of the replaced files, or why nothing was replaced. `drive`: the text typed.
std::string RestoreMessage(const TRestoreResult& result, const std::string& drive);

}  // namespace lodgera::ui

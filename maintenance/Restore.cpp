/*
 * Copies backup files from a removable drive over the working tables, first keeping a copy of each
 * file about to be replaced. Restore handles the dialogue and closes the tables; RestoreBackupSet
 * does the copying and reports through TRestoreResult what was replaced and where the old files
 * went. That result then decides the message and whether the reservations' indexes are checked.
 */
#include "maintenance/Restore.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "app/LodgeraDM.h"
#include "maintenance/BackupSet.h"
#include "maintenance/IndexCheck.h"

namespace lodgera::ui {

namespace {

// The removable drive the typed text names, or 0: exactly one letter, either case.
char RemovableLetter(platform::IDrives& drives, const std::string& text) {
    if (text.size() != 1) return 0;
    const char c = text[0];
    const char letter = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (letter < 'A' || letter > 'Z') return 0;
    return drives.DriveType(std::string(1, letter) + ":\\") == platform::TDriveType::Removable ? letter : 0;
}

// "pred_obnovou_YYYYMMDD_HHMMSS" of a moment.
std::string KeptFolderName(platform::TDateTime now) {
    const platform::TDateParts d = platform::DecodeDate(now);
    // The fraction of the day becomes seconds: .75 gives 64800, written as 180000. A date value
    // below zero has a negative fraction, hence the sign change, and the last half second of a day
    // rounds up to 86400, hence the limit of 86399.
    long seconds = std::lround((now - std::trunc(now)) * 86400.0);
    if (seconds < 0) seconds = -seconds;
    if (seconds > 86399) seconds = 86399;
    char name[64];
    std::snprintf(name, sizeof name, "pred_obnovou_%04d%02d%02d_%02ld%02ld%02ld", d.Year, d.Month, d.Day,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return name;
}

// Creates a new folder of that name beside the tables (a numbered one when it exists);
// its path with a trailing "/", empty when none could be made.
std::string MakeKeptFolder(const std::string& tablesFolder, const std::string& name) {
    for (int n = 1; n < 100; ++n) {
        const std::string path = tablesFolder + name + (n == 1 ? std::string() : "_" + std::to_string(n));
        std::error_code ec;
        // For a directory that already exists, create_directory answers false without an error,
        // and the next number is tried, up to "_99". A real error ends the search at once.
        if (std::filesystem::create_directory(path, ec)) return path + "/";
        if (ec) return {};
    }
    return {};
}

}  // namespace

TRestoreResult RestoreBackupSet(TDM& dm, platform::IDrives& drives, const std::string& drive) {
    TRestoreResult result;
    const char letter = RemovableLetter(drives, drive);
    if (!letter) return result;
    const std::string folder = TablesFolder(dm);
    for (const char* name : BackupFiles) {
        const std::string source = std::string(1, letter) + ":\\" + name;
        const std::string working = folder + name;
        if (!drives.FileExists(source)) continue;
        if (drives.FileExists(working)) {
            // The folder is made only when the first working file needs keeping, so a restore that
            // replaces nothing leaves no empty folder. Later files reuse it.
            if (result.KeptFolder.empty()) result.KeptFolder = MakeKeptFolder(folder, KeptFolderName(dm.Clock().Now()));
            // Without a kept copy the working file stays as it is and is not counted; the loop
            // goes on with the next name.
            if (result.KeptFolder.empty() || !drives.CopyFile(working, result.KeptFolder + name)) continue;
        }
        if (!drives.CopyFile(source, working)) continue;
        ++result.Count;
        if (std::string_view(name).starts_with("RESERVE.")) result.ReservationsReplaced = true;
    }
    return result;
}

void Restore(TDM& dm, platform::IDrives& drives, platform::IDialogs& dialogs) {
    const std::optional<std::string> drive = dialogs.InputQuery("Obnovenie zo zálohy", "Disk:", "A");
    if (!drive) return;
    // The tables must be closed before their files are overwritten, and the index check further
    // down opens the reservations with exclusive access.
    dm.CloseAllTables();
    const TRestoreResult result = RestoreBackupSet(dm, drives, *drive);
    std::string message = std::to_string(result.Count) + " súbory boli obnovené zo zálohy";
    if (!result.KeptFolder.empty()) {
        std::string kept = result.KeptFolder;
        // A path that is not empty always ends in "/", which is dropped for display.
        kept.pop_back();
        message += "\n" + kept;
    }
    dialogs.ShowMessage(message);
    if (result.ReservationsReplaced) CheckAndRebuildIndexes(dm.TReserve);
}

}  // namespace lodgera::ui

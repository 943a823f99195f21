/*
 * Replaces the working tables with backup files, keeping the old ones first. Restore drives the
 * dialogs: ChooseRestoreDrive yields a letter or typed text, RestoreBackupSet turns it into a
 * drive root, and RestoreFrom does the copying for any source folder. The outcome travels in
 * TRestoreResult, which RestoreMessage turns into text and whose ReservationsReplaced decides
 * whether the index is checked. The tables must be closed before RestoreFrom and stay closed until
 * that check is done.
 */
#include "maintenance/Restore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/LodgeraDM.h"
#include "maintenance/BackupSet.h"
#include "maintenance/FileCount.h"
#include "maintenance/IndexCheck.h"
#include "maintenance/TableAccess.h"

namespace lodgera::ui {

namespace {

// The removable drive the typed text names, or 0: exactly one letter, either case.
char RemovableLetter(platform::IDrives& drives, const std::string& text) {
    if (text.size() != 1) return 0;
    const char c = text[0];
    // Letters are folded by plain ASCII arithmetic, independent of the locale: "e" becomes 'E' and
    // the drive asked about is "E:\".
    const char letter = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (letter < 'A' || letter > 'Z') return 0;
    return drives.DriveType(std::string(1, letter) + ":\\") == platform::TDriveType::Removable ? letter : 0;
}

// "pred_obnovou_YYYYMMDD_HHMMSS" of a moment.
std::string KeptFolderName(platform::TDateTime now) {
    const platform::TDateParts d = platform::DecodeDate(now);
    // The fraction of the day becomes seconds: 0.5 gives 43200, written as 120000.
    long seconds = std::lround((now - std::trunc(now)) * 86400.0);
    if (seconds < 0) seconds = -seconds;
    // Rounding can reach 86400 just before midnight, which would print as 240000; the limit keeps
    // it at 235959.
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
        // True only for a folder newly made. False without an error means the name is taken, so
        // the next number is tried; an error ends the search, as another number would hardly help.
        if (std::filesystem::create_directory(path, ec)) return path + "/";
        if (ec) return {};
    }
    return {};
}

// The working table a file of the backup set belongs to.
std::string TableOf(const std::string& name) { return name == "RESERVE.MDX" ? "RESERVE.DBF" : name; }

}  // namespace

TRestoreResult RestoreBackupSet(TDM& dm, platform::IDrives& drives, const std::string& drive) {
    const char letter = RemovableLetter(drives, drive);
    if (!letter) {
        TRestoreResult result;
        result.Problem = TRestoreProblem::NotARemovableDrive;
        return result;
    }
    return RestoreFrom(dm, drives, std::string(1, letter) + ":\\");
}

TRestoreResult RestoreFrom(TDM& dm, platform::IDrives& drives, const std::string& sourceFolder) {
    TRestoreResult result;
    const std::string folder = TablesFolder(dm);
    std::vector<std::string> present;
    std::vector<std::string> tables;
    for (const char* name : BackupFiles) {
        if (!drives.FileExists(sourceFolder + name)) continue;
        present.push_back(name);
        const std::string table = folder + TableOf(name);
        // RESERVE.DBF and RESERVE.MDX both lead to RESERVE.DBF, which is listed once and so probed
        // once.
        if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
    }
    if (present.empty()) {
        result.Problem = TRestoreProblem::NoBackupFiles;
        return result;
    }
    if (const std::string held = TableHeldOpen(tables); !held.empty()) {
        result.Problem = TRestoreProblem::TableInUse;
        // TableHeldOpen answers with a full path; the message needs only the file name.
        result.TableInUse = std::filesystem::path(held).filename().string();
        return result;
    }
    for (const std::string& name : present) {
        const std::string working = folder + name;
        if (drives.FileExists(working)) {
            // Made when the first existing working file turns up, so a restore into a folder
            // without tables creates none. Later files share it; if making it failed, the next
            // file tries again.
            if (result.KeptFolder.empty()) result.KeptFolder = MakeKeptFolder(folder, KeptFolderName(dm.Clock().Now()));
            // The old file must be copied away before the line below overwrites it. If that fails,
            // this file is skipped and the loop goes on with the others.
            if (result.KeptFolder.empty() || !drives.CopyFile(working, result.KeptFolder + name)) continue;
        }
        if (!drives.CopyFile(sourceFolder + name, working)) continue;
        ++result.Count;
        if (name.starts_with("RESERVE.")) result.ReservationsReplaced = true;
    }
    // Set only when nothing was replaced; after a partial copy Problem stays None and Count tells
    // how many files went through.
    if (result.Count == 0) result.Problem = TRestoreProblem::CopyFailed;
    return result;
}

std::string RestoreMessage(const TRestoreResult& result, const std::string& drive) {
    std::string message = RestoredFilesMessage(result.Count);
    // A single character is shown as a disk, "e" as "E:"; longer text stays as typed. The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    const std::string disk = drive.size() == 1 ? std::string(1, static_cast<char>(std::toupper(
                                                     static_cast<unsigned char>(drive[0])))) + ":"
                                               : drive;
    switch (result.Problem) {
        case TRestoreProblem::None:
            break;
        case TRestoreProblem::NotARemovableDrive:
            // A lone letter was well formed but named no removable drive. Other text, such as "E:"
            // with its two characters, gets the hint to type the letter alone.
            if (drive.size() == 1 && std::isalpha(static_cast<unsigned char>(drive[0])))
                message += "\nDisk " + disk + " nie je pripojený vymeniteľný disk. Pripojte disk so zálohou a skúste "
                           "to znova.";
            else
                message += "\n„" + drive + "“ nie je písmeno disku. Zadajte len písmeno, napríklad E.";
            break;
        case TRestoreProblem::NoBackupFiles:
            message += "\nNa disku " + disk + " nie sú súbory zálohy (HOSTIA.DBF, IZBY.DBF, RESERVE.DBF, RESERVE.MDX).";
            break;
        case TRestoreProblem::TableInUse:
            message += "\nTabuľku " + result.TableInUse + " má otvorenú iný program. Zatvorte ho a obnovte zálohu znova.";
            break;
        case TRestoreProblem::CopyFailed:
            message += "\nSúbory zálohy sa nepodarilo skopírovať z disku " + disk + ".";
            break;
    }
    // Also reached after CopyFailed, since the folder may have been made before the copying
    // failed.
    if (!result.KeptFolder.empty()) {
        std::string kept = result.KeptFolder;
        kept.pop_back();
        message += "\n" + kept;
    }
    return message;
}

std::optional<std::string> ChooseRestoreDrive(platform::IDrives& drives, platform::IDialogs& dialogs) {
    constexpr const char* caption = "Obnovenie zo zálohy";
    std::vector<platform::TDriveInfo> removable;
    for (platform::TDriveInfo& d : drives.Drives())
        if (d.Type == platform::TDriveType::Removable) removable.push_back(std::move(d));
    if (!removable.empty()) {
        platform::TChoiceList list;
        list.Columns = {"Disk", "Názov", "Priečinok"};
        for (const platform::TDriveInfo& d : removable) {
            std::string folder = d.Folder;
            // The length test keeps a bare "/" from becoming an empty cell.
            if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            list.Rows.push_back({std::string(1, d.Letter) + ":", d.Label, folder});
        }
        list.Rows.push_back({OtherDriveRow, "", "zadať písmeno disku"});
        const std::optional<std::size_t> row = dialogs.ChooseRow(caption, "Disk so zálohou:", list, "Obnoviť");
        if (!row) return std::nullopt;
        // Rows follow the order of `removable`, with the extra row last: for two drives, rows 0
        // and 1 give a letter and row 2 falls through to the question below.
        if (*row < removable.size()) return std::string(1, removable[*row].Letter);
    }
    return dialogs.InputQuery(caption, "Disk:", "A");
}

void Restore(TDM& dm, platform::IDrives& drives, platform::IDialogs& dialogs) {
    const std::optional<std::string> drive = ChooseRestoreDrive(drives, dialogs);
    if (!drive) return;
    // Comes after the choice, so cancelling closes nothing, and before the restore, whose probe
    // would take our own open tables for another program's.
    dm.CloseAllTables();
    const TRestoreResult result = RestoreBackupSet(dm, drives, *drive);
    dialogs.ShowMessage(RestoreMessage(result, *drive));
    // The restored table and index may come from different moments, for example when only one of
    // the two files was copied.
    if (result.ReservationsReplaced) CheckAndRebuildIndexes(dm.TReserve);
}

}  // namespace lodgera::ui

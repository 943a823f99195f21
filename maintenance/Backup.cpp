/*
 * Copies the tables onto a removable drive the user accepts. Backup walks the letters, asks with
 * BackupQuestion and hands the first accepted letter to CopyBackupSet, whose count decides both
 * the message and whether the last-backup date moves. The tables stay closed afterwards; nothing
 * here reopens them.
 */
#include "maintenance/Backup.h"

#include "app/LodgeraDM.h"
#include "maintenance/BackupSet.h"
#include "maintenance/FileCount.h"
#include "maintenance/LastBackup.h"
#include "maintenance/TableCopy.h"

namespace lodgera::ui {

std::string BackupQuestion(const platform::TDriveInfo& drive) {
    const bool floppy = drive.Letter == 'A' || drive.Letter == 'B';
    std::string text = floppy ? "Vložil si disketu do mechaniky " : "Zálohovať na disk ";
    text += drive.Letter;
    text += ": ?";
    // A Linux user knows the medium by its label and folder, not by a letter.
    std::string folder = drive.Folder;
    // A folder that is just "/" keeps its slash, so the root still shows as a path.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!drive.Label.empty()) text += "\n" + drive.Label + " (" + folder + ")";
    else if (!folder.empty()) text += "\n" + folder;
    return text;
}

int CopyBackupSet(TDM& dm, platform::IDrives& drives, char letter) {
    dm.CloseAllTables();
    const std::string folder = TablesFolder(dm);
    int copied = 0;
    for (const char* name : BackupFiles) {
        const std::optional<std::string> target = drives.Resolve(std::string(1, letter) + ":\\" + name);
        // A name that does not resolve on the drive is skipped and lowers the count, so the backup
        // no longer counts as full.
        if (!target) continue;
        const bool isTable = std::string_view(name).ends_with(".DBF");
        const TFileCopy copy = isTable ? CopyTableUnderLocks(drives.Files(), folder + name, *target)
                                       : CopyIndexUnderLocks(drives.Files(), folder + name, *target);
        if (copy.Complete) ++copied;
    }
    return copied;
}

std::optional<int> Backup(TDM& dm, platform::IDrives& drives, platform::IDialogs& dialogs) {
    const std::uint32_t present = drives.LogicalDrives();
    bool offered = false;
    for (char letter = 'A'; letter <= 'J'; ++letter) {
        // Bit 0 stands for A:, so E: is tested with 1u << 4, which is 16.
        if (!(present & (1u << (letter - 'A')))) continue;
        if (drives.DriveType(std::string(1, letter) + ":\\") != platform::TDriveType::Removable) continue;
        const std::optional<platform::TDriveInfo> drive = drives.Drive(letter);
        if (!drive) continue;  // gone since the list was taken
        offered = true;
        const platform::TModalResult answer = dialogs.MessageBox(
            BackupQuestion(*drive), "Zálohovanie", platform::TMsgDlgType::Warning, platform::mbYes | platform::mbNo);
        if (answer != platform::TModalResult::mrYes) continue;
        const int copied = CopyBackupSet(dm, drives, letter);
        // A partial copy leaves the earlier date standing, so three files out of four do not pass
        // for a backup.
        if (copied == static_cast<int>(BackupFiles.size())) SetLastBackupDate(dm.Clock().Today());
        dialogs.ShowMessage(SavedFilesMessage(copied, letter));
        return copied;
    }
    // Separates finding no drive from declining them all; both return nullopt.
    if (!offered) dialogs.ShowMessage(NoRemovableDriveMessage);
    return std::nullopt;
}

}  // namespace lodgera::ui

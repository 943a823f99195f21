/*
 * Puts dialogs around folder backup and restore; the copying is left to BackupToFolder and
 * RestoreFolderSet. Both commands pick a folder through ChooseFolder and store it with
 * SetBackupFolder, so the next dialog starts there, while the offer at closing reuses the stored
 * folder and asks only when it cannot be reached. Both ways to a backup end in BackUpAndReport. A
 * restore goes from the list of sets to a check of the chosen set's state, and only then closes
 * the tables, restores, reports and checks the index.
 */
#include "maintenance/FolderCommands.h"

#include <filesystem>

#include "app/LodgeraDM.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/FileCount.h"
#include "maintenance/FolderBackup.h"
#include "maintenance/IndexCheck.h"
#include "maintenance/LastBackup.h"
#include "platform/convert.h"

namespace lodgera::ui {

namespace {

constexpr const char* BackupCaption = "Zálohovanie do priečinka";
constexpr const char* RestoreCaption = "Obnovenie z priečinka";

std::optional<std::string> ChooseFolder(platform::IFileDialogs& fileDialogs, const char* caption) {
    std::optional<std::string> folder = fileDialogs.ExistingFolder(caption, BackupFolder());
    // An empty path is treated like a cancelled dialog, so callers need only one test and never
    // store an empty folder.
    if (folder && folder->empty()) return std::nullopt;
    return folder;
}

void BackUpAndReport(TDM& dm, platform::IDialogs& dialogs, const std::string& folder) {
    const TFolderBackupResult result = BackupToFolder(dm, folder, BackupSetsKept());
    if (!result.Complete) {
        dialogs.MessageBox("Záloha do priečinka " + folder + " sa nepodarila.\n" + result.Problem +
                               "\nStaršie zálohy zostali bez zmeny.",
                           BackupCaption, platform::TMsgDlgType::Error, platform::mbOK);
        return;
    }
    std::string text = SavedToFolderMessage(result.Count, result.SetFolder);
    // The line about deleted sets appears only when this backup pushed some out.
    if (!result.Removed.empty())
        text += "\nOdstránené staršie zálohy: " + std::to_string(result.Removed.size()) + " (ponecháva sa " +
                std::to_string(BackupSetsKept()) + " posledných).";
    dialogs.ShowMessage(text);
}

std::string Records(const TBackupSet& set, const char* name) {
    // A file missing from the set, or one with a negative record count, gives an empty cell; a
    // count of 0 is shown as "0".
    for (const TBackupFileEntry& f : set.Files)
        if (f.Name == name && f.Records >= 0) return std::to_string(f.Records);
    return {};
}

std::string StateText(const TBackupSet& set) {
    switch (set.State) {
        case TBackupSetState::Verified: return "overená";
        case TBackupSetState::Damaged: return "poškodená: " + set.Problem;
        case TBackupSetState::Incomplete: return "neúplná: " + set.Problem;
    }
    return {};
}

// CopyFailed gets its own wording because RestoreMessage would speak of a disk, and here the
// source is a folder. The count can be written as 0, since RestoreFrom sets CopyFailed only when
// no file was replaced.
std::string FolderRestoreMessage(const TRestoreResult& result, const TBackupSet& set) {
    if (result.Problem != TRestoreProblem::CopyFailed) return RestoreMessage(result, {});
    std::string text = RestoredFilesMessage(0) + "\nSúbory zálohy sa nepodarilo skopírovať z priečinka " + set.Folder + ".";
    // KeptFolder ends in "/", which is cut off for display.
    if (!result.KeptFolder.empty()) text += "\n" + result.KeptFolder.substr(0, result.KeptFolder.size() - 1);
    return text;
}

}  // namespace

platform::TChoiceList BackupSetList(const std::vector<TBackupSet>& sets) {
    platform::TChoiceList list;
    list.Columns = {"Dátum", "Hostia", "Izby", "Rezervácie", "Stav"};
    // Rows keep the order of `sets`, one row for each set, so a chosen row number is also the
    // index of its set.
    for (const TBackupSet& set : sets)
        list.Rows.push_back({SetMadeText(set), Records(set, "HOSTIA.DBF"), Records(set, "IZBY.DBF"),
                             Records(set, "RESERVE.DBF"), StateText(set)});
    return list;
}

void BackupToFolderCommand(TDM& dm, platform::IDialogs& dialogs, platform::IFileDialogs& fileDialogs) {
    const std::optional<std::string> folder = ChooseFolder(fileDialogs, BackupCaption);
    if (!folder) return;
    // Stored before the backup runs, so the choice is remembered even when the backup fails.
    SetBackupFolder(*folder);
    BackUpAndReport(dm, dialogs, *folder);
}

void RestoreFromFolderCommand(TDM& dm, platform::IDrives& drives, platform::IDialogs& dialogs,
                              platform::IFileDialogs& fileDialogs) {
    const std::optional<std::string> folder = ChooseFolder(fileDialogs, RestoreCaption);
    if (!folder) return;
    SetBackupFolder(*folder);
    const std::vector<TBackupSet> sets = FindBackupSets(*folder);
    if (sets.empty()) {
        dialogs.ShowMessage("V priečinku " + *folder + " nie sú zálohy programu Lodgera.");
        return;
    }
    const platform::TChoiceList list = BackupSetList(sets);
    const std::optional<std::size_t> row =
        dialogs.ChooseRow(RestoreCaption, "Zálohy v priečinku " + *folder + ":", list, "Obnoviť");
    if (!row || *row >= sets.size()) return;
    const TBackupSet& set = sets[*row];
    // Takes the set as a parameter because it serves both the set as listed and the same folder
    // read again after a failed restore.
    const auto refuse = [&](const TBackupSet& checked) {
        dialogs.MessageBox("Záloha z " + SetMadeText(checked) + " je " +
                               (checked.State == TBackupSetState::Damaged ? "poškodená" : "neúplná") + " (" +
                               checked.Problem + ") a nebude obnovená. Vyberte inú zálohu.",
                           RestoreCaption, platform::TMsgDlgType::Warning, platform::mbOK);
    };
    if (set.State != TBackupSetState::Verified) {
        refuse(set);
        return;
    }
    // Closed only after a verified set was chosen: cancelling, or a set refused from the list,
    // leaves the tables as they were.
    dm.CloseAllTables();
    const TRestoreResult result = RestoreFolderSet(dm, drives, set);
    if (result.Count == 0 && result.Problem == TRestoreProblem::NoBackupFiles) {
        refuse(ReadBackupSet(set.Folder));  // changed since the list was made
        return;
    }
    dialogs.ShowMessage(FolderRestoreMessage(result, set));
    // Runs while the tables are still closed, because the check opens the reservations with
    // exclusive access.
    if (result.ReservationsReplaced) CheckAndRebuildIndexes(dm.TReserve);
}

bool BackupDueAtClose(const platform::IClock& clock) {
    if (!OfferBackupAtClose()) return false;
    const std::optional<platform::TDateTime> last = LastBackupDate();
    // The difference is in days: a backup from yesterday gives 1 and is due, one from today gives
    // 0 and is not. A recorded date in the future gives a negative number and is not due either;
    // no recorded date is due.
    return !last || clock.Today() - *last >= 1;
}

void OfferBackupAtClosing(TDM& dm, platform::IDialogs& dialogs, platform::IFileDialogs& fileDialogs) {
    if (!BackupDueAtClose(dm.Clock())) return;
    const std::optional<platform::TDateTime> last = LastBackupDate();
    std::string folder = BackupFolder();
    std::error_code ec;
    // The error_code overload reports a failure as false instead of throwing, so an unplugged
    // drive at closing just leads to the folder dialog.
    const bool reachable = !folder.empty() && std::filesystem::is_directory(folder, ec);
    std::string text = last ? "Posledná záloha je z " + platform::DateToStr(*last) + "." : "Tabuľky ešte neboli zálohované.";
    text += reachable ? " Zálohovať ich teraz do priečinka " + folder + "?" : " Zálohovať ich teraz do priečinka?";
    text += "\n(Ponuku vypnete v menu Systém, položka „Ponúkať zálohu pri ukončení“.)";
    if (dialogs.MessageBox(text, "Zálohovanie", platform::TMsgDlgType::Confirmation, platform::mbYes | platform::mbNo) !=
        platform::TModalResult::mrYes)
        return;
    // A reachable folder was named in the question, so Yes is enough. Otherwise one is chosen now,
    // and cancelling that dialog ends the offer without a backup.
    if (!reachable) {
        const std::optional<std::string> chosen = ChooseFolder(fileDialogs, BackupCaption);
        if (!chosen) return;
        folder = *chosen;
        SetBackupFolder(folder);
    }
    BackUpAndReport(dm, dialogs, folder);
}

}  // namespace lodgera::ui

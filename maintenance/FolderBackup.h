// Backups to a folder (another disk, a network share, a synchronised folder): each backup
// is a new sub-folder "Lodgera_YYYY-MM-DD_HHMMSS" of the chosen folder holding the backup
// set's four files and a manifest, "manifest.json":
//   {"program": "Lodgera", "version": "1.2", "made": "2016-06-15T10:30:00",
//    "files": [{"name": "HOSTIA.DBF", "size": 1234, "sha256": "…", "records": 12}, …]}
// ("records" only for tables: the record slots the copy's header counts). The manifest is
// written last, after every file is complete: a set without one is not a backup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maintenance/Restore.h"
#include "platform/datetime.h"
#include "platform/drives.h"
#include "platform/file.h"

namespace lodgera::ui {

class TDM;

inline constexpr const char* ManifestName = "manifest.json";

struct TBackupFileEntry {
    std::string Name;
    std::int64_t Size = 0;
    std::string Sha256;
    std::int64_t Records = -1;  // -1: not a table
};

enum class TBackupSetState { Verified, Damaged, Incomplete };

// A set found in a backup folder, as its manifest describes it and its files were found.
struct TBackupSet {
    std::string Folder;  // the set's folder, without a trailing "/"
    std::string Name;    // "Lodgera_2016-06-15_103000"
    platform::TDateTime Made = 0;  // from the name
    std::string Version;           // the program that made it
    std::vector<TBackupFileEntry> Files;
    TBackupSetState State = TBackupSetState::Incomplete;
    std::string Problem;  // Damaged or Incomplete: what is wrong (Slovak)
};

struct TFolderBackupResult {
    bool Complete = false;   // all four files and the manifest written
    int Count = 0;           // files copied completely
    std::string SetFolder;   // the new set (removed again when not complete)
    std::string Problem;     // why not complete (Slovak)
    std::vector<std::string> Removed;  // older sets removed to keep the last N
};

// Closes every table, makes a new set in `folder` (the clock's local time in its name;
// "_2", "_3" … added when that name exists) and copies the four files into it, each under
// the locks of the tables' other users (maintenance/TableCopy.h). When every file is
// complete the manifest is written, the day is remembered as the last backup, and the
// oldest sets are removed so that `keep` complete sets remain (the new one always among
// them). Otherwise the new set's files are removed and no older set is touched.
TFolderBackupResult BackupToFolder(TDM& dm, const std::string& folder, int keep,
                                   platform::IFileSystem& fs = platform::DefaultFileSystem());

// The sets in a folder, newest first, each read and checked against its manifest (sizes
// and SHA-256 of all four files); folders of other names are not sets.
std::vector<TBackupSet> FindBackupSets(const std::string& folder);
// One set: its manifest read and its files checked.
TBackupSet ReadBackupSet(const std::string& setFolder);

// Restores a set with the safety of the restore from a drive (RestoreFrom): the set is
// checked again first, and a set that is not Verified replaces nothing (NoBackupFiles).
// REQUIRES: the data module's tables are closed.
TRestoreResult RestoreFolderSet(TDM& dm, platform::IDrives& drives, const TBackupSet& set);

// "15.6.2016 10:30:00".
std::string SetMadeText(const TBackupSet& set);

}  // namespace lodgera::ui

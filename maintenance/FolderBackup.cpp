/*
 * Makes dated backup sets in a folder, thins out old ones, and finds, checks and restores them.
 * BackupToFolder creates the set's folder, copies the files and writes the manifest last, so the
 * manifest's presence marks a finished set; only after that are older sets removed. Reading goes
 * the other way: SetNames picks folders by name, ReadBackupSet hashes their files against the
 * manifest, and RestoreFolderSet repeats that check before handing over to RestoreFrom. The set
 * name carries the time, so its layout is shared by SetName, SetNamePattern, the sort key in
 * SetNames and MadeFromName, which must change together.
 */
#include "maintenance/FolderBackup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/LodgeraDM.h"
#include "maintenance/BackupSet.h"
#include "maintenance/LastBackup.h"
#include "maintenance/TableCopy.h"
#include "platform/convert.h"
#include "platform/filecopy.h"

#ifndef LODGERA_VERSION
// Goes into the manifest's "version" when the build defines none.
#define LODGERA_VERSION "?"
#endif

namespace lodgera::ui {

namespace fs = std::filesystem;

namespace {

// "Lodgera_YYYY-MM-DD_HHMMSS", with "_N" when two sets were made in one second.
const std::regex& SetNamePattern() {
    // Groups 1 to 6 are the date and time parts that MadeFromName reads by number. The optional
    // suffix has at most two digits, which fits the highest number MakeSetFolder gives, 99.
    static const std::regex pattern(R"(Lodgera_(\d{4})-(\d{2})-(\d{2})_(\d{2})(\d{2})(\d{2})(_\d{1,2})?)");
    return pattern;
}

struct TClockTime {
    platform::TDateParts Date;
    long Hour = 0, Minute = 0, Second = 0;
};

TClockTime Split(platform::TDateTime moment) {
    TClockTime t;
    t.Date = platform::DecodeDate(moment);
    // Rounds to whole seconds, since a fraction of a day is rarely exact in binary: 0.4375 gives
    // 37800, which is 10:30:00.
    long seconds = std::lround(std::fabs(moment - std::trunc(moment)) * 86400.0);
    // A moment within the last half second of a day rounds to 86400, which would read as hour 24;
    // it is held at 23:59:59.
    seconds = std::min(seconds, 86399L);
    t.Hour = seconds / 3600;
    t.Minute = seconds / 60 % 60;
    t.Second = seconds % 60;
    return t;
}

std::string SetName(platform::TDateTime now) {
    const TClockTime t = Split(now);
    char name[64];
    std::snprintf(name, sizeof name, "Lodgera_%04d-%02d-%02d_%02ld%02ld%02ld", t.Date.Year, t.Date.Month, t.Date.Day,
                  t.Hour, t.Minute, t.Second);
    return name;
}

std::string IsoText(platform::TDateTime moment) {
    const TClockTime t = Split(moment);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02ld:%02ld:%02ld", t.Date.Year, t.Date.Month, t.Date.Day, t.Hour,
                  t.Minute, t.Second);
    return text;
}

// Lets callers append "/" and a name without doubling the slash, and keeps filename() in
// ReadBackupSet from coming out empty. "/media/zalohy//" becomes "/media/zalohy"; "/" alone stays.
std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// A new, empty folder for the set; empty when none could be made.
std::string MakeSetFolder(const std::string& folder, const std::string& name) {
    for (int n = 1; n < 100; ++n) {
        const std::string path = folder + "/" + name + (n == 1 ? std::string() : "_" + std::to_string(n));
        std::error_code ec;
        // Returns false without an error when the folder already exists, and the loop then tries
        // "_2", "_3" up to "_99". A real error ends the search at once. Creating rather than
        // testing first means an existing set is not reused.
        if (fs::create_directory(path, ec)) return path;
        if (ec) return {};
    }
    return {};
}

// Only the files a set holds (and the temporary names of their copies) are removed, then
// the folder if nothing else is left in it: a folder the user put more into stays.
void RemoveSetFiles(const std::string& setFolder) {
    std::error_code ec;
    std::vector<std::string> names(BackupFiles.begin(), BackupFiles.end());
    names.push_back(ManifestName);
    for (const std::string& name : names) {
        // Errors are ignored, so a set that lacks some of the files is still cleared of the rest.
        fs::remove(setFolder + "/" + name, ec);
        fs::remove(setFolder + "/" + name + ".~cp", ec);
    }
    fs::remove(setFolder, ec);  // only when empty
}

std::string ManifestBytes(platform::TDateTime made, const std::vector<TBackupFileEntry>& files) {
    QJsonArray list;
    for (const TBackupFileEntry& f : files) {
        QJsonObject entry{{"name", QString::fromStdString(f.Name)},
                          {"size", static_cast<qint64>(f.Size)},
                          {"sha256", QString::fromStdString(f.Sha256)}};
        // Left out for the index file; ReadBackupSet turns the missing value back into -1.
        if (f.Records >= 0) entry.insert("records", static_cast<qint64>(f.Records));
        list.append(entry);
    }
    const QJsonObject root{{"program", "Lodgera"},
                           {"version", LODGERA_VERSION},
                           {"made", QString::fromStdString(IsoText(made))},
                           {"files", list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

bool WriteManifest(platform::IFileSystem& files, const std::string& path, const std::string& bytes) {
    return platform::WriteFileComplete(
        files, path,
        [&](platform::IFile& f) { return f.WriteAt(0, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()); },
        [&](platform::IFile& f) {
            std::string back(bytes.size(), '\0');
            // The size is compared first, so a file with extra bytes after the right text fails
            // too.
            return f.Size() == static_cast<std::int64_t>(bytes.size()) &&
                   f.ReadAt(0, back.data(), back.size()) == static_cast<std::int64_t>(back.size()) && back == bytes;
        });
}

// The sets' folders in a folder whose names are set names, oldest first (names sort by time).
std::vector<std::string> SetNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which ends the loop: one entry that cannot be examined is skipped
        // and the listing goes on.
        std::error_code dirError;
        if (!it->is_directory(dirError)) continue;
        const std::string name = it->path().filename().string();
        if (std::regex_match(name, SetNamePattern())) names.push_back(name);
    }
    // "_2" after the set of the same second without a number.
    const auto key = [](const std::string& name) {
        // The first 25 characters are the name down to the second, and the number starts after the
        // underscore. Compared as an integer, "_10" follows "_2"; as plain text it would come
        // before it.
        return std::make_pair(name.substr(0, 25), name.size() > 26 ? std::stoi(name.substr(26)) : 1);
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return names;
}

// The oldest sets beyond the newest `keep` complete ones (a set with a manifest); sets
// without a manifest that are older than the newest complete one are leftovers and go too.
std::vector<std::string> RemoveOldSets(const std::string& folder, int keep) {
    std::vector<std::string> names = SetNames(folder);
    std::vector<std::string> removed;
    int complete = 0;
    // Walks from newest to oldest. With keep 2 and the sets complete, unfinished, complete,
    // complete, the first and third stay, while the unfinished one and the last are removed.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const std::string path = folder + "/" + *it;
        const bool hasManifest = fs::exists(path + "/" + ManifestName);
        if (hasManifest && ++complete <= keep) continue;
        if (!hasManifest && complete == 0) continue;  // newer than every complete set: not ours to judge
        RemoveSetFiles(path);
        removed.push_back(*it);
    }
    return removed;
}

std::string FileSha256(const std::string& path, std::int64_t& size) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    size = file.size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the open file through to its end; a failed read gives an empty text, which
    // ReadBackupSet treats like a file it could not open.
    if (!hash.addData(&file)) return {};
    return hash.result().toHex().toStdString();
}

platform::TDateTime MadeFromName(const std::string& name) {
    std::smatch m;
    if (!std::regex_match(name, m, SetNamePattern())) return 0;
    platform::TDateTime day = 0;
    if (!platform::TryEncodeDate(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), day)) return 0;
    // For "Lodgera_2016-06-15_103000" this adds 37800 / 86400 = 0.4375 to the day. The "_N" suffix
    // is ignored, so sets of the same second share one time.
    return day + (std::stoi(m[4]) * 3600 + std::stoi(m[5]) * 60 + std::stoi(m[6])) / 86400.0;
}

}  // namespace

std::string SetMadeText(const TBackupSet& set) {
    // Split's rounding brings back the exact seconds of the name from the fraction of a day.
    const TClockTime t = Split(set.Made);
    char time[16];
    std::snprintf(time, sizeof time, " %02ld:%02ld:%02ld", t.Hour, t.Minute, t.Second);
    return platform::DateToStr(set.Made) + time;
}

TFolderBackupResult BackupToFolder(TDM& dm, const std::string& folderIn, int keep, platform::IFileSystem& files) {
    TFolderBackupResult result;
    const std::string folder = WithoutTrailingSlash(folderIn);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        result.Problem = "Priečinok " + folder + " nie je dostupný. Pripojte disk alebo vyberte iný priečinok.";
        return result;
    }
    dm.CloseAllTables();
    // Read once, so the folder's name and the manifest's "made" agree however long the copying
    // takes.
    const platform::TDateTime now = dm.Clock().Now();
    result.SetFolder = MakeSetFolder(folder, SetName(now));
    if (result.SetFolder.empty()) {
        result.Problem = "V priečinku " + folder + " sa nedá vytvoriť priečinok zálohy (je len na čítanie?).";
        return result;
    }
    const std::string tables = TablesFolder(dm);
    // The reservations' index is made when the table is opened without it.
    if (!files.Exists(tables + "RESERVE.MDX")) {
        dm.TReserve.Open();
        dm.TReserve.Close();
    }
    std::vector<TBackupFileEntry> entries;
    for (const char* name : BackupFiles) {
        const std::string from = tables + name, to = result.SetFolder + "/" + name;
        const bool isTable = std::string_view(name).ends_with(".DBF");
        const TFileCopy copy = isTable ? CopyTableUnderLocks(files, from, to) : CopyIndexUnderLocks(files, from, to);
        if (!copy.Complete) {
            // The first failure is the one reported; the remaining files are still tried, so Count
            // tells how many copied completely.
            if (result.Problem.empty()) result.Problem = copy.Problem;
            continue;
        }
        ++result.Count;
        entries.push_back({name, copy.Size, copy.Sha256, copy.Records});
    }
    // The manifest is attempted only after all four copies succeeded; a failure to write it sets
    // Problem and the set is dropped below.
    if (result.Count == static_cast<int>(BackupFiles.size()) &&
        !WriteManifest(files, result.SetFolder + "/" + ManifestName, ManifestBytes(now, entries)))
        result.Problem = "Súpis zálohy sa nepodarilo zapísať do priečinka " + folder + ".";
    if (!result.Problem.empty()) {
        RemoveSetFiles(result.SetFolder);
        return result;
    }
    result.Complete = true;
    SetLastBackupDate(dm.Clock().Today());
    // With a keep of 0 or less, RemoveOldSets would delete the set just made.
    result.Removed = RemoveOldSets(folder, std::max(keep, 1));
    return result;
}

TBackupSet ReadBackupSet(const std::string& setFolderIn) {
    TBackupSet set;
    set.Folder = WithoutTrailingSlash(setFolderIn);
    set.Name = fs::path(set.Folder).filename().string();
    set.Made = MadeFromName(set.Name);
    QFile file(QString::fromStdString(set.Folder + "/" + ManifestName));
    if (!file.open(QIODevice::ReadOnly)) {
        set.Problem = "chýba súpis (záloha nebola dokončená)";
        return set;
    }
    // Set ahead of the checks, so each early return below reports Damaged and only a set that
    // passes them all becomes Verified. A manifest that does not parse yields an empty object and
    // fails at the first file name.
    set.State = TBackupSetState::Damaged;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = doc.object();
    set.Version = root.value("version").toString().toStdString();
    for (const QJsonValue v : root.value("files").toArray()) {
        const QJsonObject o = v.toObject();
        set.Files.push_back({o.value("name").toString().toStdString(),
                             static_cast<std::int64_t>(o.value("size").toDouble(-1)),
                             o.value("sha256").toString().toStdString(),
                             static_cast<std::int64_t>(o.value("records").toDouble(-1))});
    }
    // Goes by the fixed list rather than the manifest's, so a file the manifest omits is noticed
    // and additional entries are ignored.
    for (const char* name : BackupFiles) {
        const auto entry = std::find_if(set.Files.begin(), set.Files.end(),
                                        [&](const TBackupFileEntry& f) { return f.Name == name; });
        if (entry == set.Files.end()) {
            set.Problem = std::string("súpis neuvádza ") + name;
            return set;
        }
        std::int64_t size = -1;
        const std::string sha = FileSha256(set.Folder + "/" + name, size);
        if (sha.empty()) {
            set.Problem = std::string(name) + " chýba";
            return set;
        }
        if (size != entry->Size || sha != entry->Sha256) {
            set.Problem = std::string(name) + " sa nezhoduje so súpisom";
            return set;
        }
    }
    set.State = TBackupSetState::Verified;
    return set;
}

std::vector<TBackupSet> FindBackupSets(const std::string& folderIn) {
    const std::string folder = WithoutTrailingSlash(folderIn);
    std::vector<std::string> names = SetNames(folder);
    std::vector<TBackupSet> sets;
    // Hashes the four files of each finished set, so listing takes longer as sets grow in number
    // and size.
    for (auto it = names.rbegin(); it != names.rend(); ++it) sets.push_back(ReadBackupSet(folder + "/" + *it));
    return sets;
}

TRestoreResult RestoreFolderSet(TDM& dm, platform::IDrives& drives, const TBackupSet& chosen) {
    // Reads the folder again instead of using chosen.State, because the files may have changed or
    // the disk gone since the list was shown.
    if (ReadBackupSet(chosen.Folder).State != TBackupSetState::Verified) {
        TRestoreResult refused;
        refused.Problem = TRestoreProblem::NoBackupFiles;
        return refused;
    }
    return RestoreFrom(dm, drives, chosen.Folder + "/");
}

}  // namespace lodgera::ui

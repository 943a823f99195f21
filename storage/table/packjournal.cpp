/*
 * Stores the file replacements of a pack as a small text, reads that text back under strict checks
 * and carries it out. Writing goes through a second name and a rename; reading answers a journal
 * that passed the checks, or nothing. Carrying out puts the table's own file last and drops the
 * journal only after a sync of the folder. Recovery chains these steps when a table is opened,
 * keeping the table file open meanwhile. The order of renames, syncs and removals is what lets a
 * stopped run be repeated.
 */
#include "storage/table/packjournal.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "storage/file/dbf_common.h"
#include "storage/memo/memofile.h"
#include "storage/file/pathnames.h"

namespace lodgera::storage {

namespace {

constexpr const char* Magic = "lodgera-pack 1";
constexpr std::size_t MaxJournalSize = 64 * 1024;

// The reader joins these names to the table's folder, so a separator or ".." could lead out of it,
// and a tab or line break would split the journal's line wrongly. The unsigned cast keeps bytes
// from 0x80 up from counting as control characters where char is signed.
bool ValidPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return IsPathSeparator(c) || static_cast<unsigned char>(c) < 0x20; });
}

// The fields of a line, separated by tabs (names may hold blanks).
std::vector<std::string> Fields(const std::string& line) {
    // Empty fields are kept: "file", two tabs and "b" give three fields, the middle one empty,
    // which ValidPlainName then refuses.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The same name, the extension's letter case aside.
bool SameName(const std::string& a, const std::string& b) {
    // Only the part from the last dot on is compared without letter case: T.mdx matches T.MDX, but
    // t.MDX does not.
    const std::size_t dot = b.find_last_of('.');
    const std::size_t stem = dot == std::string::npos ? b.size() : dot;
    if (a.size() != b.size() || a.compare(0, stem, b, 0, stem) != 0) return false;
    for (std::size_t i = stem; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// temp is final with "_<digits>" before its extension (whose letter case may differ: the
// index engine names a new index file after its table, whatever the old one's case).
bool IsNumberedNameOf(const std::string& temp, const std::string& final) {
    const std::size_t dot = final.find_last_of('.');
    const std::size_t stem = dot == std::string::npos ? final.size() : dot;
    const std::size_t ext = final.size() - stem;
    // Leaves room for at least one digit and keeps the substr calls below in range. For T.DBF stem
    // is 1 and ext 4, so temp needs 7 characters or more; T_12.DBF has 8 and yields the digits
    // "12".
    if (temp.size() <= stem + 1 + ext) return false;
    if (temp.compare(0, stem, final, 0, stem) != 0 || temp[stem] != '_') return false;
    const std::string digits = temp.substr(stem + 1, temp.size() - stem - 1 - ext);
    return digits.size() <= 9 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           SameName(final.substr(0, stem) + temp.substr(temp.size() - ext), final);
}

// The files in the order they are renamed: the table's own last.
std::vector<std::pair<std::string, std::string>> RenameOrder(const std::string& tableFileName,
                                                             const TPackJournal& journal) {
    auto files = journal.Files;
    std::stable_partition(files.begin(), files.end(),
                          [&](const auto& f) { return f.second != tableFileName; });
    return files;
}

std::string JournalText(const std::string& tableFileName, const TPackJournal& journal) {
    std::string text = std::string(Magic) + "\nstate " + (journal.Committed ? "commit" : "building") + "\n";
    const auto files = RenameOrder(tableFileName, journal);
    for (const auto& [temp, final] : files) {
        // Removals stand right before the table's line, the point at which ApplyPackJournal
        // carries them out.
        if (final == tableFileName)
            for (const std::string& r : journal.Removals) text += "remove\t" + PlainName(r) + "\n";
        text += "file\t" + PlainName(temp) + "\t" + PlainName(final) + "\n";
    }
    return text + "end\n";
}

// Writes text as a new file at path: whatever had the name (a stopped write's leftover, or
// a link) is removed first, and the file is made new, never through a link.
bool WriteWhole(platform::IFileSystem& fs, const std::string& path, const std::string& text) {
    try {
        fs.Remove(path);
        auto file = fs.CreateNew(path, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
        // The sync comes before the caller's rename, so the journal's name is not given to
        // contents still on their way to the disk.
        return file->WriteAt(0, text.data(), text.size()) == static_cast<std::int64_t>(text.size()) &&
               file->Sync();
    } catch (const platform::EFOpenError&) {
        return false;
    }
}

}  // namespace

std::string PackJournalName(const std::string& tableFileName) { return tableFileName + ".pack"; }

std::string NumberedName(const std::string& fileName, int n) {
    const std::size_t dot = ExtensionDot(fileName);
    const std::string suffix = "_" + std::to_string(n);
    return dot != std::string::npos ? fileName.substr(0, dot) + suffix + fileName.substr(dot) : fileName + suffix;
}

bool CanJournal(const std::string& path) { return ValidPlainName(PlainName(path)); }

bool WritePackJournal(platform::IFileSystem& fs, const std::string& tableFileName, const TPackJournal& journal) {
    const std::string name = PackJournalName(tableFileName);
    const std::string next = name + ".new";
    // When either step fails, the journal already under the final name stays in force, so a failed
    // change to "commit" leaves the "building" one.
    if (!WriteWhole(fs, next, JournalText(tableFileName, journal)) || !fs.Rename(next, name)) {
        fs.Remove(next);
        return false;
    }
    // False here comes after the new journal has taken its name: the rename may not have reached
    // the disk.
    return fs.SyncFolder(FolderOrCurrent(tableFileName));
}

std::optional<TPackJournal> ReadPackJournal(platform::IFileSystem& fs, const std::string& tableFileName) {
    const std::string name = PackJournalName(tableFileName);
    if (!fs.Exists(name)) return std::nullopt;
    std::string text;
    try {
        auto file = fs.Open(name, platform::TFileAccess::ReadOnly, platform::TFileShare::DenyNone, false);
        const std::int64_t size = file->Size();
        if (size <= 0 || static_cast<std::uint64_t>(size) > MaxJournalSize) return std::nullopt;
        text.resize(static_cast<std::size_t>(size));
        if (file->ReadAt(0, text.data(), text.size()) != size) return std::nullopt;
    } catch (const platform::EFOpenError&) {
        return std::nullopt;
    }

    const std::string folder = FolderOf(tableFileName);
    const std::string table = PlainName(tableFileName);
    // The one file a remove line may name, whatever the case of its extension.
    const std::string index = PlainName(CompanionFileName(tableFileName, ".mdx"));
    TPackJournal journal;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != Magic) return std::nullopt;
    if (!std::getline(lines, line)) return std::nullopt;
    if (line == "state commit")
        journal.Committed = true;
    else if (line != "state building")
        return std::nullopt;
    // A text cut short lacks its end line, and anything after that line is refused too. The
    // table's own entry is required because ApplyPackJournal does the removals when it reaches it.
    bool ended = false, hasTable = false;
    while (std::getline(lines, line)) {
        if (ended) return std::nullopt;
        const std::vector<std::string> f = Fields(line);
        if (f.size() == 1 && f[0] == "end") {
            ended = true;
        } else if (f.size() == 3 && f[0] == "file" && ValidPlainName(f[1]) && ValidPlainName(f[2]) &&
                   IsNumberedNameOf(f[1], f[2])) {
            hasTable = hasTable || f[2] == table;
            journal.Files.emplace_back(folder + f[1], folder + f[2]);
        } else if (f.size() == 2 && f[0] == "remove" && SameName(f[1], index)) {
            journal.Removals.push_back(folder + f[1]);
        } else {
            return std::nullopt;
        }
    }
    if (!ended || !hasTable) return std::nullopt;
    return journal;
}

bool ApplyPackJournal(platform::IFileSystem& fs, const std::string& tableFileName, const TPackJournal& journal) {
    const std::string folder = FolderOrCurrent(tableFileName);
    if (journal.Committed) {
        // The loop can be run again from the start. If a run stopped after T_1.DBT was renamed,
        // the next one fails to rename it, finds no T_1.DBT and goes on to T_1.DBF.
        for (const auto& [temp, final] : RenameOrder(tableFileName, journal)) {
            if (final == tableFileName)
                for (const std::string& r : journal.Removals) fs.Remove(r);
            // A source that is gone was renamed before (by an earlier attempt).
            if (!fs.Rename(temp, final) && fs.Exists(temp)) return false;
        }
    } else {
        for (const auto& f : journal.Files) fs.Remove(f.first);
    }
    // The renames have to be on disk before the journal goes; otherwise a stop could leave some
    // files replaced and no journal to finish from.
    fs.SyncFolder(folder);
    fs.Remove(PackJournalName(tableFileName));
    fs.SyncFolder(folder);
    return true;
}

void RecoverInterruptedPack(platform::IFileSystem& fs, const std::string& tableFileName) {
    const std::string name = PackJournalName(tableFileName);
    const bool journalFound = fs.Exists(name);
    // The usual opening ends here, after two lookups and without taking hold of the table.
    if (!journalFound && !fs.Exists(name + ".new")) return;
    // Held exclusively for the recovery: a pack still running holds the table itself, and
    // no one opens the table while its files are being put together.
    std::unique_ptr<platform::IFile> hold;
    try {
        hold = fs.Open(tableFileName, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyWrite, false);
    } catch (const platform::EFOpenError&) {
        return;
    }
    fs.Remove(name + ".new");  // a journal whose writing stopped: the one in place holds
    if (!journalFound) return;
    const std::optional<TPackJournal> journal = ReadPackJournal(fs, tableFileName);
    if (!journal) return;
    // Only a committed journal can make ApplyPackJournal answer false. Throwing then keeps the
    // table from being opened with some files replaced and others not.
    if (!ApplyPackJournal(fs, tableFileName, *journal) && journal->Committed)
        throw EDbfError("The packing of \"" + tableFileName + "\" was interrupted and cannot be completed.");
}

}  // namespace lodgera::storage

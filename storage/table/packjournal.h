// The journal of a pack: how the rewritten files of a table replace the old ones so that,
// whatever moment the program stops at, the table is found complete on disk: either the
// old files or the new ones, never a mix of a new table with an old memo or index file.
//
// The packed copy is written under numbered names beside the table (T_1.DBF, T_1.DBT,
// T_1.MDX for T.DBF). The journal, "<table file>.pack" beside the table, names them:
//
//   lodgera-pack 1
//   state building | commit
//   file T_1.DBT T.DBT          the memo and index files first,
//   file T_1.MDX T.MDX
//   remove T.MDX                (an old index file the packed table has not)
//   file T_1.DBF T.DBF          the table last
//   end
//
// Fields are separated by tabs; names are plain names in the table's folder. The journal itself is written under another
// name, synced and renamed into place, so it is whole or absent. "building": the copy is
// not complete; recovery removes it and the old table stays. "commit": the copy is
// complete and synced; each file is renamed over its old name (an atomic replacement), so
// recovery only finishes the renames. Recovery runs when a table is opened, and only when
// nobody holds the table (a live pack holds it exclusively throughout).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"

namespace lodgera::storage {

struct TPackJournal {
    bool Committed = false;
    std::vector<std::pair<std::string, std::string>> Files;  // packed copy, old name (full paths)
    std::vector<std::string> Removals;                        // full paths
};

std::string PackJournalName(const std::string& tableFileName);

// The name with "_n" before its extension: RESERVE.DBF, 1 -> RESERVE_1.DBF.
std::string NumberedName(const std::string& fileName, int n);

// Whether a file's name can stand in a journal (no control characters).
bool CanJournal(const std::string& path);

// Writes the journal beside the table, atomically. False when it did not reach the disk.
bool WritePackJournal(platform::IFileSystem& fs, const std::string& tableFileName, const TPackJournal& journal);

// The journal beside the table; nothing when there is none or it is not a valid journal
// of this table (any name outside the table's folder, or a rename that is not of a
// numbered name to its own plain name, makes it invalid).
std::optional<TPackJournal> ReadPackJournal(platform::IFileSystem& fs, const std::string& tableFileName);

// Carries the journal out and removes it: committed, the renames and removals (a rename
// whose source is gone was done before); otherwise the packed copy is removed. False when
// a rename failed (the journal then stays for the next attempt).
bool ApplyPackJournal(platform::IFileSystem& fs, const std::string& tableFileName, const TPackJournal& journal);

// At the opening of a table: finishes or undoes a pack that stopped half-way, when a
// journal is present and nobody holds the table. Raises EDbfError when a committed pack
// cannot be finished (the table's files would not belong together).
void RecoverInterruptedPack(platform::IFileSystem& fs, const std::string& tableFileName);

}  // namespace lodgera::storage

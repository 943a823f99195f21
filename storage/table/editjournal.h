// The journal of a record's write-back in a shared indexed table: "<table file>.edit"
// beside the table. The keys of a changed record leave and enter the indexes in several
// block writes before the record itself is written; a user who stops in between leaves
// indexes that match neither the old record nor the new one. The journal, written and
// synced before the first of those writes, names the record and both its images:
//
//   OFFSET SIZE MEANING
//    0     16   "lodgera-edit 1\n\0"
//   16      8   record number (LE)
//   24      4   record length L (LE)
//   28      L   the record before the write-back
//   28+L    L   the record after it
//   28+2L   4   "end\n"
//
// The record's own write is the moment the change takes effect: the next user who finds
// the journal (under its lock, see TDbfFile) brings the indexes in step with whichever of
// the two images the record holds, and removes the journal. A journal cut short (its
// writing stopped) is removed: nothing was changed after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file.h"

namespace lodgera::storage {

struct TEditJournal {
    std::int64_t Record = 0;
    std::string Before;
    std::string After;
};

std::string EditJournalName(const std::string& tableFileName);

// Writes the journal as a new file and syncs it. False when it did not reach the disk.
bool WriteEditJournal(platform::IFileSystem& fs, const std::string& tableFileName, const TEditJournal& journal);

// The journal beside the table, when there is a whole one for records of this length.
std::optional<TEditJournal> ReadEditJournal(platform::IFileSystem& fs, const std::string& tableFileName,
                                            std::int64_t recordLength);

}  // namespace lodgera::storage

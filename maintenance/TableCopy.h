// Copies of the table files that other programs may be using: each taken under the locks
// by which the table engine's writers announce their writes, so that the copy holds no
// record, header or index change that a writer was still in the middle of.
//
// What the locks give (every writer that uses the engine's lock protocol):
//   table   the header is read under the header lock (no record count half-updated), and
//           each record under its own record lock: a writer changes a record only while
//           holding that lock, so every record copied is one some writer finished. The
//           copy ends after the last record that the file held when the header was read.
//   index   every tag's change lock is held while the whole file is read: no tag is in
//           the middle of a change, so every node copied belongs to one finished state.
//   both    the source is opened as a shared writer would open it, so no program can
//           open it exclusively (to pack or rebuild it) while it is read.
// What they do not give: the copy is not one instant of the whole table (a record may be
// changed after it was copied while an earlier one was not yet), records added after the
// header was read are not in it, and a table and its index are copied at different
// moments (a restore checks the index against its table and rebuilds it). Programs that
// write without taking these locks are not held back by them (the locks are advisory).
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace lodgera::ui {

struct TFileCopy {
    bool Complete = false;
    std::int64_t Size = 0;      // bytes of the copy
    std::int64_t Records = -1;  // record slots of a copied table (its header's count); -1 for an index
    std::string Sha256;         // of the copy's bytes, lower-case hex
    std::string Problem;        // why it is not complete (Slovak, for the user)
};

// How long a copy waits for a lock that another program holds (a write takes far less;
// a record held longer is being edited there).
inline constexpr int CopyLockWaitMilliseconds = 5000;

// Copies a table file (".DBF") to `to` as described above, written as CopyFileComplete
// writes (platform/filecopy.h): a temporary name, flushed, read back and compared, renamed.
// Records after the last one that holds a record (slots reserved by an add still under way)
// are left out and the copy's header counts what it holds; it ends with the end-of-file
// marker. The copy is assembled in memory first (the tables of a guest house are small).
// A lock still held after `lockWaitMilliseconds` makes the copy incomplete, its Problem
// naming what is held (a record: its number).
TFileCopy CopyTableUnderLocks(platform::IFileSystem& fs, const std::string& from, const std::string& to,
                              int lockWaitMilliseconds = CopyLockWaitMilliseconds);

// Copies a production index file (".MDX") the same way, its tags' change locks held while
// it is read.
TFileCopy CopyIndexUnderLocks(platform::IFileSystem& fs, const std::string& from, const std::string& to,
                              int lockWaitMilliseconds = CopyLockWaitMilliseconds);

// SHA-256 of bytes, lower-case hex.
std::string Sha256Hex(const void* data, std::size_t size);

}  // namespace lodgera::ui

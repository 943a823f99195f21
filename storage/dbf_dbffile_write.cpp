// TDbfFile: the record write protocols of a shared table.
//
// Locks (virtual, see TPagedFile): record n at 0xEFFFFFFE - n, the header at 0xEFFFFFFE.
//  1. Record locks never wait: an edit of a record held by another user fails at once.
//  2. The header lock waits, and is held while the header is re-read, changed and
//     written and the new record is written, so that the record count counts every
//     record added by every user and the end-of-file marker follows the last record.
//  3. A user adding record n holds its lock from choosing n until the record is written;
//     a candidate number is taken only when its lock is granted and the file does not
//     already hold that record (a user who finished adding it has released the lock).
//     A candidate's lock is let go only when its slot holds a record: others pass over
//     a locked slot, and it must not be left empty behind them.
//  4. A failed write leaves the header count as it was before the record was added.
//
// "_DBASELOCK" (a character field): 0 change counter (LE 16), 2 hour, 3 minute, 4 second,
// 5 year - 1900, 6 month, 7 day of the last lock, from 8 the computer name, blank-filled.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "storage/dbf_dbffile.h"
#include "storage/lang/dbfglobals.h"
#include "storage/lebytes.h"

namespace lodgera::storage {

namespace {

constexpr const char* ReadOnlyMessage = db::msg::DataSetReadOnly;
constexpr const char* RecordNotFound = db::msg::RecordNotFound;


}  // namespace

void TDbfFile::CheckWritable() const {
    if (!Active() || Mode() == TPagedFileMode::pfReadOnly) throw EDbfError(ReadOnlyMessage);
}

void TDbfFile::RemoveKeys(std::int64_t n, const char* record, std::size_t count) {
    for (std::size_t i = 0; i < count && i < indexFiles_.size(); ++i) {
        try {
            indexFiles_[i]->Delete(n, record);
        } catch (...) {
            // Taking keys out again is best effort; the first error is the one reported.
        }
        indexFiles_[i]->ResetWriteError();
    }
}

void TDbfFile::UpdateLockField(char* record) const {
    const TDbfFieldDef* f = LockField();
    if (!f || f->Width <= 0) return;
    char* p = record + f->Offset;
    const int width = f->Width;
    const platform::TDateTime now = Now();
    const platform::TDateParts date = platform::DecodeDate(now);
    const auto secs = static_cast<int>(std::fmod(std::fabs(now - std::trunc(now)) * 86400.0, 86400.0));
    char stamp[8];
    const unsigned counter =
        (width >= 2 ? static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8 : 0) + 1;
    stamp[0] = static_cast<char>(counter & 0xFF);
    stamp[1] = static_cast<char>((counter >> 8) & 0xFF);
    stamp[2] = static_cast<char>(secs / 3600);
    stamp[3] = static_cast<char>(secs / 60 % 60);
    stamp[4] = static_cast<char>(secs % 60);
    stamp[5] = static_cast<char>(date.Year - 1900);
    stamp[6] = static_cast<char>(date.Month);
    stamp[7] = static_cast<char>(date.Day);
    std::memcpy(p, stamp, static_cast<std::size_t>(std::min(width, 8)));
    if (width > 8) {
        const std::string& user = DbfGlobals().UserName;
        const std::size_t room = static_cast<std::size_t>(width - 8);
        const std::size_t n = std::min(user.size(), room);
        std::memset(p + 8, ' ', room);
        std::memcpy(p + 8, user.data(), n);
    }
}

// Adding a record starts here: the first free record number whose lock this user gets. A
// slot is free while it holds no complete record (its deletion flag): beyond the end of
// the file, or a gap whose adder has not written it yet (and holds its lock) or never
// will. Only slots that hold a record are let go again, so a slot that another user
// passed over because it was locked is never left empty. The search starts after this
// handle's last added record (usually the end of the file: one lock and one size
// question), else after the file's last record.
std::int64_t TDbfFile::LockNewRecordNumber() {
    std::int64_t n = NeedLocks() && lastAdded_ > 0 ? lastAdded_ + 1 : RecordCount() + 1;
    for (;; ++n) {
        if (LockPage(n, false)) {
            if (!NeedLocks() || SlotFree(n)) return n;
            UnlockPage(n);
            n = std::max(n, RecordCount());  // on from the end of the file
        } else if (!LastLockConflict()) {
            throw EDbfError(msg::RecordLocked);
        }
    }
}

// REQUIRES: the lock of record n is held (no one else writes its slot).
bool TDbfFile::SlotFree(std::int64_t n) {
    if (RecordCount() < n) return true;
    char flag = 0;
    return ReadRaw(static_cast<std::uint64_t>(PageOffset(n)), &flag, 1) != 1 || (flag != ' ' && flag != '*');
}

// Writes new record n; in a shared table also the end-of-file marker the header write left
// pending. The marker goes after the last record in the file: when no record lies beyond
// n (another user's record with a lower number may still be missing), that is right after
// n, in the same call; otherwise it stays after the records beyond n.
void TDbfFile::WriteNewRecord(std::int64_t n, const char* record) {
    if (!NeedLocks() || markerRecords_ > n) {
        WriteRecord(n, record);
        if (NeedLocks()) FlushMarker();
        return;
    }
    const auto length = static_cast<std::size_t>(RecordLength());
    if (recordAndMarker_.size() != length + 1) recordAndMarker_.assign(length + 1, 0x1A);
    std::memcpy(recordAndMarker_.data(), record, length);
    WriteRaw(static_cast<std::uint64_t>(PageOffset(n)), recordAndMarker_.data(), length + 1);
    markerRecords_ = -1;
}

std::int64_t TDbfFile::Insert(char* record) {
    CheckWritable();
    // The record number, locked.
    const std::int64_t n = LockNewRecordNumber();

    // Automatic fields, numbered under the header lock.
    const bool hasAutoInc = std::any_of(fields_.begin(), fields_.end(),
                                        [](const TDbfFieldDef& f) { return f.FieldType == ftAutoInc; });
    if (hasAutoInc) {
        const bool locked = LockPage(0, true);
        if (NeedLocks()) ReadHeader();
        const bool l7 = level_ == LevelDBase7;
        for (int i = 0; i < fields_.Count(); ++i) {
            const TDbfFieldDef& f = fields_[i];
            if (f.FieldType != ftAutoInc) continue;
            char* next = Header() + (l7 ? 68 + 48 * i + 42 : 32 + 32 * i + 19);
            const std::int64_t value = std::max<std::uint32_t>(GetLE32(next), 1);
            try {
                codec_.Write(f, record, TFieldValue::OfInteger(value));
            } catch (...) {
                if (locked) UnlockPage(0);
                UnlockPage(n);
                throw;
            }
            PutLE32(next, static_cast<std::uint32_t>(value + std::max(f.AutoIncStep, 1)));
        }
        TPagedFile::WriteHeader();
        if (locked) UnlockPage(0);
    }

    // The keys of every open index.
    for (std::size_t i = 0; i < indexFiles_.size(); ++i) {
        try {
            indexFiles_[i]->Insert(n, record);
        } catch (...) {
            RemoveKeys(n, record, i);
            UnlockPage(n);
            ResetWriteError();
            throw;
        }
        if (indexFiles_[i]->WriteError()) {
            RemoveKeys(n, record, i + 1);
            UnlockPage(n);
            ResetWriteError();
            throw EDbfWriteError(msg::IndexWriteError);
        }
    }

    // Under the header lock: one more record in the header, then the record itself.
    // (The record is written before the header lock is released so that no other user's
    // end-of-file marker, written after the last record it sees, can land on it.)
    const bool headerLocked = LockPage(0, true);
    if (NeedLocks()) ReadHeader();
    AddToRecordCount(+1, false);
    bool failed = WriteError();  // the header
    if (!failed) {
        if (lockField_ >= 0) UpdateLockField(record);
        WriteNewRecord(n, record);
        failed = WriteError();  // the record or the end-of-file marker
    }
    if (failed) {
        AddToRecordCount(-1);  // the count goes back
        if (headerLocked) UnlockPage(0);
        UnlockPage(n);
        RemoveKeys(n, record, indexFiles_.size());
        ResetWriteError();
        throw EDbfWriteError(msg::WriteError);
    }
    if (headerLocked) UnlockPage(0);
    UnlockPage(n);
    lastAdded_ = n;
    return n;
}

void TDbfFile::LockRecord(std::int64_t n, char* record) {
    CheckWritable();
    if (n < 1) throw EDbfError(RecordNotFound);
    if (!LockPage(n, false)) throw EDbfError(msg::RecordLocked);
    // Editing starts from what the disk holds now, not from what was read before.
    if (ReadRecord(n, record) < RecordLength()) {
        UnlockPage(n);
        throw EDbfError(RecordNotFound);
    }
    prev_.assign(record, record + RecordLength());
    if (lockField_ >= 0) {
        // Others see at once who holds the record.
        UpdateLockField(record);
        WriteRecord(n, record);
        if (WriteError()) {
            ResetWriteError();
            UnlockPage(n);
            throw EDbfWriteError(msg::WriteError);
        }
    }
}

void TDbfFile::UnlockRecord(std::int64_t n) { UnlockPage(n); }

void TDbfFile::WriteRecordBack(std::int64_t n, const char* record) {
    CheckWritable();
    std::size_t done = 0;
    auto revert = [&] {
        while (done > 0) {
            --done;
            try {
                indexFiles_[done]->Update(n, record, prev_.data());
            } catch (...) {
            }
        }
    };
    try {
        for (; done < indexFiles_.size(); ++done) indexFiles_[done]->Update(n, prev_.data(), record);
    } catch (...) {
        revert();
        throw;  // the record stays locked
    }
    WriteRecord(n, record);
    if (WriteError()) {
        revert();
        ResetWriteError();
        throw EDbfWriteError(msg::WriteError);  // the record stays locked
    }
    UnlockPage(n);
}

void TDbfFile::RecordDeleted(std::int64_t n, const char* record) {
    for (auto& index : indexFiles_) index->RecordDeleted(n, record);
}

}  // namespace lodgera::storage

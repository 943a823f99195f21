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
//  6. In a shared indexed table a record is written back under the edit journal's lock (one
//     byte at EditJournalLock, waiting), with its journal (storage/table/editjournal.h) written
//     and synced before the first key changes. A journal found under that lock is the
//     leftover of a user who stopped: the indexes are brought in step with the image its
//     record holds (the record's write is the moment a write-back takes effect).
//  5. In a shared indexed table a new record's slot holds its image, flagged as no record (first
//     byte 0), before any index names the record, and the record is written last: a
//     reader passes over the slot meanwhile, and a user who stops half-way leaves the
//     image from which the keys it added are found and taken out again.
//  7. The deletion flag decides under the record's lock: an edit starts, and a write-back
//     writes, only when a record seen live is live on the disk too; a record deleted
//     meanwhile is refused (EDbfRecordDeleted) and never written. Lock order of a
//     write-back: the record's lock (held since the edit began), then the journal's,
//     then the index file's; the table header's lock is not taken.
//
// "_DBASELOCK" (a character field): 0 change counter (LE 16), 2 hour, 3 minute, 4 second,
// 5 year - 1900, 6 month, 7 day of the last lock, from 8 the computer name, blank-filled.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "storage/table/dbf_dbffile.h"
#include "storage/table/editjournal.h"
#include "storage/lang/dbfglobals.h"
#include "storage/file/lebytes.h"
#include "storage/file/pagelock.h"

namespace lodgera::storage {

namespace {

constexpr const char* ReadOnlyMessage = db::msg::DataSetReadOnly;
constexpr const char* RecordNotFound = db::msg::RecordNotFound;
// Beyond the record and header locks of other dBASE programs.
constexpr std::uint64_t EditJournalLock = 0xF0000001ull;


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
// slot is free while it holds no record (HoldsRecord): beyond the end of the file, or a
// slot whose adder has not written it yet (and holds its lock) or never will. Only slots
// that hold a record are let go again, so a slot that another user passed over because it
// was locked is never left empty. The search starts after this handle's last added record
// (usually the end of the file: one lock and one size question), else after the file's
// last record.
std::int64_t TDbfFile::LockNewRecordNumber() {
    std::int64_t n = NeedLocks() && lastAdded_ > 0 ? lastAdded_ + 1 : RecordCount() + 1;
    // Reserved slots at the end that hold no record are candidates too (one whose adder
    // stopped half-way is taken again; one being added now is passed over, it is locked).
    if (NeedLocks() && lastAdded_ == 0)
        while (n > 1 && SlotFree(n - 1)) --n;
    for (;; ++n) {
        if (LockPage(n, false)) {
            if (!NeedLocks()) return n;
            if (SlotFree(n)) {
                if (n <= RecordCount()) ClearAbandonedSlot(n);
                return n;
            }
            UnlockPage(n);
            n = std::max(n, RecordCount());  // on from the end of the file
        } else if (!LastLockConflict()) {
            RaiseLockFailure();
        }
    }
}

// REQUIRES: the lock of record n is held (no one else writes its slot).
bool TDbfFile::SlotFree(std::int64_t n) {
    if (RecordCount() < n) return true;
    char flag = 0;
    return ReadRaw(static_cast<std::uint64_t>(PageOffset(n)), &flag, 1) != 1 || !HoldsRecord(&flag);
}

// Reserving the new record's slot in a shared table, once its number is locked: the slot
// is written with the record's image and a first byte of zero (a slot without a record,
// which readers pass over) before any index names the record. A user who stops between here and the record's
// write leaves a slot from which the next user of the number, or the next opening, learns
// the keys to take out again (ClearAbandonedSlot, ClearAbandonedTail).
void TDbfFile::ReserveSlot(std::int64_t n, const char* record) {
    reserved_.assign(record, record + RecordLength());
    reserved_[0] = '\0';
    WriteRecord(n, reserved_.data());
    if (!WriteError()) return;
    ResetWriteError();
    ReleaseSlot(n);
    throw EDbfWriteError(msg::WriteError);
}

// An add given up before its record was written: the reserved slot is cut off when it is
// the last in the file (the end-of-file marker written again), else it stays a slot without
// a record. Under the header lock when it can be had at once; without it (the lock is what
// failed) only a slot that ends the file exactly, i.e. no one wrote after it. Nothing is raised.
void TDbfFile::ReleaseSlot(std::int64_t n) {
    if (!NeedLocks()) return;
    const bool locked = LockPage(0, false);
    const std::int64_t at = PageOffset(n);
    const std::int64_t size = FileSize();
    const bool last = locked ? size > at && size <= at + RecordLength() + 1 : size == at + RecordLength();
    if (last && TruncateRaw(static_cast<std::uint64_t>(at))) {
        const char eof = 0x1A;
        WriteRaw(static_cast<std::uint64_t>(at), &eof, 1);
    }
    if (locked) UnlockPage(0);
    ResetWriteError();
}

// REQUIRES: the lock of record n is held and its slot holds no record. The keys that a user
// who stopped half-way put into the indexes for the reserved image are taken out again.
void TDbfFile::ClearAbandonedSlot(std::int64_t n) {
    reserved_.resize(static_cast<std::size_t>(RecordLength()));
    if (ReadRecord(n, reserved_.data()) < RecordLength() || HoldsRecord(reserved_.data())) return;
    if (std::all_of(reserved_.begin(), reserved_.end(), [](char c) { return c == 0; })) return;
    RemoveKeys(n, reserved_.data(), indexFiles_.size());
}

// At an opening for writing: slots at the end of the file that hold no record and whose
// lock no one holds were reserved by users who stopped half-way. Their keys are taken out, the
// slots cut off and the header's count corrected, under the header lock.
void TDbfFile::ClearAbandonedTail() {
    const auto length = static_cast<std::size_t>(RecordLength());
    std::vector<char> slot(length);
    std::int64_t n = RecordCount();
    if (n < 1 || ReadRecord(n, slot.data()) < RecordLength() || HoldsRecord(slot.data())) return;
    TPageLock header(*this, 0);
    if (NeedLocks()) ReadHeader();
    bool cut = false;
    for (n = RecordCount(); n >= 1; --n) {
        if (!LockPage(n, false)) break;  // being added just now
        TPageLock record = TPageLock::Adopt(*this, n);
        if (ReadRecord(n, slot.data()) < RecordLength() || HoldsRecord(slot.data())) break;
        ClearAbandonedSlot(n);
        if (!TruncateRaw(static_cast<std::uint64_t>(PageOffset(n)))) break;
        cut = true;
    }
    if (!cut) return;
    const std::int64_t count = std::min(HeaderRecordCount(), RecordCount());
    PutLE32(Header() + 4, static_cast<std::uint32_t>(count));
    WriteHeaderWithMarker(RecordCount());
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
    // The record number, locked until the record is written (or the add given up).
    const std::int64_t n = LockNewRecordNumber();
    TPageLock recordLock = TPageLock::Adopt(*this, n);
    NumberAutoIncFields(record);
    // The slot is reserved with the record's image before any index names it (without an
    // index there is nothing a stopped add could leave behind).
    if (NeedLocks() && !indexFiles_.empty()) ReserveSlot(n, record);
    AddKeys(n, record);
    CountAndWriteNewRecord(n, record);
    recordLock.Release();
    lastAdded_ = n;
    return n;
}

// Automatic fields, numbered under the header lock.
void TDbfFile::NumberAutoIncFields(char* record) {
    const bool hasAutoInc = std::any_of(fields_.begin(), fields_.end(),
                                        [](const TDbfFieldDef& f) { return f.FieldType == ftAutoInc; });
    if (!hasAutoInc) return;
    TPageLock header(*this, 0);
    if (NeedLocks()) ReadHeader();
    const bool l7 = level_ == LevelDBase7;
    for (int i = 0; i < fields_.Count(); ++i) {
        const TDbfFieldDef& f = fields_[i];
        if (f.FieldType != ftAutoInc) continue;
        char* next = Header() + (l7 ? 68 + 48 * i + 42 : 32 + 32 * i + 19);
        const std::int64_t value = std::max<std::uint32_t>(GetLE32(next), 1);
        codec_.Write(f, record, TFieldValue::OfInteger(value));
        PutLE32(next, static_cast<std::uint32_t>(value + std::max(f.AutoIncStep, 1)));
    }
    TPagedFile::WriteHeader();
}

// The keys of a new record in every open index; a refusal or a failed write takes out the
// keys added so far and gives the reserved slot up.
void TDbfFile::AddKeys(std::int64_t n, const char* record) {
    for (std::size_t i = 0; i < indexFiles_.size(); ++i) {
        try {
            indexFiles_[i]->Insert(n, record);
        } catch (...) {
            RemoveKeys(n, record, i);
            ResetWriteError();
            ReleaseSlot(n);
            throw;
        }
        if (indexFiles_[i]->WriteError()) {
            RemoveKeys(n, record, i + 1);
            ResetWriteError();
            ReleaseSlot(n);
            throw EDbfWriteError(msg::IndexWriteError);
        }
    }
}

// Under the header lock: one more record in the header, then the record itself.
// (The record is written before the header lock is released so that no other user's
// end-of-file marker, written after the last record it sees, can land on it.) A failure
// takes the count and the record's keys back.
void TDbfFile::CountAndWriteNewRecord(std::int64_t n, char* record) {
    TPageLock header;
    try {
        header = TPageLock(*this, 0);
    } catch (...) {
        RemoveKeys(n, record, indexFiles_.size());
        ResetWriteError();
        ReleaseSlot(n);
        throw;
    }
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
        header.Release();
        RemoveKeys(n, record, indexFiles_.size());
        ResetWriteError();
        throw EDbfWriteError(msg::WriteError);
    }
    header.Release();
}

void TDbfFile::LockRecord(std::int64_t n, char* record, bool mustBeLive) {
    CheckWritable();
    if (n < 1) throw EDbfError(RecordNotFound);
    if (!LockPage(n, false)) {
        if (LastLockConflict()) throw EDbfError(msg::RecordLocked);
        RaiseLockFailure();
    }
    TPageLock lock = TPageLock::Adopt(*this, n);
    // Editing starts from what the disk holds now, not from what was read before; a record
    // deleted since then is not edited (its deletion flag is read under the lock, and the
    // caller's copy stays untouched).
    prev_.resize(static_cast<std::size_t>(RecordLength()));
    if (ReadRecord(n, prev_.data()) < RecordLength() || !HoldsRecord(prev_.data())) throw EDbfError(RecordNotFound);
    if (mustBeLive && prev_[0] == '*') throw EDbfRecordDeleted(msg::RecordDeleted);
    std::memcpy(record, prev_.data(), prev_.size());
    if (lockField_ >= 0) {
        // Others see at once who holds the record.
        UpdateLockField(record);
        WriteRecord(n, record);
        if (WriteError()) {
            ResetWriteError();
            throw EDbfWriteError(msg::WriteError);
        }
    }
    lock.Keep();  // held until the write-back or the cancel
}

void TDbfFile::UnlockRecord(std::int64_t n) { UnlockPage(n); }

// REQUIRES: the edit journal's lock is held (or the table is used exclusively); held: a
// record whose lock this user holds (0: none). The journal's record is brought in step:
// its keys in every index become those of the image it holds now (before or after the
// write-back); a record that holds neither was written again since, and only the journal
// goes. A record another user has locked is left to that user.
void TDbfFile::FinishInterruptedEdit(std::int64_t held) {
    platform::IFileSystem& fs = FileSystem();
    const std::string name = EditJournalName(FileName());
    const std::optional<TEditJournal> journal = ReadEditJournal(fs, FileName(), RecordLength());
    if (!journal || journal->Record < 1 || journal->Record > RecordCount()) {
        fs.Remove(name);  // cut short: nothing was changed after it
        return;
    }
    const std::int64_t m = journal->Record;
    TPageLock recordLock;
    if (m != held && NeedLocks()) {
        if (!LockPage(m, false)) return;
        recordLock = TPageLock::Adopt(*this, m);
    }
    std::string now(static_cast<std::size_t>(RecordLength()), '\0');
    if (ReadRecord(m, now.data()) < RecordLength()) return;
    if (now == journal->Before || now == journal->After) {
        const std::string& other = now == journal->After ? journal->Before : journal->After;
        for (auto& index : indexFiles_) {
            try {
                index->Delete(m, other.data());
                index->Delete(m, now.data());
                index->Insert(m, now.data());
            } catch (const EDbfError&) {
                // a key refused (a distinct tag): the record keeps no entry there
            }
            if (index->WriteError()) {
                index->ResetWriteError();
                return;  // the journal stays for the next attempt
            }
        }
    }
    fs.Remove(name);
}

void TDbfFile::FinishInterruptedEditAtOpen() {
    if (indexFiles_.empty() || !FileSystem().Exists(EditJournalName(FileName()))) return;
    if (!NeedLocks()) {
        FinishInterruptedEdit(0);
        return;
    }
    if (!LockSection(EditJournalLock, 1, false)) return;  // a write-back under way
    try {
        FinishInterruptedEdit(0);
    } catch (...) {
        UnlockSection(EditJournalLock, 1);
        throw;
    }
    UnlockSection(EditJournalLock, 1);
}

// REQUIRES: the lock of record n is held (see 7 above). Another user who honours the locks
// cannot delete it now; one who writes past them may have, and then nothing is written.
void TDbfFile::RefuseDeletedMeanwhile(std::int64_t n) {
    if (!NeedLocks() || prev_.empty() || prev_[0] == '*') return;  // no other writer, or deleted when locked
    char flag = 0;
    if (ReadRaw(static_cast<std::uint64_t>(PageOffset(n)), &flag, 1) == 1 && flag == '*')
        throw EDbfRecordDeleted(msg::RecordDeleted);
}

void TDbfFile::WriteRecordBack(std::int64_t n, const char* record) {
    CheckWritable();
    RefuseDeletedMeanwhile(n);
    // In a shared indexed table: the journal first (see 6 above).
    TPageLock journalLock;
    const bool journalled = NeedLocks() && !indexFiles_.empty();
    if (journalled) {
        journalLock = TPageLock(*this, EditJournalLock, std::uint64_t{1});
        if (FileSystem().Exists(EditJournalName(FileName()))) FinishInterruptedEdit(n);
        TEditJournal journal;
        journal.Record = n;
        journal.Before.assign(static_cast<std::size_t>(RecordLength()), '\0');
        journal.After.assign(record, static_cast<std::size_t>(RecordLength()));
        if (ReadRecord(n, journal.Before.data()) < RecordLength()) throw EDbfError(RecordNotFound);
        // The keys go from what the disk holds (the record may have been set in step above).
        prev_.assign(journal.Before.begin(), journal.Before.end());
        if (!WriteEditJournal(FileSystem(), FileName(), journal)) {
            FileSystem().Remove(EditJournalName(FileName()));
            throw EDbfWriteError(msg::WriteError);  // nothing changed; the record stays locked
        }
    }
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
    // A journal left behind by a failed removal names a record that holds its new image:
    // whoever finds it only confirms the keys.
    if (journalled) FileSystem().Remove(EditJournalName(FileName()));
    TPageLock::Adopt(*this, n).Release();
}

void TDbfFile::RecordDeleted(std::int64_t n, const char* record) {
    for (auto& index : indexFiles_) index->RecordDeleted(n, record);
}

}  // namespace lodgera::storage

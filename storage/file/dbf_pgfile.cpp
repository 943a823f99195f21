// TPagedFile.
//
// Invariants:
//  1. stream_ is set exactly while active_.
//  2. header_ always holds headerLength_ bytes; headerModified_ means the disk is behind.
//  3. pageCount_ is derived from cachedSize_; needRecalc_ is set whenever cachedSize_ changes.
//  4. A file that needs locks asks the system for its size on every count question, since
//     another user may have added records.
#include "storage/file/dbf_pgfile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "storage/file/dbf_common.h"
#include "storage/lang/dbfglobals.h"

namespace lodgera::storage {

using platform::TFileAccess;
using platform::TFileShare;
using platform::TLockResult;

namespace {

// Virtual lock of the header; record n is locked at VirtualLockBase - n.
constexpr std::uint64_t VirtualLockBase = 0xEFFFFFFEull;
// Bounds how long a waiting lock sleeps between two tries.
constexpr auto LockRetryPause = std::chrono::milliseconds(10);

bool IsMemoryMode(TPagedFileMode mode) {
    return mode == TPagedFileMode::pfMemoryCreate || mode == TPagedFileMode::pfMemoryOpen;
}

}  // namespace

bool IsCreateMode(TPagedFileMode mode) {
    return mode == TPagedFileMode::pfMemoryCreate || mode == TPagedFileMode::pfExclusiveCreate ||
           mode == TPagedFileMode::pfSharedCreate;
}

// Read-only counts as shared: such a handle doesn't keep others from writing, so its file size
// must be asked for again.
bool IsSharedMode(TPagedFileMode mode) {
    return mode == TPagedFileMode::pfSharedCreate || mode == TPagedFileMode::pfSharedOpen ||
           mode == TPagedFileMode::pfReadOnly;
}

TPagedFile::TPagedFile(platform::IFileSystem& fs) : fs_(fs) {}

TPagedFile::~TPagedFile() {
    try {
        // A derived class's part is already gone here, so only this class's closing work is done.
        TPagedFile::Close();
    } catch (...) {
        // A destructor cannot report; the header write error is lost with the object.
    }
}

// Takes ownership. Call it while the file is closed: stream_ points into the old memory stream,
// which is destroyed here.
void TPagedFile::SetMemoryStream(std::unique_ptr<platform::IFile> stream) {
    memory_ = std::move(stream);
}

void TPagedFile::Open() {
    // Opening may turn mode_ into a create mode; userMode_ keeps what was asked for, and Close
    // restores it.
    userMode_ = mode_;
    tempMode_ = TPagedFileMode::pfNone;
    OpenStream();
}

void TPagedFile::OpenStream() {
    if (IsMemoryMode(mode_)) {
        // memory_ outlives Close, so a later pfMemoryOpen finds the earlier content. Only without
        // a stream does opening turn into creating.
        if (!memory_) {
            memory_ = platform::NewMemoryFile();
            mode_ = TPagedFileMode::pfMemoryCreate;
        }
        stream_ = memory_.get();
    } else {
        const bool exists = fs_.Exists(fileName_);
        if (!exists) {
            if (autoCreate_) {
                // A missing file asked for as pfReadOnly becomes pfSharedCreate, and is therefore
                // opened for writing too.
                if (mode_ == TPagedFileMode::pfExclusiveOpen)
                    mode_ = TPagedFileMode::pfExclusiveCreate;
                else if (mode_ == TPagedFileMode::pfSharedOpen || mode_ == TPagedFileMode::pfReadOnly)
                    mode_ = TPagedFileMode::pfSharedCreate;
            }
            if (!IsCreateMode(mode_)) {
                mode_ = userMode_;
                throw EFileNotFound(fileName_);
            }
        }
        const bool readOnly = mode_ == TPagedFileMode::pfReadOnly;
        const bool exclusive = mode_ == TPagedFileMode::pfExclusiveCreate ||
                               mode_ == TPagedFileMode::pfExclusiveOpen;
        const TFileAccess access = readOnly ? TFileAccess::ReadOnly : TFileAccess::ReadWrite;
        const TFileShare share = exclusive ? TFileShare::DenyWrite : TFileShare::DenyNone;
        try {
            // A file made here is made new: never through a link planted at its name.
            file_ = exists ? fs_.Open(fileName_, access, share, IsCreateMode(mode_))
                           : fs_.CreateNew(fileName_, access, share);
        } catch (...) {
            // Drops the switch to a create mode, so that a later attempt starts again from the
            // mode the caller chose.
            mode_ = userMode_;
            throw;
        }
        stream_ = file_.get();
    }
    // A failed truncation doesn't stop the opening; it shows only in writeError_.
    if (IsCreateMode(mode_) && !stream_->Truncate(0)) writeError_ = true;
    cachedSize_ = std::max<std::int64_t>(stream_->Size(), 0);
    needRecalc_ = true;
    needLocks_ = IsSharedMode(mode_);
    active_ = true;
}

void TPagedFile::Close() {
    CloseStream();
    mode_ = userMode_;
    tempMode_ = TPagedFileMode::pfNone;
}

void TPagedFile::CloseStream() {
    if (!active_) return;
    // Must come while active_ is set and the stream exists: FlushHeader does nothing on an
    // inactive file, and a pending header would be lost.
    FlushHeader();
    file_.reset();  // releases every lock of the handle
    stream_ = nullptr;
    active_ = false;
    cachedRecordCount_ = 0;
    needRecalc_ = true;
}

void TPagedFile::SetHeaderOffset(std::int64_t offset) {
    if (offset == headerOffset_) return;
    // A pending header belongs at the old offset, so it is written before the offset moves.
    FlushHeader();
    headerOffset_ = offset;
    needRecalc_ = true;
}

void TPagedFile::SetHeaderLength(std::int64_t length) {
    if (length < 0) length = 0;
    if (length == headerLength_ && static_cast<std::int64_t>(header_.size()) == length) return;
    // Written out before the buffer is replaced. The new buffer is all zeros, so the caller has to
    // read or fill the header afterwards.
    FlushHeader();
    headerLength_ = length;
    header_.assign(static_cast<std::size_t>(length), 0);
    needRecalc_ = true;
}

void TPagedFile::SetRecordLength(std::int64_t length) {
    recordLength_ = std::max<std::int64_t>(length, 0);
    // The page size follows the record length, so a differing SetPageSize must come after this
    // call.
    pageSize_ = recordLength_;
    needRecalc_ = true;
}

void TPagedFile::SetPageSize(std::int64_t size) {
    pageSize_ = std::max<std::int64_t>(size, 0);
    needRecalc_ = true;
}

std::int64_t TPagedFile::PageOffset(std::int64_t page) const {
    // Without pageOffsetByHeader_ pages count from the start of the file: with 50-byte pages, page
    // 3 is at 150. With it, page 0 is the header and records count from 1: after a 100-byte header
    // at offset 0, page 1 is at 100 and page 3 at 200.
    if (!pageOffsetByHeader_) return page * pageSize_;
    if (page == 0) return 0;
    return headerOffset_ + headerLength_ + (page - 1) * pageSize_;
}

std::int64_t TPagedFile::ReadRaw(std::uint64_t offset, void* buffer, std::size_t count) {
    if (!stream_) return 0;
    const std::int64_t n = stream_->ReadAt(offset, buffer, count);
    // A failed read looks like a read at the end of the file: both give 0 bytes.
    return n < 0 ? 0 : n;
}

void TPagedFile::GrowCachedSize(std::uint64_t end) {
    // Writing inside the file leaves the size alone; only an end beyond the known size makes the
    // page count stale.
    if (static_cast<std::int64_t>(end) > cachedSize_) {
        cachedSize_ = static_cast<std::int64_t>(end);
        needRecalc_ = true;
    }
}

bool TPagedFile::WriteRaw(std::uint64_t offset, const void* data, std::size_t count) {
    if (!stream_) {
        writeError_ = true;
        return false;
    }
    const std::int64_t n = stream_->WriteAt(offset, data, count);
    // Even a partial write may have lengthened the file, so the size is updated before the failure
    // is reported.
    if (n > 0) GrowCachedSize(offset + static_cast<std::uint64_t>(n));
    // A part of a record is as bad as none: the caller must learn of it.
    if (n != static_cast<std::int64_t>(count)) {
        writeError_ = true;
        return false;
    }
    return true;
}

// Failure is told by the result alone; writeError_ stays as it was, unlike in SetRecordCount.
bool TPagedFile::TruncateRaw(std::uint64_t size) {
    if (!stream_ || !stream_->Truncate(size)) return false;
    cachedSize_ = static_cast<std::int64_t>(size);
    needRecalc_ = true;
    return true;
}

std::int64_t TPagedFile::FileSize() {
    if (!stream_) return 0;
    const std::int64_t size = stream_->Size();
    if (size >= 0 && size != cachedSize_) {
        cachedSize_ = size;
        needRecalc_ = true;
    }
    return size;
}

// Returns the bytes read. A result below the record length means that the record is missing or
// incomplete, and the rest of the buffer is not filled.
std::int64_t TPagedFile::ReadRecord(std::int64_t n, void* buffer) {
    if (n < 0) return 0;
    return ReadRaw(static_cast<std::uint64_t>(PageOffset(n)), buffer,
                   static_cast<std::size_t>(recordLength_));
}

std::int64_t TPagedFile::ReadRecordScattered(std::int64_t n, void* buffer) {
    if (n < 0 || !stream_) return 0;
    const std::int64_t got = stream_->ReadScattered(static_cast<std::uint64_t>(PageOffset(n)), buffer,
                                                    static_cast<std::size_t>(recordLength_));
    return got < 0 ? 0 : got;
}

void TPagedFile::PrefetchRecord(std::int64_t n) {
    if (n < 0 || !stream_) return;
    stream_->Prefetch(static_cast<std::uint64_t>(PageOffset(n)), static_cast<std::size_t>(recordLength_));
}

std::int64_t TPagedFile::ReadRecords(std::int64_t n, std::int64_t count, void* buffer) {
    if (n < 0 || count <= 0) return 0;
    // Reads one unbroken block, so the records come out right only while the page size equals the
    // record length.
    return ReadRaw(static_cast<std::uint64_t>(PageOffset(n)), buffer,
                   static_cast<std::size_t>(count * recordLength_));
}

void TPagedFile::WriteRecord(std::int64_t n, const void* buffer) {
    if (n < 0) {
        writeError_ = true;
        return;
    }
    WriteRaw(static_cast<std::uint64_t>(PageOffset(n)), buffer,
             static_cast<std::size_t>(recordLength_));
}

std::int64_t TPagedFile::RecordCount() {
    if (needLocks_ && stream_) {
        const std::int64_t size = stream_->Size();
        if (size >= 0 && size != cachedSize_) {
            cachedSize_ = size;
            needRecalc_ = true;
        }
    }
    if (needRecalc_) {
        // A trailing partial page is not counted: a 325-byte file with a 100-byte header and
        // 50-byte pages has a body of 225 and 4 records. A single end-of-file byte therefore
        // doesn't disturb the count.
        const std::int64_t body = cachedSize_ - headerLength_ - headerOffset_;
        pageCount_ = pageSize_ > 0 && body > 0 ? body / pageSize_ : 0;
        needRecalc_ = false;
    }
    return pageCount_;
}

void TPagedFile::SetRecordCount(std::int64_t count) {
    if (!stream_ || count < 0) return;
    // The file then ends exactly after the last page, so an end-of-file marker behind the records
    // is cut off and has to be written again.
    const std::int64_t size = headerOffset_ + headerLength_ + count * pageSize_;
    if (!stream_->Truncate(static_cast<std::uint64_t>(size))) {
        writeError_ = true;
        return;
    }
    cachedSize_ = size;
    needRecalc_ = true;
}

bool TPagedFile::RecordExists(std::int64_t n) {
    if (n < 0) return false;
    // In a shared file the last count is reused while n lies within it, which saves asking the
    // system for the size on every call. Only a number beyond it asks again.
    if (!needLocks_ || n > cachedRecordCount_) cachedRecordCount_ = RecordCount();
    return n <= cachedRecordCount_;
}

void TPagedFile::ReadHeader() {
    // A pending change is written first, or the read would overwrite it. The buffer is then zeroed
    // so that a short read leaves zeros rather than old bytes.
    FlushHeader();
    std::fill(header_.begin(), header_.end(), 0);
    if (!header_.empty()) ReadRaw(static_cast<std::uint64_t>(headerOffset_), header_.data(), header_.size());
}

void TPagedFile::WriteHeader() {
    headerModified_ = true;
    // With locks in use the header goes out at once, since other users read it from the disk.
    // Otherwise it waits for the next flush, and a write error shows only then.
    if (needLocks_) FlushHeader();
}

void TPagedFile::FlushHeader() {
    if (!headerModified_ || !active_) return;
    // Cleared before the write, so a failed header write isn't repeated by later flushes;
    // writeError_ keeps the failure.
    headerModified_ = false;
    if (mode_ == TPagedFileMode::pfReadOnly) return;  // nothing may be written
    WriteRaw(static_cast<std::uint64_t>(headerOffset_), header_.data(), header_.size());
}

bool TPagedFile::LockSection(std::uint64_t offset, std::uint64_t length, bool wait) {
    lastLockConflict_ = false;
    lastLockTimedOut_ = false;
    if (!stream_) return false;
    std::chrono::steady_clock::time_point deadline{};  // set at the first refusal
    for (;;) {
        // Asks without waiting, even when wait is set, so that this loop and not the system limits
        // the wait.
        const TLockResult r = stream_->Lock(offset, length, false);
        if (r == TLockResult::Granted) return true;
        lastLockConflict_ = r == TLockResult::Conflict;
        if (r != TLockResult::Conflict || !wait) return false;
        const auto now = std::chrono::steady_clock::now();
        // The clock starts at the first refusal. With a limit of 25 ms the tries come at about 0,
        // 10, 20 and 25 ms, the last pause being cut to what remains. A limit of 0 or less gives
        // up after the first try.
        if (deadline == std::chrono::steady_clock::time_point{})
            deadline = now + std::chrono::milliseconds(std::max(lang::DbfGlobals().LockWaitMilliseconds, 0));
        if (now >= deadline) {
            lastLockTimedOut_ = true;
            return false;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(LockRetryPause, deadline - now));
    }
}

// Call it right after a failed waiting lock: the next LockSection resets the flag that chooses the
// message.
void TPagedFile::RaiseLockFailure() const {
    throw EDbfError(lastLockTimedOut_ ? msg::LockTimeout(fileName_) : msg::LockRefused(fileName_));
}

void TPagedFile::UnlockSection(std::uint64_t offset, std::uint64_t length) {
    if (stream_) stream_->Unlock(offset, length);
}

bool TPagedFile::SectionLockedByOther(std::uint64_t offset, std::uint64_t length) {
    return needLocks_ && stream_ && stream_->LockedByOther(offset, length);
}

bool TPagedFile::LockPage(std::int64_t n, bool wait) {
    lastLockConflict_ = false;
    // A file that needs no locks reports success, so callers can follow the same path in exclusive
    // and shared use.
    if (!needLocks_) return true;
    if (virtualLocks_) {
        // A larger n would wrap the unsigned subtraction below and lock an unrelated place. Page 0
        // locks 0xEFFFFFFE and page 5 locks 0xEFFFFFF9.
        if (n < 0 || static_cast<std::uint64_t>(n) > VirtualLockBase) return false;
        return LockSection(VirtualLockBase - static_cast<std::uint64_t>(n), 1, wait);
    }
    if (n < 0 || pageSize_ <= 0) return false;
    return LockSection(static_cast<std::uint64_t>(PageOffset(n)), static_cast<std::uint64_t>(pageSize_), wait);
}

void TPagedFile::UnlockPage(std::int64_t n) {
    if (!needLocks_) return;
    // The ranges must be worked out just as in LockPage, or the lock would stay held.
    if (virtualLocks_) {
        if (n < 0 || static_cast<std::uint64_t>(n) > VirtualLockBase) return;
        UnlockSection(VirtualLockBase - static_cast<std::uint64_t>(n), 1);
        return;
    }
    if (n < 0 || pageSize_ <= 0) return;
    UnlockSection(static_cast<std::uint64_t>(PageOffset(n)), static_cast<std::uint64_t>(pageSize_));
}

// Reports no error when others keep the file open, so the caller must check whether the switch
// took place. Locks held before the call are gone either way, because the handle is closed.
void TPagedFile::TryExclusive() {
    if (InExclusiveSwitch() || !active_ || !IsSharedMode(mode_)) return;
    // A file opened with pfSharedCreate returns as pfSharedOpen; reopening it in a create mode
    // would empty it.
    const TPagedFileMode back = mode_ == TPagedFileMode::pfReadOnly ? TPagedFileMode::pfReadOnly
                                                                     : TPagedFileMode::pfSharedOpen;
    CloseStream();
    mode_ = TPagedFileMode::pfExclusiveOpen;
    try {
        OpenStream();
        tempMode_ = back;
    } catch (const platform::EFOpenError&) {
        // OpenStream has put userMode_ back into mode_, so the shared mode is set again before
        // reopening. Other exceptions pass through and leave the file closed.
        mode_ = back;  // another user keeps it open: carry on shared
        OpenStream();
    }
}

void TPagedFile::EndExclusive() {
    if (!InExclusiveSwitch()) return;
    // Also writes the header changes held back during exclusive use, before others can open the
    // file for writing.
    CloseStream();
    mode_ = tempMode_;
    tempMode_ = TPagedFileMode::pfNone;
    OpenStream();
}

bool TPagedFile::SyncStream() {
    FlushHeader();
    // An earlier write error that hasn't been reset makes this fail too, without asking the system
    // to sync.
    return stream_ != nullptr && !writeError_ && stream_->Sync();
}

void TPagedFile::AdoptStream(TPagedFile& other) {
    headerModified_ = false;  // the header of the file given up is not written
    // Closes the file held until now and takes over the other's handle. The other must hold an
    // open disk file and have flushed its header, since a change pending there is no longer
    // written once it is inactive.
    file_ = std::move(other.file_);
    stream_ = file_.get();
    other.stream_ = nullptr;
    other.active_ = false;
    other.cachedRecordCount_ = 0;
    other.needRecalc_ = true;
    cachedSize_ = std::max<std::int64_t>(stream_->Size(), 0);
    cachedRecordCount_ = 0;
    needRecalc_ = true;
    // Reads with this object's header offset and length, which must therefore fit the adopted
    // file.
    ReadHeader();
}

void TPagedFile::CheckExclusiveAccess() const {
    // Refuses pfReadOnly as well, since it counts as a shared mode.
    if (IsSharedMode(mode_)) throw EDbfError(msg::ExclusiveRequired);
}

}  // namespace lodgera::storage

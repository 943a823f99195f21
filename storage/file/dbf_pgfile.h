// TPagedFile: a file of a fixed-length header followed by fixed-size pages (for a table a
// page is one record), with its sharing, header buffer, page I/O and byte-range locks.
//
// Locks (only when NeedLocks(), i.e. the file was opened shared or read-only):
//   virtual locks (tables)   page n is the single byte at 0xEFFFFFFE - n; the header is
//                            n = 0 at 0xEFFFFFFE. These offsets are never read or written.
//   real locks (index, memo) page n is the page's own bytes, one page long.
// A lock asked for without waiting answers at once; a waiting one asks again every 10 ms
// until it is granted or the engine's lock wait has passed (LastLockTimedOut()). Reads
// never meet locks (they are advisory on this platform). storage/file/pagelock.h holds a lock
// for a scope and turns a refusal into an error.
//
// The header buffer reaches the disk at once when the file needs locks, otherwise when
// the file is closed, when the header's length or offset changes, or before it is re-read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"

namespace lodgera::storage {

enum class TPagedFileMode {
    pfNone, pfMemoryCreate, pfMemoryOpen, pfExclusiveCreate, pfExclusiveOpen,
    pfSharedCreate, pfSharedOpen, pfReadOnly
};
bool IsCreateMode(TPagedFileMode mode);
bool IsSharedMode(TPagedFileMode mode);  // shared-create, shared-open, read-only

class TPagedFile {
public:
    explicit TPagedFile(platform::IFileSystem& fs = platform::DefaultFileSystem());
    TPagedFile(const TPagedFile&) = delete;
    TPagedFile& operator=(const TPagedFile&) = delete;
    virtual ~TPagedFile();

    // --- Opening. Set name, mode and auto-create, then Open().
    void SetFileName(const std::string& name) { fileName_ = name; }
    const std::string& FileName() const { return fileName_; }
    void SetMode(TPagedFileMode mode) { mode_ = mode; }  // REQUIRES: !Active()
    TPagedFileMode Mode() const { return mode_; }
    void SetAutoCreate(bool on) { autoCreate_ = on; }
    // The stream of the memory modes (a new one is made when none is given).
    void SetMemoryStream(std::unique_ptr<platform::IFile> stream);
    // Raises EFileNotFound when the file is missing and the mode does not create, and
    // platform::EFOpenError when the system or another user's share mode refuses it.
    virtual void Open();
    virtual void Close();  // writes a modified header; back to the mode asked for
    bool Active() const { return active_; }
    bool NeedLocks() const { return needLocks_; }
    platform::IFileSystem& FileSystem() const { return fs_; }

    // --- Geometry (set by the owner right after opening).
    virtual void SetHeaderOffset(std::int64_t offset);
    virtual void SetHeaderLength(std::int64_t length);  // resizes the header buffer
    virtual void SetRecordLength(std::int64_t length);  // also the page size
    void SetPageSize(std::int64_t size);
    virtual void SetPageOffsetByHeader(bool on) { pageOffsetByHeader_ = on; }
    std::int64_t HeaderOffset() const { return headerOffset_; }
    std::int64_t HeaderLength() const { return headerLength_; }
    std::int64_t RecordLength() const { return recordLength_; }
    std::int64_t PageSize() const { return pageSize_; }
    std::int64_t PageOffset(std::int64_t page) const;

    // --- Records: RecordLength() bytes at the page's offset.
    // Bytes read (0 beyond the end of the file).
    virtual std::int64_t ReadRecord(std::int64_t n, void* buffer);
    // As ReadRecord, for records read one by one in an order other than the file's (an
    // index's): served without a system call each where the file system allows.
    std::int64_t ReadRecordScattered(std::int64_t n, void* buffer);
    void PrefetchRecord(std::int64_t n);  // a hint that ReadRecordScattered(n) follows
    // count records from n into buffer (count * RecordLength() bytes); bytes read.
    std::int64_t ReadRecords(std::int64_t n, std::int64_t count, void* buffer);
    // Sets the write-error flag when the record was not written whole.
    virtual void WriteRecord(std::int64_t n, const void* buffer);
    // Pages after the header; in a file that needs locks the size is asked anew each time.
    std::int64_t RecordCount();
    void SetRecordCount(std::int64_t count);  // truncates or extends the file
    bool RecordExists(std::int64_t n);        // 0 <= n <= record count

    // --- Header buffer (HeaderLength() bytes).
    char* Header() { return header_.data(); }
    const char* Header() const { return header_.data(); }
    void ReadHeader();
    virtual void WriteHeader();
    void FlushHeader();

    // --- Locks.
    void SetVirtualLocks(bool on) { virtualLocks_ = on; }
    bool LockPage(std::int64_t n, bool wait);
    void UnlockPage(std::int64_t n);
    virtual bool LockSection(std::uint64_t offset, std::uint64_t length, bool wait);
    virtual void UnlockSection(std::uint64_t offset, std::uint64_t length);
    // Whether another user holds a lock overlapping the range (asked without locking).
    bool SectionLockedByOther(std::uint64_t offset, std::uint64_t length);
    // Whether the last refused lock was refused because another user holds the range
    // (otherwise the system could not lock at all).
    bool LastLockConflict() const { return lastLockConflict_; }
    // Whether the last refused waiting lock was given up after the engine's lock wait.
    bool LastLockTimedOut() const { return lastLockTimedOut_; }
    // Raises the EDbfError of the last refused lock: a time-out, or the system's refusal.
    [[noreturn]] void RaiseLockFailure() const;

    // --- Exclusive switch: reopen a shared file exclusively for a while. When another
    // user's sharing refuses it, the file is reopened as before and nothing is raised.
    virtual void TryExclusive();
    virtual void EndExclusive();
    bool InExclusiveSwitch() const { return tempMode_ != TPagedFileMode::pfNone; }
    // Raises EDbfError "Exclusive access is required for this operation." when shared.
    void CheckExclusiveAccess() const;

    // Flushes the header and waits until the file's contents reach the disk.
    bool SyncStream();
    // Takes over other's open handle (a rewritten file just renamed to this file's name),
    // closing this file's own; the header is read again. The name thus stays locked by
    // one of the two handles throughout. REQUIRES: both active on disk, the same access.
    void AdoptStream(TPagedFile& other);

    bool WriteError() const { return writeError_; }
    void ResetWriteError() { writeError_ = false; }

protected:
    // The stream alone, without the user-mode bookkeeping (used by the exclusive switch).
    void OpenStream();
    void CloseStream();
    // Raw access for the owner's own bytes (terminator, end-of-file marker).
    std::int64_t ReadRaw(std::uint64_t offset, void* buffer, std::size_t count);
    bool WriteRaw(std::uint64_t offset, const void* data, std::size_t count);
    bool TruncateRaw(std::uint64_t size);
    std::int64_t FileSize();  // as the system sees it now
    void GrowCachedSize(std::uint64_t end);

private:
    platform::IFileSystem& fs_;
    std::unique_ptr<platform::IFile> file_;    // the open disk file
    std::unique_ptr<platform::IFile> memory_;  // the stream of the memory modes
    platform::IFile* stream_ = nullptr;        // the one in use while active
    std::int64_t headerOffset_ = 0;
    std::int64_t headerLength_ = 0;
    std::int64_t recordLength_ = 0;
    std::int64_t pageSize_ = 0;
    std::int64_t cachedSize_ = 0;
    std::int64_t pageCount_ = 0;           // computed from cachedSize_
    std::int64_t cachedRecordCount_ = 0;   // last count used by RecordExists
    std::vector<char> header_;
    bool active_ = false;
    bool needRecalc_ = true;
    bool headerModified_ = false;
    bool pageOffsetByHeader_ = true;
    TPagedFileMode mode_ = TPagedFileMode::pfReadOnly;
    TPagedFileMode tempMode_ = TPagedFileMode::pfNone;
    TPagedFileMode userMode_ = TPagedFileMode::pfReadOnly;
    bool autoCreate_ = false;
    bool needLocks_ = false;
    bool virtualLocks_ = true;
    bool writeError_ = false;
    bool lastLockConflict_ = false;
    bool lastLockTimedOut_ = false;
    std::string fileName_;
};

}  // namespace lodgera::storage

// Files with positional I/O and byte-range locks, behind a seam that tests can replace.
//
// IFile is one open handle; IFileSystem opens handles. The POSIX implementation uses
// pread/pwrite and Linux open-file-description locks (F_OFD_SETLK/F_OFD_SETLKW), so
// locks belong to the handle, not the process: two handles in one process conflict like
// two users, and a forked child never shares its parent's locks through a handle it
// opened itself. Locks are advisory: reads and writes never collide with them.
//
// Share modes (emulated with locks on one reserved byte, ShareLockOffset):
//   read-write, deny none   holds a read lock on the reserved byte
//   read-write, deny write  needs a write lock on it (refused while any writer has it open)
//   read-only               takes no lock there, so it is admitted beside an exclusive user
// A refusal is EFOpenError, the platform's file-open error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace lodgera::platform {

// The system refused to open a file: "Cannot open file \"%s\". %s".
class EFOpenError : public std::runtime_error {
public:
    EFOpenError(const std::string& fileName, const std::string& reason);
};

enum class TFileAccess { ReadOnly, ReadWrite };
enum class TFileShare { DenyNone, DenyWrite };

// The byte whose locks emulate share modes: far beyond any data, page or record lock.
inline constexpr std::uint64_t ShareLockOffset = 0x4000000000000000ull;

enum class TLockResult { Granted, Conflict, Failed };

class IFile {
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;  // releases every lock of the handle

    // Bytes read at offset (fewer at the end of the file, 0 beyond it); -1 on an error.
    virtual std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;
    // As ReadAt, for small reads scattered over a large file: the operating system's files
    // serve them from a read-only mapping of the file (platform/filemapping.h), without a
    // system call each.
    virtual std::int64_t ReadScattered(std::uint64_t offset, void* buffer, std::size_t count) {
        return ReadAt(offset, buffer, count);
    }
    // A hint that a scattered read of these bytes follows soon; reads and changes nothing.
    virtual void Prefetch(std::uint64_t /*offset*/, std::size_t /*count*/) {}
    // Bytes written (fewer when the disk or a file-size limit stops it); -1 when none.
    virtual std::int64_t WriteAt(std::uint64_t offset, const void* data, std::size_t count) = 0;
    // Sets the file's size, cutting or extending with zeros.
    virtual bool Truncate(std::uint64_t size) = 0;
    // The file's current size as the system sees it; -1 on an error.
    virtual std::int64_t Size() = 0;
    // An exclusive lock of [offset, offset + length). With wait the call blocks until the
    // range is free; without it a held range answers Conflict at once.
    virtual TLockResult Lock(std::uint64_t offset, std::uint64_t length, bool wait) = 0;
    virtual void Unlock(std::uint64_t offset, std::uint64_t length) = 0;
    // Whether another handle holds a lock overlapping [offset, offset + length) now. Asks
    // without locking, so a handle opened read-only can ask too.
    virtual bool LockedByOther(std::uint64_t /*offset*/, std::uint64_t /*length*/) { return false; }
    // Waits until what was written reaches the disk; false when it could not.
    virtual bool Sync() { return true; }
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    virtual bool Exists(const std::string& path) = 0;
    // Opens an existing file, or creates it when create is set (an existing file is kept).
    // Raises EFOpenError when the system or another user's share mode refuses it.
    virtual std::unique_ptr<IFile> Open(const std::string& path, TFileAccess access, TFileShare share,
                                        bool create) = 0;
    // Creates a file under a name that nothing has yet, never through a symbolic link: a
    // name already taken (by a file, a folder or a link, even one that points nowhere)
    // raises EFOpenError. The POSIX form is one atomic call (O_CREAT | O_EXCL | O_NOFOLLOW);
    // this default suits file systems without links.
    virtual std::unique_ptr<IFile> CreateNew(const std::string& path, TFileAccess access, TFileShare share) {
        if (NameTaken(path)) throw EFOpenError(path, "The name is taken.");
        return Open(path, access, share, true);
    }
    // Whether anything has this name: a file, a folder, or a symbolic link (a dangling one
    // included, which Exists does not count).
    virtual bool NameTaken(const std::string& path) { return Exists(path); }
    virtual bool Remove(const std::string& path) = 0;
    // Replaces to atomically when it exists.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Waits until the folder's entries (names created, renamed, removed) reach the disk.
    virtual bool SyncFolder(const std::string& folder) { return !folder.empty(); }
};

// The operating system's files.
IFileSystem& DefaultFileSystem();

// A file held in memory (the engine's memory streams); its locks are always granted.
std::unique_ptr<IFile> NewMemoryFile();

}  // namespace lodgera::platform

/*
 * Implements the file interfaces over POSIX calls, and a file whose bytes live in a vector.
 * Opening turns the access and share modes into open flags and, for writers, a lock on the
 * reserved byte; the handle returned owns the descriptor, and closing it frees its locks.
 * Transfers loop until they are complete or cannot go on, so a short count means the end of the
 * file or an obstacle. Scattered reads try the mapping first and fall back to pread.
 */
#include "platform/file.h"
#include "platform/filemapping.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lodgera::platform {

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : std::runtime_error("Cannot open file \"" + fileName + "\". " + reason) {}

namespace {

// Offsets and lengths above this cannot be expressed in off_t.
constexpr std::uint64_t MaxOffset = static_cast<std::uint64_t>(LLONG_MAX);

// F_OFD_* lock of [offset, offset + length); -1 with errno on a refusal.
int OfdLock(int fd, int command, short type, std::uint64_t offset, std::uint64_t length) {
    // Comparing length with the room left avoids computing offset + length, which could wrap; the
    // first test keeps the subtraction from wrapping. A length of 0 passes, and fcntl takes it as
    // everything from offset onwards, however far the file grows.
    if (offset > MaxOffset || length > MaxOffset - offset) {
        // Callers read errno after a refusal; without this they could see a stale EAGAIN and
        // report a conflict.
        errno = EINVAL;
        return -1;
    }
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required by OFD locks
    int rc;
    do {
        // A signal can interrupt a waiting lock, so the wait is started again instead of being
        // reported as a failure.
        rc = fcntl(fd, command, &fl);
    } while (rc == -1 && errno == EINTR);
    return rc;
}

class TPosixFile final : public IFile {
public:
    // Takes over fd, which the destructor closes; the caller must not close it.
    explicit TPosixFile(int fd) : fd_(fd), mapping_(fd) {}
    ~TPosixFile() override {
        mapping_.Reset();
        ::close(fd_);
    }

    std::int64_t ReadScattered(std::uint64_t offset, void* buffer, std::size_t count) override {
        // The mapping serves a range whole or not at all. An empty file, a range past the end, a
        // file that cannot be mapped or one cut meanwhile all answer false, and ReadAt then finds
        // the short count or the error.
        if (mapping_.Read(offset, buffer, count)) return static_cast<std::int64_t>(count);
        return ReadAt(offset, buffer, count);
    }

    void Prefetch(std::uint64_t offset, std::size_t count) override { mapping_.Prefetch(offset, count); }

    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        // No file can reach this far, so it counts as a read past the end, not as an error.
        if (offset > MaxOffset) return 0;
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, count - done,
                                      static_cast<off_t>(offset + done));
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                // Bytes already read are not thrown away: an error after 4096 bytes returns 4096,
                // and the caller meets the error only if a further read fails too.
                return done > 0 ? static_cast<std::int64_t>(done) : -1;
            }
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    std::int64_t WriteAt(std::uint64_t offset, const void* data, std::size_t count) override {
        if (offset > MaxOffset) return -1;
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pwrite(fd_, static_cast<const char*>(data) + done, count - done,
                                       static_cast<off_t>(offset + done));
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                break;  // disk full, file-size limit (EFBIG), I/O error
            }
            done += static_cast<std::size_t>(n);
        }
        // With 10 of 16 bytes written the answer is 10, with none it is -1, and a request for 0
        // bytes succeeds with 0. Callers must therefore compare the result with count.
        return done > 0 || count == 0 ? static_cast<std::int64_t>(done) : -1;
    }

    bool Truncate(std::uint64_t size) override {
        if (size > MaxOffset) return false;
        // Touching a mapped page beyond the new end would raise SIGBUS, so the mapping goes before
        // the size changes; the next scattered read maps the file afresh.
        mapping_.Reset();
        int rc;
        do {
            rc = ::ftruncate(fd_, static_cast<off_t>(size));
        } while (rc == -1 && errno == EINTR);
        return rc == 0;
    }

    std::int64_t Size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return -1;
        return st.st_size;
    }

    TLockResult Lock(std::uint64_t offset, std::uint64_t length, bool wait) override {
        if (OfdLock(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, F_WRLCK, offset, length) == 0)
            return TLockResult::Granted;
        // fcntl reports a range held by another handle as EAGAIN or EACCES; other errors, such as
        // the EINVAL set by OfdLock, mean that no lock could be tried.
        return errno == EAGAIN || errno == EACCES ? TLockResult::Conflict : TLockResult::Failed;
    }

    void Unlock(std::uint64_t offset, std::uint64_t length) override {
        OfdLock(fd_, F_OFD_SETLK, F_UNLCK, offset, length);
    }

    bool LockedByOther(std::uint64_t offset, std::uint64_t length) override {
        if (offset > MaxOffset || length > MaxOffset - offset) return false;
        struct flock fl {};
        // Asks whether a write lock would fit, since that collides with read and write locks
        // alike. The kernel sets l_type to F_UNLCK when nothing is in the way and otherwise
        // describes the blocking lock in fl. A failed query answers false.
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(offset);
        fl.l_len = static_cast<off_t>(length);
        return fcntl(fd_, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    }

    bool Sync() override { return ::fsync(fd_) == 0; }

private:
    int fd_;
    TReadMapping mapping_;  // for ReadScattered, mapped at its first use
};

class TPosixFileSystem final : public IFileSystem {
public:
    bool Exists(const std::string& path) override {
        struct stat st {};
        // stat follows links, so a link to a regular file counts, while a folder or a dangling
        // link does not.
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    std::unique_ptr<IFile> Open(const std::string& path, TFileAccess access, TFileShare share,
                                bool create) override {
        return OpenWith(path, access, share, create ? O_CREAT : 0);
    }

    std::unique_ptr<IFile> CreateNew(const std::string& path, TFileAccess access, TFileShare share) override {
        return OpenWith(path, access, share, O_CREAT | O_EXCL | O_NOFOLLOW);
    }

    bool NameTaken(const std::string& path) override {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }

    bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    bool Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }

    bool SyncFolder(const std::string& folder) override {
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    }

private:
    static std::unique_ptr<IFile> OpenWith(const std::string& path, TFileAccess access, TFileShare share,
                                           int createFlags) {
        int flags = O_CLOEXEC | (access == TFileAccess::ReadOnly ? O_RDONLY : O_RDWR) | createFlags;
        int fd;
        do {
            fd = ::open(path.c_str(), flags, 0666);
        } while (fd == -1 && errno == EINTR);
        if (fd < 0) throw EFOpenError(path, std::strerror(errno));
        // The object owns fd from here on, so the throw below also closes the descriptor.
        auto file = std::make_unique<TPosixFile>(fd);
        if (access == TFileAccess::ReadWrite) {
            // Every writer holds a read lock on the reserved byte; an exclusive user needs
            // the write lock, which no other writer can then take, nor it while they hold theirs.
            const short type = share == TFileShare::DenyWrite ? F_WRLCK : F_RDLCK;
            if (OfdLock(fd, F_OFD_SETLK, type, ShareLockOffset, 1) != 0) {
                // Saved at once, because building the message strings may change errno.
                const int err = errno;
                throw EFOpenError(path, err == EAGAIN || err == EACCES
                                            ? "The file is in use by another process."
                                            : std::strerror(err));
            }
        }
        return file;
    }
};

// The vector's size is the file's size. The bytes belong to this one object and vanish with it, so
// there is no second handle that a lock could keep out.
class TMemoryFile final : public IFile {
public:
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        if (offset >= data_.size()) return 0;
        const std::size_t n = std::min<std::uint64_t>(count, data_.size() - offset);
        std::memcpy(buffer, data_.data() + offset, n);
        return static_cast<std::int64_t>(n);
    }
    std::int64_t WriteAt(std::uint64_t offset, const void* data, std::size_t count) override {
        // With both values capped at 2^40, their sum below cannot wrap.
        if (offset > (1ull << 40) || count > (1ull << 40)) return -1;
        // A gap before offset is filled with zeros: writing 4 bytes at 20 into a file of 10 makes
        // it 24 long, with bytes 10 to 19 zero.
        if (offset + count > data_.size()) data_.resize(offset + count);
        if (count > 0) std::memcpy(data_.data() + offset, data, count);
        return static_cast<std::int64_t>(count);
    }
    bool Truncate(std::uint64_t size) override {
        if (size > (1ull << 40)) return false;
        data_.resize(size);
        return true;
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
    TLockResult Lock(std::uint64_t, std::uint64_t, bool) override { return TLockResult::Granted; }
    void Unlock(std::uint64_t, std::uint64_t) override {}

private:
    std::vector<char> data_;
};

}  // namespace

IFileSystem& DefaultFileSystem() {
    // Built at the first call and kept until the program ends, so callers may hold the reference,
    // as TFaultFileSystem does.
    static TPosixFileSystem system;
    return system;
}

std::unique_ptr<IFile> NewMemoryFile() { return std::make_unique<TMemoryFile>(); }

}  // namespace lodgera::platform

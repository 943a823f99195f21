// TPageLock.
#include "storage/file/pagelock.h"

#include <utility>

#include "storage/file/dbf_pgfile.h"

namespace lodgera::storage {

TPageLock::TPageLock(TPagedFile& file, std::int64_t page) : page_(true), offset_(static_cast<std::uint64_t>(page)) {
    if (!file.LockPage(page, true)) file.RaiseLockFailure();
    file_ = &file;
}

TPageLock::TPageLock(TPagedFile& file, std::uint64_t offset, std::uint64_t length)
    : page_(false), offset_(offset), length_(length) {
    if (!file.NeedLocks()) return;
    if (!file.LockSection(offset, length, true)) file.RaiseLockFailure();
    file_ = &file;
}

TPageLock TPageLock::Adopt(TPagedFile& file, std::int64_t page) {
    TPageLock lock;
    lock.file_ = &file;
    lock.offset_ = static_cast<std::uint64_t>(page);
    return lock;
}

TPageLock::TPageLock(TPageLock&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), page_(other.page_), offset_(other.offset_), length_(other.length_) {}

TPageLock& TPageLock::operator=(TPageLock&& other) noexcept {
    if (this != &other) {
        Release();
        file_ = std::exchange(other.file_, nullptr);
        page_ = other.page_;
        offset_ = other.offset_;
        length_ = other.length_;
    }
    return *this;
}

void TPageLock::Release() {
    TPagedFile* file = std::exchange(file_, nullptr);
    if (!file) return;
    if (page_)
        file->UnlockPage(static_cast<std::int64_t>(offset_));
    else
        file->UnlockSection(offset_, length_);
}

}  // namespace lodgera::storage

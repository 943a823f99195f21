// TPageLock: one page or byte-range lock of a paged file, held for a scope and released on
// every way out of it (or handed on past it with Keep()).
//
// A waiting lock that cannot be had raises EDbfError before anything is written: when the
// system refuses locks (a file system without lock support), and when another user holds
// the range longer than the engine's lock wait (lang::TDbfGlobals::LockWaitMilliseconds).
// A file that needs no locks (opened exclusively) is "locked" at once.
#pragma once

#include <cstdint>

namespace lodgera::storage {

class TPagedFile;

class TPageLock {
public:
    TPageLock() = default;  // holds nothing
    // Waits for the lock of page n (TPagedFile::LockPage).
    TPageLock(TPagedFile& file, std::int64_t page);
    // Waits for the lock of a byte range of the file itself (index and memo files).
    TPageLock(TPagedFile& file, std::uint64_t offset, std::uint64_t length);
    // Takes charge of the lock of page n, already held.
    static TPageLock Adopt(TPagedFile& file, std::int64_t page);

    TPageLock(TPageLock&& other) noexcept;
    TPageLock& operator=(TPageLock&& other) noexcept;
    TPageLock(const TPageLock&) = delete;
    TPageLock& operator=(const TPageLock&) = delete;
    ~TPageLock() { Release(); }

    void Release();                   // unlocks now
    void Keep() { file_ = nullptr; }  // the lock stays held beyond this object

private:
    TPagedFile* file_ = nullptr;
    bool page_ = true;          // a page (offset_ is its number) or a byte range
    std::uint64_t offset_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace lodgera::storage

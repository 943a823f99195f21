// TReadMapping: reads from a file of the operating system through a read-only shared
// mapping, for many small reads scattered over a large file (records in an index's
// order): a read is then a copy from memory instead of a system call.
//
// The mapping shows the file's pages as they are now, as a read would (other processes'
// writes included). Another process may cut the file shorter while it is mapped; touching
// a mapped page beyond the new end raises SIGBUS. Every copy runs under a guard: a
// SIGBUS inside the mapping ends the copy, drops the mapping and answers false, and the
// caller reads with a system call instead. A SIGBUS anywhere else goes to the handler
// that was there before. Within the page that holds the new end, the bytes after it read
// as zeros until the mapping is renewed; tables are cut at record boundaries, so a record
// there reads as a slot without a record (its first byte is no deletion flag).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lodgera::platform {

class TReadMapping {
public:
    explicit TReadMapping(int fd) : fd_(fd) {}
    ~TReadMapping() { Reset(); }
    TReadMapping(const TReadMapping&) = delete;
    TReadMapping& operator=(const TReadMapping&) = delete;

    // Copies count bytes at offset when they lie inside the file as mapped (mapping the
    // file again when it has grown); false when they do not, or the copy met the end of
    // a file cut meanwhile: the caller then reads them with a system call.
    bool Read(std::uint64_t offset, void* dest, std::size_t count);
    // Asks the processor to bring the mapped bytes into its cache (a hint: never faults).
    void Prefetch(std::uint64_t offset, std::size_t count) const {
        if (!base_ || count == 0 || offset >= length_ || count > length_ - offset) return;
        __builtin_prefetch(base_ + offset);
        __builtin_prefetch(base_ + offset + count - 1);
    }
    // Drops the mapping (before the file is cut through this handle, or on a failure).
    void Reset();

private:
    bool Map();

    int fd_;
    char* base_ = nullptr;
    std::size_t length_ = 0;
    bool failed_ = false;  // the file cannot be mapped: never tried again
};

}  // namespace lodgera::platform

/*
 * Keeps one run of consecutive blocks in a buffer and hands out those that match the caller's
 * epoch and generation. Space empties the run before its buffer is refilled, and Hold makes the
 * new bytes findable.
 */
#include "storage/index/nodereadahead.h"

#include <algorithm>

namespace lodgera::storage {

const char* TNodeReadAhead::Find(std::uint64_t epoch, std::uint64_t generation, std::uint32_t page) const {
    if (count_ == 0 || epoch != epoch_ || generation != generation_ || page < first_) return nullptr;
    const std::uint64_t offset = std::uint64_t{page - first_} * static_cast<std::uint64_t>(pageSize_);
    // With 512-byte pages and 1024-byte blocks, page 104 of a run from page 100 lies at 2048 and
    // needs 3072 bytes held.
    if (offset + static_cast<std::uint64_t>(blockSize_) > count_) return nullptr;
    return bytes_.data() + offset;
}

bool TNodeReadAhead::Follows(std::uint32_t page, bool forward) const {
    if (lastEntered_ == 0) return false;
    const std::uint64_t reach = std::uint64_t{RunBlocks} * static_cast<std::uint64_t>(BlockPages());
    return forward ? page > lastEntered_ && page - lastEntered_ <= reach
                   : page < lastEntered_ && lastEntered_ - page <= reach;
}

// One used block gives 4, three give 12, eight or more give 32; none still gives 2.
int TNodeReadAhead::NextRunBlocks() const { return std::clamp(4 * used_, 2, RunBlocks); }

char* TNodeReadAhead::Space(std::size_t bytes) {
    count_ = 0;
    if (bytes_.size() < bytes) bytes_.resize(bytes);
    return bytes_.data();
}

void TNodeReadAhead::Hold(std::uint64_t epoch, std::uint64_t generation, std::uint32_t firstPage, std::size_t bytes) {
    count_ = bytes;
    first_ = firstPage;
    epoch_ = epoch;
    generation_ = generation;
    confirmed_ = false;
    // A block read alone tells nothing of how the leaves lie: the length stays.
    if (bytes > static_cast<std::size_t>(blockSize_)) used_ = 1;
}

void TNodeReadAhead::SetGeometry(int pageSize, int blockSize) {
    Forget();
    pageSize_ = pageSize > 0 ? pageSize : 512;
    // A block is at least one page, so BlockPages never gives 0.
    blockSize_ = blockSize > pageSize_ ? blockSize : pageSize_;
}

}  // namespace lodgera::storage

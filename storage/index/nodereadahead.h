// TNodeReadAhead: a run of index blocks read in one system call while a walk crosses
// from leaf to leaf of a shared tag.
//
// A tag built bottom-up, or grown by appends, keeps its leaves in the order of their
// keys on the disk, so the leaves a walk enters next lie shortly after (or, walking back,
// before) the one it enters now: a tag grown by splits places the two halves of a leaf
// side by side at the end of the file. A run is taken only when the walk entered a block
// within a run's reach behind this one last, and its length follows how many blocks of
// the run before were entered (four times as many, up to RunBlocks), so that a scattered
// tree reads little more than a block at a time.
//
// A block from the run stands for the file's present block on the terms of every reading
// of a shared tag (storage/index/dbf_idxfile_walk.cpp): the run belongs to one path reading (its
// epoch, from the tag header's count read before the root), and it counts as the file's
// only after a check of the count and the change lock that followed its read found them
// unchanged (Confirm). A change of a tag by this process (the generation) ends it.
#pragma once

#include <cstdint>
#include <vector>

namespace lodgera::storage {

class TNodeReadAhead {
public:
    static constexpr int RunBlocks = 32;

    // The block of page held for this epoch and generation, or null.
    const char* Find(std::uint64_t epoch, std::uint64_t generation, std::uint32_t page) const;
    // Whether a settled check followed the read of the run.
    bool Confirmed() const { return confirmed_; }
    // A check of the count and the lock found the path of epoch unchanged.
    void Confirm(std::uint64_t epoch) {
        if (count_ > 0 && epoch == epoch_) confirmed_ = true;
    }
    void Forget() { count_ = 0; }

    // Whether the walk entered a block within a run's reach before page (in its direction)
    // last.
    bool Follows(std::uint32_t page, bool forward) const;
    void NoteEntered(std::uint32_t page) { lastEntered_ = page; }

    // Blocks to read for the next run.
    int NextRunBlocks() const;
    // A block of the run held was entered.
    void NoteUsed() { ++used_; }
    // Space for a run of `bytes`; Hold then takes the bytes read into it from firstPage
    // (for the block entered now, which counts as used).
    char* Space(std::size_t bytes);
    void Hold(std::uint64_t epoch, std::uint64_t generation, std::uint32_t firstPage, std::size_t bytes);

    // The block layout: bytes per page and per block.
    void SetGeometry(int pageSize, int blockSize);
    int BlockPages() const { return blockSize_ / pageSize_; }

private:
    std::vector<char> bytes_;
    std::size_t count_ = 0;  // bytes held
    std::uint32_t first_ = 0;
    std::uint64_t epoch_ = 0;
    std::uint64_t generation_ = 0;
    bool confirmed_ = false;
    int used_ = 0;  // blocks of the run held that a walk entered
    std::uint32_t lastEntered_ = 0;
    int pageSize_ = 512;
    int blockSize_ = 1024;
};

}  // namespace lodgera::storage

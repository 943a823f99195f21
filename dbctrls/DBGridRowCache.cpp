/*
 * Serves the texts of one grid row from a few cached blocks, filling a new or recycled block
 * through the caller's fill on a miss. Each use stamps the block from clock_, and the lowest stamp
 * marks the block to recycle.
 */
#include "dbctrls/DBGridRowCache.h"

#include <algorithm>

namespace lodgera::ui {

const std::vector<QString>& TDBGridRowCache::Row(int record, int recordCount, const TFill& fill) {
    // Blocks start at multiples of BlockRows: record 70 gives 70 - 6 = 64.
    const int first = record - record % BlockRows;
    for (TBlock& b : blocks_) {
        // The size test makes a row past the end of a block filled under a smaller recordCount a
        // miss, and an emptied block too.
        if (b.First == first && record - first < static_cast<int>(b.Rows.size())) {
            b.Used = ++clock_;
            return b.Rows[static_cast<std::size_t>(record - first)];
        }
    }
    TBlock* block;
    if (static_cast<int>(blocks_.size()) < MaxBlocks) {
        block = &blocks_.emplace_back();
    } else {
        block = &*std::min_element(blocks_.begin(), blocks_.end(),
                                   [](const TBlock& a, const TBlock& b) { return a.Used < b.Used; });
    }
    block->First = first;
    block->Used = ++clock_;
    block->Rows.clear();
    const int last = std::min(recordCount, first + BlockRows);
    block->Rows.resize(static_cast<std::size_t>(last - first));
    try {
        for (int r = first; r < last; ++r) fill(r, block->Rows[static_cast<std::size_t>(r - first)]);
    } catch (...) {
        block->Rows.clear();  // a block half read is not held
        throw;
    }
    return block->Rows[static_cast<std::size_t>(record - first)];
}

}  // namespace lodgera::ui

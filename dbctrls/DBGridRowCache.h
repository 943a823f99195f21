// TDBGridRowCache: the texts of the grid's rows on screen, read a block of rows at a time.
//
// At most MaxBlocks blocks of BlockRows rows are held, the least recently used dropped
// first, so the memory stays the same whatever the number of rows; a block is filled by
// reading each of its records once.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace lodgera::ui {

class TDBGridRowCache {
public:
    static constexpr int BlockRows = 32;
    static constexpr int MaxBlocks = 4;
    // Fills texts (one per column) for the record at this place of the record list.
    using TFill = std::function<void(int record, std::vector<QString>& texts)>;

    // The texts of `record`; when its block is not held, `fill` is called for each record
    // of the block. REQUIRES: 0 <= record < recordCount.
    const std::vector<QString>& Row(int record, int recordCount, const TFill& fill);
    void Clear() { blocks_.clear(); }

private:
    struct TBlock {
        int First = 0;
        std::uint64_t Used = 0;
        std::vector<std::vector<QString>> Rows;
    };
    std::vector<TBlock> blocks_;
    std::uint64_t clock_ = 0;
};

}  // namespace lodgera::ui

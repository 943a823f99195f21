// TDbfBlobStream: the contents of one memo field of a dataset while they are read or
// written. The dataset keeps one per memo field: loaded from the memo file when the
// record's block number differs from the one loaded, marked modified by a write, and
// written to the memo file by a post before the record itself.
#pragma once

#include <cstdint>
#include <string>

namespace lodgera::storage {

class TDbfBlobStream {
public:
    TDbfBlobStream() = default;
    TDbfBlobStream(const TDbfBlobStream&) = delete;
    TDbfBlobStream& operator=(const TDbfBlobStream&) = delete;

    std::string Data;              // the contents in the table's code page
    std::int64_t Block = -1;       // the block they were loaded from (-1: none)
    std::int64_t StoredLength = 0; // their length in the memo file (blocks held)
    bool Modified = false;

    // Forgets what was loaded or written.
    void Reset() {
        Data.clear();
        Block = -1;
        StoredLength = 0;
        Modified = false;
    }
};

}  // namespace lodgera::storage

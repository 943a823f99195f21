// TIndexTag: what an open index file keeps of one tag (internal to TIndexFile).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/parser/dbf_parser.h"
#include "storage/index/indexpage.h"
#include "storage/index/keycompare.h"
#include "storage/index/tagheader.h"

namespace lodgera::storage {

struct TIndexTag {
    std::string Name;
    std::uint32_t HeaderPage = 0;
    std::vector<char> Header;  // the tag header block
    bool HeaderModified = false;
    std::unique_ptr<TDbfIndexParser> Parser;
    TNodeGeometry Geometry;
    TKeyCompare Compare;
    char KeyType = 'C';
    std::uint8_t UniqueMode = UniqueModeNormal;
    std::unique_ptr<TIndexPage> Root;     // the path hangs below it
    TIndexPage* Leaf = nullptr;           // the bottom of the path; null before the first descent
    std::unique_ptr<TIndexPage> Scratch;  // builds the new block of a split
    std::vector<char> Key;                // a record's key
    std::vector<char> OtherKey;           // the previous image's key of an update
    int ChangeDepth = 0;                  // nested changes under the tag's change lock
    bool HeaderReadInChange = false;      // Header was read under the change lock held now
    std::int64_t WalkSteps = 0;           // steps since the cursor was placed (a cycle guard)
    // Shared use: the tag header's change count read just before the root of the current
    // path, and whether the path below it was read whole since (a walk may then step
    // along it while the count stays the same).
    std::uint32_t PathChanges = 0;
    bool PathKnown = false;
    std::uint64_t PathEpoch = 0;          // which reading from the top the path belongs to
    std::int64_t CountReadAt = 0;        // monotonic nanoseconds when the count was last found so
    std::uint64_t CountGeneration = 0;   // this process's changes of tags by then

    TTagHeader View() { return TTagHeader(Header.data()); }
    bool Unique() const { return UniqueMode == UniqueModeUnique; }
    bool Distinct() const { return UniqueMode == UniqueModeDistinct; }
};

}  // namespace lodgera::storage

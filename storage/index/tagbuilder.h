// Building an index tag bottom-up (regeneration and the filling of a new tag):
//
//   TKeySorter   takes the keys of the records in record order and gives them back in the
//                tag's order, equal keys in record order. Keys are sorted in memory runs of
//                at most a memory budget; runs that do not fit are written to temporary
//                files and merged, so a table of any size can be sorted.
//   TTreeBuilder writes the nodes of a tag's tree from its keys in order: the leaves, each
//                level of inner nodes as its children are complete, the root last (into the
//                tag's root block).
//
//   TKeySorter s(compare, collation, budget, expected);
//   for each record: s.Add(key, recNo);
//   s.Finish(); s.Rewind(); while (const char* k = s.Next(recNo)) ...   (any number of passes)
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "storage/index/indexpage.h"
#include "storage/index/keycompare.h"

namespace lodgera::storage {

class TKeySorter {
public:
    // collation: the weights of character keys (null or byte order: the bytes themselves).
    // expected: the number of keys likely to come (memory is reserved for it up to the budget).
    TKeySorter(const TKeyCompare& compare, const TCollationTable* collation, std::size_t budget,
               std::int64_t expected);
    ~TKeySorter();
    TKeySorter(const TKeySorter&) = delete;
    TKeySorter& operator=(const TKeySorter&) = delete;

    // REQUIRES: before Finish; recNo increases from call to call.
    void Add(const char* key, std::uint32_t recNo);
    void Finish();
    std::int64_t Count() const { return count_; }
    // The number of runs written to temporary files (0: everything was sorted in memory).
    std::size_t SpilledRuns() const { return runs_.size(); }

    // REQUIRES: after Finish. Next answers the next key in order (null after the last);
    // it stays valid until the next call.
    void Rewind();
    const char* Next(std::uint32_t& recNo);

private:
    // The sorted records: fixed-size, contiguous, compared word by word. A character key
    // of up to 16 bytes is decided by its two words alone.
    struct TItem {
        std::uint64_t Prefix;  // the weights of key bytes 0-7, big-endian
        std::uint64_t Second;  // the weights of key bytes 8-15, big-endian
        std::uint32_t RecNo;
        std::uint32_t Index;   // entry in data_
    };
    struct TRun;

    bool Less(const TItem& a, const TItem& b) const;
    bool EntryLess(const char* a, const char* b) const;  // key + record number entries
    std::uint64_t WordOf(const char* key, std::size_t from) const;
    void SortMemory();
    void SpillRun();
    bool RunGreater(std::size_t a, std::size_t b) const;

    TKeyCompare compare_;
    std::size_t keyLen_;
    std::size_t stride_;  // key + 4-byte record number
    std::uint8_t weights_[256];
    bool prefixDecides_;  // character keys of at most 16 bytes: equal words are equal keys
    bool descending_;
    std::size_t maxItems_;
    std::vector<char> data_;
    std::vector<TItem> items_;
    std::vector<std::unique_ptr<TRun>> runs_;
    std::vector<std::size_t> heap_;  // runs with an entry left, the least on top
    std::size_t next_ = 0;           // in-memory iteration
    std::vector<char> current_;
    std::int64_t count_ = 0;
    bool finished_ = false;
};

// Room left in every built node for later inserts: one eighth of a node (at least one
// entry). A leaf of the reservations tag (63 keys a block) gets 56 keys and 7 free
// places, an inner node 56 children; random inserts then fill a node before it splits,
// instead of splitting every full node at its first insert.
int BuiltLeafKeys(const TNodeGeometry& g);
int BuiltInnerChildren(const TNodeGeometry& g);

class TTreeBuilder {
public:
    using TWriteBlock = std::function<void(std::uint32_t page, const char* block)>;

    // count keys will come. The nodes below the root take pages firstPage, firstPage +
    // pagesPerBlock, ... in the order they are completed; the root is written last at
    // rootPage. prototype gives node objects of the file's kind (production or single).
    TTreeBuilder(const TIndexPage& prototype, std::int64_t count, std::uint32_t rootPage, std::uint32_t firstPage,
                 int pagesPerBlock, TWriteBlock write);
    ~TTreeBuilder();

    // The number of blocks below the root that count keys need.
    static std::int64_t BlocksBelowRoot(const TNodeGeometry& g, std::int64_t count);

    void Add(const char* key, std::uint32_t recNo);
    // Writes the last nodes and the root. REQUIRES: count keys were added.
    void Finish();

private:
    struct TLevel;
    void Push(std::size_t level, std::uint32_t recOrChild, const char* key);
    void Complete(std::size_t level);

    std::vector<std::unique_ptr<TLevel>> levels_;
    std::uint32_t rootPage_;
    std::uint32_t nextPage_;
    int pagesPerBlock_;
    TWriteBlock write_;
};

}  // namespace lodgera::storage

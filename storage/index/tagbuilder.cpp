#include "storage/index/tagbuilder.h"

#include <algorithm>
#include <cstring>

#include "storage/file/dbf_common.h"
#include "storage/lang/collationtable.h"
#include "storage/file/lebytes.h"

namespace lodgera::storage {

namespace {

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::size_t RunBufferBytes = std::size_t{256} << 10;

[[noreturn]] void SortFileError() { throw EDbfWriteError(msg::IndexWriteError); }

}  // namespace

// --- Sorting.

// A run on disk: its entries (key, then the record number little-endian) in order, read
// back through a buffer.
struct TKeySorter::TRun {
    std::unique_ptr<std::FILE, TFileCloser> File;
    std::vector<char> Buffer;
    std::size_t Stride = 0;
    std::size_t Pos = 0;
    std::size_t Len = 0;

    const char* Current() const { return Buffer.data() + Pos; }
    bool Rewind() {
        if (std::fseek(File.get(), 0, SEEK_SET) != 0) SortFileError();
        Pos = Len = 0;
        return Load();
    }
    bool Advance() {
        Pos += Stride;
        return Pos < Len || Load();
    }
    bool Load() {
        Len = std::fread(Buffer.data(), 1, Buffer.size(), File.get());
        Len -= Len % Stride;
        Pos = 0;
        if (Len == 0 && std::ferror(File.get())) SortFileError();
        return Len > 0;
    }
};

TKeySorter::TKeySorter(const TKeyCompare& compare, const TCollationTable* collation, std::size_t budget,
                       std::int64_t expected)
    : compare_(compare), keyLen_(compare.KeyLength()), stride_(compare.KeyLength() + 4),
      descending_(compare.Descending()) {
    const bool weighted = compare.Kind() == TKeyKind::Character && collation && !collation->IsByteOrder();
    for (int b = 0; b < 256; ++b)
        weights_[b] = weighted ? collation->Weight(static_cast<unsigned char>(b)) : static_cast<std::uint8_t>(b);
    prefixDecides_ = compare.Kind() == TKeyKind::Character && keyLen_ <= 16;
    maxItems_ = std::max<std::size_t>(1, budget / (keyLen_ + sizeof(TItem)));
    maxItems_ = std::min<std::size_t>(maxItems_, 0xFFFFFFFFu);
    const std::size_t reserve = std::min(maxItems_, static_cast<std::size_t>(std::max<std::int64_t>(expected, 0)));
    data_.reserve(reserve * keyLen_);
    items_.reserve(reserve);
}

TKeySorter::~TKeySorter() = default;

// The weights of key bytes [from, from + 8), big-endian, zero-filled beyond the key.
std::uint64_t TKeySorter::WordOf(const char* key, std::size_t from) const {
    if (compare_.Kind() != TKeyKind::Character || from >= keyLen_) return 0;
    std::uint64_t p = 0;
    const std::size_t n = std::min<std::size_t>(keyLen_ - from, 8);
    for (std::size_t i = 0; i < n; ++i) p = p << 8 | weights_[static_cast<unsigned char>(key[from + i])];
    return p << (8 * (8 - n));
}

bool TKeySorter::Less(const TItem& a, const TItem& b) const {
    if (a.Prefix != b.Prefix) return descending_ ? a.Prefix > b.Prefix : a.Prefix < b.Prefix;
    if (a.Second != b.Second) return descending_ ? a.Second > b.Second : a.Second < b.Second;
    if (!prefixDecides_) {
        const int c = compare_(data_.data() + std::size_t{a.Index} * keyLen_, data_.data() + std::size_t{b.Index} * keyLen_);
        if (c != 0) return c < 0;
    }
    return a.RecNo < b.RecNo;
}

bool TKeySorter::EntryLess(const char* a, const char* b) const {
    const int c = compare_(a, b);
    if (c != 0) return c < 0;
    return GetLE32(a + keyLen_) < GetLE32(b + keyLen_);
}

void TKeySorter::Add(const char* key, std::uint32_t recNo) {
    if (items_.size() >= maxItems_) SpillRun();
    const std::size_t at = data_.size();
    data_.resize(at + keyLen_);
    if (keyLen_ > 0) std::memcpy(data_.data() + at, key, keyLen_);
    items_.push_back({WordOf(key, 0), WordOf(key, 8), recNo, static_cast<std::uint32_t>(items_.size())});
    ++count_;
}

void TKeySorter::SortMemory() {
    if (prefixDecides_) {  // the words decide: no key bytes are looked at
        const auto key = [d = descending_](const TItem& a, const TItem& b) {
            if (a.Prefix != b.Prefix) return (a.Prefix < b.Prefix) != d;
            if (a.Second != b.Second) return (a.Second < b.Second) != d;
            return a.RecNo < b.RecNo;
        };
        std::sort(items_.begin(), items_.end(), key);
        return;
    }
    std::sort(items_.begin(), items_.end(), [this](const TItem& a, const TItem& b) { return Less(a, b); });
}

void TKeySorter::SpillRun() {
    SortMemory();
    auto run = std::make_unique<TRun>();
    run->File.reset(std::tmpfile());
    if (!run->File) SortFileError();
    run->Stride = stride_;
    std::vector<char> out;
    out.reserve(std::min<std::size_t>(RunBufferBytes / stride_ + 1, items_.size()) * stride_);
    for (const TItem& item : items_) {
        const std::size_t at = out.size();
        out.resize(at + stride_);
        if (keyLen_ > 0) std::memcpy(out.data() + at, data_.data() + std::size_t{item.Index} * keyLen_, keyLen_);
        PutLE32(out.data() + at + keyLen_, item.RecNo);
        if (out.size() + stride_ > RunBufferBytes) {
            if (std::fwrite(out.data(), 1, out.size(), run->File.get()) != out.size()) SortFileError();
            out.clear();
        }
    }
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), run->File.get()) != out.size()) SortFileError();
    if (std::fflush(run->File.get()) != 0) SortFileError();
    runs_.push_back(std::move(run));
    data_.clear();
    items_.clear();
}

void TKeySorter::Finish() {
    if (finished_) return;
    finished_ = true;
    if (runs_.empty()) {
        SortMemory();
        return;
    }
    if (!items_.empty()) SpillRun();
    // The memory of the last run goes back; each run reads through its own buffer.
    std::vector<char>().swap(data_);
    std::vector<TItem>().swap(items_);
    const std::size_t entries = std::max<std::size_t>(1, RunBufferBytes / stride_);
    for (auto& run : runs_) run->Buffer.assign(entries * stride_, 0);
    current_.assign(stride_, 0);
}

bool TKeySorter::RunGreater(std::size_t a, std::size_t b) const {
    return EntryLess(runs_[b]->Current(), runs_[a]->Current());
}

void TKeySorter::Rewind() {
    next_ = 0;
    if (runs_.empty()) return;
    heap_.clear();
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i]->Rewind()) heap_.push_back(i);
    std::make_heap(heap_.begin(), heap_.end(), [this](std::size_t a, std::size_t b) { return RunGreater(a, b); });
}

const char* TKeySorter::Next(std::uint32_t& recNo) {
    if (runs_.empty()) {
        if (next_ >= items_.size()) return nullptr;
        // The keys lie in record order: the one needed a few calls on is fetched ahead.
        constexpr std::size_t Ahead = 16;
        if (next_ + Ahead < items_.size())
            __builtin_prefetch(data_.data() + std::size_t{items_[next_ + Ahead].Index} * keyLen_);
        const TItem& item = items_[next_++];
        recNo = item.RecNo;
        return data_.data() + std::size_t{item.Index} * keyLen_;
    }
    if (heap_.empty()) return nullptr;
    const auto greater = [this](std::size_t a, std::size_t b) { return RunGreater(a, b); };
    std::pop_heap(heap_.begin(), heap_.end(), greater);
    const std::size_t r = heap_.back();
    std::memcpy(current_.data(), runs_[r]->Current(), stride_);
    if (runs_[r]->Advance())
        std::push_heap(heap_.begin(), heap_.end(), greater);
    else
        heap_.pop_back();
    recNo = GetLE32(current_.data() + keyLen_);
    return current_.data();
}

// --- The tree.

namespace {

int FreeEntries(const TNodeGeometry& g) { return std::max(1, g.NumKeys / 8); }

}  // namespace

int BuiltLeafKeys(const TNodeGeometry& g) { return std::max(1, g.NumKeys - FreeEntries(g)); }

// An inner node is full at NumKeys - 1 keys (NumKeys children): it keeps the same room.
int BuiltInnerChildren(const TNodeGeometry& g) { return std::max(2, g.NumKeys - FreeEntries(g)); }

// One level of the tree being built: its node in the making, and the plan that spreads the
// level's items evenly over its nodes (so that no node is left with a few items).
struct TTreeBuilder::TLevel {
    std::unique_ptr<TIndexPage> Node;
    bool Inner = false;
    bool Top = false;
    std::int64_t Nodes = 1;
    std::int64_t Base = 0;   // items of a node
    std::int64_t Extra = 0;  // the first Extra nodes take one more
    std::int64_t NodeNo = 0;
    int Filled = 0;

    int Target() const { return static_cast<int>(Base + (NodeNo < Extra ? 1 : 0)); }
};

namespace {

// Items and nodes of each level, from the leaves up to the level of one node.
std::vector<std::pair<std::int64_t, std::int64_t>> PlanLevels(const TNodeGeometry& g, std::int64_t count) {
    std::vector<std::pair<std::int64_t, std::int64_t>> plan;
    std::int64_t items = count;
    std::int64_t capacity = BuiltLeafKeys(g);
    for (;;) {
        const std::int64_t nodes = std::max<std::int64_t>(1, (items + capacity - 1) / capacity);
        plan.emplace_back(items, nodes);
        if (nodes == 1) break;
        items = nodes;
        capacity = BuiltInnerChildren(g);
    }
    return plan;
}

}  // namespace

std::int64_t TTreeBuilder::BlocksBelowRoot(const TNodeGeometry& g, std::int64_t count) {
    std::int64_t blocks = 0;
    for (const auto& level : PlanLevels(g, count)) blocks += level.second;
    return blocks - 1;
}

TTreeBuilder::TTreeBuilder(const TIndexPage& prototype, std::int64_t count, std::uint32_t rootPage,
                           std::uint32_t firstPage, int pagesPerBlock, TWriteBlock write)
    : rootPage_(rootPage), nextPage_(firstPage), pagesPerBlock_(pagesPerBlock), write_(std::move(write)) {
    const auto plan = PlanLevels(prototype.Geometry(), count);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        auto level = std::make_unique<TLevel>();
        level->Node = prototype.NewPage();
        level->Inner = i > 0;
        level->Top = i + 1 == plan.size();
        level->Nodes = plan[i].second;
        level->Base = plan[i].first / level->Nodes;
        level->Extra = plan[i].first % level->Nodes;
        levels_.push_back(std::move(level));
    }
}

TTreeBuilder::~TTreeBuilder() = default;

void TTreeBuilder::Add(const char* key, std::uint32_t recNo) { Push(0, recNo, key); }

void TTreeBuilder::Push(std::size_t level, std::uint32_t recOrChild, const char* key) {
    TLevel& l = *levels_.at(level);
    if (l.NodeNo >= l.Nodes) throw EDbfError("Index tag build: more keys than planned.");
    TIndexPage& node = *l.Node;
    node.SetRecLowerPageN(l.Filled, recOrChild, l.Inner);
    std::memcpy(node.KeyOf(l.Filled), key, static_cast<std::size_t>(node.Geometry().KeyLen));
    ++l.Filled;
    if (l.Filled == l.Target()) Complete(level);
}

// A node is complete: a leaf counts its keys; an inner node's last entry is its extra
// child (its key bytes hold that child's greatest key but do not count). Entries after
// the last stay zero, so a leaf that is not full ends with a zero entry header.
void TTreeBuilder::Complete(std::size_t level) {
    TLevel& l = *levels_[level];
    TIndexPage& node = *l.Node;
    node.SetNumEntries(l.Inner ? l.Filled - 1 : l.Filled);
    std::uint32_t page = rootPage_;
    if (!l.Top) {
        page = nextPage_;
        nextPage_ += static_cast<std::uint32_t>(pagesPerBlock_);
    }
    write_(page, node.Block().data());
    if (!l.Top) Push(level + 1, page, node.KeyOf(l.Filled - 1));
    std::fill(node.Block().begin(), node.Block().end(), 0);
    l.Filled = 0;
    ++l.NodeNo;
}

void TTreeBuilder::Finish() {
    TLevel& leaves = *levels_.front();
    if (leaves.Target() == 0 && leaves.NodeNo == 0) Complete(0);  // no keys: an empty root leaf
    for (const auto& l : levels_)
        if (l->NodeNo != l->Nodes) throw EDbfError("Index tag build: fewer keys than planned.");
}

}  // namespace lodgera::storage

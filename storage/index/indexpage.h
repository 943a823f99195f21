// TIndexPage: one node of an index tag's B-tree on the current path (root to leaf), with
// its own copy of the node's block. TMdxPage is the node of a production index file,
// TNdxPage that of a single-index file.
//
// Node block, production index (1024 bytes)     Single-index file (512 bytes)
//   OFFSET SIZE MEANING                           OFFSET SIZE MEANING
//    0      4   number of keys (low 16 bits)       0      4   number of keys
//    4      4   0                                  4          entries
//    8          entries
// Entry (KeyRecLen bytes): production: 0 record number (leaf) or child page (inner),
// 4 key; single-index: 0 child page, 4 record number, 8 key; then padding.
//
// Invariants of a loaded node:
//  1. number of keys <= NumKeys, so every entry 0..NumKeys lies inside the buffer (the
//     buffer has room for one entry more than the block).
//  2. Leaf: entries 0..n-1 are keys with record numbers; entry n's header is 0 unless full.
//     Inner: entries 0..n-1 hold a child and the greatest key of its subtree, entry n one
//     more child (its key bytes: that child's greatest key, not counted).
//  3. high index = n - 1 for a leaf, n for an inner node; weight = 1 for a leaf, NumKeys
//     times the child's weight for an inner node (an estimate of the keys below).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace lodgera::storage {

class TIndexFile;

// The geometry of one tag's nodes.
struct TNodeGeometry {
    int KeyLen = 0;
    int KeyRecLen = 0;
    int NumKeys = 0;
    int BlockSize = 1024;
    int NodeHeader = 8;   // bytes before entry 0
    int EntryHeader = 4;  // bytes before the key in an entry
};

class TIndexPage {
public:
    TIndexPage(TIndexFile& file, const TNodeGeometry& geometry);
    virtual ~TIndexPage();
    TIndexPage(const TIndexPage&) = delete;
    TIndexPage& operator=(const TIndexPage&) = delete;

    // --- Format-dependent access (in the order of the node's virtual table).
    virtual char* EntryAddress(int n) = 0;
    std::uint32_t ChildPage() { return ChildPageOf(entryNo_); }
    const char* Key() { return KeyOf(entryNo_); }
    virtual int NumEntries() const = 0;  // the number of keys
    virtual char* KeyOf(int n) = 0;
    std::uint32_t RecNo() { return RecNoOf(entryNo_); }
    virtual bool IsInnerNode() = 0;
    void IncNumEntries() { SetNumEntries(NumEntries() + 1); }
    virtual void SetNumEntries(int n) = 0;
    void SetRecLowerPage(std::uint32_t value, bool inner) { SetRecLowerPageN(entryNo_, value, inner); }
    // The record number (leaf) or child page (inner) of entry n.
    virtual void SetRecLowerPageN(int n, std::uint32_t value, bool inner) = 0;
    virtual std::uint32_t ChildPageOf(int n) = 0;
    virtual std::uint32_t RecNoOf(int n) = 0;

    // --- The path.
    TIndexPage* Upper() const { return upper_; }
    TIndexPage* Lower() const { return lower_.get(); }
    // The node object below, made on first use (of the same kind).
    TIndexPage& MakeLower();
    virtual std::unique_ptr<TIndexPage> NewPage() const = 0;
    // Takes over lower as the node below (a new root level).
    void AdoptLower(std::unique_ptr<TIndexPage> lower);
    std::unique_ptr<TIndexPage> ReleaseLower();
    void SetUpper(TIndexPage* upper) { upper_ = upper; }

    // --- The block. Loading writes a modified block first; reread forces a read even of
    // the page already held. Raises EDbfError for a page that is not a node of the file.
    void SetPage(std::uint32_t page, bool reread);
    // Loads page from its block's bytes read by the caller (BlockSize bytes).
    void SetPageFrom(std::uint32_t page, const char* bytes);
    // Makes the node hold page with the given contents (a block built in memory).
    void AssignBlock(std::uint32_t page, const std::vector<char>& block, bool modified);
    std::uint32_t PageNo() const { return pageNo_; }
    bool Loaded() const { return pageNo_ != 0; }
    void Forget() { pageNo_ = 0; modified_ = false; }
    std::vector<char>& Block() { return block_; }
    void MarkModified() { modified_ = true; }
    bool Modified() const { return modified_; }
    void Flush();  // writes the block when modified

    // --- Position and derived values.
    int EntryNo() const { return entryNo_; }
    void SetEntryNo(int n) { entryNo_ = n; }
    int LowIndex() const { return 0; }
    int HighIndex() { return IsInnerNode() ? NumEntries() : NumEntries() - 1; }
    std::int64_t Weight() const { return weight_; }
    void SetWeight(std::int64_t w) { weight_ = w; }
    bool IsFull() { return IsInnerNode() ? NumEntries() >= g_.NumKeys - 1 : NumEntries() >= g_.NumKeys; }
    const TNodeGeometry& Geometry() const { return g_; }

    // --- Node-local changes (the caller holds the node's lock in shared files).
    // Inserts before the current entry; keeps the parents' greatest keys.
    void LocalInsert(std::uint32_t recOrChild, const char* key);
    // Removes the current entry; keeps the parents' greatest keys.
    void LocalDelete();
    // The parent's entry for this node takes key as this node's greatest (and so on up).
    void PropagateGreatestKey(const char* key);

    // Lock of the block in a shared file (nested calls count).
    void Lock();
    void Unlock();

protected:
    TIndexFile& file_;
    const TNodeGeometry& g_;
    std::vector<char> block_;  // BlockSize + one entry of room (invariant 1)

private:
    void Validate(std::uint32_t page);
    void Load(std::uint32_t page, const char* bytes);  // bytes null: read from the file

    TIndexPage* upper_ = nullptr;
    std::unique_ptr<TIndexPage> lower_;
    int entryNo_ = 0;
    int lockCount_ = 0;
    bool modified_ = false;
    std::uint32_t pageNo_ = 0;
    std::int64_t weight_ = 1;
};

class TMdxPage final : public TIndexPage {
public:
    using TIndexPage::TIndexPage;
    char* EntryAddress(int n) override { return block_.data() + 8 + n * g_.KeyRecLen; }
    int NumEntries() const override;
    char* KeyOf(int n) override { return EntryAddress(n) + 4; }
    bool IsInnerNode() override;
    void SetNumEntries(int n) override;
    void SetRecLowerPageN(int n, std::uint32_t value, bool inner) override;
    std::uint32_t ChildPageOf(int n) override;
    std::uint32_t RecNoOf(int n) override;
    std::unique_ptr<TIndexPage> NewPage() const override;
};

class TNdxPage final : public TIndexPage {
public:
    using TIndexPage::TIndexPage;
    char* EntryAddress(int n) override { return block_.data() + 4 + n * g_.KeyRecLen; }
    int NumEntries() const override;
    char* KeyOf(int n) override { return EntryAddress(n) + 8; }
    bool IsInnerNode() override;
    void SetNumEntries(int n) override;
    void SetRecLowerPageN(int n, std::uint32_t value, bool inner) override;
    std::uint32_t ChildPageOf(int n) override;
    std::uint32_t RecNoOf(int n) override;
    std::unique_ptr<TIndexPage> NewPage() const override;
};

}  // namespace lodgera::storage

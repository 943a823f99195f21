/*
 * Loads, edits and writes back the nodes on one root-to-leaf path, each object owning the one
 * below it and pointing to the one above. The shared part does loading, locking, insertion and
 * deletion through virtual accessors, and the two subclasses supply the entry layouts. Changes are
 * made in the node's own buffer and reach the file through Flush, which runs before another page
 * replaces the block and, where locks are needed, before the lock is released. A change of a
 * node's greatest key climbs through the parents' current entries, so these must point along the
 * path.
 */
#include "storage/index/indexpage.h"

#include <cstring>

#include "storage/index/dbf_idxfile.h"
#include "storage/file/lebytes.h"

namespace lodgera::storage {

// Only a reference to geometry is kept, so it must outlive the page and every page made from it by
// NewPage.
TIndexPage::TIndexPage(TIndexFile& file, const TNodeGeometry& geometry)
    : file_(file), g_(geometry),
      block_(static_cast<std::size_t>(geometry.BlockSize + geometry.KeyRecLen + 16), 0) {}

TIndexPage::~TIndexPage() = default;

TIndexPage& TIndexPage::MakeLower() {
    if (!lower_) lower_ = NewPage();
    lower_->upper_ = this;
    return *lower_;
}

void TIndexPage::AdoptLower(std::unique_ptr<TIndexPage> lower) {
    lower_ = std::move(lower);
    if (lower_) lower_->upper_ = this;
}

// The released node keeps its old upper pointer until AdoptLower or SetUpper sets a new one.
std::unique_ptr<TIndexPage> TIndexPage::ReleaseLower() { return std::move(lower_); }

// When the page is already held, the current entry stays where it was; a real load puts it back to
// 0.
void TIndexPage::SetPage(std::uint32_t page, bool reread) {
    if (page == pageNo_ && !reread) return;
    Load(page, nullptr);
}

void TIndexPage::SetPageFrom(std::uint32_t page, const char* bytes) { Load(page, bytes); }

void TIndexPage::Load(std::uint32_t page, const char* bytes) {
    Flush();
    // Page number 0 marks the node as unloaded until the new block has passed Validate, so an
    // exception on the way cannot leave the old number on other bytes.
    pageNo_ = 0;
    modified_ = false;
    entryNo_ = 0;
    try {
        if (bytes) std::memcpy(block_.data(), bytes, static_cast<std::size_t>(g_.BlockSize));
        else file_.ReadBlock(page, block_.data());
        std::fill(block_.begin() + g_.BlockSize, block_.end(), 0);
        Validate(page);
    } catch (...) {
        // A node that could not be read is an empty, unloaded one: it is never used as
        // it was read, and the next use reads it again.
        std::fill(block_.begin(), block_.end(), 0);
        throw;
    }
    pageNo_ = page;
}

void TIndexPage::AssignBlock(std::uint32_t page, const std::vector<char>& block, bool modified) {
    Flush();
    std::memcpy(block_.data(), block.data(), static_cast<std::size_t>(g_.BlockSize));
    std::fill(block_.begin() + g_.BlockSize, block_.end(), 0);
    pageNo_ = page;
    modified_ = modified;
    entryNo_ = 0;
}

void TIndexPage::Validate(std::uint32_t page) {
    const int n = NumEntries();
    if (n < 0 || n > g_.NumKeys) file_.Corrupt("node at page " + std::to_string(page) + " holds " +
                                               std::to_string(n) + " keys");
}

void TIndexPage::Flush() {
    if (!modified_ || pageNo_ == 0) return;
    modified_ = false;
    file_.WriteBlock(pageNo_, block_.data());
}

// Only the outermost call locks the block. Unlock uses the page number held at that time, so the
// node must keep its page in between.
void TIndexPage::Lock() {
    if (lockCount_++ == 0) file_.LockBlock(pageNo_);
}

void TIndexPage::Unlock() {
    if (lockCount_ <= 0) return;
    if (--lockCount_ > 0) return;
    if (file_.NeedLocks()) Flush();  // others see the change before the lock goes
    file_.UnlockBlock(pageNo_);
}

void TIndexPage::LocalInsert(std::uint32_t recOrChild, const char* key) {
    const bool inner = IsInnerNode();
    const int n = NumEntries();
    // An inner node stops one key earlier because it has one more child than keys: with NumKeys
    // keys its last child would be entry NumKeys, and TMdxPage::IsInnerNode would take it for a
    // leaf.
    if (inner ? n >= g_.NumKeys - 1 : n >= g_.NumKeys) file_.Corrupt("insertion into a full node");
    Lock();
    const int hi = inner ? n : n - 1;
    const int e = entryNo_;
    // In a leaf with 5 keys and the current entry 2, hi is 4 and the three entries 2..4 move to
    // 3..5. Appending at entry 5 moves no entries, only the end mark.
    std::size_t bytes = e <= hi ? static_cast<std::size_t>((hi - e + 1) * g_.KeyRecLen) : 0;
    // The header after the last key (0 in a leaf) moves along while there is room for it.
    if (inner || g_.NumKeys - n >= 2) bytes += static_cast<std::size_t>(g_.EntryHeader);
    std::memmove(EntryAddress(e + 1), EntryAddress(e), bytes);
    SetNumEntries(n + 1);
    // The kind found at the start is passed on, since the node's own test reads entry headers that
    // are being changed here.
    SetRecLowerPageN(e, recOrChild, inner);
    std::memcpy(KeyOf(e), key, static_cast<std::size_t>(g_.KeyLen));
    modified_ = true;
    // A new last key of a leaf is its greatest: the parents hold it for this node.
    if (!inner && e == n) PropagateGreatestKey(key);
    Unlock();
}

void TIndexPage::LocalDelete() {
    const bool inner = IsInnerNode();
    const int n = NumEntries();
    const int hi = inner ? n : n - 1;
    const int e = entryNo_;
    // An inner node with no keys still has one child, entry 0, and that one may not go. An empty
    // leaf has hi = -1 and returns below without a change.
    if (hi <= 0 && inner) file_.Corrupt("deletion of the last child of a node");
    if (e < 0 || e > hi) return;
    Lock();
    if (e < hi)
        std::memmove(EntryAddress(e), EntryAddress(e + 1), static_cast<std::size_t>((hi - e) * g_.KeyRecLen));
    else if (hi > 0)
        PropagateGreatestKey(KeyOf(e - 1));
    SetNumEntries(n - 1);
    // The header after the new last entry: 0 (a leaf's end mark).
    std::memset(EntryAddress(inner ? n : n - 1), 0, static_cast<std::size_t>(g_.EntryHeader));
    // Deleting entry 4 of a 5-key leaf gives newHi = 3, and the current entry steps back to 3. An
    // emptied leaf stays at 0.
    const int newHi = hi - 1;
    if (entryNo_ > newHi) entryNo_ = newHi < 0 ? 0 : newHi;
    modified_ = true;
    Unlock();
}

void TIndexPage::PropagateGreatestKey(const char* key) {
    for (TIndexPage* p = upper_; p; p = p->upper_) {
        p->Lock();
        std::memcpy(p->KeyOf(p->entryNo_), key, static_cast<std::size_t>(g_.KeyLen));
        p->modified_ = true;
        const bool last = p->entryNo_ == p->HighIndex();
        p->Unlock();
        // If the entry is not the parent's last, a later child holds the parent's greatest key, so
        // nothing changes further up.
        if (!last) break;
    }
}

// --- Production index nodes.

int TMdxPage::NumEntries() const { return static_cast<int>(GetLE32(block_.data()) & 0xFFFF); }

bool TMdxPage::IsInnerNode() {
    const int n = NumEntries();
    // A full leaf has no end mark to read at entry n, hence the test of n first.
    return n < g_.NumKeys && GetLE32(EntryAddress(n)) != 0;
}

void TMdxPage::SetNumEntries(int n) { PutLE32(block_.data(), static_cast<std::uint32_t>(n)); }

void TMdxPage::SetRecLowerPageN(int n, std::uint32_t value, bool) { PutLE32(EntryAddress(n), value); }

std::uint32_t TMdxPage::ChildPageOf(int n) { return GetLE32(EntryAddress(n)); }

std::uint32_t TMdxPage::RecNoOf(int n) { return GetLE32(EntryAddress(n)); }

std::unique_ptr<TIndexPage> TMdxPage::NewPage() const { return std::make_unique<TMdxPage>(file_, g_); }

// --- Single-index nodes.

int TNdxPage::NumEntries() const {
    const std::uint32_t n = GetLE32(block_.data());
    // The cap keeps a huge stored count from turning negative as an int, so that Validate sees it
    // as too large.
    return n > 0x7FFF ? 0x7FFF : static_cast<int>(n);
}

bool TNdxPage::IsInnerNode() { return GetLE32(EntryAddress(0)) != 0; }

void TNdxPage::SetNumEntries(int n) { PutLE32(block_.data(), static_cast<std::uint32_t>(n)); }

void TNdxPage::SetRecLowerPageN(int n, std::uint32_t value, bool inner) {
    // The unused field is set to 0 because IsInnerNode tells the kind by the child page of entry
    // 0.
    PutLE32(EntryAddress(n), inner ? value : 0);
    PutLE32(EntryAddress(n) + 4, inner ? 0 : value);
}

std::uint32_t TNdxPage::ChildPageOf(int n) { return GetLE32(EntryAddress(n)); }

std::uint32_t TNdxPage::RecNoOf(int n) { return GetLE32(EntryAddress(n) + 4); }

std::unique_ptr<TIndexPage> TNdxPage::NewPage() const { return std::make_unique<TNdxPage>(file_, g_); }

}  // namespace lodgera::storage

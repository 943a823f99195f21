// TIndexFile: searching the B-tree of a tag, inserting (full nodes split on the way down),
// deleting (emptied nodes leave their parents; nodes are never merged), updating keys,
// flushing.
//
// Shared files: a change of a tag holds the tag's change lock from its search to the
// moment its last changed block is written; blocks are written children first, new
// blocks before the nodes that name them, so that a reader never meets a page that is
// not yet in the file.
#include <algorithm>
#include <bit>
#include <cstring>

#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "storage/index/indextag.h"
#include "storage/file/lebytes.h"
#include "storage/file/pagelock.h"
#include "storage/file/rebuildmark.h"

namespace lodgera::storage {

namespace {

constexpr int MaxDepth = 64;

std::int64_t SaturatingProduct(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t limit = std::int64_t{1} << 50;
    return a > limit / std::max<std::int64_t>(b, 1) ? limit : a * b;
}

// The text of a 12-byte numeric key (for messages).
std::string NumericKeyText(const char* key) {
    const auto* k = reinterpret_cast<const unsigned char*>(key);
    std::string digits;
    for (int i = 2; i < 10; ++i) {
        digits += static_cast<char>('0' + (k[i] >> 4) % 10);
        digits += static_cast<char>('0' + (k[i] & 15) % 10);
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return "0";
    int e = static_cast<int>(k[0]) - 52;
    std::string text;
    if (e <= 0)
        text = "0." + std::string(static_cast<std::size_t>(-e), '0') + digits;
    else if (e >= static_cast<int>(digits.size()))
        text = digits + std::string(static_cast<std::size_t>(e) - digits.size(), '0');
    else
        text = digits.substr(0, static_cast<std::size_t>(e)) + "." + digits.substr(static_cast<std::size_t>(e));
    return (k[1] & 0x80 ? "-" : "") + text;
}

}  // namespace

// A change of one tag: the tag's change lock in shared files, and at its end every changed
// block written (children first) and the lock released.
class TIndexFile::TChange {
public:
    TChange(TIndexFile& file, TIndexTag& tag) : file_(file), tag_(tag) { file_.BeginChange(tag_); }
    ~TChange() {
        try {
            file_.EndChange(tag_);
        } catch (...) {
        }
    }
    TChange(const TChange&) = delete;
    TChange& operator=(const TChange&) = delete;

private:
    TIndexFile& file_;
    TIndexTag& tag_;
};

void TIndexFile::BeginChange(TIndexTag& t) {
    if (t.ChangeDepth == 0) t.HeaderReadInChange = false;
    if (!NeedLocks()) MarkForRebuild();  // nothing changed when it cannot be had
    if (t.ChangeDepth == 0 && NeedLocks()) {
        if (!LockSection(TagChangeLockBase + t.HeaderPage, 1, true)) RaiseLockFailure();  // nothing changed
        try {
            ReadHeaderForChange(t);
        } catch (...) {
            UnlockSection(TagChangeLockBase + t.HeaderPage, 1);
            throw;
        }
    }
    ++t.ChangeDepth;
}

void TIndexFile::EndChange(TIndexTag& t) {
    if (--t.ChangeDepth > 0 || !NeedLocks()) return;
    try {
        FlushPath(t);
        CountChange(t);
    } catch (...) {
        UnlockSection(TagChangeLockBase + t.HeaderPage, 1);
        throw;
    }
    UnlockSection(TagChangeLockBase + t.HeaderPage, 1);
}

// The tag's change count goes up once per change in shared use, after the change's blocks
// are written and before its lock goes; with the change lock it tells readers, who take no
// lock, whether a change overlapped their reading (their side: storage/index/dbf_idxfile_walk.cpp).
// It counts on from the file's count as read under the lock (other users count too).
std::uint64_t TIndexFile::ChangeCountOffset(const TIndexTag& t) {
    return static_cast<std::uint64_t>(t.HeaderPage) * 512 + TagChangeCountOffset;
}

// The tag header is read here, under the lock, once for the whole change (Root reads it
// again only outside changes); the count at the change's end goes on from it.
void TIndexFile::ReadHeaderForChange(TIndexTag& t) {
    ReadTagHeader(t);
    t.HeaderReadInChange = true;
}

// This object's own path is found again on its next move, as the change may have moved it.
void TIndexFile::CountChange(TIndexTag& t) {
    t.PathKnown = false;
    ++changeGeneration_;  // the walks of this process's other index files read the count
    if (IsSingleIndex()) return;
    char bytes[4] = {};
    const std::uint32_t count = t.View().ChangeCount() + 1;
    PutLE32(bytes, count);
    t.View().SetChangeCount(count);
    WriteRaw(ChangeCountOffset(t), bytes, sizeof bytes);  // a failure sets the write-error flag
}

void TIndexFile::FlushPath(TIndexTag& t) {
    TIndexPage* path[MaxDepth + 2];
    int n = 0;
    for (TIndexPage* p = t.Root.get(); p && n < MaxDepth + 2; p = p->Lower()) path[n++] = p;
    while (n > 0) path[--n]->Flush();
    if (t.HeaderModified) {
        t.HeaderModified = false;
        WriteBlock(t.HeaderPage, t.Header.data());
    }
}

void TIndexFile::Flush() {
    if (!Active()) return;
    for (auto& t : tags_) FlushPath(*t);
    FlushHeader();
    // Every deferred change is on the disk: the mark goes.
    if (markedForRebuild_ && !rebuilding_ && !WriteError() && SyncStream()) {
        FileSystem().Remove(RebuildMarkName(FileName()));
        markedForRebuild_ = false;
    }
}

void TIndexFile::RebuildAfterStop() {
    if (!RebuildMarked(FileSystem(), FileName())) return;
    // The mark stays until the rebuilt file is on the disk (the flushes of the rebuild
    // itself write blocks of the trees being replaced).
    markedForRebuild_ = true;
    rebuilding_ = true;
    try {
        PackIndex("");
    } catch (...) {
        rebuilding_ = false;
        throw;
    }
    rebuilding_ = false;
    Flush();
}

// Exclusive use writes a change's blocks when the path moves on and at the flush, so a stop
// in between leaves a tree that matches the table neither before nor after. The mark, on
// the disk before the first of them, tells the next opening to rebuild the file.
void TIndexFile::MarkForRebuild() {
    if (markedForRebuild_ || !Active() || IsCreateMode(Mode()) || Mode() == TPagedFileMode::pfReadOnly) return;
    if (!WriteRebuildMark(FileSystem(), FileName())) throw EDbfWriteError(msg::IndexWriteError);
    markedForRebuild_ = true;
}

void TIndexFile::TryExclusive() {
    Flush();
    TPagedFile::TryExclusive();
}

void TIndexFile::EndExclusive() {
    Flush();
    TPagedFile::EndExclusive();
}

// --- The path.

TIndexPage& TIndexFile::Root(TIndexTag& t) {
    if (NeedLocks()) {
        if (t.ChangeDepth == 0 || !t.HeaderReadInChange) ReadTagHeader(t);
        if (!IsSingleIndex()) {
            t.PathEpoch = ++pathEpoch_;
            t.PathChanges = t.View().ChangeCount();
            NoteCountRead(t);
        }
        if (t.ChangeDepth > 0) t.HeaderReadInChange = true;
        t.Root->SetPage(t.View().RootPage(), true);
    } else {
        t.Root->SetPage(t.View().RootPage(), false);
    }
    t.Root->SetUpper(nullptr);
    return *t.Root;
}

// The node object below node, for its child at page (not yet loaded).
TIndexPage& TIndexFile::LowerFor(TIndexTag& t, TIndexPage& node, std::uint32_t page) {
    int depth = 0;
    for (TIndexPage* p = &node; p; p = p->Upper()) {
        if (p->PageNo() == page) Corrupt("page " + std::to_string(page) + " is its own descendant");
        ++depth;
    }
    if (depth >= MaxDepth) Corrupt("the tree of tag \"" + t.Name + "\" is too deep");
    return node.MakeLower();
}

TIndexPage& TIndexFile::Descend(TIndexTag& t, TIndexPage& node) {
    const std::uint32_t page = node.ChildPage();
    TIndexPage& child = LowerFor(t, node, page);
    child.SetPage(page, NeedLocks());
    if (VerifiesPath(t)) VerifyChild(t, node, child);
    return child;
}

void TIndexFile::ComputeWeights(TIndexTag& t, TIndexPage& leaf) {
    leaf.SetWeight(1);
    for (TIndexPage* p = leaf.Upper(); p; p = p->Upper())
        p->SetWeight(SaturatingProduct(t.Geometry.NumKeys, p->Lower()->Weight()));
}

// The first entry whose key is not less than key (greater than key when after the last
// equal one), between low index and the number of keys.
int TIndexFile::BinarySearch(TIndexTag& t, TIndexPage& node, const char* key, TSearchMode mode) {
    int lo = node.LowIndex();
    int hi = node.NumEntries();
    while (lo < hi) {
        const int m = lo + (hi - lo) / 2;
        const int c = t.Compare(key, node.KeyOf(m));
        if (c < 0 || (c == 0 && mode != TSearchMode::AfterLastEqual))
            hi = m;
        else
            lo = m + 1;
    }
    return lo;
}

// Descends from the root to the leaf entry for key; answers 0 when that entry's key equals
// key, < 0 when key is smaller, 1 when key is greater than every key (past the end). With
// recNo > 0 the walk goes on over equal keys to the entry of that record.
int TIndexFile::Find(TIndexTag& t, const char* key, std::int64_t recNo, TSearchMode mode, bool forInsert) {
    TIndexPage* node = &Root(t);
    t.WalkSteps = 0;
    for (;;) {
        node->SetEntryNo(BinarySearch(t, *node, key, mode));
        if (forInsert && node->IsFull()) node = &Split(t, *node);
        if (!node->IsInnerNode()) break;
        node = &Descend(t, *node);
    }
    t.Leaf = node;
    ComputeWeights(t, *node);
    int result = node->EntryNo() >= node->NumEntries() ? 1 : t.Compare(key, node->Key());
    if (forInsert) return result;
    if (result > 0 && Step(t, true)) result = t.Compare(key, t.Leaf->Key());
    if (recNo > 0) {
        while (result == 0 && t.Leaf->RecNo() != static_cast<std::uint32_t>(recNo)) {
            if (!Step(t, true)) return 1;
            result = t.Compare(key, t.Leaf->Key());
        }
    }
    return result;
}

// --- Splitting.

// A new root above the old one, with no keys and one entry naming the old root.
void TIndexFile::AddRootLevel(TIndexTag& t) {
    TIndexPage& old = *t.Root;
    const std::uint32_t page = AllocBlock(&t);
    const bool shared = NeedLocks();
    TPageLock header(*this, static_cast<std::uint64_t>(t.HeaderPage) * 512, static_cast<std::uint64_t>(blockSize_));
    std::unique_ptr<TIndexPage> root = old.NewPage();
    root->AssignBlock(page, std::vector<char>(static_cast<std::size_t>(blockSize_), 0), true);
    root->SetRecLowerPageN(0, old.PageNo(), true);
    std::memcpy(root->KeyOf(0), old.KeyOf(old.HighIndex()), static_cast<std::size_t>(t.Geometry.KeyLen));
    root->SetEntryNo(0);
    root->SetWeight(SaturatingProduct(t.Geometry.NumKeys, old.Weight()));
    root->AdoptLower(std::move(t.Root));
    t.Root = std::move(root);
    t.Root->SetUpper(nullptr);
    if (shared) t.Root->Flush();  // the block before the header that names it
    t.View().SetRootPage(page);
    WriteTagHeader(t);
}

// Splits a full node at its current entry (the insertion point); answers the node that
// receives the key, positioned there, with its parent on the entry that names it.
//
// In a shared file both halves go to new blocks and the node's own block is left as it was
// (abandoned, like the blocks of a node that leaves the tree): the halves are written, then
// the parent, whose one block write puts them in the place of the node. A stop before that
// write leaves the tree as it was (with blocks nothing names), after it the split is whole;
// a reader still on the old block sees it unchanged. Exclusive use writes its blocks at the
// end anyway and splits in place, keeping the file compact.
TIndexPage& TIndexFile::Split(TIndexTag& t, TIndexPage& node) {
    if (!node.Upper()) AddRootLevel(t);
    TIndexPage& parent = *node.Upper();
    const TNodeGeometry& g = t.Geometry;
    const bool copy = NeedLocks();
    // The blocks first: when they cannot be had, no node has been touched.
    const std::uint32_t leftPage = copy ? AllocBlock(&t) : node.PageNo();
    const std::uint32_t newPage = AllocBlock(&t);
    parent.Lock();
    if (!copy) {  // a copied node's own block is not written
        try {
            node.Lock();
        } catch (...) {
            parent.Unlock();
            throw;
        }
    }
    const bool inner = node.IsInnerNode();
    const int n = node.NumEntries();
    const int e = node.EntryNo();
    int s = n / 2 + (inner && n % 2 != 0 ? 1 : 0);
    const int total = inner ? n + 1 : n;
    if (s < total - s && e > s)
        ++s;
    else if (s > total - s && e < s)
        --s;

    // The upper part goes to the new block (an inner node with its last child).
    TIndexPage& right = *t.Scratch;
    right.AssignBlock(newPage, std::vector<char>(static_cast<std::size_t>(blockSize_), 0), false);
    const int moved = total - s;
    std::memcpy(right.EntryAddress(0), node.EntryAddress(s), static_cast<std::size_t>(moved * g.KeyRecLen));
    right.SetNumEntries(n - s);
    if (!inner) std::memset(right.EntryAddress(n - s), 0, static_cast<std::size_t>(g.EntryHeader));
    node.SetNumEntries(inner ? s - 1 : s);
    if (!inner) std::memset(node.EntryAddress(s), 0, static_cast<std::size_t>(g.EntryHeader));
    node.MarkModified();
    std::vector<char> greatest(node.KeyOf(s - 1), node.KeyOf(s - 1) + g.KeyLen);

    // The parent: a new entry for the lower half; the entry after it names the new block.
    parent.LocalInsert(leftPage, greatest.data());
    parent.SetRecLowerPageN(parent.EntryNo() + 1, newPage, true);
    parent.MarkModified();
    WriteBlock(newPage, right.Block().data());
    std::vector<char> left;
    if (copy) {
        WriteBlock(leftPage, node.Block().data());
        left = node.Block();
        node.Forget();   // the lower half is in its new block; the old block stays as it was
        parent.Flush();  // the one write that links both halves in
    } else {
        node.Unlock();
    }
    parent.Unlock();

    if (e >= s) {
        node.AssignBlock(newPage, right.Block(), false);
        node.SetEntryNo(e - s);
        parent.SetEntryNo(parent.EntryNo() + 1);
    } else if (copy) {
        node.AssignBlock(leftPage, left, false);
        node.SetEntryNo(e);
    }
    right.Forget();
    return node;
}

// --- Keys.

void TIndexFile::KeyOf(TIndexTag& t, const char* record, std::vector<char>& key) {
    const std::size_t keyLen = static_cast<std::size_t>(t.Geometry.KeyLen);
    if (IsSingleIndex() && t.KeyType == 'N') {
        const char* value = t.Parser->EvaluateRecord(record);
        double v = 0;
        switch (t.Parser->ResultType()) {
        case expr::TExpressionType::etInteger: {
            std::int32_t i;
            std::memcpy(&i, value, sizeof i);
            v = i;
            break;
        }
        case expr::TExpressionType::etLargeInt: {
            std::int64_t i;
            std::memcpy(&i, value, sizeof i);
            v = static_cast<double>(i);
            break;
        }
        default: std::memcpy(&v, value, sizeof v); break;
        }
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        std::fill(key.begin(), key.end(), 0);
        for (std::size_t i = 0; i < 8 && i < keyLen; ++i) key[i] = static_cast<char>(bits >> (8 * i));
        return;
    }
    const std::string_view k = t.Parser->ExtractKey(record);
    const std::size_t n = std::min(k.size(), keyLen);
    if (n > 0) std::memcpy(key.data(), k.data(), n);
    std::fill(key.begin() + static_cast<std::ptrdiff_t>(n), key.end(), t.KeyType == 'N' ? 0 : ' ');
}

const char* TIndexFile::ExtractKeyFromBuffer(const char* record) {
    TIndexTag& t = Selected();
    KeyOf(t, record, t.Key);
    return t.Key.data();
}

std::string TIndexFile::KeyViolation(TIndexTag& t, std::int64_t recNo, const char* key) const {
    std::string text;
    if (t.KeyType == 'N' && !IsSingleIndex()) {
        text = NumericKeyText(key);
    } else if (t.KeyType == 'N') {
        text = std::to_string(std::bit_cast<double>(GetLE64(key)));
    } else {
        text.assign(key, static_cast<std::size_t>(t.Geometry.KeyLen));
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    return "Key violation. (Key already present in file).\nIndex: " + t.Name + "\nRecord=" + std::to_string(recNo) +
           " Key='" + text + "'.";
}

// --- Changes of one tag.

bool TIndexFile::TakesPart(const TIndexTag& t) const {
    return !forcedReadOnly_ && Mode() != TPagedFileMode::pfReadOnly && t.Geometry.KeyLen > 0;
}

bool TIndexFile::InsertKey(TIndexTag& t, std::int64_t recNo, const char* key, bool deleted) {
    if (!TakesPart(t)) return true;
    if (t.Distinct() && deleted) return true;  // a distinct tag holds live records only
    TChange change(*this, t);
    const TSearchMode mode = t.Unique() || t.Distinct() ? TSearchMode::FirstNotLess : TSearchMode::AfterLastEqual;
    const int found = Find(t, key, 0, mode, true);
    if (found != 0 || (!t.Unique() && !t.Distinct())) {
        t.Leaf->LocalInsert(static_cast<std::uint32_t>(recNo), key);
        position_ = TPosition::On;
        return true;
    }
    if (t.Unique()) return true;  // the first record with the key keeps it
    violation_ = KeyViolation(t, t.Leaf->RecNo(), key);
    return false;
}

void TIndexFile::DeleteKey(TIndexTag& t, std::int64_t recNo, const char* key) {
    if (!TakesPart(t)) return;
    TChange change(*this, t);
    TIndexPage* leaf = t.Leaf;
    const bool there = !NeedLocks() && leaf && leaf->EntryNo() >= 0 && leaf->EntryNo() <= leaf->HighIndex() &&
                       leaf->RecNo() == static_cast<std::uint32_t>(recNo) && t.Compare(key, leaf->Key()) == 0;
    if (!there) {
        if (Find(t, key, recNo, TSearchMode::RecordNumber, false) != 0) return;
        leaf = t.Leaf;
        if (leaf->EntryNo() > leaf->HighIndex() || leaf->RecNo() != static_cast<std::uint32_t>(recNo)) return;
    }
    RemoveEntry(t, *leaf);
}

// Removes the leaf's current entry. A node left empty leaves its parent in the same way,
// unless no node above it has another entry (the tree keeps its root and one path).
void TIndexFile::RemoveEntry(TIndexTag& t, TIndexPage& leaf) {
    auto otherAbove = [](TIndexPage* n) {
        for (TIndexPage* p = n->Upper(); p; p = p->Upper())
            if (p->HighIndex() > 0) return true;
        return false;
    };
    TIndexPage* node = &leaf;
    while (node->HighIndex() <= 0 && node->Upper() && otherAbove(node)) node = node->Upper();
    node->LocalDelete();
    if (node != &leaf) {
        t.Leaf = nullptr;  // the leaf left the tree: the next walk starts again from the root
        position_ = TPosition::Bof;
    }
}

// A distinct tag holds live records only: a change of the deletion flag takes the key out
// or puts it in, in the same write-back as any other change (and under its journal).
bool TIndexFile::UpdateKey(TIndexTag& t, std::int64_t recNo, const char* prev, const char* record) {
    if (!TakesPart(t)) return true;
    KeyOf(t, prev, t.OtherKey);
    KeyOf(t, record, t.Key);
    const bool flagChanged = t.Distinct() && (prev[0] == '*') != (record[0] == '*');
    if (!flagChanged && t.Compare(t.OtherKey.data(), t.Key.data()) == 0) return true;
    DeleteKey(t, recNo, t.OtherKey.data());
    if (InsertKey(t, recNo, t.Key.data(), record[0] == '*')) return true;
    InsertKey(t, recNo, t.OtherKey.data(), prev[0] == '*');
    return false;
}

// --- The table's side.

void TIndexFile::UpdateRange(std::size_t& begin, std::size_t& end) const {
    if (updateAllTags_ && tags_.size() >= 2 && !IsSingleIndex()) {
        begin = 0;
        end = tags_.size();
    } else if (selected_ >= 0) {
        begin = static_cast<std::size_t>(selected_);
        end = begin + 1;
    } else {
        begin = end = 0;
    }
}

void TIndexFile::Insert(std::int64_t recNo, const char* record) {
    if (!Active()) return;
    std::size_t begin;
    std::size_t end;
    UpdateRange(begin, end);
    // A refused key or a failed change (a write error, a refused lock) takes the key out of
    // the tags before it again.
    auto undo = [&](std::size_t i) {
        for (std::size_t j = i; j-- > begin;) {
            try {
                TIndexTag& u = *tags_[j];
                KeyOf(u, record, u.Key);
                DeleteKey(u, recNo, u.Key.data());
            } catch (const EDbfError&) {
                // The first error is the one reported.
            }
        }
    };
    for (std::size_t i = begin; i < end; ++i) {
        TIndexTag& t = *tags_[i];
        KeyOf(t, record, t.Key);
        bool inserted;
        try {
            inserted = InsertKey(t, recNo, t.Key.data(), record[0] == '*');
        } catch (...) {
            undo(i);
            throw;
        }
        if (inserted) continue;
        const std::string message = violation_;
        undo(i);
        throw EDbfError(message);
    }
}

void TIndexFile::Delete(std::int64_t recNo, const char* record) {
    if (!Active()) return;
    std::size_t begin;
    std::size_t end;
    UpdateRange(begin, end);
    for (std::size_t i = begin; i < end; ++i) {
        TIndexTag& t = *tags_[i];
        KeyOf(t, record, t.Key);
        DeleteKey(t, recNo, t.Key.data());
    }
}

// The deletion flag is a change of the record like any other: the write-back that follows
// brings the distinct tags in step (UpdateKey), under the same journal as any other change,
// so a stop between the two leaves the tags of the record as it is on the disk.
void TIndexFile::RecordDeleted(std::int64_t, const char*) {}

void TIndexFile::Update(std::int64_t recNo, const char* prev, const char* record) {
    if (!Active()) return;
    std::size_t begin;
    std::size_t end;
    UpdateRange(begin, end);
    for (std::size_t i = begin; i < end; ++i) {
        if (UpdateKey(*tags_[i], recNo, prev, record)) continue;
        const std::string message = violation_;
        for (std::size_t j = i; j-- > begin;) UpdateKey(*tags_[j], recNo, record, prev);
        throw EDbfError(message);
    }
}

}  // namespace lodgera::storage

// TIndexFile: walking the selected tag in key order, positions and ranges.
//
// The cursor: before the first key (Bof), on the leaf's current entry (On), or after the
// last key (Eof). A walk that takes more steps than the file has entries is stopped with a
// corruption error (a corrupt file may name one node from several parents).
//
// Shared files. Readers take no lock, so the nodes of one path are read at different
// moments while other users change the tree. A parent holds each child's greatest key
// (and the tag header names the root): a child that does not end with its parent's key
// for it, or a root that the header no longer names (VerifyRoot), was changed after the
// node above it was read, and the positioning starts again from the root (Fresh).
//
// Seeing other users' changes during a walk. The format keeps no sibling links and no
// change stamp in the nodes: a node read earlier cannot tell by itself that it is stale,
// and reading the header, the root and the path again at every move costs a whole path
// per key. What the locks give is that every change of a tag runs under the tag's change
// lock and writes all its blocks before the lock goes. So at the end of each change, still
// under the lock, the writer increases a change count kept in bytes of the tag header that
// the format leaves unused (storage/index/tagheader.h). A reader takes the count from the tag
// header it reads just before the root of each path it reads from the top, and when the
// positioning is done it reads the count again (four bytes, no block) and asks whether
// another user holds the tag's change lock: the same count and no lock held mean that no
// change overlapped the reading (one that had begun before still held the lock; one that
// ended meanwhile raised the count), so every node of the path is the file's present node.
// Otherwise the path is read again; a node that looked corrupt is only reported when no
// change overlapped its reading. (Within this process no change can overlap a reading;
// its changes are seen through a process-wide generation, below.)
//  - A move steps along the path it holds. When it entered another node, it checks the
//    count and the lock again before it reports the entry, as above.
//  - A move within the leaf held reads nothing while the count was last found the same
//    less than TRecordReadAhead::MaxAgeNanoseconds ago and no index file of this process
//    has changed a tag since: the rule of the records read ahead (storage/
//    recordreadahead.h). Readers are not synchronised with other users' writers, so a
//    leaf that young cannot be told from one read now, and the records reported with it
//    come from blocks of the same age. Older, the move reads the count first.
//  - Crossing into the next leaf takes it from a run of the blocks that follow it on the
//    disk, read in one call (storage/index/nodereadahead.h). A run that a settled check (count
//    and lock) followed is the file's tree as of that check: its leaves are entered
//    without another check while the count is recent, as a move within a leaf.
//  - A different count, or a child that does not fit its parent, throws the step away:
//    the move finds its entry again from the root by key and record number and steps
//    from there. This file's own changes also make the next move find its entry again
//    (a change leaves the path on the changed key).
// A walk thus reads each node once per pass while the tag is unchanged, and no entry it
// reports comes from a node that a change had made stale or had half written, other than
// within that age. Programs that change the tag without this engine's locks do not count; they
// cannot change a tag safely beside this engine's users anyway. Single-index files have
// no room for the count in their header: there every move reads the path again.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>
#include <type_traits>

#include "platform/clock.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "storage/index/indextag.h"
#include "storage/file/lebytes.h"
#include "storage/table/recordreadahead.h"
#include "storage/lang/dbfglobals.h"

namespace lodgera::storage {

TIndexTag& TIndexFile::Selected() {
    if (selected_ < 0 || selected_ >= static_cast<int>(tags_.size())) throw EDbfError("No index tag is selected.");
    return *tags_[static_cast<std::size_t>(selected_)];
}

bool TIndexFile::VerifiesPath(const TIndexTag& t) const { return NeedLocks() && t.ChangeDepth == 0 && !trustPath_; }

// A new root level is named by the tag header before the old root is split, so a root
// read just before may have lost its upper keys: a walk that finds no further entry, or
// stands after the last, asks the header again whether the root is still the root.
void TIndexFile::VerifyRoot(TIndexTag& t) {
    const std::uint32_t root = t.Root->PageNo();
    ReadTagHeader(t);
    if (t.View().RootPage() != root) throw TStalePath{};
}

void TIndexFile::VerifyChild(TIndexTag& t, TIndexPage& parent, TIndexPage& child) {
    const int last = child.HighIndex();
    if (last < 0) return;  // the empty leaf of an empty tag
    if (t.Compare(parent.Key(), child.KeyOf(last)) != 0) throw TStalePath{};
}

bool TIndexFile::TracksChanges(const TIndexTag& t) const { return VerifiesPath(t) && !IsSingleIndex(); }

std::uint64_t TIndexFile::changeGeneration_ = 0;

std::int64_t TIndexFile::MonotonicNow() const {
    return clock_ ? clock_->MonotonicNanoseconds() : platform::TSystemClock().MonotonicNanoseconds();
}

void TIndexFile::NoteCountRead(TIndexTag& t) {
    t.CountReadAt = MonotonicNow();
    t.CountGeneration = changeGeneration_;
}

// Whether the count was found the same lately enough to stand for a reading now.
bool TIndexFile::CountRecent(TIndexTag& t) const {
    return t.CountGeneration == changeGeneration_ &&
           MonotonicNow() - t.CountReadAt < TRecordReadAhead::MaxAgeNanoseconds;
}

// Whether no change of the tag has ended since the top of the current path was read.
bool TIndexFile::TagUnchanged(TIndexTag& t) {
    char bytes[4];
    const std::int64_t got = ReadRaw(ChangeCountOffset(t), bytes, sizeof bytes);
    if (got != static_cast<std::int64_t>(sizeof bytes) || GetLE32(bytes) != t.PathChanges) return false;
    NoteCountRead(t);
    return true;
}

// Whether the path read since the count was last taken from the tag header is the file's
// present tree: the count is the same and no other user is changing the tag.
bool TIndexFile::PathSettled(TIndexTag& t) {
    if (!TracksChanges(t)) return true;
    if (!TagUnchanged(t) || SectionLockedByOther(TagChangeLockBase + t.HeaderPage, 1)) return false;
    ahead_.Confirm(t.PathEpoch);
    return true;
}

// Runs a reading of the tree; a reading that another user's change overlapped is thrown
// away (TStalePath), also when it met a node that looked corrupt.
template <typename F>
auto TIndexFile::Settled(TIndexTag& t, F body) -> decltype(body()) {
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            if (!PathSettled(t)) throw TStalePath{};
        } else {
            auto result = body();
            if (!PathSettled(t)) throw TStalePath{};
            return result;
        }
    } catch (const EDbfError&) {
        if (!PathSettled(t)) throw TStalePath{};
        throw;
    }
}

// Marks the path as read whole when a positioning ends without an exception; a path left
// half read is found again from the root.
class TIndexFile::TPathRead {
public:
    explicit TPathRead(TIndexTag& t) : t_(t), exceptions_(std::uncaught_exceptions()) { t_.PathKnown = false; }
    ~TPathRead() { t_.PathKnown = std::uncaught_exceptions() == exceptions_; }
    TPathRead(const TPathRead&) = delete;
    TPathRead& operator=(const TPathRead&) = delete;

private:
    TIndexTag& t_;
    int exceptions_;
};

// Runs a positioning of the selected tag until it has read a consistent path. Changes of
// a tag run under its change lock: while no one holds it, a second mismatch in a row is
// the shape of the file itself (another program keeps inner keys otherwise), and the path
// is then taken as read. A change that does not end within the lock wait is an error.
template <typename F>
auto TIndexFile::Fresh(TIndexTag& t, F body) -> decltype(body()) {
    if (!VerifiesPath(t)) return body();
    const TPathRead read(t);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(lang::DbfGlobals().LockWaitMilliseconds);
    for (int attempt = 1;; ++attempt) {
        try {
            return Settled(t, body);
        } catch (const TStalePath&) {
        }
        if (attempt == 1) continue;
        // While the count moves, others are changing the tag: read again, never trust.
        if (TracksChanges(t) && !TagUnchanged(t)) {
            if (std::chrono::steady_clock::now() > deadline) throw EDbfError(msg::LockTimeout(FileName()));
            if (attempt > 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if (!SectionLockedByOther(TagChangeLockBase + t.HeaderPage, 1)) {
            trustPath_ = true;
            struct TReset {
                bool& flag;
                ~TReset() { flag = false; }
            } reset{trustPath_};
            return body();
        }
        if (std::chrono::steady_clock::now() > deadline) throw EDbfError(msg::LockTimeout(FileName()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool TIndexFile::OnEntry(TIndexTag& t) const {
    return position_ == TPosition::On && t.Leaf && t.Leaf->EntryNo() >= 0 && t.Leaf->EntryNo() <= t.Leaf->HighIndex();
}

bool TIndexFile::InRange(TIndexTag& t, const char* key) {
    return !rangeActive_ || (t.Compare(key, rangeLow_.data()) >= 0 && t.Compare(key, rangeHigh_.data()) <= 0);
}

void TIndexFile::CountWalkStep(TIndexTag& t) {
    if (++t.WalkSteps <= walkBudget_) return;
    walkBudget_ = (FileSize() / 512 + 2) * (t.Geometry.NumKeys + 1);
    if (t.WalkSteps > walkBudget_) Corrupt("the walk of tag \"" + t.Name + "\" does not end");
}

// From a node down to the first (or last) leaf, standing before its first key (or after
// its last).
void TIndexFile::DescendEdge(TIndexTag& t, TIndexPage& from, bool first) {
    TIndexPage* node = &from;
    while (node->IsInnerNode()) {
        node->SetEntryNo(first ? 0 : node->HighIndex());
        node = &Descend(t, *node);
    }
    node->SetEntryNo(first ? -1 : node->NumEntries());
    t.Leaf = node;
    ComputeWeights(t, *node);
}

// The child of node at its entry, as Descend, for a walk along the leaf level of a shared
// tag: the block comes from the run read ahead when held, else a run is read when the
// walk entered the neighbouring block last (storage/index/nodereadahead.h).
TIndexPage& TIndexFile::DescendAhead(TIndexTag& t, TIndexPage& node, bool forward) {
    const std::uint32_t page = node.ChildPage();
    TIndexPage& child = LowerFor(t, node, page);
    child.SetPageFrom(page, AheadBlock(t, page, forward));
    VerifyChild(t, node, child);
    ahead_.NoteEntered(page);
    return child;
}

const char* TIndexFile::AheadBlock(TIndexTag& t, std::uint32_t page, bool forward) {
    if (const char* held = ahead_.Find(t.PathEpoch, changeGeneration_, page)) {
        if (!ahead_.Confirmed()) aheadOnly_ = false;
        ahead_.NoteUsed();
        return held;
    }
    aheadOnly_ = false;
    const std::uint32_t lowest = FirstNodePage();
    if (page < lowest) Corrupt("a node names page " + std::to_string(page));
    const auto step = static_cast<std::uint32_t>(ahead_.BlockPages());
    std::uint32_t blocks = ahead_.Follows(page, forward) ? static_cast<std::uint32_t>(ahead_.NextRunBlocks()) : 1;
    std::uint32_t first = page;
    if (!forward) {
        blocks = std::min(blocks, (page - lowest) / step + 1);
        first = page - (blocks - 1) * step;
    }
    char* run = ahead_.Space(static_cast<std::size_t>(blocks) * static_cast<std::size_t>(blockSize_));
    const std::int64_t got = ReadRecords(first, blocks, run);
    const std::uint64_t need = std::uint64_t{page - first} * 512 + static_cast<std::uint64_t>(blockSize_);
    if (got < 0 || static_cast<std::uint64_t>(got) < need)
        Corrupt("a node names page " + std::to_string(page) + " beyond the end of the file");
    ahead_.Hold(t.PathEpoch, changeGeneration_, first, static_cast<std::size_t>(got));
    return ahead_.Find(t.PathEpoch, changeGeneration_, page);
}

// One entry on along the leaf level (through the parents past a leaf's end); false at
// the end of the tree, standing after the last (before the first) key.
bool TIndexFile::Step(TIndexTag& t, bool forward) {
    for (;;) {
        TIndexPage* leaf = t.Leaf;
        const int e = leaf->EntryNo() + (forward ? 1 : -1);
        if (forward ? e <= leaf->HighIndex() : (e >= 0 && e <= leaf->HighIndex())) {
            leaf->SetEntryNo(e);
            return true;
        }
        TIndexPage* p = leaf->Upper();
        while (p && (forward ? p->EntryNo() >= p->HighIndex() : p->EntryNo() <= 0)) p = p->Upper();
        if (!p) {
            if (VerifiesPath(t)) VerifyRoot(t);
            leaf->SetEntryNo(forward ? leaf->HighIndex() + 1 : -1);
            return false;
        }
        CountWalkStep(t);
        p->SetEntryNo(p->EntryNo() + (forward ? 1 : -1));
        TIndexPage* node = p;
        const bool ahead = TracksChanges(t);
        while (node->IsInnerNode()) {
            node = ahead ? &DescendAhead(t, *node, forward) : &Descend(t, *node);
            node->SetEntryNo(forward ? 0 : node->HighIndex());
        }
        node->SetEntryNo(forward ? -1 : node->HighIndex() + 1);
        t.Leaf = node;
    }
}

void TIndexFile::PlaceFirst(TIndexTag& t) {
    position_ = TPosition::Bof;
    if (rangeActive_) {
        Find(t, rangeLow_.data(), 0, TSearchMode::FirstNotLess, false);
        t.Leaf->SetEntryNo(t.Leaf->EntryNo() - 1);
    } else {
        DescendEdge(t, Root(t), true);
    }
    t.WalkSteps = 0;
}

void TIndexFile::PlaceLast(TIndexTag& t) {
    position_ = TPosition::Eof;
    if (rangeActive_)
        Find(t, rangeHigh_.data(), 0, TSearchMode::AfterLastEqual, false);
    else
        DescendEdge(t, Root(t), false);
    if (VerifiesPath(t)) VerifyRoot(t);
    t.WalkSteps = 0;
}

void TIndexFile::First() {
    if (!Active() || selected_ < 0) return;
    TIndexTag& t = Selected();
    Fresh(t, [&] { PlaceFirst(t); });
}

void TIndexFile::Last() {
    if (!Active() || selected_ < 0) return;
    TIndexTag& t = Selected();
    Fresh(t, [&] { PlaceLast(t); });
}

bool TIndexFile::Next() { return Move(true); }

bool TIndexFile::Prev() { return Move(false); }

bool TIndexFile::Move(bool forward) {
    if (!Active() || selected_ < 0) return false;
    TIndexTag& t = Selected();
    if (!t.Leaf) {
        if (position_ == TPosition::Eof) Last(); else First();
    }
    const std::uint32_t current = OnEntry(t) ? t.Leaf->RecNo() : 0;
    if (current != 0) savedKey_.assign(t.Leaf->Key(), t.Leaf->Key() + t.Geometry.KeyLen);
    const TPosition from = position_;
    const std::int64_t steps = t.WalkSteps;
    // From the path held, or (refind) from the entry found again from the root.
    auto move = [&](bool refind) {
        bool standsOnNext = false;
        if (refind) {
            if (current != 0) {
                const int r = Find(t, savedKey_.data(), current, TSearchMode::RecordNumber, false);
                // Gone meanwhile: the cursor stands on the entry that followed it.
                const bool valid = t.Leaf->EntryNo() >= 0 && t.Leaf->EntryNo() <= t.Leaf->HighIndex();
                standsOnNext = forward && valid && (r != 0 || t.Leaf->RecNo() != current);
            } else if (from == TPosition::Eof) {
                PlaceLast(t);
            } else {
                PlaceFirst(t);
            }
            t.WalkSteps = steps;
        }
        CountWalkStep(t);
        if (!standsOnNext) {
            do {
                if (!Step(t, forward)) {
                    position_ = forward ? TPosition::Eof : TPosition::Bof;
                    return false;
                }
            } while (current != 0 && t.Leaf->RecNo() == current);
        }
        if (!InRange(t, t.Leaf->Key())) {
            position_ = forward ? TPosition::Eof : TPosition::Bof;
            return false;
        }
        position_ = TPosition::On;
        return true;
    };
    if (TracksChanges(t) && t.PathKnown) {
        try {
            aheadOnly_ = true;
            const bool on = move(false);
            // More than the move's own step: it went through a parent to another node.
            const bool entered = t.WalkSteps - steps > 1;
            // The end of the walk is a fact about the whole tree, not the leaf held: it is
            // only reported with the count read now. Nodes entered from a confirmed run
            // are as young as the count.
            if ((on && (!entered || aheadOnly_) && CountRecent(t)) || PathSettled(t)) return on;
        } catch (const TStalePath&) {
        } catch (const EDbfError&) {
            // A node that looks corrupt may be one that a change overlapped: read again.
            if (PathSettled(t)) {
                t.PathKnown = false;
                throw;
            }
        } catch (...) {
            t.PathKnown = false;
            throw;
        }
        position_ = from;
        t.WalkSteps = steps;
    }
    return Fresh(t, [&] { return move(NeedLocks()); });
}

std::int64_t TIndexFile::PhysicalRecNo() {
    if (!Active() || selected_ < 0) return -1;
    TIndexTag& t = Selected();
    return OnEntry(t) ? static_cast<std::int64_t>(t.Leaf->RecNo()) : -1;
}

std::int64_t TIndexFile::PhysicalRecNoAhead(int steps) {
    if (!Active() || selected_ < 0) return -1;
    TIndexTag& t = Selected();
    if (!OnEntry(t)) return -1;
    const int e = t.Leaf->EntryNo() + steps;
    return e >= 0 && e <= t.Leaf->HighIndex() ? static_cast<std::int64_t>(t.Leaf->RecNoOf(e)) : -1;
}

void TIndexFile::GotoRecord(std::int64_t recNo) {
    if (!Active() || selected_ < 0) return;
    TIndexTag& t = Selected();
    if (OnEntry(t) && t.Leaf->RecNo() == static_cast<std::uint32_t>(recNo)) return;
    if (recNo < 1 || recNo > table_.RecordCount()) return;
    record_.resize(static_cast<std::size_t>(table_.RecordLength()));
    if (table_.ReadRecord(recNo, record_.data()) < table_.RecordLength() || !TDbfFile::HoldsRecord(record_.data()))
        return;
    KeyOf(t, record_.data(), t.Key);
    Fresh(t, [&] { Find(t, t.Key.data(), recNo, TSearchMode::RecordNumber, false); });
    position_ = t.Leaf->EntryNo() >= 0 && t.Leaf->EntryNo() <= t.Leaf->HighIndex() ? TPosition::On : TPosition::Eof;
}

std::int64_t TIndexFile::SequentialRecNo() {
    if (!Active() || selected_ < 0) return 0;
    TIndexTag& t = Selected();
    if (position_ == TPosition::Bof || !t.Leaf) return 0;
    if (position_ == TPosition::Eof) return 2147483647;
    std::int64_t n = 1;
    for (TIndexPage* p = t.Leaf; p; p = p->Upper()) n += static_cast<std::int64_t>(p->EntryNo()) * p->Weight();
    return n;
}

void TIndexFile::SetSequentialRecNo(std::int64_t n) {
    if (!Active() || selected_ < 0) return;
    TIndexTag& t = Selected();
    Fresh(t, [&] { PlaceSequential(t, n); });
}

void TIndexFile::PlaceSequential(TIndexTag& t, std::int64_t n) {
    PlaceFirst(t);
    if (n <= 0) return;
    std::int64_t rest = n - 1;
    TIndexPage* node = t.Root.get();
    for (;;) {
        const std::int64_t w = std::max<std::int64_t>(node->Weight(), 1);
        std::int64_t e = rest / w;
        rest -= e * w;
        if (node->IsInnerNode()) {
            node->SetEntryNo(static_cast<int>(std::min<std::int64_t>(e, node->HighIndex())));
            node = &Descend(t, *node);
            continue;
        }
        t.Leaf = node;
        if (e > node->HighIndex()) {
            node->SetEntryNo(node->HighIndex() + 1);
            position_ = TPosition::Eof;
        } else {
            node->SetEntryNo(static_cast<int>(e));
            position_ = TPosition::On;
        }
        return;
    }
}

std::int64_t TIndexFile::SequentialRecordCount() {
    if (!Active() || selected_ < 0) return 0;
    TIndexTag& t = Selected();
    if (!t.Leaf) First();
    TIndexPage& root = *t.Root;
    return (static_cast<std::int64_t>(root.HighIndex()) + 1) * root.Weight();
}

bool TIndexFile::SearchKey(const char* key, TSearchKeyType kind) {
    if (!Active() || selected_ < 0) return false;
    TIndexTag& t = Selected();
    const TSearchMode mode = kind == TSearchKeyType::stGreater ? TSearchMode::AfterLastEqual : TSearchMode::FirstNotLess;
    const int r = Fresh(t, [&] { return Find(t, key, 0, mode, false); });
    bool valid = t.Leaf->EntryNo() >= 0 && t.Leaf->EntryNo() <= t.Leaf->HighIndex();
    if (valid && !InRange(t, t.Leaf->Key())) valid = false;
    position_ = valid ? TPosition::On : TPosition::Eof;
    return kind == TSearchKeyType::stEqual ? valid && r == 0 : valid;
}

void TIndexFile::SetRange(const char* lowKey, const char* highKey) {
    if (!Active() || selected_ < 0) return;
    const std::size_t n = static_cast<std::size_t>(Selected().Geometry.KeyLen);
    rangeLow_.assign(lowKey, lowKey + n);
    rangeHigh_.assign(highKey, highKey + n);
    rangeActive_ = true;
    First();
}

void TIndexFile::CancelRange() {
    rangeActive_ = false;
    First();
}

}  // namespace lodgera::storage

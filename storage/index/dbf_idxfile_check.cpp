// TIndexFile::Check: every tag's tree read page by page and compared with the table.
//
// Per tag: each node's key count fits the block; all leaves lie at one depth; no page is
// reached twice (or beyond the file); keys ascend within and across nodes (strictly in
// unique and distinct tags); an inner entry's key is the greatest key of its child's
// subtree; the walk of the engine meets the same entries as the page-by-page reading;
// and against the records: a normal tag holds every record once with its key, a
// distinct tag every live record, a unique tag one entry per key, each for a record with
// that key; no entry names a record that does not exist. A slot that holds no record
// (reserved by an add) may have entries with the keys of the image it holds.
#include <algorithm>
#include <cstring>
#include <set>

#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "storage/index/indextag.h"

namespace lodgera::storage {

namespace {

struct TEntry {
    std::uint32_t RecNo;
    std::size_t Key;  // offset into the key store
};

class TTagChecker {
public:
    TTagChecker(TIndexFile& file, TIndexTag& tag, std::vector<std::string>& problems, std::size_t max)
        : file_(file), t_(tag), problems_(problems), max_(max), keyLen_(static_cast<std::size_t>(tag.Geometry.KeyLen)) {}

    bool Full() const { return problems_.size() >= max_; }

    void Problem(const std::string& text) {
        if (!Full()) problems_.push_back("tag " + t_.Name + ": " + text);
    }

    // Reads the subtree of page at depth; answers whether it holds a key, with its
    // greatest key in greatest.
    bool Visit(std::uint32_t page, int depth, std::vector<char>& greatest) {
        if (Full()) return false;
        if (depth > 64) {
            Problem("the tree is deeper than 64 levels");
            return false;
        }
        if (!seen_.insert(page).second) {
            Problem("page " + std::to_string(page) + " is reached twice");
            return false;
        }
        while (static_cast<int>(nodes_.size()) <= depth) nodes_.push_back(t_.Root->NewPage());
        TIndexPage& node = *nodes_[static_cast<std::size_t>(depth)];
        try {
            node.Forget();
            node.SetPage(page, true);
        } catch (const EDbfError& e) {
            Problem(e.what());
            return false;
        }
        const int n = node.NumEntries();
        if (!node.IsInnerNode()) {
            if (leafDepth_ < 0) leafDepth_ = depth;
            if (depth != leafDepth_) Problem("leaf " + std::to_string(page) + " lies at another depth");
            if (n < t_.Geometry.NumKeys && node.RecNoOf(n) != 0 && !file_.IsSingleIndex())
                Problem("leaf " + std::to_string(page) + " lacks the zero header after its last key");
            for (int i = 0; i < n; ++i) {
                entries_.push_back({node.RecNoOf(i), keys_.size()});
                keys_.insert(keys_.end(), node.KeyOf(i), node.KeyOf(i) + keyLen_);
            }
            if (n == 0) return false;
            greatest.assign(node.KeyOf(n - 1), node.KeyOf(n - 1) + keyLen_);
            return true;
        }
        // Copy the entries first: the node object is reused below.
        std::vector<std::uint32_t> children;
        std::vector<char> keys;
        for (int i = 0; i <= n; ++i) {
            children.push_back(node.ChildPageOf(i));
            keys.insert(keys.end(), node.KeyOf(i), node.KeyOf(i) + keyLen_);
        }
        bool any = false;
        std::vector<char> child;
        for (int i = 0; i <= n && !Full(); ++i) {
            if (!Visit(children[static_cast<std::size_t>(i)], depth + 1, child)) continue;
            // The last entry's key is not counted (searches never compare with it), and a
            // change of the greatest key on the tree's right edge reaches the leaf and the
            // nodes above it in separate writes: it is not held to the child's.
            const char* stored = keys.data() + static_cast<std::size_t>(i) * keyLen_;
            if (i < n && t_.Compare(stored, child.data()) != 0)
                Problem("inner node " + std::to_string(page) + " entry " + std::to_string(i) +
                        " does not hold the greatest key of its child");
            greatest = child;
            any = true;
        }
        return any;
    }

    void CheckOrder() {
        const bool strict = t_.Unique() || t_.Distinct();
        for (std::size_t i = 1; i < entries_.size() && !Full(); ++i) {
            const int c = t_.Compare(Key(i - 1), Key(i));
            if (c > 0 || (strict && c == 0))
                Problem("keys out of order at entry " + std::to_string(i) + " (record " +
                        std::to_string(entries_[i].RecNo) + ")");
        }
    }

    void CheckWalk() {
        std::size_t i = 0;
        file_.First();
        while (!Full() && file_.Next()) {
            if (i >= entries_.size() || file_.PhysicalRecNo() != entries_[i].RecNo) {
                Problem("the walk meets record " + std::to_string(file_.PhysicalRecNo()) + " at position " +
                        std::to_string(i + 1));
                return;
            }
            ++i;
        }
        if (i != entries_.size()) Problem("the walk ends after " + std::to_string(i) + " of " +
                                          std::to_string(entries_.size()) + " entries");
    }

    void CheckRecords(TDbfFile& table) {
        const std::int64_t count = table.RecordCount();
        std::vector<int> seen(static_cast<std::size_t>(count) + 1, 0);
        std::vector<std::size_t> entryOf(static_cast<std::size_t>(count) + 1, 0);
        for (std::size_t i = 0; i < entries_.size() && !Full(); ++i) {
            const std::uint32_t r = entries_[i].RecNo;
            if (r < 1 || r > count) {
                Problem("an entry names record " + std::to_string(r) + ", which does not exist");
                continue;
            }
            if (seen[r]++ == 1) Problem("record " + std::to_string(r) + " has more than one entry");
            entryOf[r] = i;
        }
        std::vector<char> record(static_cast<std::size_t>(table.RecordLength()));
        std::vector<char> key(keyLen_);
        for (std::int64_t r = 1; r <= count && !Full(); ++r) {
            if (table.ReadRecord(r, record.data()) < table.RecordLength()) break;
            const std::size_t ri = static_cast<std::size_t>(r);
            const char* computed = file_.ExtractKeyFromBuffer(record.data());
            if (keyLen_ > 0) std::memcpy(key.data(), computed, keyLen_);
            if (!TDbfFile::HoldsRecord(record.data())) {
                // A slot reserved by an add that has not finished (or never will) holds the
                // image whose keys the add puts in before it writes the record: an entry
                // with that key is the add's own, one with another key is not.
                if (seen[ri] > 0 && t_.Compare(Key(entryOf[ri]), key.data()) != 0)
                    Problem("an entry names record " + std::to_string(r) + ", whose slot holds no record");
                continue;
            }
            const bool deleted = record[0] == '*';
            if (seen[ri] > 0 && t_.Compare(Key(entryOf[ri]), key.data()) != 0) {
                Problem("record " + std::to_string(r) + " is filed under another key");
                continue;
            }
            if (t_.Unique()) {
                if (seen[ri] == 0 && !HasKey(key.data()))
                    Problem("the key of record " + std::to_string(r) + " is missing");
            } else if (t_.Distinct() && deleted) {
                if (seen[ri] != 0) Problem("deleted record " + std::to_string(r) + " has an entry");
            } else if (seen[ri] == 0) {
                Problem("record " + std::to_string(r) + " has no entry");
            }
        }
    }

private:
    const char* Key(std::size_t i) const { return keys_.data() + entries_[i].Key; }

    bool HasKey(const char* key) const {
        std::size_t lo = 0;
        std::size_t hi = entries_.size();
        while (lo < hi) {
            const std::size_t m = lo + (hi - lo) / 2;
            if (t_.Compare(Key(m), key) < 0) lo = m + 1; else hi = m;
        }
        return lo < entries_.size() && t_.Compare(Key(lo), key) == 0;
    }

    TIndexFile& file_;
    TIndexTag& t_;
    std::vector<std::string>& problems_;
    std::size_t max_;
    std::size_t keyLen_;
    std::vector<std::unique_ptr<TIndexPage>> nodes_;
    std::set<std::uint32_t> seen_;
    int leafDepth_ = -1;
    std::vector<TEntry> entries_;
    std::vector<char> keys_;
};

}  // namespace

std::vector<std::string> TIndexFile::Check(std::size_t maxProblems) {
    std::vector<std::string> problems;
    if (!Active()) return problems;
    Flush();
    const int selected = selected_;
    for (std::size_t i = 0; i < tags_.size() && problems.size() < maxProblems; ++i) {
        TIndexTag& t = *tags_[i];
        TTagChecker checker(*this, t, problems, maxProblems);
        try {
            ReadTagHeader(t);
            std::vector<char> greatest;
            checker.Visit(t.View().RootPage(), 0, greatest);
            checker.CheckOrder();
            selected_ = static_cast<int>(i);
            t.Leaf = nullptr;
            checker.CheckWalk();
            checker.CheckRecords(table_);
        } catch (const EDbfError& e) {
            checker.Problem(e.what());
        }
    }
    selected_ = selected;
    position_ = TPosition::Bof;
    return problems;
}

}  // namespace lodgera::storage

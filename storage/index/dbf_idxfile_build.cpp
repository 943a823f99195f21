// TIndexFile: rebuilding tags from the table, bottom-up. One pass reads the records in
// large blocks and hands each tag's keys to its sorter; each tag is then checked (a
// distinct tag refuses a duplicate before anything of it is written) and its tree written
// level by level from the sorted keys (storage/index/tagbuilder.h). Exclusive use of the table
// is required, so no other user reads the tree while it is built.
//
// Order of the writes of one tag: the nodes below the root (beyond the file's next free
// page), then the file's next free page, then the root block, then the tag header. Until
// the next free page names them, the new nodes are beyond the end that the file admits;
// until the root is written, the tag holds its old (empty) root.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "storage/index/directkey.h"
#include "storage/index/indextag.h"
#include "storage/file/lebytes.h"
#include "storage/index/mdxtag.h"
#include "storage/index/tagbuilder.h"

namespace lodgera::storage {

struct TIndexFile::TTagKeys {
    TIndexTag* Tag = nullptr;
    std::unique_ptr<TKeySorter> Keys;
    std::optional<TDirectKey> Direct;  // keys formed from the record's bytes
    std::int64_t Count = 0;  // the entries the tree gets (a unique tag keeps one per key)
    std::string Violation;   // a distinct tag's first duplicate
};

namespace {

constexpr std::int64_t ReadBlockBytes = std::int64_t{1} << 20;

}  // namespace

// One pass over the table: every slot holding a record gives its key to every tag of
// [begin, end), except deleted records in distinct tags. Then each tag's keys are counted
// in order, and a distinct tag's first duplicate is kept as its violation.
std::vector<TIndexFile::TTagKeys> TIndexFile::SortTagKeys(std::size_t begin, std::size_t end) {
    end = std::min(end, tags_.size());
    std::vector<TTagKeys> keys;
    if (begin >= end) return keys;
    const std::int64_t recordLength = std::max<std::int64_t>(table_.RecordLength(), 1);
    const std::int64_t count = table_.RecordCount();
    const std::size_t budget = sortBudget_ / (end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        TTagKeys k;
        k.Tag = tags_[i].get();
        k.Keys = std::make_unique<TKeySorter>(k.Tag->Compare, collation_, budget, count);
        if (!IsSingleIndex() && k.Tag->KeyType == 'C')
            k.Direct = TDirectKey::Plan(table_, k.Tag->View().Expression(), k.Tag->Geometry.KeyLen);
        keys.push_back(std::move(k));
    }
    // A plan is trusted once it forms the keys of the first records as the expression does.
    std::int64_t verify = std::min<std::int64_t>(count, 256);
    const std::int64_t chunk = std::max<std::int64_t>(1, ReadBlockBytes / recordLength);
    std::vector<char> buffer(static_cast<std::size_t>(chunk * recordLength));
    for (std::int64_t first = 1; first <= count; first += chunk) {
        const std::int64_t want = std::min(chunk, count - first + 1);
        const std::int64_t got = table_.ReadRecords(first, want, buffer.data()) / recordLength;
        for (std::int64_t r = 0; r < got; ++r) {
            const char* record = buffer.data() + r * recordLength;
            if (!TDbfFile::HoldsRecord(record)) continue;  // a slot without a record has no keys
            for (TTagKeys& k : keys) {
                TIndexTag& t = *k.Tag;
                if (t.Geometry.KeyLen <= 0) continue;
                if (t.Distinct() && record[0] == '*') continue;
                if (!k.Direct || !k.Direct->Form(record, t.Key.data())) {
                    KeyOf(t, record, t.Key);
                } else if (verify > 0) {
                    t.OtherKey = t.Key;
                    KeyOf(t, record, t.Key);
                    if (t.OtherKey != t.Key) k.Direct.reset();
                }
                k.Keys->Add(t.Key.data(), static_cast<std::uint32_t>(first + r));
            }
            if (verify > 0) --verify;
        }
        if (got < want) break;
    }
    for (TTagKeys& k : keys) {
        TIndexTag& t = *k.Tag;
        k.Keys->Finish();
        if (!t.Unique() && !t.Distinct()) {
            k.Count = k.Keys->Count();
            continue;
        }
        // Equal keys come together, the first record first.
        std::vector<char> previous(static_cast<std::size_t>(t.Geometry.KeyLen));
        std::uint32_t previousRecNo = 0;
        std::uint32_t recNo = 0;
        k.Keys->Rewind();
        while (const char* key = k.Keys->Next(recNo)) {
            if (k.Count > 0 && t.Compare(previous.data(), key) == 0) {
                if (t.Distinct()) {
                    k.Violation = KeyViolation(t, previousRecNo, key);
                    break;
                }
                continue;
            }
            std::memcpy(previous.data(), key, previous.size());
            previousRecNo = recNo;
            ++k.Count;
        }
    }
    return keys;
}

// Deletes the tags that refused a key; answers the first violation (empty: none). A tag
// whose blocks are the last of the file and hold no keys (one just created) gives them
// back, so that a refused new tag leaves the file as it was.
std::string TIndexFile::DropRefusedTags(std::vector<TTagKeys>& keys) {
    std::string message;
    for (std::size_t i = 0; i < keys.size();) {
        if (keys[i].Violation.empty()) {
            ++i;
            continue;
        }
        if (message.empty()) message = keys[i].Violation;
        TIndexTag& t = *keys[i].Tag;
        const std::string name = t.Name;
        const std::uint32_t headerPage = t.HeaderPage;
        bool giveBack = false;
        if (!IsSingleIndex() && FindTag(name) == TagCount() - 1) {
            const std::uint32_t root = t.View().RootPage();
            const std::uint32_t next = GetLE32(Header() + 32);
            ForgetPath(t);
            t.Root->SetPage(root, true);
            giveBack = root == headerPage + 2 && next == headerPage + 4 && !t.Root->IsInnerNode() &&
                       t.Root->NumEntries() == 0;
            ForgetPath(t);
        }
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
        DeleteIndex(name);
        if (giveBack) {
            PutLE32(Header() + 32, headerPage);
            WriteHeader();
            FlushHeader();
            TruncateRaw(static_cast<std::uint64_t>(headerPage) * 512);
        }
    }
    return message;
}

void TIndexFile::ForgetPath(TIndexTag& t) {
    for (TIndexPage* p = t.Root.get(); p; p = p->Lower()) p->Forget();
    t.Leaf = nullptr;
}

// Writes the tag's tree from its sorted keys into its root block and new blocks after the
// file's last one.
void TIndexFile::BuildTag(TTagKeys& keys) {
    TIndexTag& t = *keys.Tag;
    const std::uint32_t root = t.View().RootPage();
    const std::int64_t below = TTreeBuilder::BlocksBelowRoot(t.Geometry, keys.Count);
    const std::uint32_t first = IsSingleIndex() ? t.View().PageCounter() : GetLE32(Header() + 32);
    const std::int64_t last = static_cast<std::int64_t>(first) + below * pagesPerBlock_;
    if (last > 0x7FFFFFFF) throw EDbfError("Index file \"" + FileName() + "\" would grow beyond its page numbers.");
    std::vector<char> rootBlock;
    TTreeBuilder builder(*t.Root, keys.Count, root, first, pagesPerBlock_, [&](std::uint32_t page, const char* block) {
        if (page == root)
            rootBlock.assign(block, block + blockSize_);
        else
            WriteBlock(page, block);
    });
    std::vector<char> previous(static_cast<std::size_t>(t.Geometry.KeyLen));
    bool any = false;
    std::uint32_t recNo = 0;
    keys.Keys->Rewind();
    while (const char* key = keys.Keys->Next(recNo)) {
        if (t.Unique()) {  // the first record of a key keeps it
            if (any && t.Compare(previous.data(), key) == 0) continue;
            std::memcpy(previous.data(), key, previous.size());
            any = true;
        }
        builder.Add(key, recNo);
    }
    builder.Finish();
    const auto failed = [this] {
        if (!WriteError()) return;
        ResetWriteError();  // reported here
        throw EDbfWriteError(msg::IndexWriteError);
    };
    failed();
    if (IsSingleIndex()) {
        t.View().SetPageCounter(static_cast<std::uint32_t>(last));
    } else {
        PutLE32(Header() + 32, static_cast<std::uint32_t>(last));
        WriteHeader();
        FlushHeader();
        t.View().SetPageCounter(t.View().PageCounter() + static_cast<std::uint32_t>(2 * below));
    }
    WriteBlock(root, rootBlock.data());
    WriteBlock(t.HeaderPage, t.Header.data());
    t.HeaderModified = false;
    failed();
    ForgetPath(t);
    t.Root->SetPage(root, true);
    position_ = TPosition::Bof;
}

void TIndexFile::PackIndex(const std::string& tagName) {
    table_.CheckExclusiveAccess();
    if (forcedReadOnly_ || Mode() == TPagedFileMode::pfReadOnly) return;  // the tags may not be changed
    Flush();  // changes of the old trees reach their blocks before the blocks are left
    MarkForRebuild();  // a stop half-way through leaves trees of neither state
    if (!tagName.empty()) {
        const int i = FindTag(tagName);
        if (i < 0) return;
        std::vector<TTagKeys> keys = SortTagKeys(static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1);
        const std::string refused = DropRefusedTags(keys);
        if (!keys.empty()) {
            TIndexTag& t = *keys.front().Tag;
            // A tag without keys (one just created) keeps its root block; otherwise the old
            // tree is left and a new root taken.
            ForgetPath(t);
            t.Root->SetPage(t.View().RootPage(), true);
            const bool empty = !t.Root->IsInnerNode() && t.Root->NumEntries() == 0;
            if (!empty || IsSingleIndex()) EmptyTag(t);
            BuildTag(keys.front());
        }
        if (!refused.empty()) throw EDbfError(refused);
        return;
    }
    // The whole file anew: a new header, each tag a new header block and an empty root,
    // the file cut to its new length; refused tags are left out before.
    std::vector<TTagKeys> keys = SortTagKeys(0, tags_.size());
    const std::string refused = DropRefusedTags(keys);
    if (IsSingleIndex()) {
        if (tags_.empty()) return;
        EmptyTag(*tags_.front());
        WriteBlock(0, tags_.front()->Header.data());
        tags_.front()->HeaderModified = false;
        TruncateRaw(static_cast<std::uint64_t>(tags_.front()->View().PageCounter()) * 512);
    } else {
        char* h = Header();
        const platform::TDateParts today = platform::DecodeDate(clock_ ? clock_->Now() : platform::TSystemClock().Now());
        h[1] = h[44] = static_cast<char>(today.Year - 1900);
        h[2] = h[45] = static_cast<char>(today.Month);
        h[3] = h[46] = static_cast<char>(today.Day);
        PutLE32(h + 32, 4);
        for (std::size_t i = 0; i < tags_.size(); ++i) {
            TIndexTag& t = *tags_[i];
            ForgetPath(t);
            t.HeaderPage = AllocBlock(nullptr);
            TagEntry(static_cast<int>(i))->SetHeaderPage(t.HeaderPage);
            EmptyTag(t);
            WriteTagHeader(t);
        }
        PutLE16(Header() + 28, static_cast<std::uint32_t>(tags_.size()));
        WriteHeader();
        Flush();
        TruncateRaw(static_cast<std::uint64_t>(GetLE32(Header() + 32)) * 512);
    }
    for (TTagKeys& k : keys) BuildTag(k);
    if (!refused.empty()) throw EDbfError(refused);
}

}  // namespace lodgera::storage

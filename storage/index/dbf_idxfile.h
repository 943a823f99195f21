// TIndexFile: an index file of a table: a production index (".mdx", up to 47 tags, each a
// B-tree of keys computed from the records by the tag's expression) or a single-index
// file (any other extension, one tag). The byte layouts are beside their classes:
// file header below, tag-table entries in storage/index/mdxtag.h, tag headers in
// storage/index/tagheader.h, nodes in storage/index/indexpage.h, key order in storage/index/keycompare.h.
//
// How to use it:
//   Open or create:   TIndexFile x(table); x.SetFileName("T.MDX"); x.Open();
//                     (the table's open mode; a missing file is created when SetAutoCreate)
//                     x.ForceClosed(): a locale error left the file unused.
//   A new tag:        x.CreateIndex("DTOS(D_OD)+IZBA", "D_OD", {ixExpression}); x.PackIndex("D_OD");
//   Keep in step:     Insert / Update / Delete / RecordDeleted (the table file calls them)
//   Ordered access:   x.SelectIndex("D_OD"); x.First(); while (x.Next()) x.PhysicalRecNo() ...
//                     SearchKey, GotoRecord, SequentialRecNo, SequentialRecordCount, ranges
//
// Shared files: the selected tag's header and root are read again before every search and
// positioning; a walk steps along its path while the tag's change count (in the tag
// header) stays the same (storage/index/dbf_idxfile_walk.cpp). A change of a tag runs under the
// tag's change lock (one byte at TagChangeLockBase + the tag header's page, waiting), so
// that the changes of several users never cross, and each node block is locked while it
// is changed; its end increases the change count. Blocks are allocated under the lock
// of page 0 (the file header) and written (zero) at once, so that every page a node
// names lies inside the file. New blocks reach the disk before the node that names them.
//
// File header of a production index (2048 bytes, little-endian):
//   OFFSET SIZE MEANING
//    0      1   version: 2 level 4, 3 level 7
//    1      3   creation date: year - 1900, month, day
//    4     16   file name without folder and extension, zero-filled (15 characters)
//   20      2   block size in pages (2)          22  2  block size in bytes (1024)
//   24      1   production flag (1)              25  1  tag-table entries (48)
//   26      1   tag-table entry size (32; level 7: 48)
//   28      2   tags in use                      31  1  language byte of the table
//   32      4   pages in the file: the next block is allocated at this page
//   44      3   update date                      529 1  flag (1)
//  512 + size   tag table: entry i at 512 + size * (i + 1)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/table/dbf_indexdefs.h"
#include "storage/file/dbf_pgfile.h"
#include "storage/table/indexfile.h"
#include "storage/index/keycompare.h"
#include "storage/index/nodereadahead.h"

namespace lodgera::platform {
class IClock;
}

namespace lodgera::storage {

class TDbfFile;
class TIndexPage;
class TMdxTag;
struct TIndexTag;

inline constexpr int MaxKeyLength = 100;

enum class TIndexLevel { Single, Level4, Level7 };

class TIndexFile final : public TPagedFile, public IIndexFile {
public:
    // REQUIRES: table is open and outlives the index file.
    explicit TIndexFile(TDbfFile& table);
    ~TIndexFile() override;

    // --- Opening: the table's mode unless set otherwise. Reads the header and every tag,
    // or writes a new header (no tags). A locale error asks OnLocaleError.
    void Open() override;
    void Close() override;  // flushes
    void ReopenReadOnly() override;
    const std::string& FileName() const override { return TPagedFile::FileName(); }
    bool Active() const override { return TPagedFile::Active(); }
    TPagedFileMode Mode() const override { return TPagedFile::Mode(); }
    TLocaleErrorEvent OnLocaleError;
    bool ForceClosed() const { return forceClosed_; }
    bool Created() const override { return created_; }  // the last Open made a new file
    bool ForcedReadOnly() const { return forcedReadOnly_; }
    TIndexLevel IndexLevel() const { return level_; }
    bool IsSingleIndex() const override { return level_ == TIndexLevel::Single; }
    std::uint8_t LanguageByte() const;  // of the file header (0 for a single-index file)
    void SetClock(const platform::IClock* clock) { clock_ = clock; }  // dates; null: the system's

    // --- Tags.
    int TagCount() const override { return static_cast<int>(tags_.size()); }
    const std::string& TagName(int i) const override;
    std::string TagExpression(int i) const override;
    TIndexOptions TagOptions(int i) const override;
    char TagKeyType(int i) const override;
    int TagKeyLength(int i) const override;
    int FindTag(std::string_view name) const override;  // letter case ignored; -1 when none
    // Adds an empty tag (exclusive use of the table required; PackIndex fills it).
    void CreateIndex(const std::string& expression, const std::string& tagName, TIndexOptions options) override;
    void DeleteIndex(const std::string& tagName) override;
    // A name no tag has leaves the selection as it was; answers whether it was found.
    bool SelectIndex(std::string_view name) override;
    int SelectedTag() const { return selected_; }
    // Of the selected tag; empty when none. Asked at every move of an index cursor, so no copy.
    const std::string& IndexName() const override;

    // --- Keeping the tags in step with the table (IIndexFile). Key violations raise
    // EDbfError with the message; write errors set the write-error flag.
    void Insert(std::int64_t recNo, const char* record) override;
    void Delete(std::int64_t recNo, const char* record) override;
    void Update(std::int64_t recNo, const char* prev, const char* record) override;
    void RecordDeleted(std::int64_t recNo, const char* record) override;
    bool WriteError() const override { return TPagedFile::WriteError(); }
    void ResetWriteError() override { TPagedFile::ResetWriteError(); }
    void TryExclusive() override;
    void EndExclusive() override;
    // Rebuilds the tag (empty name: re-initialises the whole file and rebuilds every tag)
    // from the records of the table, bottom-up from the sorted keys. A distinct tag that
    // meets a duplicate key is deleted and the key violation raised (after the other tags
    // are built). Exclusive use of the table required.
    void PackIndex(const std::string& tagName) override;
    // Rebuilds every tag when the file carries the mark of changes that did not reach the
    // disk (storage/file/rebuildmark.h), and removes the mark. Exclusive use of the table required.
    void RebuildAfterStop() override;
    // The memory for sorting keys in a rebuild (bytes, shared by the tags rebuilt at once);
    // more keys are sorted in runs on temporary files and merged.
    void SetSortBudget(std::size_t bytes) { sortBudget_ = bytes; }
    // Verifies every tag against the table: node geometry, key order, the greatest keys of
    // the inner nodes, and that each record has its entry (exactly once, with its key) and
    // no entry names a record that does not exist. Answers what is wrong (empty: nothing).
    std::vector<std::string> Check(std::size_t maxProblems = 20) override;
    // The key of a record for the selected tag (its KeyLen bytes).
    const char* ExtractKeyFromBuffer(const char* record) override;

    // --- Ordered access through the selected tag.
    void First() override;  // before the first key
    void Last() override;   // after the last key
    bool Next() override;
    bool Prev() override;
    std::int64_t PhysicalRecNo() override;  // -1 outside the keys
    // The record of the entry `steps` on from the current one within the leaf held; -1
    // when that is outside it (a hint: nothing is read).
    std::int64_t PhysicalRecNoAhead(int steps) override;
    void GotoRecord(std::int64_t recNo) override;
    std::int64_t SequentialRecNo() override;
    void SetSequentialRecNo(std::int64_t n) override;
    std::int64_t SequentialRecordCount() override;
    // Positions on the first matching key (or after the last one); true when found.
    bool SearchKey(const char* key, TSearchKeyType kind) override;
    void SetRange(const char* lowKey, const char* highKey);  // KeyLen bytes each
    void CancelRange();
    void Flush();

    // --- For the node objects.
    void ReadBlock(std::uint32_t page, char* buffer);  // raises for a page outside the file
    void WriteBlock(std::uint32_t page, const char* buffer);
    void LockBlock(std::uint32_t page);
    void UnlockBlock(std::uint32_t page);
    [[noreturn]] void Corrupt(const std::string& what) const;

private:
    enum class TPosition { Bof, On, Eof };
    enum class TSearchMode { FirstNotLess, AfterLastEqual, RecordNumber };

    // Opening and the header (dbf_idxfile.cpp).
    void InitGeometry();
    void WriteNewFileHeader();
    void ChooseCollation();
    void ReadTags();
    std::unique_ptr<TIndexTag> LoadTag(std::uint32_t headerPage, const std::string& name);
    void SetTagGeometry(TIndexTag& t);
    std::uint32_t AllocBlock(TIndexTag* t);
    void EmptyTag(TIndexTag& t);
    void ReadTagHeader(TIndexTag& t);
    void WriteTagHeader(TIndexTag& t);
    int TagEntrySize() const;
    std::uint32_t FirstNodePage() const;
    int TagCapacity() const;
    char* TagEntryAddress(int i);
    std::unique_ptr<TMdxTag> TagEntry(int i);

    // The tree (dbf_idxfile_tree.cpp).
    TIndexPage& Root(TIndexTag& t);
    TIndexPage& Descend(TIndexTag& t, TIndexPage& node);
    TIndexPage& LowerFor(TIndexTag& t, TIndexPage& node, std::uint32_t page);
    void ComputeWeights(TIndexTag& t, TIndexPage& leaf);
    int BinarySearch(TIndexTag& t, TIndexPage& node, const char* key, TSearchMode mode);
    int Find(TIndexTag& t, const char* key, std::int64_t recNo, TSearchMode mode, bool forInsert);
    TIndexPage& Split(TIndexTag& t, TIndexPage& node);
    void AddRootLevel(TIndexTag& t);
    bool InsertKey(TIndexTag& t, std::int64_t recNo, const char* key, bool deleted);
    void DeleteKey(TIndexTag& t, std::int64_t recNo, const char* key);
    bool UpdateKey(TIndexTag& t, std::int64_t recNo, const char* prev, const char* record);
    void RemoveEntry(TIndexTag& t, TIndexPage& leaf);
    bool TakesPart(const TIndexTag& t) const;
    void BeginChange(TIndexTag& t);
    void EndChange(TIndexTag& t);
    void FlushPath(TIndexTag& t);
    void CountChange(TIndexTag& t);
    void ReadHeaderForChange(TIndexTag& t);
    static std::uint64_t ChangeCountOffset(const TIndexTag& t);
    void KeyOf(TIndexTag& t, const char* record, std::vector<char>& key);
    std::string KeyViolation(TIndexTag& t, std::int64_t recNo, const char* key) const;
    void UpdateRange(std::size_t& begin, std::size_t& end) const;
    void MarkForRebuild();
    class TChange;

    // Rebuilding bottom-up (dbf_idxfile_build.cpp, with storage/index/tagbuilder.h).
    struct TTagKeys;
    std::vector<TTagKeys> SortTagKeys(std::size_t begin, std::size_t end);
    std::string DropRefusedTags(std::vector<TTagKeys>& keys);
    void BuildTag(TTagKeys& keys);
    void ForgetPath(TIndexTag& t);

    // Walking (dbf_idxfile_walk.cpp).
    TIndexTag& Selected();
    // Thrown when a reader of a shared file meets a node that another user changed after
    // the reader read the node above it; the reader starts again from the tag's root.
    struct TStalePath {};
    bool VerifiesPath(const TIndexTag& t) const;
    void VerifyChild(TIndexTag& t, TIndexPage& parent, TIndexPage& child);
    void VerifyRoot(TIndexTag& t);
    template <typename F>
    auto Fresh(TIndexTag& t, F body) -> decltype(body());
    void PlaceFirst(TIndexTag& t);
    void PlaceLast(TIndexTag& t);
    void PlaceSequential(TIndexTag& t, std::int64_t n);
    void DescendEdge(TIndexTag& t, TIndexPage& from, bool first);
    TIndexPage& DescendAhead(TIndexTag& t, TIndexPage& node, bool forward);
    const char* AheadBlock(TIndexTag& t, std::uint32_t page, bool forward);
    bool Step(TIndexTag& t, bool forward);
    bool Move(bool forward);
    bool InRange(TIndexTag& t, const char* key);
    bool OnEntry(TIndexTag& t) const;
    void CountWalkStep(TIndexTag& t);
    bool TracksChanges(const TIndexTag& t) const;
    bool TagUnchanged(TIndexTag& t);
    bool PathSettled(TIndexTag& t);
    template <typename F>
    auto Settled(TIndexTag& t, F body) -> decltype(body());
    bool CountRecent(TIndexTag& t) const;
    void NoteCountRead(TIndexTag& t);
    std::int64_t MonotonicNow() const;
    class TPathRead;

    TDbfFile& table_;
    const platform::IClock* clock_ = nullptr;
    TIndexLevel level_ = TIndexLevel::Level4;
    int blockSize_ = 1024;
    int pagesPerBlock_ = 2;
    std::vector<std::unique_ptr<TIndexTag>> tags_;
    int selected_ = -1;
    bool updateAllTags_ = false;
    const TCollationTable* collation_ = nullptr;
    bool forceClosed_ = false;
    bool forcedReadOnly_ = false;
    bool created_ = false;
    bool markedForRebuild_ = false;  // this user's mark (storage/file/rebuildmark.h) is on the disk
    bool rebuilding_ = false;        // a marked file is being rebuilt: its mark stays
    int changeDepth_ = 0;
    TPosition position_ = TPosition::Bof;
    bool rangeActive_ = false;
    std::vector<char> rangeLow_;
    std::vector<char> rangeHigh_;
    std::vector<char> savedKey_;
    std::string violation_;  // the last key violation not yet reported
    std::vector<char> record_;
    std::int64_t walkBudget_ = 0;
    std::vector<char> zeroBlock_;  // a new block's contents
    bool trustPath_ = false;  // a mismatch of parent and child is the file's own, not a change
    std::size_t sortBudget_ = std::size_t{64} << 20;
    TNodeReadAhead ahead_;     // leaves read ahead by walks of a shared tag
    bool aheadOnly_ = false;   // a move entered only nodes of a confirmed run
    std::uint64_t pathEpoch_ = 0;  // path readings from the top, in shared use
    static std::uint64_t changeGeneration_;  // changes of tags by this process, in shared use
};

}  // namespace lodgera::storage

// IIndexFile: an open index file of a table, as its users see it. The index engine
// (storage/index/) implements it; the table file keeps its open index files in a list and
// calls them, in list order, from its record write protocols. The table file (opening
// indexes, packing), the dataset's index cursors and the tools reach an index file only
// through this interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file/dbf_pgfile.h"
#include "storage/table/dbf_indexdefs.h"

namespace lodgera::storage {

class TDbfFile;

// Locale problems of an index file at open, and the answers of the table's handler
// (without one: the file is not opened).
enum class TLocaleError { leUnknown, leTableIndexMismatch, leNotAvailable };
enum class TLocaleSolution { lsNotOpen, lsNoEdit, lsBinary };
using TLocaleErrorEvent = std::function<void(TLocaleError, TLocaleSolution&)>;

enum class TSearchKeyType { stEqual, stGreaterEqual, stGreater };

// What other users of an index file (a copy taken while it is shared) must keep to: a
// production index holds at most this many tags, and a change of a tag runs under the
// tag's change lock, the byte at TagChangeLockBase + the page of the tag's header.
inline constexpr int MaxIndexTags = 47;
inline constexpr std::uint64_t TagChangeLockBase = 0xF0000000ull;

class IIndexFile {
public:
    IIndexFile() = default;
    IIndexFile(const IIndexFile&) = delete;
    IIndexFile& operator=(const IIndexFile&) = delete;
    virtual ~IIndexFile() = default;

    // --- Keeping the keys in step with the records (the table file's write protocols).
    // Adds the keys of a new record. Raises the index's key-violation error when a unique
    // key is refused, leaving the index as before.
    virtual void Insert(std::int64_t recNo, const char* record) = 0;
    // Takes the keys of a record out.
    virtual void Delete(std::int64_t recNo, const char* record) = 0;
    // A record is being marked deleted: its keys leave only the tags that hold live
    // records alone (distinct tags).
    virtual void RecordDeleted(std::int64_t recNo, const char* record) { Delete(recNo, record); }
    // Replaces the keys of the previous image by those of the new one. Raises the
    // key-violation error when a unique key is refused, leaving the index as before.
    virtual void Update(std::int64_t recNo, const char* prev, const char* record) = 0;
    // A write of the index file failed since the flag was last cleared.
    virtual bool WriteError() const = 0;
    virtual void ResetWriteError() = 0;
    // The exclusive switch of the table applies to its index files too.
    virtual void TryExclusive() = 0;
    virtual void EndExclusive() = 0;

    // --- The file (opening an index, packing).
    virtual const std::string& FileName() const = 0;
    virtual bool Active() const = 0;
    virtual TPagedFileMode Mode() const = 0;
    virtual bool Created() const = 0;  // the last open made a new file
    virtual void Close() = 0;          // flushes
    // Closes the file and opens it again read-only, never creating it.
    virtual void ReopenReadOnly() = 0;

    // --- Its tags (a production index holds up to 47, a single-index file one).
    virtual bool IsSingleIndex() const = 0;
    virtual int TagCount() const = 0;
    virtual const std::string& TagName(int i) const = 0;
    virtual std::string TagExpression(int i) const = 0;
    virtual TIndexOptions TagOptions(int i) const = 0;
    virtual char TagKeyType(int i) const = 0;
    virtual int TagKeyLength(int i) const = 0;
    virtual int FindTag(std::string_view name) const = 0;  // letter case ignored; -1 when none

    // --- Building and checking (exclusive use of the table required, except Check).
    // Adds an empty tag (PackIndex fills it).
    virtual void CreateIndex(const std::string& expression, const std::string& tagName, TIndexOptions options) = 0;
    virtual void DeleteIndex(const std::string& tagName) = 0;
    // Rebuilds the tag (empty name: the whole file, every tag) from the records of the
    // table. A distinct tag that meets a duplicate key is deleted and the key violation
    // raised (after the other tags are built).
    virtual void PackIndex(const std::string& tagName) = 0;
    // Rebuilds every tag when the file carries the mark of changes that did not reach the
    // disk (storage/file/rebuildmark.h), and removes the mark.
    virtual void RebuildAfterStop() = 0;
    // Verifies every tag against the table; answers what is wrong (empty: nothing).
    virtual std::vector<std::string> Check(std::size_t maxProblems) = 0;

    // --- Ordered access through the selected tag (a dataset's index cursor).
    // A name no tag has leaves the selection as it was; answers whether it was found.
    virtual bool SelectIndex(std::string_view name) = 0;
    // Of the selected tag; empty when none. Asked at every move of an index cursor, so no copy.
    virtual const std::string& IndexName() const = 0;
    // The key of a record for the selected tag (its key length in bytes).
    virtual const char* ExtractKeyFromBuffer(const char* record) = 0;
    virtual void First() = 0;  // before the first key
    virtual void Last() = 0;   // after the last key
    virtual bool Next() = 0;
    virtual bool Prev() = 0;
    virtual std::int64_t PhysicalRecNo() = 0;  // -1 outside the keys
    // The record of the entry `steps` on from the current one, where known without
    // reading; -1 otherwise (a hint).
    virtual std::int64_t PhysicalRecNoAhead(int steps) = 0;
    virtual void GotoRecord(std::int64_t recNo) = 0;
    virtual std::int64_t SequentialRecNo() = 0;
    virtual void SetSequentialRecNo(std::int64_t n) = 0;
    virtual std::int64_t SequentialRecordCount() = 0;
    // Positions on the first matching key (or after the last one); true when found.
    virtual bool SearchKey(const char* key, TSearchKeyType kind) = 0;
};

// The index engine's file of a table (storage/index/): opened in the table's mode, created
// (empty) when missing and autoCreate is set; null when a locale error leaves it unused.
std::unique_ptr<IIndexFile> OpenIndexFile(TDbfFile& table, const std::string& fileName, bool autoCreate);

}  // namespace lodgera::storage

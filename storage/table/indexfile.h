// IIndexFile: what the table file asks of an open index file while records change.
// The index engine implements it; the table file keeps its open index files in a list and
// calls them, in list order, from its record write protocols.
#pragma once

#include <cstdint>
#include <functional>

namespace lodgera::storage {

// Locale problems of an index file at open, and the answers of the table's handler
// (without one: the file is not opened).
enum class TLocaleError { leUnknown, leTableIndexMismatch, leNotAvailable };
enum class TLocaleSolution { lsNotOpen, lsNoEdit, lsBinary };
using TLocaleErrorEvent = std::function<void(TLocaleError, TLocaleSolution&)>;

class IIndexFile {
public:
    IIndexFile() = default;
    IIndexFile(const IIndexFile&) = delete;
    IIndexFile& operator=(const IIndexFile&) = delete;
    virtual ~IIndexFile() = default;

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
};

}  // namespace lodgera::storage

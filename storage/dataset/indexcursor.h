// TIndexCursor: a dataset's cursor in the key order of one tag of an index file.
// Positions come from the index file (storage/table/indexfile.h): the physical number is the
// record number of the current entry (-1 outside the entries), the sequential number and
// count are the index's estimates. Several cursors may share one index file: each makes
// its tag the selected one before it moves, and finds its own place again when another
// cursor moved the file meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "storage/dataset/dbf_cursor.h"

namespace lodgera::storage {

class IIndexFile;

class TIndexCursor final : public TVirtualCursor {
public:
    // REQUIRES: index is open, holds a tag named tagName and outlives the cursor.
    TIndexCursor(IIndexFile& index, std::string tagName);

    std::int64_t PhysicalRecNo() const override;
    std::int64_t PhysicalRecNoAhead(int steps) const override;
    std::int64_t SequentialRecNo() const override;
    std::int64_t SequentialRecordCount() override;
    void SetPhysicalRecNo(std::int64_t recNo) override;
    void SetSequentialRecNo(std::int64_t recNo) override;
    bool Next() override;
    bool Prior() override;
    void First() override;
    void Last() override;

    // Stands on the first entry whose key is not less than key (KeyLen bytes of the tag);
    // false when there is none.
    bool SearchKey(const char* key);

    IIndexFile& IndexFile() const { return index_; }
    const std::string& TagName() const { return tag_; }

private:
    enum class TPlace { Before, On, After };
    void Select() const;
    void Remember() const;

    IIndexFile& index_;
    std::string tag_;
    mutable TPlace place_ = TPlace::Before;
    mutable std::int64_t recNo_ = 0;
};

}  // namespace lodgera::storage

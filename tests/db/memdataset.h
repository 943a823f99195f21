// An in-memory dataset for the tests of the dataset layer. Records are fixed-width byte
// strings like a table file's: a deletion flag ("*" = deleted), then each field as text
// (strings blank-padded, numbers and dates right-aligned in C notation, booleans T/F,
// blanks = null). Its cursor and visibility rules follow the table dataset's: physical
// order, deleted records hidden unless ShowDeleted, the filter applied after the
// calculated fields.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "db/dataset.h"

namespace lodgera::db::test {

struct TColumn {
    std::string Name;
    TFieldType Type;
    int Size = 0;
};

class TMemDataSet : public TDataSet {
public:
    TMemDataSet(std::string name, std::vector<TColumn> columns);
    ~TMemDataSet() override;

    // Adds a stored record (values in column order; null = blank).
    void AddRecord(const std::vector<TVariant>& values, bool deleted = false);
    int StoredCount() const { return static_cast<int>(rows_.size()); }
    bool StoredDeleted(int recNo) const { return rows_.at(recNo - 1)[0] == '*'; }
    // A stored value as text, as another user of the storage would read it.
    std::string StoredText(int recNo, int column) const;
    // Changes a stored record behind the dataset's back (another user's write).
    void Overwrite(int recNo, int column, const TVariant& value);

    bool ReadOnly = false;
    bool ShowDeleted = false;
    std::set<std::int64_t> LockedByOthers;  // edit and delete fail with "Record locked."
    bool FailNextPost = false;              // the next post fails with "Write failed."
    int Fetches = 0;                        // GetRecord calls

    std::int64_t RecordCount() const override;
    std::int64_t RecNo() const override;
    void SetRecNo(std::int64_t recNo) override;
    bool CanModify() const override { return !ReadOnly; }

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalInitFieldDefs() override;
    std::size_t GetRecordSize() const override { return 8 + recordLength_; }
    TGetResult GetRecord(std::uint8_t* buffer, TGetMode mode) override;
    void InternalFirst() override { pos_ = 0; }
    void InternalLast() override { pos_ = StoredCount() + 1; }
    void InternalSetToRecord(const std::uint8_t* buffer) override { pos_ = RecNoOf(buffer); }
    std::int64_t GetBookmarkData(const std::uint8_t* buffer) const override { return RecNoOf(buffer); }
    void SetBookmarkData(std::uint8_t* buffer, std::int64_t bookmark) override;
    void InternalGotoBookmark(std::int64_t bookmark) override { pos_ = bookmark; }
    void InternalInitRecord(std::uint8_t* buffer) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalDelete() override;
    bool GetFieldData(const TField& field, const std::uint8_t* buffer, TVariant& value) override;
    void SetFieldData(const TField& field, std::uint8_t* buffer, const TVariant& value) override;

private:
    static std::int64_t RecNoOf(const std::uint8_t* buffer);
    void Encode(std::size_t column, char* out, const TVariant& value) const;
    void CheckLock(std::int64_t recNo) const;

    std::vector<TColumn> columns_;
    std::vector<std::size_t> offsets_;
    std::vector<std::size_t> widths_;
    std::size_t recordLength_ = 1;
    std::vector<std::string> rows_;
    std::int64_t pos_ = 0;  // 0 before the first record, count + 1 after the last
    bool open_ = false;
};

}  // namespace lodgera::db::test

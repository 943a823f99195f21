// Cursors: every record movement of a table dataset goes through one. A cursor has a
// physical record number (the record's 1-based position in the table file, 0 standing for
// the place before the first record) and a sequential number and count in its own order.
#pragma once

#include <cstdint>

namespace lodgera::storage {

class TDbfFile;

class TVirtualCursor {
public:
    TVirtualCursor() = default;
    TVirtualCursor(const TVirtualCursor&) = delete;
    TVirtualCursor& operator=(const TVirtualCursor&) = delete;
    virtual ~TVirtualCursor() = default;

    virtual std::int64_t PhysicalRecNo() const = 0;
    // The physical number of the record `steps` places on in the cursor's order, where it
    // is known without moving (the index leaf held); -1 otherwise. A hint for reading ahead.
    virtual std::int64_t PhysicalRecNoAhead(int /*steps*/) const { return -1; }
    virtual std::int64_t SequentialRecNo() const = 0;
    virtual std::int64_t SequentialRecordCount() = 0;
    virtual void SetPhysicalRecNo(std::int64_t recNo) = 0;
    virtual void SetSequentialRecNo(std::int64_t recNo) = 0;
    // Next and Prior answer whether the cursor stands on a record afterwards.
    virtual bool Next() = 0;
    virtual bool Prior() = 0;
    virtual void First() = 0;  // before the first record
    virtual void Last() = 0;   // after the last record
};

// Physical order. Position p: 0 before the first record, count + 1 after the last; a
// record p exists when 0 <= p <= the record count (a shared file's count is taken again
// from the file size when p lies beyond the last count known). Sequential number = p;
// the count is the table's, deleted records included.
class TDbfCursor final : public TVirtualCursor {
public:
    // REQUIRES: file is open and outlives the cursor.
    explicit TDbfCursor(TDbfFile& file) : file_(file) {}

    std::int64_t PhysicalRecNo() const override { return p_; }
    std::int64_t SequentialRecNo() const override { return p_; }
    std::int64_t SequentialRecordCount() override;
    // Both clamp to 0 .. count + 1.
    void SetPhysicalRecNo(std::int64_t recNo) override;
    void SetSequentialRecNo(std::int64_t recNo) override { SetPhysicalRecNo(recNo); }
    bool Next() override;
    bool Prior() override;
    void First() override { p_ = 0; }
    void Last() override;

private:
    TDbfFile& file_;
    std::int64_t p_ = 0;
};

}  // namespace lodgera::storage

// TDbf: fetching records through the cursor, with visibility, calculated fields and the
// filter; cursor moves. Fetching allocates nothing.
#include <cstring>

#include "storage/dataset/dbf.h"
#include "storage/dataset/dbf_cursor.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/table/recordreadahead.h"

namespace lodgera::storage {

namespace {

void PutInt64(std::uint8_t* p, std::int64_t v) { std::memcpy(p, &v, sizeof v); }

// Records in index order lie anywhere in the file: their reads wait for memory, which a
// hint this many records ahead overlaps with the work on the records between.
constexpr int PrefetchDistance = 8;

}  // namespace

bool TDbf::ReadCursorRecord(std::uint8_t* buffer, int direction) {
    char* record = reinterpret_cast<char*>(buffer + RecordPrefix);
    // In index order the neighbours in the file are the next records only where the index
    // follows the file.
    if (!physicalOrder_ && direction != 0) {
        // The record a few entries on is fetched into the processor's cache meanwhile.
        readAhead_->Prefetch(cursor_->PhysicalRecNoAhead(direction * PrefetchDistance));
        return readAhead_->ReadNear(cursor_->PhysicalRecNo(), record);
    }
    return readAhead_->Read(cursor_->PhysicalRecNo(), record, direction);
}

void TDbf::NoteWrite() {
    TRecordReadAhead::NoteWrite();
    readAhead_->Invalidate();
}

void TDbf::InternalRefresh() {
    if (readAhead_) readAhead_->Invalidate();
}

bool TDbf::Visible(const std::uint8_t* buffer) const {
    const char* record = reinterpret_cast<const char*>(buffer + RecordPrefix);
    return TDbfFile::HoldsRecord(record) && (showDeleted_ || *record != '*');
}

db::TGetResult TDbf::GetRecord(std::uint8_t* buffer, db::TGetMode mode) {
    db::TGetResult result = db::grOK;
    if (!cursor_) {
        result = db::grEOF;
    } else {
        const TRecordReadAhead::TMoment moment(readAhead_.get());
        for (;;) {
            if (mode == db::gmNext && !cursor_->Next()) {
                result = db::grEOF;
                break;
            }
            if (mode == db::gmPrior && !cursor_->Prior()) {
                result = db::grBOF;
                break;
            }
            // A slot without a record (another user is adding it, or an index entry names a
            // record that is not in the file) is passed over like an invisible record.
            const bool read = ReadCursorRecord(buffer, mode == db::gmNext ? 1 : mode == db::gmPrior ? -1 : 0);
            if (read && Visible(buffer)) {
                PutInt64(buffer + PhysicalOffset, cursor_->PhysicalRecNo());
                PutInt64(buffer + SequentialOffset, cursor_->SequentialRecNo());
                // Calculated fields come first: OnFilterRecord may read them (the filter
                // expression sees stored fields only).
                CalculateFields(buffer);
                if (!(Filtered() || FindInProgress()) || FilterAccepts(buffer)) return db::grOK;
            }
            if (mode == db::gmCurrent) {
                result = db::grError;
                break;
            }
        }
    }
    PutInt64(buffer + PhysicalOffset, -1);
    return result;
}

bool TDbf::FilterAccepts(std::uint8_t* buffer) {
    return FilterExpressionAccepts(buffer) && DoFilterRecord(buffer);
}

void TDbf::InternalFirst() {
    if (cursor_) cursor_->First();
}

void TDbf::InternalLast() {
    if (cursor_) cursor_->Last();
}

void TDbf::InternalSetToRecord(const std::uint8_t* buffer) {
    if (cursor_) cursor_->SetPhysicalRecNo(GetBookmarkData(buffer));
}

}  // namespace lodgera::storage

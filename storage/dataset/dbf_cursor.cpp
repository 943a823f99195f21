// TDbfCursor: the physical-order cursor.
#include "storage/dataset/dbf_cursor.h"

#include <algorithm>

#include "storage/table/dbf_dbffile.h"

namespace lodgera::storage {

std::int64_t TDbfCursor::SequentialRecordCount() { return file_.RecordCount(); }

void TDbfCursor::SetPhysicalRecNo(std::int64_t recNo) {
    if (recNo <= 0) {
        p_ = 0;
        return;
    }
    // Only a number beyond the count known asks the file for its size again.
    p_ = file_.RecordExists(recNo) ? recNo : file_.RecordCount() + 1;
}

bool TDbfCursor::Next() {
    if (!file_.RecordExists(p_)) {
        p_ = file_.RecordCount() + 1;
        return false;
    }
    ++p_;
    return file_.RecordExists(p_);
}

bool TDbfCursor::Prior() {
    p_ = std::max<std::int64_t>(p_ - 1, 0);
    return p_ > 0;
}

void TDbfCursor::Last() {
    const std::int64_t count = file_.RecordCount();
    p_ = count == 0 ? 0 : count + 1;
}

}  // namespace lodgera::storage

// TDataSet: reading records outside the window (GetBookmarks, ReadRecordAt).
//
// Both read into a buffer of their own through the storage's cursor, which then no longer
// stands on the window's current record: CursorPosChanged makes the next move put it back
// (SetCurrentRecord), as after any fetch. The window, the active row and a pending edit
// stay as they were.
#include <cstring>

#include "db/dataset.h"

namespace lodgera::db {

std::uint8_t* TDataSet::ViewBuffer() {
    if (!viewBuffer_) viewBuffer_.reset(new std::uint8_t[recordSize_ + static_cast<std::size_t>(calcFieldsSize_)]());
    return viewBuffer_.get();
}

// Puts the cursor on the window's first record when the dataset stands at its beginning
// and that record, read again into buffer, is visible and unchanged (so its place in the
// order is the same); false otherwise, the cursor anywhere.
bool TDataSet::StartAtWindowTop(std::uint8_t* buffer) {
    if (state_ != dsBrowse || !bof_ || count_ == 0) return false;
    InternalSetToRecord(Buf(0));
    return GetRecord(buffer, gmCurrent) == grOK && std::memcmp(buffer, Buf(0), recordSize_) == 0;
}

void TDataSet::GetBookmarks(std::vector<std::int64_t>& out) {
    CheckActive();
    out.clear();
    std::uint8_t* buffer = ViewBuffer();
    CursorPosChanged();
    try {
        if (!StartAtWindowTop(buffer)) InternalFirst();
        else out.push_back(GetBookmarkData(buffer));
        while (GetRecord(buffer, gmNext) == grOK) out.push_back(GetBookmarkData(buffer));
    } catch (...) {
        CursorPosChanged();
        throw;
    }
    CursorPosChanged();
}

bool TDataSet::ReadRecordAt(std::int64_t bookmark, const std::function<void()>& read) {
    CheckActive();
    std::uint8_t* buffer = ViewBuffer();
    CursorPosChanged();
    TGetResult result;
    try {
        InternalGotoBookmark(bookmark);
        result = GetRecord(buffer, gmCurrent);
    } catch (...) {
        CursorPosChanged();
        throw;
    }
    CursorPosChanged();
    if (result != grOK) return false;
    const TTempState scope(*this, dsFilter, buffer);
    read();
    return true;
}

}  // namespace lodgera::db

// TDbf: the editing hooks. A record is locked and re-read from the disk when an edit
// starts, written back (or added) by a post, released by a cancel; a delete is a locked
// edit that sets the deletion flag and posts at once.
//
// Invariant: editRecNo_ > 0 exactly while this dataset holds the lock of that record
// for an edit (dsEdit); every way out of the edit (post, cancel, close) releases it.
// A record that the view shows live but another user deleted meanwhile is neither edited
// nor written (EDbfRecordDeleted); refusedRecNo_ remembers it for the application.
#include <cstring>

#include "storage/dataset/dbf.h"
#include "storage/dataset/dbf_cursor.h"
#include "storage/table/dbf_dbffile.h"

namespace lodgera::storage {

void TDbf::InternalInitRecord(std::uint8_t* buffer) {
    std::memset(buffer, 0, RecordPrefix);
    if (file_) file_->InitRecord(reinterpret_cast<char*>(buffer + RecordPrefix));
}

void TDbf::InternalEdit() {
    const std::int64_t n = cursor_->PhysicalRecNo();
    ResetBlobs();
    NoteWrite();  // the lock field, when the table has one, is written at once
    // Without waiting: "Record locked." when another user holds it. The record is read
    // again under the lock, so the edit starts from what the disk holds now.
    char* record = reinterpret_cast<char*>(ActiveBuffer() + RecordPrefix);
    try {
        file_->LockRecord(n, record, record[0] != '*');
    } catch (const EDbfRecordDeleted&) {
        refusedRecNo_ = n;
        throw;
    }
    editRecNo_ = n;
}

void TDbf::InternalPost() {
    char* record = reinterpret_cast<char*>(ActiveBuffer() + RecordPrefix);
    NoteWrite();
    WriteBlobs(record);  // memo contents first: the record then holds their block numbers
    if (State() == db::dsEdit) {
        // A failed write leaves the record locked and the dataset editing.
        try {
            file_->WriteRecordBack(editRecNo_, record);
        } catch (const EDbfRecordDeleted&) {
            refusedRecNo_ = editRecNo_;
            throw;
        }
        editRecNo_ = -1;
    } else {
        // Added at the end of the file whatever the current position; the view follows it.
        const std::int64_t n = file_->Insert(record);
        cursor_->SetPhysicalRecNo(n);
    }
}

void TDbf::InternalCancel() {
    ResetBlobs();
    if (editRecNo_ > 0 && file_) file_->UnlockRecord(editRecNo_);
    editRecNo_ = -1;
}

void TDbf::InternalDelete() {
    const std::int64_t n = cursor_->PhysicalRecNo();
    char* record = reinterpret_cast<char*>(ActiveBuffer() + RecordPrefix);
    const bool editing = editRecNo_ == n;
    NoteWrite();
    // A record that another user deleted meanwhile is left as that user wrote it: deleted,
    // without keys (the lock is gone with the refusal, an edit under way ends).
    const bool seenLive = record[0] != '*';
    try {
        file_->LockRecord(n, record, seenLive);
    } catch (const EDbfRecordDeleted&) {
        editRecNo_ = -1;
        return;
    }
    const char flag = record[0];
    try {
        record[0] = '*';
        file_->RecordDeleted(n, record);
        file_->WriteRecordBack(n, record);
    } catch (const EDbfRecordDeleted&) {
        file_->UnlockRecord(n);
        editRecNo_ = -1;
        return;
    } catch (...) {
        record[0] = flag;  // the view shows the record as the disk still holds it
        if (!editing) file_->UnlockRecord(n);  // an edit under way keeps its lock
        throw;
    }
    editRecNo_ = -1;  // a delete during an edit of the record ends that edit
}

bool TDbf::ActiveRecordDeletedByOther() const {
    const std::uint8_t* buffer = refusedRecNo_ > 0 && Active() ? ActiveBuffer() : nullptr;
    return buffer && GetBookmarkData(buffer) == refusedRecNo_;
}

}  // namespace lodgera::storage

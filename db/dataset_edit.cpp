// TDataSet: editing, appending, inserting, posting, cancelling and deleting.
#include <algorithm>
#include <cstring>

#include "db/dataset.h"

namespace lodgera::db {

// Has the bound controls write pending input into the record buffer, which makes sense only during
// an edit or insert.
void TDataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError(msg::NotEditing);
    DataEvent(deUpdateRecord);
}

// Runs a storage operation until it succeeds or is given up. Each EDatabaseError goes to onError
// with the action preset to daFail, so a handler that leaves it alone gets the original exception
// rethrown. daAbort turns it into EAbort, and another action runs the operation again.
void TDataSet::CheckOperation(void (TDataSet::*operation)(), const TErrorEvent& onError) {
    for (;;) {
        try {
            (this->*operation)();
            return;
        } catch (const EDatabaseError& e) {
            if (!onError) throw;
            TDataAction action = daFail;
            onError(*this, e, action);
            if (action == daFail) throw;
            if (action == daAbort) throw EAbort();
        }
    }
}

void TDataSet::InitRecord(std::uint8_t* buffer) {
    InternalInitRecord(buffer);
    // Flag byte 0 means null, so the new record starts with its calculated fields null.
    std::memset(buffer + recordSize_, 0, static_cast<std::size_t>(calcFieldsSize_));
}

void TDataSet::Edit() {
    if (state_ == dsEdit || state_ == dsInsert) return;
    CheckActive();
    if (count_ == 0) {
        Append();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    if (BeforeEdit) BeforeEdit(*this);
    UpdateCursorPos();
    CheckOperation(&TDataSet::InternalEdit, OnEditError);
    CalculateFields(Buf(active_));
    SetState(dsEdit);
    DataEvent(deRecordChange);
    if (AfterEdit) AfterEdit(*this);
}

void TDataSet::BeginInsertAppend() {
    CheckBrowseMode();
    CheckCanModify();
    if (BeforeInsert) BeforeInsert(*this);
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
    SetState(dsInsert);
    try {
        if (OnNewRecord) OnNewRecord(*this);
    } catch (...) {
        // The new record is given up; the view goes back to where it was.
        UpdateCursorPos();
        InternalCancel();
        SetState(dsBrowse);
        Resync();
        throw;
    }
    // Cleared after OnNewRecord, so default values set there do not count as a modification.
    modified_ = false;
    DataEvent(deDataSetChange);
    if (AfterInsert) AfterInsert(*this);
    DoAfterScroll();
}

void TDataSet::Insert() {
    BeginInsertAppend();
    // The new row takes the active row's place; the rows from there move down one, the
    // last one dropping out of a full window.
    const TBookmark before = GetBookmark();
    // Brings the spare slot to active_. With rows A B C, spare S and active_ 1 the slots become A
    // S B C; if bufferCount_ is 3, count_ stays 3 and C's slot is the new spare.
    std::rotate(slots_.begin() + active_, slots_.begin() + count_, slots_.begin() + count_ + 1);
    std::uint8_t* buffer = Buf(active_);
    InitRecord(buffer);
    if (count_ == 0 || !before) {
        slots_[active_].Flag = count_ == 0 ? bfBOF : bfEOF;
    } else {
        // The new row borrows the bookmark of the row it displaced, so SetCurrentRecord can put
        // the cursor at the insert position.
        SetBookmarkData(buffer, *before);
        slots_[active_].Flag = bfInserted;
    }
    if (count_ < bufferCount_) ++count_;
    bof_ = false;
    eof_ = false;
    CursorPosChanged();
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Append() {
    BeginInsertAppend();
    // The new row is the last one of the window, after the table's last records.
    ClearBuffers();
    InitRecord(Buf(0));
    slots_[0].Flag = bfEOF;
    count_ = 1;
    bof_ = false;
    eof_ = false;
    // Each fetched row goes in above and pushes the new row down: with bufferCount_ 4 and enough
    // records it ends at index 3. The bfEOF flag makes the first fetch start from InternalLast.
    GetPriorRecords();
    InternalLast();
    current_ = active_;
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Post() {
    if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError(msg::NotEditingNamed(name_));
    DataEvent(deUpdateRecord);
    if (BeforePost) BeforePost(*this);
    UpdateCursorPos();
    // If this throws, the state is still dsEdit or dsInsert, so the record can be corrected and
    // posted again.
    CheckOperation(&TDataSet::InternalPost, OnPostError);
    CursorPosChanged();
    SetState(dsBrowse);
    Resync();
    if (AfterPost) AfterPost(*this);
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (BeforeCancel) BeforeCancel(*this);
    UpdateCursorPos();
    InternalCancel();
    SetState(dsBrowse);
    Resync();
    if (AfterCancel) AfterCancel(*this);
}

void TDataSet::Delete() {
    CheckActive();
    CheckCanModify();
    // The new record is not stored yet, so it is cancelled instead; neither the delete events nor
    // InternalDelete run.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (count_ == 0) throw EDatabaseError(msg::DataSetEmpty);
    DataEvent(deCheckBrowseMode);
    if (BeforeDelete) BeforeDelete(*this);
    DoBeforeScroll();
    UpdateCursorPos();
    CheckOperation(&TDataSet::InternalDelete, OnDeleteError);
    CursorPosChanged();
    SetState(dsBrowse);
    Resync();
    if (AfterDelete) AfterDelete(*this);
    DoAfterScroll();
}

}  // namespace lodgera::db

// A data link: a bound control's view of a data source. A control derives from it and
// overrides the notifications it cares about. A link sees BufferCount rows of the dataset's
// buffer window; ActiveRecord is the current row's place among them.
#pragma once

#include "db/dataset.h"

namespace lodgera::db {

class TDataSource;

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const { return active_; }      // the source's dataset is open
    bool Editing() const { return editing_; }    // ... and editing or inserting

    // Rows of the window this link shows, and which of them is current. Setting the
    // active record chooses the row that fields read (to paint it); it does not move.
    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int count);
    int ActiveRecord() const;
    // REQUIRES: 0 <= row < RecordCount().
    void SetActiveRecord(int row);
    int RecordCount() const;  // rows filled, at most BufferCount

    bool ReadOnly = false;
    // Starts editing through the source (AutoEdit); true when the dataset is then editing.
    bool Edit();
    // Asks the control to hand over its value (UpdateData), without hearing its own change.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    // The link's rows moved by `distance` records (negative: backwards).
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* field) {}  // field: null = whole record
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, TField* field, int distance);
    void UpdateState();
    void UpdateRange(int shift, bool scrolled);

    TDataSource* source_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool updating_ = false;
    int bufferCount_ = 1;
    int first_ = 0;  // the window row shown first
};

}  // namespace lodgera::db

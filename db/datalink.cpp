/*
 * Keeps a control's rows in step with its dataset: the link shows up to bufferCount_ rows of the
 * dataset's window, starting at first_. Events from the data source arrive in DataEvent, which
 * corrects first_ before calling the virtual notifications, so a control already sees valid rows.
 * State events go to UpdateState, which works out active_ and editing_ afresh and notifies only on
 * a change.
 */
#include "db/datalink.h"

#include <algorithm>

#include "db/datasource.h"

namespace lodgera::db {

// Detaching here keeps the source from holding a dead pointer. The derived part is already gone,
// so its overrides no longer run.
TDataLink::~TDataLink() { SetDataSource(nullptr); }

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == source_) return;
    // Read before source_ changes, because DataSet() goes through source_.
    TDataSet* old = DataSet();
    if (source_) source_->RemoveLink(this);
    source_ = source;
    if (source_) source_->AddLink(this);
    UpdateState();
    if (old && old != DataSet()) old->UpdateBufferCount();
    if (TDataSet* ds = DataSet()) ds->UpdateBufferCount();
    // When both the old and new datasets are open, active_ never changes and UpdateState leaves
    // first_ alone, so it is fitted here.
    if (active_) UpdateRange(0, false);
}

void TDataLink::UpdateState() {
    const bool active = source_ && source_->State() != dsInactive;
    if (active != active_) {
        active_ = active;
        first_ = 0;
        if (active_) UpdateRange(0, false);
        ActiveChanged();
    }
    const TDataSetState state = source_ ? source_->State() : dsInactive;
    const bool editing = active_ && !ReadOnly && (state == dsEdit || state == dsInsert);
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

void TDataLink::SetBufferCount(int count) {
    count = std::max(1, count);
    if (count == bufferCount_) return;
    bufferCount_ = count;
    if (TDataSet* ds = DataSet()) ds->UpdateBufferCount();
    if (active_) UpdateRange(0, false);
}

int TDataLink::ActiveRecord() const { return active_ ? DataSet()->active_ - first_ : 0; }

// Writes the dataset's active row directly, with no event or cursor move, so a caller that paints
// other rows must set the former row again afterwards.
void TDataLink::SetActiveRecord(int row) {
    if (!active_) return;
    TDataSet& ds = *DataSet();
    if (ds.count_ == 0) return;
    ds.active_ = std::clamp(row + first_, 0, ds.count_ - 1);
}

int TDataLink::RecordCount() const {
    if (!active_) return 0;
    return std::clamp(DataSet()->count_ - first_, 0, bufferCount_);
}

bool TDataLink::Edit() {
    if (!ReadOnly && source_) source_->Edit();
    return editing_;
}

void TDataLink::UpdateRecord() {
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        // If the flag stayed set after an exception, the link would ignore later record changes.
        updating_ = false;
        throw;
    }
    updating_ = false;
}

// Keeps the active row among this link's rows, showing as many rows as there are;
// `shift` is how far the dataset's window moved forward.
void TDataLink::UpdateRange(int shift, bool scrolled) {
    const TDataSet& ds = *DataSet();
    const int before = first_;
    int first = first_ - shift;
    first = std::max(first, ds.active_ - bufferCount_ + 1);
    first = std::min(first, ds.active_);
    first = std::min(first, std::max(0, ds.count_ - bufferCount_));
    first_ = std::max(first, 0);
    if (scrolled) DataSetScrolled(shift + first_ - before);
}

void TDataLink::DataEvent(TDataEvent event, TField* field, int distance) {
    // Handled ahead of the active_ test, since this event is what makes an inactive link active.
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!active_) return;
    switch (event) {
        case deFieldChange:
        case deRecordChange:
            if (!updating_) RecordChanged(field);
            break;
        case deDataSetChange:
            UpdateRange(0, false);
            DataSetChanged();
            break;
        case deLayoutChange:
            UpdateRange(0, false);
            LayoutChanged();
            break;
        case deDataSetScroll: UpdateRange(distance, true); break;
        case deUpdateRecord: UpdateRecord(); break;
        case deCheckBrowseMode: CheckBrowseMode(); break;
        case deUpdateState: break;
    }
}

}  // namespace lodgera::db

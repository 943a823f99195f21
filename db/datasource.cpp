/*
 * Stands between one dataset and the data links bound to it. It registers with the dataset, whose
 * events go on to the links first and then to the source's own handlers. UpdateState keeps the
 * state as the links see it, and while that is dsInactive other events stop here. The links' row
 * needs flow the other way, through MaxBufferCount, into the size of the dataset's window.
 */
#include "db/datasource.h"

#include <algorithm>

#include "db/datalink.h"

namespace lodgera::db {

TDataSource::TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }

// Detaches the links before leaving the dataset. The loop relies on SetDataSource(nullptr) taking
// the link out of links_.
TDataSource::~TDataSource() {
    while (!links_.empty()) links_.back()->SetDataSource(nullptr);
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) {
        auto& s = dataSet_->sources_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
        // Without this source's links the old dataset may need fewer rows.
        dataSet_->UpdateBufferCount();
    }
    dataSet_ = dataSet;
    if (dataSet_) {
        dataSet_->sources_.push_back(this);
        dataSet_->UpdateBufferCount();
    }
    const TDataSetState before = state_;
    UpdateState();
    // Another open dataset in the same state: the links show different data all the same.
    if (before == state_ && state_ != dsInactive) DataEvent(deDataSetChange, nullptr, 0);
}

void TDataSource::SetEnabled(bool enabled) {
    enabled_ = enabled;
    UpdateState();
}

void TDataSource::UpdateState() {
    const TDataSetState state = enabled_ && dataSet_ ? dataSet_->State() : dsInactive;
    if (state == state_) return;
    state_ = state;
    // An index stays usable if a link's reaction adds or removes links, where an iterator might
    // not.
    for (std::size_t i = 0; i < links_.size(); ++i) links_[i]->UpdateState();
    if (OnStateChange) OnStateChange(*this);
}

void TDataSource::Edit() {
    if (AutoEdit && dataSet_ && state_ == dsBrowse) dataSet_->Edit();
}

void TDataSource::DataEvent(TDataEvent event, TField* field, int distance) {
    // Handled before the inactive check, since this event is what wakes an inactive source.
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (state_ == dsInactive) return;
    for (std::size_t i = 0; i < links_.size(); ++i) links_[i]->DataEvent(event, field, distance);
    switch (event) {
        case deFieldChange:
        case deRecordChange:
            if (OnDataChange) OnDataChange(*this, field);
            break;
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange:
            if (OnDataChange) OnDataChange(*this, nullptr);
            break;
        case deUpdateRecord:
            if (OnUpdateData) OnUpdateData(*this);
            break;
        default: break;
    }
}

void TDataSource::AddLink(TDataLink* link) { links_.push_back(link); }

void TDataSource::RemoveLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

int TDataSource::MaxBufferCount() const {
    int n = 0;
    for (const TDataLink* l : links_) n = std::max(n, l->BufferCount());
    return n;
}

}  // namespace lodgera::db

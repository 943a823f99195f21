/*
 * Logs a dataset's events as texts such as "BeforePost/edit", the event's name and the dataset's
 * state at that moment, through handlers that the log puts on the dataset and takes off again.
 */
#include "fixture.h"

namespace lodgera::db::test {

const char* StateName(TDataSetState s) {
    switch (s) {
        case dsInactive: return "inactive";
        case dsBrowse: return "browse";
        case dsEdit: return "edit";
        case dsInsert: return "insert";
        case dsCalcFields: return "calc";
        case dsFilter: return "filter";
    }
    return "?";
}

TEventLog::TEventLog(TDataSet& ds) {
    // Replaces the handler the event had. The new one captures this, so the log has to stay at its
    // address while hooked.
    const auto add = [this](TDataSet::TNotifyEvent& event, const char* name) {
        hooked_.push_back(&event);
        event = [this, name](TDataSet& d) { events_.push_back(std::string(name) + "/" + StateName(d.State())); };
    };
    add(ds.BeforeOpen, "BeforeOpen");
    add(ds.AfterOpen, "AfterOpen");
    add(ds.BeforeClose, "BeforeClose");
    add(ds.AfterClose, "AfterClose");
    add(ds.BeforeInsert, "BeforeInsert");
    add(ds.AfterInsert, "AfterInsert");
    add(ds.BeforeEdit, "BeforeEdit");
    add(ds.AfterEdit, "AfterEdit");
    add(ds.BeforePost, "BeforePost");
    add(ds.AfterPost, "AfterPost");
    add(ds.BeforeCancel, "BeforeCancel");
    add(ds.AfterCancel, "AfterCancel");
    add(ds.BeforeDelete, "BeforeDelete");
    add(ds.AfterDelete, "AfterDelete");
    add(ds.BeforeScroll, "BeforeScroll");
    add(ds.AfterScroll, "AfterScroll");
    add(ds.OnNewRecord, "OnNewRecord");
}

// Clears the events without restoring earlier handlers. The pointers lead into the dataset, which
// must still exist here.
TEventLog::~TEventLog() {
    for (TDataSet::TNotifyEvent* e : hooked_) *e = nullptr;
}

}  // namespace lodgera::db::test

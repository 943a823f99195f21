// Shared fixture of the dataset-layer tests: a guest table of five records and a log of
// the dataset's events in the order they come.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/datalink.h"
#include "db/datasource.h"
#include "memdataset.h"
#include "platform/datetime.h"

namespace lodgera::db::test {

inline std::unique_ptr<TMemDataSet> NewGuests(int records = 5) {
    auto ds = std::make_unique<TMemDataSet>(
        "THostia", std::vector<TColumn>{{"PRIEZVISKO", ftString, 20},
                                        {"MENO", ftString, 15},
                                        {"D_OD", ftDate},
                                        {"D_DO", ftDate},
                                        {"N1", ftInteger},
                                        {"CENA", ftFloat},
                                        {"ZAPLATENE", ftBoolean}});
    const char* names[] = {"NOVAK", "HORVATH", "KOVAC", "VARGA", "TOTH", "BALAZ", "MOLNAR"};
    for (int i = 0; i < records; ++i) {
        const double from = platform::EncodeDate(2016, 6, 1 + i);
        ds->AddRecord({names[i % 7], "Jan", TVariant::DateTime(from), TVariant::DateTime(from + i + 1),
                       i + 1, 10.5 * (i + 1), i % 2 == 0});
    }
    return ds;
}

// Records every event of a dataset as its name, with the state at that moment for the
// events where the state matters.
class TEventLog {
public:
    explicit TEventLog(TDataSet& ds);
    ~TEventLog();  // unhooks, so that a dataset may outlive its log
    TEventLog(const TEventLog&) = delete;
    TEventLog& operator=(const TEventLog&) = delete;
    std::vector<std::string> Take() {
        auto out = std::move(events_);
        events_.clear();
        return out;
    }
    std::vector<std::string> events_;

private:
    std::vector<TDataSet::TNotifyEvent*> hooked_;
};

const char* StateName(TDataSetState s);

// A control's link that records what it is told.
class TRecordingLink : public TDataLink {
public:
    std::vector<std::string> Log;
    std::string Pending;       // a value typed into the control, handed over on UpdateData
    TField* Target = nullptr;  // where the pending value goes

protected:
    void ActiveChanged() override { Log.push_back(Active() ? "active" : "inactive"); }
    void EditingChanged() override { Log.push_back(Editing() ? "editing" : "not editing"); }
    void DataSetChanged() override { Log.push_back("changed"); }
    void DataSetScrolled(int distance) override { Log.push_back("scrolled " + std::to_string(distance)); }
    void RecordChanged(TField* field) override {
        Log.push_back(field ? "record " + field->FieldName() : "record");
    }
    void UpdateData() override {
        Log.push_back("update data");
        if (Target && !Pending.empty()) Target->SetAsString(Pending);
    }
};

}  // namespace lodgera::db::test

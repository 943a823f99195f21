// The data source: the one place through which bound controls (via their data links)
// reach a dataset and hear about its changes.
#pragma once

#include <functional>
#include <vector>

#include "db/dataset.h"

namespace lodgera::db {

class TDataLink;

class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // A disabled source reports dsInactive, so its links go inactive.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The dataset's state as this source's links see it.
    TDataSetState State() const { return state_; }

    // When typing into a control may start editing (Edit()).
    bool AutoEdit = true;
    // Starts editing when AutoEdit is on and the dataset is browsing.
    void Edit();

    std::function<void(TDataSource&)> OnStateChange;
    std::function<void(TDataSource&, TField* field)> OnDataChange;  // field: null = whole record
    std::function<void(TDataSource&)> OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField* field, int distance);
    void UpdateState();
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);
    int MaxBufferCount() const;

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    TDataSetState state_ = dsInactive;
    std::vector<TDataLink*> links_;
};

}  // namespace lodgera::db

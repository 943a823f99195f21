// Walks over a dataset: its bound controls hear nothing meanwhile and hear again
// afterwards, also when the walk fails; the walk starts at the first record.
#pragma once

#include "db/dataset.h"

namespace lodgera::ui {

template <class F>
void WithControlsDisabled(db::TDataSet& dataSet, F&& walk) {
    dataSet.DisableControls();
    try {
        walk();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
}

// Goes to the first record (settling a pending edit), unless the dataset stands on it
// already while browsing: a move to the first record of a filtered table in index order
// reads every record before it again.
inline void GoFirst(db::TDataSet& dataSet) {
    if (dataSet.State() != db::dsBrowse || !dataSet.Bof()) dataSet.First();
}

}  // namespace lodgera::ui

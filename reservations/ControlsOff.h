// Runs a walk over a dataset while its bound controls hear nothing, and lets them hear
// again afterwards, also when the walk fails.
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

}  // namespace lodgera::ui

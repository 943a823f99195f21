// Walks over a dataset: its bound controls hear nothing meanwhile and hear again
// afterwards, also when the walk fails; the walk starts at the first record. Moves to a
// remembered record.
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

// Goes to the record of the bookmark; true when the dataset stands on it. False without a
// move for no bookmark (empty or 0) or a record no longer in the file; false on the first
// record for one that is not in the dataset's view now (deleted, filtered out). A pending
// edit is settled before the move; its error passes on.
inline bool TryGotoBookmark(db::TDataSet& dataSet, const db::TBookmark& bookmark) {
    if (!bookmark || *bookmark == 0 || !dataSet.BookmarkValid(bookmark)) return false;
    dataSet.CheckBrowseMode();
    try {
        dataSet.GotoBookmark(bookmark);
    } catch (const db::EDatabaseError&) {
        dataSet.First();
        return false;
    }
    return true;
}

}  // namespace lodgera::ui

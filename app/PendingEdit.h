// An edit of a window's dataset that is not saved yet, and the one question that settles
// it before the window closes, gives way to another window, or the program ends.
//
// An edit is pending while the dataset is editing or inserting. Settling it asks
// "Uložiť zmeny?" (Yes, No, Cancel) through the dialogs service: Yes runs the window's own
// save command (with its checks and questions), No discards the edit, Cancel changes
// nothing. Every window uses this one piece; none asks on its own.
#pragma once

#include <functional>
#include <string>

#include "db/dataset.h"
#include "platform/dialogs.h"

namespace lodgera::ui {

class TPendingEdit {
public:
    // `save`: the window's save command; the edit counts as saved when the dataset is no
    // longer editing after it (a check or a question of the command may keep it editing).
    // `caption`: the caption of the question (the window's title).
    TPendingEdit(platform::IDialogs& dialogs, db::TDataSet& dataSet, std::function<void()> save,
                 std::string caption = {});
    TPendingEdit(const TPendingEdit&) = delete;
    TPendingEdit& operator=(const TPendingEdit&) = delete;

    // The dataset is editing or inserting.
    bool Pending() const;
    // True when nothing is pending any more: none was, or it was saved (Yes) or discarded
    // (No). False when the user stays: Cancel, a box closed without an answer, or a save
    // that failed (its error shown) or that left the record in editing. Raises nothing.
    bool Settle() noexcept;

private:
    platform::IDialogs& dialogs_;
    db::TDataSet& dataSet_;
    std::function<void()> save_;
    std::string caption_;
};

}  // namespace lodgera::ui

// How a data-aware control reports the errors of its own handlers.
//
// A key typed, a control left, an item chosen from a list: each may raise the dataset's or
// the field's error (a record locked by another user, a value the field refuses). Qt's
// event handlers and signals must not pass it on, so the control catches it, shows the
// field's value again where it changed nothing, and reports it through the dialogs service
// of its window (logged while it has none).
#pragma once

#include "platform/dialogs.h"

class QWidget;

namespace lodgera::ui {

class TControlErrors {
public:
    platform::IDialogs* Dialogs() const { return dialogs_; }
    // Not owned; null: errors are logged only.
    void SetDialogs(platform::IDialogs* dialogs) { dialogs_ = dialogs; }

protected:
    TControlErrors() = default;
    ~TControlErrors() = default;
    TControlErrors(const TControlErrors&) = delete;
    TControlErrors& operator=(const TControlErrors&) = delete;

    platform::IDialogs* dialogs_ = nullptr;
};

// Gives the dialogs service to the data-aware controls inside the window (the window
// itself included), as made so far.
void SetControlDialogs(QWidget& window, platform::IDialogs& dialogs);

}  // namespace lodgera::ui

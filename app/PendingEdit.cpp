/*
 * Settles unsaved edits by looking at the dataset's state, asking the user and then saving or
 * cancelling through the window's own command or the dataset.
 */
#include "app/PendingEdit.h"

#include "platform/qt/guarded.h"

namespace lodgera::ui {

TPendingEdit::TPendingEdit(platform::IDialogs& dialogs, db::TDataSet& dataSet, std::function<void()> save,
                           std::string caption)
    : dialogs_(dialogs), dataSet_(dataSet), save_(std::move(save)), caption_(std::move(caption)) {}

bool TPendingEdit::Pending() const {
    const db::TDataSetState state = dataSet_.State();
    return state == db::dsEdit || state == db::dsInsert;
}

bool TPendingEdit::Settle() noexcept {
    if (!Pending()) return true;
    // Stays false on Cancel, and also when saving or cancelling throws, because the exception
    // skips the assignment below.
    bool settled = false;
    RunGuarded(dialogs_, [&] {
        const platform::TModalResult answer =
            dialogs_.MessageBox("Uložiť zmeny?", caption_, platform::TMsgDlgType::Confirmation,
                                platform::mbYes | platform::mbNo | platform::mbCancel);
        if (answer == platform::TModalResult::mrYes) {
            save_();
            // The save command can return without posting, so the dataset's state decides, not the
            // return.
            settled = !Pending();
        } else if (answer == platform::TModalResult::mrNo) {
            dataSet_.Cancel();
            settled = true;
        }
    });
    return settled;
}

}  // namespace lodgera::ui

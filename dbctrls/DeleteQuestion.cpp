/*
 * Reduces the message box's answer to a bool, where any result but mrOk means no.
 */
#include "dbctrls/DeleteQuestion.h"

namespace lodgera::ui {

bool ConfirmRecordDelete(platform::IDialogs* dialogs, const std::string& question) {
    return !dialogs || dialogs->MessageBox(question, {}, platform::TMsgDlgType::Confirmation,
                                           platform::mbOK | platform::mbCancel) == platform::TModalResult::mrOk;
}

}  // namespace lodgera::ui

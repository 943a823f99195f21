/*
 * Asks for consent to a delete; with a dialogs service, any answer other than Yes counts as a
 * refusal.
 */
#include "dbctrls/DeleteQuestion.h"

namespace lodgera::ui {

bool ConfirmRecordDelete(platform::IDialogs* dialogs, const std::string& question) {
    return !dialogs || dialogs->MessageBox(question, DeleteRecordCaption, platform::TMsgDlgType::Warning,
                                           platform::mbYes | platform::mbNo) == platform::TModalResult::mrYes;
}

}  // namespace lodgera::ui

/*
 * Each dialog call is first appended to one shared log and then, where it has a reply, answered at
 * once from the front of the queue for its kind. A test therefore queues its replies before the
 * dialogs come up and reads the log afterwards. The queues are independent, so a queued input
 * never answers a message box.
 */
#include "platform/fake_dialogs.h"

namespace lodgera::platform {

TModalResult TFakeDialogs::MessageBox(const std::string& text, const std::string& caption,
                                      TMsgDlgType icon, TMsgDlgButtons buttons) {
    calls_.push_back({TKind::MessageBox, text, caption, icon, buttons, {}});
    if (answers_.empty()) return TModalResult::mrNone;
    const TModalResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<std::string> TFakeDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                                    const std::string& initial) {
    calls_.push_back({TKind::InputQuery, prompt, caption, TMsgDlgType::Custom, 0, initial});
    if (inputs_.empty()) return std::nullopt;
    // Moved out before pop_front, which destroys the element.
    auto reply = std::move(inputs_.front());
    inputs_.pop_front();
    return reply;
}

void TFakeDialogs::ShowMessage(const std::string& text) {
    calls_.push_back({TKind::ShowMessage, text, {}, TMsgDlgType::Information, mbOK, {}});
}

std::optional<std::size_t> TFakeDialogs::ChooseRow(const std::string& caption, const std::string& prompt,
                                                   const TChoiceList& list, const std::string& okCaption) {
    // The list's OK caption travels in the Initial field.
    calls_.push_back({TKind::ChooseRow, prompt, caption, TMsgDlgType::Custom, mbOK | mbCancel, okCaption, list});
    if (choices_.empty()) return std::nullopt;
    // A queued nullopt cancels too, but uses up one reply. The row is not checked against the
    // list.
    const std::optional<std::size_t> row = choices_.front();
    choices_.pop_front();
    return row;
}

}  // namespace lodgera::platform

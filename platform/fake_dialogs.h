// A dialogs service for tests: records every dialog and answers from queued replies.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace lodgera::platform {

class TFakeDialogs final : public IDialogs {
public:
    enum class TKind { MessageBox, InputQuery, ShowMessage, ChooseRow };
    struct TCall {
        TKind Kind;
        std::string Text;     // message text or prompt
        std::string Caption;  // caption (message box, input dialog)
        TMsgDlgType Icon = TMsgDlgType::Information;
        TMsgDlgButtons Buttons = 0;
        std::string Initial;  // initial text of an input dialog; OK caption of a list
        TChoiceList List = {};  // the rows of a list
    };

    // Replies are consumed in order; with none queued a message box answers mrNone
    // and an input dialog is cancelled.
    void QueueAnswer(TModalResult answer) { answers_.push_back(answer); }
    void QueueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
    // The row a list answers (any index, as a script may test a refusal); none queued: cancelled.
    void QueueChoice(std::optional<std::size_t> row) { choices_.push_back(row); }

    const std::vector<TCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    TModalResult MessageBox(const std::string& text, const std::string& caption, TMsgDlgType icon,
                            TMsgDlgButtons buttons) override;
    std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::size_t> ChooseRow(const std::string& caption, const std::string& prompt,
                                         const TChoiceList& list, const std::string& okCaption) override;

private:
    std::vector<TCall> calls_;
    std::deque<TModalResult> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::optional<std::size_t>> choices_;
};

}  // namespace lodgera::platform

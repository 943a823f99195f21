// The dialogs service: message boxes, input dialogs and information boxes.
//
// Windows receive an IDialogs by injection; the program uses the Qt implementation
// (platform/qt), tests a TFakeDialogs that records every question and answers from a script.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lodgera::platform {

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Buttons of a message box, combinable as flags.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using TMsgDlgButtons = unsigned;

// The rows of a list to choose one from: a caption per column, the cells of each row.
struct TChoiceList {
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
};

// What the user answered; mrNone when the box was closed without a button.
enum class TModalResult { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo };

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // A message box with a caption (empty: the application's title), an icon and buttons.
    virtual TModalResult MessageBox(const std::string& text, const std::string& caption,
                                    TMsgDlgType icon, TMsgDlgButtons buttons) = 0;
    // A one-line input dialog; nullopt when cancelled.
    virtual std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial) = 0;
    // An information box with one OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A list with a prompt above it, the first row chosen at the start, an OK button of
    // the given caption and Cancel: the index of the row chosen, nullopt when cancelled.
    virtual std::optional<std::size_t> ChooseRow(const std::string& caption, const std::string& prompt,
                                                 const TChoiceList& list, const std::string& okCaption) = 0;
};

}  // namespace lodgera::platform

// The question that the grid and the navigator ask before they delete a record.
#pragma once

#include <string>

#include "platform/dialogs.h"

namespace lodgera::ui {

inline constexpr char DeleteRecordQuestion[] = "Delete record?";

// Asks `question` with OK and Cancel through `dialogs`: true when answered OK, and when
// there is no dialogs service to ask through.
bool ConfirmRecordDelete(platform::IDialogs* dialogs, const std::string& question);

}  // namespace lodgera::ui

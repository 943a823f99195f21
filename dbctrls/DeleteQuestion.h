// The question that the grid and the navigator ask before they delete a record: the same
// as the guest book's "Zmaž" (text, caption, warning icon, Yes and No).
#pragma once

#include <string>

#include "platform/dialogs.h"

namespace lodgera::ui {

inline constexpr char DeleteRecordQuestion[] = "Zmazať záznam ?";
inline constexpr char DeleteRecordCaption[] = "Potvrď zmazanie";

// Asks `question` with Yes and No through `dialogs`: true when answered Yes, and when
// there is no dialogs service to ask through.
bool ConfirmRecordDelete(platform::IDialogs* dialogs, const std::string& question);

}  // namespace lodgera::ui

// The date of the last complete backup, kept in the program's settings (QSettings with
// organisation and application "Lodgera", key "LastBackup", text "yyyy-MM-dd").
#pragma once

#include <optional>

#include "platform/datetime.h"

namespace lodgera::ui {

// nullopt when no backup was recorded (or the setting is not a date).
std::optional<platform::TDateTime> LastBackupDate();
void SetLastBackupDate(platform::TDateTime day);

}  // namespace lodgera::ui

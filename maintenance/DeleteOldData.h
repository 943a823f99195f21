// Deleting old data: stays and reservations older than a number of years, then packing.
#pragma once

#include <string>

#include "platform/datetime.h"
#include "platform/dialogs.h"

namespace lodgera::storage {
class TDbf;
}

namespace lodgera::ui {

class TDM;

// 1. "Mazanie starých dát HOSTIA" (initial "3"): on OK the guest stays whose departure
//    lies before today moved back by that many years are deleted and the guest book packed.
// 2. "Mazanie starých dát RESERVE" (initial "1"): the same for the reservations, whose
//    indexes are rebuilt after the pack.
// 3. In every case the rooms table is packed (rooms deleted in the rooms dialog).
// Each table is opened with exclusive access, filtering off, and left closed with
// exclusive access cleared. A text that is not an integer (EConvertError) or a table
// another program holds open ends the command at that point, the table at hand closed.
void DeleteOldData(TDM& dm, platform::IDialogs& dialogs);

// The day before which departures are deleted: `today` moved back by 12 × years
// calendar months (a day the month lacks becomes its last day). Raises EConvertError
// for a text that is not an integer and "Invalid date" for a day before year 1.
platform::TDateTime OldDataLimit(const std::string& years, platform::TDateTime today);

// Deletes the records of the open table whose D_DO lies before the limit (a record
// without a departure reads as day 0), visiting them from the first in the table's order.
void DeleteDeparturesBefore(storage::TDbf& table, platform::TDateTime limit);

}  // namespace lodgera::ui

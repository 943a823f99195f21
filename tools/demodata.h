// A small guest house for a first look and for the pictures: eight rooms, reservations
// over the months around a given day (paid and unpaid), and the guest book of the stays
// that have begun, with Slovak and Czech names and guests of every age.
#pragma once

#include <string>

#include "platform/datetime.h"

namespace lodgera::tables {

// Fills the program's tables in `folder` (which must exist, empty of records) around
// `today`. The same day always gives the same data.
void FillDemoTables(const std::string& folder, platform::TDateTime today);

}  // namespace lodgera::tables

// The statements' pictures of scripts/screenshots: the tax statement's window (tax.png)
// and printout (tax.pdf), the occupancy window (occupancy.png) and printout
// (occupancy.pdf), for the year of the clock's day, with a demo guest house's name and
// rate in the settings when none are kept.
#pragma once

#include <string>

namespace lodgera::ui {

class TDM;

// Writes the four files into the folder and prints their paths; false when one fails
// (said on standard error).
bool WriteStatisticsPictures(const std::string& folder, TDM& dm);

}  // namespace lodgera::ui

// The bar chart of occupancy per month, as items of a built page: the same items draw the
// chart in the window and on the printed page, so both show the same picture.
//
// Inside its box: a scale of 0 to 100 per cent with a grey line every 25 per cent and its
// label on the left, one bar a month (cut at 100 %), the rounded per cent above each bar
// and the month's short name under it.
#pragma once

#include <vector>

#include "printing/report/BuiltReport.h"
#include "statistics/Occupancy.h"

namespace lodgera::statistics {

// Adds the chart's items, in mm from the page's top-left corner; fonts go into `report`.
void AddOccupancyChart(printing::report::TBuiltReport& report, std::vector<printing::report::TPageItem>& items,
                       double x, double y, double width, double height, const TOccupancy& occupancy);

// "72,4": a per cent with one decimal and a decimal comma.
std::string FormatPercent(double percent);

}  // namespace lodgera::statistics

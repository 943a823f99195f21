// The printouts of the statements: one A4 page each, built as a report of our report
// engine (printing/report), so that it prints, previews and saves as PDF as the guest book
// report does. Each page names the guest house (when set) and the period.
#pragma once

#include <cstdint>
#include <string>

#include "platform/datetime.h"
#include "printing/report/BuiltReport.h"
#include "statistics/Occupancy.h"
#include "statistics/TaxStatement.h"

namespace lodgera::statistics {

// "Daň za ubytovanie": the months and the total with the amount at the rate.
printing::report::TBuiltReport BuildTaxReport(const TTaxStatement& statement, std::int64_t rateCents,
                                              const std::string& guestHouse, platform::TDateTime today);

// "Obsadenosť": the chart above the months and the total.
printing::report::TBuiltReport BuildOccupancyReport(const TOccupancy& occupancy, const std::string& guestHouse,
                                                    platform::TDateTime today);

// "1234,56": a sum in euro with two decimals.
std::string FormatMoney(double euro);

}  // namespace lodgera::statistics

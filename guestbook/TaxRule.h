// The accommodation-tax rule, shared by the guest book's summary and the guest book
// report: a stay is subject to the tax when the guest's age at departure, in whole years
// of 365.25 days truncated toward zero, is at least 18. Plain C++, no window.
#pragma once

#include <functional>
#include <string_view>

#include "platform/datetime.h"

namespace lodgera::ui {

// Whether the stay of a guest born on `dNar` and leaving on `dDo` is subject to the tax.
// A missing date reads as day 0: no date of birth makes a guest taxable, no departure
// date does not.
bool PlatiDan(platform::TDateTime dNar, platform::TDateTime dDo);

// The report's user function (frHostiaUserFunction of the guest book). For the name
// "FNPLATIDAN" (capitals) it evaluates the first two argument texts with `evaluate` as
// date numbers (date of birth, departure) and sets `result` to 1 when PlatiDan holds,
// else to 0; for any other name it leaves `result` as it is. An argument not given
// arrives as an empty text. Errors of `evaluate` propagate.
using TReportEvaluate = std::function<double(std::string_view expression)>;
void frHostiaUserFunction(std::string_view name, std::string_view p1, std::string_view p2, std::string_view p3,
                          const TReportEvaluate& evaluate, int& result);

}  // namespace lodgera::ui

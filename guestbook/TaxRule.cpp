/*
 * Compares the age at departure with one limit, directly or for the report.
 */
#include "guestbook/TaxRule.h"

#include "app/DateLiterals.h"

namespace lodgera::ui {

namespace {
constexpr int TaxAge = 18;
}

// 18 × 365.25 is 6574.5, so with whole dates the tax starts at 6575 days.
bool PlatiDan(platform::TDateTime dNar, platform::TDateTime dDo) { return WholeYearsBetween(dNar, dDo) >= TaxAge; }

void frHostiaUserFunction(std::string_view name, std::string_view p1, std::string_view p2, std::string_view,
                          const TReportEvaluate& evaluate, int& result) {
    if (name != "FNPLATIDAN") return;
    const double dNar = evaluate(p1);
    const double dDo = evaluate(p2);
    result = PlatiDan(dNar, dDo) ? 1 : 0;
}

}  // namespace lodgera::ui

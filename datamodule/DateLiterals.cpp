/*
 * Typed text is parsed to a date first, so both literal helpers share one formatting path.
 */
#include "datamodule/DateLiterals.h"

#include <cmath>

#include "platform/convert.h"

namespace lodgera::ui {

std::string DateToFilterLiteral(platform::TDateTime date) {
    return "'" + platform::FormatDateTime("yyyymmdd", date) + "'";
}

std::string TextDateToFilterLiteral(std::string_view text, platform::TDateTime today) {
    return DateToFilterLiteral(platform::StrToDate(text, today));
}

// 730 days / 365.25 is 1.998, giving 1; 731 days give 2.
int WholeYearsBetween(platform::TDateTime earlier, platform::TDateTime later) {
    return static_cast<int>(std::trunc((later - earlier) / 365.25));
}

}  // namespace lodgera::ui

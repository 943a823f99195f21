// The date of birth as typed: a two-digit year means the latest year with those digits
// that does not put the birth after today (on 9.3.2016 "5.3.30" is 5.3.1930, "5.3.16" is
// 5.3.2016 and "10.3.16" is 10.3.1916). Other dates keep the conversion's hundred-year
// window, which would place old guests' births in the future.
#pragma once

#include <string_view>

#include "platform/datetime.h"

namespace lodgera::ui {

// The text under the short date format "d.m.yyyy" (blanks skipped, a missing year or
// month taken from `today`); a year of one or two digits as above, three or four taken
// unchanged. A birth date after today is not refused here (the stay's rules refuse it
// when it is saved). Raises platform::EConvertError as the date conversion does.
platform::TDateTime StrToBirthDate(std::string_view text, platform::TDateTime today);

}  // namespace lodgera::ui

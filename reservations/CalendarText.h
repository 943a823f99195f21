// The texts of the reservation calendar: the period box's items, the period filter, and
// the characters a reservation writes into its day cells.
#pragma once

#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace lodgera::ui {

// A period item: the month with two digits, "/", the year ("03/2015").
std::string PeriodItemText(platform::TDateTime date);

// The filter of the reservations that touch the shown days from `firstShown` to
// `lastShown`: arrival on or before the last and departure on or after the first, with
// the dates as quoted "yyyymmdd" literals. A stay that spans the whole month, or lies only
// in the extra days before or after it, is selected too. A reservation stored without a
// departure (older data, other programs) counts as a stay of its arrival day.
std::string PeriodFilter(platform::TDateTime firstShown, platform::TDateTime lastShown);

// The surname as the calendar writes it: upper case when paid, lower case when not; only
// the 26 letters of the basic Latin alphabet change.
std::string CalendarLabel(std::string_view surname, bool paid);

// The (k+1)-th whole character of a UTF-8 label, or "." when the label has k characters
// or fewer.
std::string LabelCharacter(std::string_view label, int k);

}  // namespace lodgera::ui

// Dates in filter expressions and the age of a guest: the free helpers that the windows
// share. Filters compare dates as DTOS texts, so every date put into a filter is written
// as its eight digits year-month-day between apostrophes.
#pragma once

#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace lodgera::ui {

// '20160304' for 4 March 2016 (ten characters); the time of day is ignored.
std::string DateToFilterLiteral(platform::TDateTime date);

// The literal of a date typed in the short date format "d.m.yyyy" (blanks skipped, a
// missing year or month taken from `today`, two-digit years in the window that begins
// fifty years before today's year). Raises platform::EConvertError
// "\"%s\" is not a valid date format" or "Invalid date"; no literal then.
std::string TextDateToFilterLiteral(std::string_view text, platform::TDateTime today);

// Completed years from `earlier` to `later`, a year counted as 365.25 days, truncated
// toward zero (negative when `later` lies before `earlier`).
int WholeYearsBetween(platform::TDateTime earlier, platform::TDateTime later);

}  // namespace lodgera::ui

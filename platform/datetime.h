// Date values and their calendar arithmetic.
//
// A date value (TDateTime) is a double: the whole part counts days from
// 30 December 1899 (day 0), the fraction is the time of day. Years 1..9999.
#pragma once

#include <string>
#include <string_view>

namespace lodgera::platform {

using TDateTime = double;

struct TDateParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// False when the parts do not form a calendar date of years 1..9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Raises EConvertError "Invalid date" when the parts do not form a date.
TDateTime EncodeDate(int year, int month, int day);
// The calendar day of the whole part (truncated toward zero, as the format does).
TDateParts DecodeDate(TDateTime value);

// The date value without its time of day.
TDateTime DateOf(TDateTime value);

// Adds whole months; a day beyond the end of the target month is cut to its last day.
// The time of day is kept.
TDateTime IncMonth(TDateTime value, int months);

}  // namespace lodgera::platform

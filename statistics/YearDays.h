// Days of a year and its months, for the statements that split stays into months.
#pragma once

#include <array>

#include "platform/datetime.h"

namespace lodgera::statistics {

struct TYearDays {
    explicit TYearDays(int year);
    int Year;
    // MonthStart[m] is the first day of month m + 1 (0-based m); MonthStart[12] the first
    // day of the next year.
    std::array<platform::TDateTime, 13> MonthStart{};

    platform::TDateTime First() const { return MonthStart[0]; }
    platform::TDateTime End() const { return MonthStart[12]; }  // the day after the year
    int Days() const { return static_cast<int>(End() - First()); }
    int DaysOf(int month) const { return static_cast<int>(MonthStart[month + 1] - MonthStart[month]); }
    // The month (0-based) of a day of the year; REQUIRES: First() <= day < End().
    int MonthOf(platform::TDateTime day) const;
};

// "január" ... "december", and "jan" ... "dec", for a 0-based month.
const char* MonthName(int month);
const char* MonthShortName(int month);

}  // namespace lodgera::statistics

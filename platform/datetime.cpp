/*
 * Converts between day-number values and calendar dates by counting days in eras of 400 years.
 * Encoding checks the parts first and then shifts the count from 1970 to the value's own day 0;
 * decoding clamps the value, drops the fraction and shifts back. IncMonth passes through both and
 * adds the time of day again.
 */
#include "platform/datetime.h"

#include <cmath>
#include <cstdint>

#include "platform/convert.h"

namespace lodgera::platform {
namespace {

// Day 0 of the date value is 1899-12-30; the civil algorithms below count from 1970-01-01.
constexpr std::int64_t kUnixEpochDay = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, so a leap day falls last and the
    // month formula needs no leap case.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 y is 1969, era 4 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same years starting in March.
TDateParts CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 were counted with the year before, so the year is raised by one for them.
    return TDateParts{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    out = static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month),
                                               static_cast<unsigned>(day)) +
                                 kUnixEpochDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value)) throw EConvertError("Invalid date");
    return value;
}

TDateParts DecodeDate(TDateTime value) {
    // Values outside years 1..9999 (or NaN) are clamped so that decoding never misbehaves.
    constexpr double kMin = -693593.0, kMax = 2958465.0;
    // The negated test also catches NaN, which fails every comparison. Without the clamp the cast
    // to an integer below could be undefined.
    if (!(value >= kMin)) value = kMin;
    if (value > kMax) value = kMax;
    return CivilFromDays(static_cast<std::int64_t>(std::trunc(value)) - kUnixEpochDay);
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime IncMonth(TDateTime value, int months) {
    const TDateParts p = DecodeDate(value);
    // Counts months from zero: January 2016 less one month is 24191, which splits into year 2015
    // and month 12.
    long total = static_cast<long>(p.Year) * 12 + (p.Month - 1) + months;
    int year = static_cast<int>(total / 12);
    int month = static_cast<int>(total % 12) + 1;
    // Must precede the month lookup, since a negative total leaves a month below 1.
    if (year < 1 || year > 9999) throw EConvertError("Invalid date");
    // 31 January 2015 plus one month becomes 28 February.
    const int day = p.Day > DaysInMonth(year, month) ? DaysInMonth(year, month) : p.Day;
    const double timeOfDay = value - std::trunc(value);
    return EncodeDate(year, month, day) + timeOfDay;
}

}  // namespace lodgera::platform

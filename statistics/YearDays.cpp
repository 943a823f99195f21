/*
 * Sets up a year's month boundaries as day numbers, finds a day's month among them, and names the
 * months in Slovak.
 */
#include "statistics/YearDays.h"


namespace lodgera::statistics {

TYearDays::TYearDays(int year) : Year(year) {
    for (int m = 0; m < 12; ++m) MonthStart[m] = platform::EncodeDate(year, m + 1, 1);
    // The extra boundary gives December an end, so that DaysOf and Days need no special case.
    MonthStart[12] = platform::EncodeDate(year + 1, 1, 1);
}

int TYearDays::MonthOf(platform::TDateTime day) const {
    // 1 February equals MonthStart[1] and gives 1; 31 January lies below it and stays 0.
    int m = 0;
    while (m < 11 && day >= MonthStart[m + 1]) ++m;
    return m;
}

const char* MonthName(int month) {
    static const char* const names[12] = {"január", "február", "marec", "apríl", "máj", "jún",
                                          "júl", "august", "september", "október", "november", "december"};
    return month >= 0 && month < 12 ? names[month] : "";
}

const char* MonthShortName(int month) {
    static const char* const names[12] = {"jan", "feb", "mar", "apr", "máj", "jún",
                                          "júl", "aug", "sep", "okt", "nov", "dec"};
    return month >= 0 && month < 12 ? names[month] : "";
}

}  // namespace lodgera::statistics

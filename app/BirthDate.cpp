#include "app/BirthDate.h"

#include <algorithm>

#include "platform/convert.h"
#include "platform/formatsettings.h"

namespace lodgera::ui {

namespace {

// Which of the date's parts is the year, from the order of the letters of the format.
std::size_t YearPart(std::string_view format) {
    std::size_t part = 0;
    char last = 0;
    for (const char c : format) {
        const char lower = static_cast<char>(c | 0x20);
        if (lower != 'd' && lower != 'm' && lower != 'y') continue;
        if (lower == last) continue;
        if (lower == 'y') return part;
        last = lower;
        ++part;
    }
    return 2;
}

// Whether the text holds a year part of one or two digits (blanks do not count).
bool ShortYearTyped(std::string_view text, const platform::TFormatSettings& settings) {
    std::size_t part = YearPart(settings.ShortDateFormat);
    std::size_t begin = 0;
    for (; part > 0; --part) {
        begin = text.find(settings.DateSeparator, begin);
        if (begin == std::string_view::npos) return false;
        ++begin;
    }
    const std::string_view year = text.substr(begin, text.find(settings.DateSeparator, begin) - begin);
    const auto digits = std::count_if(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits >= 1 && digits <= 2;
}

}  // namespace

platform::TDateTime StrToBirthDate(std::string_view text, platform::TDateTime today) {
    const platform::TFormatSettings& settings = platform::FormatSettings();
    if (!ShortYearTyped(text, settings)) return platform::StrToDate(text, today, settings);
    // The conversion puts a short year into the hundred years that begin fifty years before
    // the year of its "today": given a day of the year 49 years back, that window ends in
    // today's year, so the year is the latest one with those digits up to today's year.
    const int year = platform::DecodeDate(today).Year;
    const platform::TDateTime birth =
        platform::StrToDate(text, platform::EncodeDate(std::max(1, year - 49), 1, 1), settings);
    if (birth <= platform::DateOf(today)) return birth;
    const platform::TDateParts p = platform::DecodeDate(birth);
    return platform::EncodeDate(p.Year - 100, p.Month, p.Day);  // "Invalid date" for 29.2. of no leap year
}

}  // namespace lodgera::ui

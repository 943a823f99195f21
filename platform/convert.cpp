/*
 * Turns dates, integers and fixed-point numbers into text and back. Dates go through DecodeDate
 * and TryEncodeDate, which hold the calendar rules, while the settings passed in supply the
 * separators and the short format. That one format drives both directions: DateToStr prints with
 * it, and StrToDate takes from it the order of day, month and year. Text that cannot be read
 * raises an EConvertError quoting it; well-formed parts that make no date raise "Invalid date"
 * instead.
 */
#include "platform/convert.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lodgera::platform {
namespace {

// The format argument is a plain ending put after the quoted text, and nothing in it is
// interpreted: text 12x with " is an invalid integer" gives "12x" is an invalid integer, the
// quotes included.
std::string Quoted(std::string_view format, std::string_view text) {
    std::string msg;
    msg.reserve(format.size() + text.size() + 2);
    msg += '"';
    msg += text;
    msg += '"';
    msg += format;
    return msg;
}

// Pads with zeros but never cuts: 7 with two digits gives 07, while 12 with one digit stays 12.
void AppendNumber(std::string& out, int value, int minDigits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", minDigits, value);
    out += buf;
}

// Counts a run of the same letter (case-insensitive) starting at i.
std::size_t RunLength(std::string_view s, std::size_t i) {
    // Setting this bit folds ASCII capitals to small letters. The caller must pass an i inside s.
    const char c = static_cast<char>(s[i] | 0x20);
    std::size_t n = 1;
    while (i + n < s.size() && static_cast<char>(s[i + n] | 0x20) == c) ++n;
    return n;
}

enum class TOrder { DMY, MDY, YMD };

// The first d, m or y in the format decides the whole order, so "d.m.yyyy" gives DMY and a leading
// y means year, month, day. A format with none of them counts as DMY.
TOrder OrderOf(std::string_view format) {
    for (char c : format) {
        switch (c | 0x20) {
            case 'd': return TOrder::DMY;
            case 'm': return TOrder::MDY;
            case 'y': return TOrder::YMD;
            default: break;
        }
    }
    return TOrder::DMY;
}

struct TDatePart {
    bool present = false;
    int digits = 0;
    long value = 0;
};

bool IsBlank(char c) { return c == ' '; }

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const TFormatSettings& settings) {
    const TDateParts p = DecodeDate(value);
    std::string out;
    out.reserve(pattern.size() + 4);
    // The loop header does not advance i; each branch must move it past what it consumed.
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = pattern.find(c, i + 1);
            // A quote without its partner runs to the end of the pattern; i then lands beyond the
            // size and the loop ends.
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == '/') {
            out += settings.DateSeparator;
            ++i;
            continue;
        }
        const char lower = static_cast<char>(c | 0x20);
        if (lower == 'd' || lower == 'm' || lower == 'y') {
            // The whole run is one field. For the year 2016, "y" and "yy" give 16, and three or
            // more letters give 2016; a day or month run longer than two still prints two digits.
            const std::size_t n = RunLength(pattern, i);
            if (lower == 'd') AppendNumber(out, p.Day, n >= 2 ? 2 : 1);
            else if (lower == 'm') AppendNumber(out, p.Month, n >= 2 ? 2 : 1);
            else if (n <= 2) AppendNumber(out, p.Year % 100, 2);
            else AppendNumber(out, p.Year, 4);
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

// Works in three stages: split the text into numeric parts, assign them by the format's order with
// gaps filled from today, then widen a short year and check the date.
TDateTime StrToDate(std::string_view text, TDateTime today, const TFormatSettings& settings) {
    const auto formatError = [&] { return EConvertError(Quoted(" is not a valid date format", text)); };

    // Scan at most three parts: blanks, digits, blanks, separator, ...
    std::array<TDatePart, 3> parts{};
    // count is the number of parts with digits; slot also counts the blank ones, so it tells how
    // many separators may still follow.
    std::size_t count = 0, slot = 0, i = 0;
    bool trailingEmpty = false;  // a part left blank after a separator (" 4. 3.    ")
    while (true) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        TDatePart part;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            part.present = true;
            // Nine digits always fit a long. From the tenth on the value is pinned to a number
            // that the range check below must reject, so long input cannot overflow.
            if (part.digits < 9) part.value = part.value * 10 + (text[i] - '0');
            else part.value = std::numeric_limits<int>::max();  // cannot be a date part
            ++part.digits;
            ++i;
        }
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (part.present) {
            // Digits after a blank part are refused: with a dot as separator, "4..2016" fails
            // here, while "4.." is accepted as day 4.
            if (trailingEmpty) throw formatError();
            parts[count++] = part;
        } else {
            // Only the first part is required; later ones may be left blank to the end.
            if (slot == 0) throw formatError();
            trailingEmpty = true;
        }
        ++slot;
        if (i == text.size()) break;
        // slot already counts the part just read, so a separator after the third part, as in
        // "4.3.2016.", is an error.
        if (text[i] != settings.DateSeparator || slot == parts.size()) throw formatError();
        ++i;
    }

    const TDateParts now = DecodeDate(today);
    long day = 0, month = now.Month, year = now.Year;
    // Stays 4 unless a year was typed, which keeps today's year out of the two-digit widening
    // below.
    int yearDigits = 4;
    const TOrder order = OrderOf(settings.ShortDateFormat);
    if (count == 3) {
        switch (order) {
            case TOrder::DMY: day = parts[0].value; month = parts[1].value; year = parts[2].value; yearDigits = parts[2].digits; break;
            case TOrder::MDY: month = parts[0].value; day = parts[1].value; year = parts[2].value; yearDigits = parts[2].digits; break;
            case TOrder::YMD: year = parts[0].value; month = parts[1].value; day = parts[2].value; yearDigits = parts[0].digits; break;
        }
    } else if (count == 2) {
        if (order == TOrder::MDY || order == TOrder::YMD) { month = parts[0].value; day = parts[1].value; }
        else { day = parts[0].value; month = parts[1].value; }
    } else {
        day = parts[0].value;
    }

    if (yearDigits <= 2) {
        // Hundred-year window starting 50 years before the current year.
        const long start = now.Year - 50;
        // With today in 2016 the window starts at 1966: 66 becomes 1966, while 65 first becomes
        // 1965, lies before the start and moves on to 2065.
        year += start / 100 * 100;
        if (year < start) year += 100;
    }
    TDateTime result = 0;
    // These upper limits catch the pinned values; zeros and days past the month's end are left to
    // TryEncodeDate.
    if (day > 31 || month > 12 || year > 9999 ||
        !TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), result))
        throw EConvertError("Invalid date");
    return result;
}

std::int64_t StrToInt64(std::string_view text) {
    const auto invalid = [&] { return EConvertError(Quoted(" is an invalid integer", text)); };
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // The sign comes before any base prefix, so "-$10" reads as -16.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') { base = 16; ++i; }
    else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == 'x') { base = 16; i += 2; }
    // A blank text, a lone sign or a lone prefix such as "$" ends here.
    if (i == text.size()) throw invalid();
    std::uint64_t magnitude = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
    // An unsigned from_chars takes no sign, so "--5" fails, and ptr must reach the end, so
    // trailing blanks fail too.
    if (ec != std::errc() || ptr != last) throw invalid();
    // The negative side reaches one further than the positive, so the lowest 64-bit value can be
    // read.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (magnitude > limit) throw invalid();
    // Negating while still unsigned avoids signed overflow for a magnitude of 2^63.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::int32_t StrToInt(std::string_view text) {
    std::int64_t value = 0;
    try {
        value = StrToInt64(text);
    } catch (const EConvertError&) {
        throw EConvertError(Quoted(" is an invalid integer", text));
    }
    // Hexadecimal gets no wrap-around: "$FFFFFFFF" is 4294967295 and is refused, not read as -1.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw EConvertError(Quoted(" is an invalid integer", text));
    return static_cast<std::int32_t>(value);
}

std::string FormatFixed(double value, int decimals, const TFormatSettings& settings) {
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    // Large enough for the longest double: 309 whole digits, a sign, the point and 18 decimals.
    // The limit on decimals above is part of this bound.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string out(buf);
    if (settings.DecimalSeparator != '.') {
        const std::size_t dot = out.find('.');
        if (dot != std::string::npos) out[dot] = settings.DecimalSeparator;
    }
    return out;
}

}  // namespace lodgera::platform

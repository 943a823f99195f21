/*
 * Turns floats, date-times and booleans into text and back, using the format settings passed in
 * where they matter. The float functions work on the C number form, with a point, and exchange it
 * for DecimalSeparator. The date-time functions leave the date to platform::DateToStr and
 * StrToDate and handle the time of day themselves. Text that the parsers here refuse raises
 * EConvertError rather than giving a default value.
 */
#include "db/textconv.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "db/databaseerror.h"
#include "platform/convert.h"

namespace lodgera::db {

using platform::EConvertError;
using platform::TDateTime;
using platform::TFormatSettings;

std::string FloatToStr(double value, const TFormatSettings& settings) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    char buf[40];
    // Fifteen digits hide binary rounding, so 0.1 + 0.2 prints as 0.3; G also drops trailing
    // zeros.
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string out;
    for (const char* p = buf; *p; ++p) {
        if (*p == '.') {
            out += settings.DecimalSeparator;
        } else if (*p == 'E') {
            // "1.5E+20" -> "1.5E20", "1E-05" -> "1E-5"
            out += 'E';
            ++p;
            if (*p == '-') out += '-';
            if (*p == '+' || *p == '-') ++p;
            while (*p == '0' && p[1] != '\0') ++p;
            out += p;
            break;
        } else {
            out += *p;
        }
    }
    return out;
}

double StrToFloat(std::string_view text, const TFormatSettings& settings) {
    const auto invalid = [&] { return EConvertError(msg::InvalidFloat(text)); };
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    // Rewrite into the C locale's form: only digits, one separator, sign, exponent.
    char buf[128];
    std::size_t n = 0;
    std::size_t i = b;
    // Each character read adds at most one to buf, so this one check covers all later writes.
    if (e - b >= sizeof buf) throw invalid();
    if (i < e && (text[i] == '+' || text[i] == '-')) {
        // A plus is dropped because std::from_chars does not accept a leading one.
        if (text[i] == '-') buf[n++] = '-';
        ++i;
    }
    bool digits = false, separator = false;
    for (; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            buf[n++] = c;
            digits = true;
        } else if (c == settings.DecimalSeparator && !separator) {
            buf[n++] = '.';
            separator = true;
        } else {
            break;
        }
    }
    // One digit on either side of the separator is enough: with a comma separator "5," and ",5"
    // pass, but a lone sign or comma fails.
    if (!digits) throw invalid();
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        buf[n++] = 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) buf[n++] = text[i++];
        const std::size_t start = i;
        while (i < e && text[i] >= '0' && text[i] <= '9') buf[n++] = text[i++];
        if (i == start) throw invalid();
    }
    if (i != e) throw invalid();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(buf, buf + n, value);
    // Overflow such as 1e400 is reported in ec, so it is refused instead of becoming infinity.
    if (ec != std::errc() || ptr != buf + n || !std::isfinite(value)) throw invalid();
    return value;
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
    std::string out = platform::DateToStr(value, settings);
    double day = 0;
    // The fraction takes the sign of the value, and time counts away from zero: -1.25 is day -1 at
    // 6:00:00.
    const double fraction = std::fabs(std::modf(value, &day));
    long seconds = std::lround(fraction * 86400.0);
    // Midnight shows the date alone, as does a time that rounds to zero seconds.
    if (seconds == 0 || seconds >= 86400) return out;
    char buf[16];
    std::snprintf(buf, sizeof buf, " %ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return out + buf;
}

TDateTime StrToDateTime(std::string_view text, TDateTime today, const TFormatSettings& settings) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return platform::StrToDate(text, today, settings);
    // Splitting at the last blank before the first colon lets the date part contain blanks itself.
    std::size_t blank = text.rfind(' ', colon);
    if (blank == std::string_view::npos) throw EConvertError("\"" + std::string(text) + "\" is not a valid date and time");
    const TDateTime date = platform::StrToDate(text.substr(0, blank), today, settings);
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::string_view rest = text.substr(blank + 1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    const char* p = rest.data();
    const char* end = p + rest.size();
    while (p < end && count < 3) {
        const auto [next, ec] = std::from_chars(p, end, parts[count]);
        if (ec != std::errc() || next == p) break;
        ++count;
        p = next;
        if (p < end && *p == ':') ++p;
        else break;
    }
    // Hours and minutes are required, while seconds stay 0 when left out. Leftover characters keep
    // p short of end and are refused.
    if (p != end || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        throw EConvertError("\"" + std::string(text) + "\" is not a valid date and time");
    const double time = (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
    // Mirrors DateTimeToStr: 6:30 is 23400 / 86400, about 0.2708, so on day -2 the result is about
    // -2.2708.
    return date < 0 ? date - time : date + time;
}

const char* BoolToStr(bool value) { return value ? "True" : "False"; }

// Setting bit 0x20 turns capitals into small letters, so "T" and "tr" both match "true". The two
// words differ in their first letter, so one letter decides.
bool StrToBool(std::string_view text) {
    const auto isPrefixOf = [&](std::string_view word) {
        if (text.empty() || text.size() > word.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((text[i] | 0x20) != word[i]) return false;
        return true;
    };
    if (isPrefixOf("true")) return true;
    if (isPrefixOf("false")) return false;
    throw EConvertError(msg::InvalidBoolean(text));
}

}  // namespace lodgera::db

/*
 * Converts between the characters of a text-stored field and numbers or dates, and checks values
 * for the binary forms too. On reading, the trimmed text goes through ParseInt, ParseFloat or
 * TextToDate, which report failure or fall back to a default and raise nothing. On writing,
 * AsInteger, AsFloat or AsDate first turns the value into the wanted kind, and a Put function then
 * formats it in a local buffer, compares the length with the field width and only then touches the
 * record. A refused value therefore raises EDbfError with the field's old bytes intact.
 */
#include "storage/table/fieldtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace lodgera::storage::fieldtext {

using platform::TDateTime;

namespace {

constexpr double MSecsPerDay = 86400000.0;
constexpr double MinDate = -693593.0;  // 1 January 1
constexpr double MaxDate = 2958466.0;  // 1 January 10000

}  // namespace

// Blank-padded fields are the common case: eight blanks are compared at a time.
std::string_view TrimRight(std::string_view s) {
    constexpr std::uint64_t Blanks = 0x2020202020202020ull;
    std::size_t n = s.size();
    while (n >= 8) {
        std::uint64_t word;
        // Copied and not read through a cast pointer, as the address need not be aligned. All
        // eight bytes of the pattern are equal, so the byte order of the machine does not matter.
        std::memcpy(&word, s.data() + n - 8, 8);
        if (word != Blanks) break;
        n -= 8;
    }
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}
std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// A decimal integer with an optional sign, nothing else, within 64 bits.
bool ParseInt(std::string_view s, std::int64_t& out) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A lone sign is no number. Failures leave out untouched.
    if (s.empty()) return false;
    std::uint64_t v = 0;
    // The largest 19-digit number, 9999999999999999999, is below 18446744073709551615. Longer
    // text, perhaps only leading zeros, goes to from_chars, which reports an overflow.
    if (s.size() <= 19) {  // cannot overflow 64 unsigned bits
        for (const char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + static_cast<std::uint64_t>(c - '0');
        }
    } else {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    }
    // The negative side reaches one further: 9223372036854775808 is accepted only after a minus
    // sign.
    if (v > (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull)) return false;
    // Negated while unsigned, because the lowest 64-bit number has no positive counterpart and
    // signed negation would overflow.
    out = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

// A decimal number with "." as the separator and an optional exponent.
bool ParseFloat(std::string_view s, double& out) {
    std::string_view body = s;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
        return false;  // no "inf", "nan"
    // from_chars accepts a minus sign but not a plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text has to be used up: "1,5" stops at the comma and fails, though out already
    // holds 1.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A part of a stored date: a number, or 1 when it does not parse.
int DatePart(std::string_view text, std::size_t pos, std::size_t len) {
    // A missing part counts as 1, so "199905" reads as 1 May 1999.
    if (pos >= text.size()) return 1;
    std::int64_t v;
    if (!ParseInt(text.substr(pos, len), v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return 1;
    return static_cast<int>(v);
}

TDateTime TextToDate(std::string_view text) {
    TDateTime d = 0;
    // Parts that parse but form no day, such as 30 February, give date value 0.
    if (!platform::TryEncodeDate(DatePart(text, 0, 4), DatePart(text, 4, 2), DatePart(text, 6, 2), d))
        return 0;
    return d;
}

TDateTime JoinTime(TDateTime date, std::int64_t msecs) {
    // The time always moves away from zero, so that the fraction without its sign is the time of
    // day: day -2 at 6:00 is -2.25, not -1.75.
    return date >= 0 ? date + msecs / MSecsPerDay : date - msecs / MSecsPerDay;
}

std::string TooWide(const TDbfFieldDef& f, std::string_view text) {
    return "Value " + std::string(text) + " does not fit into field \"" + f.FieldName +
           "\" (width " + std::to_string(f.Width) + ").";
}
std::string WrongKind(const TDbfFieldDef& f) {
    return "Field \"" + f.FieldName + "\" cannot hold a value of this type.";
}

// The value as an integer; a number with decimals is rounded.
std::int64_t AsInteger(const TDbfFieldDef& f, const TFieldValue& v) {
    if (v.Kind == TFieldValue::vkInteger) return v.Integer;
    if (v.Kind == TFieldValue::vkFloat) {
        // The bound lies a little below 2 to the power of 63, so llround cannot overflow. Dates
        // are refused further down, as only integers and floats convert.
        if (!std::isfinite(v.Float) || std::fabs(v.Float) >= 9.2e18) {
            char text[64];
            std::snprintf(text, sizeof text, "%.15g", v.Float);
            throw EDbfError(TooWide(f, text));
        }
        return std::llround(v.Float);
    }
    throw EDbfError(WrongKind(f));
}
double AsFloat(const TDbfFieldDef& f, const TFieldValue& v) {
    // A date passes as its day count, which AsDate relies on.
    if (v.Kind == TFieldValue::vkFloat || v.Kind == TFieldValue::vkDate) return v.Float;
    if (v.Kind == TFieldValue::vkInteger) return static_cast<double>(v.Integer);
    throw EDbfError(WrongKind(f));
}
TDateTime AsDate(const TDbfFieldDef& f, const TFieldValue& v) {
    const double d = AsFloat(f, v);
    // The day is the whole part: a time of day on 1 January 1 lies below MinDate.
    if (!(std::trunc(d) >= MinDate && d < MaxDate)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", d);
        throw EDbfError(TooWide(f, text));
    }
    // The time of day is kept. The range test above is written as a negation so that NaN, for
    // which comparisons are false, is refused as well.
    return d;
}

// Decimal digits of v, right-aligned in the field, filled with blanks or zeros; the
// minus sign goes before the digits, or first when zero-filled.
void PutIntegerText(const TDbfFieldDef& f, char* p, std::int64_t v, bool zeroFill) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    const std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
    const int n = static_cast<int>(text.size());
    if (n > f.Width) throw EDbfError(TooWide(f, text));
    if (zeroFill && v < 0) {
        std::memset(p, '0', static_cast<std::size_t>(f.Width));
        p[0] = '-';
        // The sign is already in place, so only the n - 1 digits are copied: -42 in a field of 6
        // becomes "-00042".
        std::memcpy(p + f.Width - (n - 1), text.data() + 1, static_cast<std::size_t>(n - 1));
    } else {
        std::memset(p, zeroFill ? '0' : ' ', static_cast<std::size_t>(f.Width - n));
        std::memcpy(p + f.Width - n, text.data(), static_cast<std::size_t>(n));
    }
}

// Fixed notation with the field's decimals and "." whatever the system's separator.
void PutFloatText(const TDbfFieldDef& f, char* p, const TFieldValue& v) {
    const int decimals = std::max(f.Precision, 0);
    // Large enough for the longest accepted number: a sign, 300 digits, the point and 60 decimals.
    char text[400];
    int n;
    if (v.Kind == TFieldValue::vkInteger) {
        // Exact, even beyond the 53 bits of a double.
        const auto r = std::to_chars(text, text + 32, v.Integer);
        n = static_cast<int>(r.ptr - text);
        if (decimals > 0) {
            text[n++] = '.';
            // Stops at the buffer's end for an absurd number of decimals; the width check below
            // still judges the result.
            for (int i = 0; i < decimals && n < static_cast<int>(sizeof text) - 1; ++i) text[n++] = '0';
        }
    } else {
        const double d = AsFloat(f, v);
        if (!std::isfinite(d) || std::fabs(d) >= 1e300) {
            std::snprintf(text, sizeof text, "%.15g", d);
            throw EDbfError(TooWide(f, text));
        }
        n = std::snprintf(text, sizeof text, "%.*f", std::min(decimals, 60), d);
        // "-0.00" is stored as "0.00".
        if (text[0] == '-' && std::strspn(text + 1, "0.") == static_cast<std::size_t>(n - 1)) {
            // Moving n characters takes the terminating zero along. -0.004 with two decimals
            // prints as "-0.00" and ends as "0.00".
            std::memmove(text, text + 1, static_cast<std::size_t>(n));
            --n;
        }
    }
    if (n > f.Width) throw EDbfError(TooWide(f, std::string_view(text, static_cast<std::size_t>(n))));
    std::memset(p, ' ', static_cast<std::size_t>(f.Width - n));
    std::memcpy(p + f.Width - n, text, static_cast<std::size_t>(n));
}

void PutDateText(const TDbfFieldDef& f, char* p, TDateTime d, bool withTime) {
    const platform::TDateParts parts = platform::DecodeDate(d);
    char text[24];
    int n = std::snprintf(text, sizeof text, "%04d%02d%02d", parts.Year, parts.Month, parts.Day);
    if (withTime) {
        const double frac = std::fabs(d - std::trunc(d));
        // Rounding 23:59:59.7 would give 86400 seconds, printed as 24:00:00, so it is held at
        // 86399.
        const std::int64_t secs = std::min<std::int64_t>(std::llround(frac * 86400.0), 86399);
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%02d%02d%02d",
                           static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                           static_cast<int>(secs % 60));
    }
    if (n > f.Width) throw EDbfError(TooWide(f, std::string_view(text, static_cast<std::size_t>(n))));
    // Dates are left-aligned, unlike numbers, because the reader finds their parts by position
    // from the start.
    std::memset(p, ' ', static_cast<std::size_t>(f.Width));
    std::memcpy(p, text, static_cast<std::size_t>(n));
}

}  // namespace lodgera::storage::fieldtext

/*
 * Formats numbers into a caller's buffer and returns the length, writing no zero byte. A float is
 * expanded to decimal digits, rounded on those digits, written in fixed notation and finally cut
 * or padded to the width. An integer skips these steps and is built directly in the output. Both
 * align to the right, but a narrow width cuts a float's text at its end and an integer's digits at
 * their front.
 */
#include "expr/strformatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace lodgera::expr {
namespace {

constexpr int kSignificant = 18;

int Clamp(int value) { return std::clamp(value, 0, TStrFormatter::kMaxWidth); }

// A decimal number as digits d1 d2 ... dn with d1 standing at 10^exponent.
struct TDecimal {
    char Digits[kSignificant + 2];
    int Count = 0;
    int Exponent = 0;
    bool Negative = false;
};

// The value to 18 significant digits.
TDecimal ToDecimal(double value) {
    TDecimal d;
    char text[40];
    // One digit before the point and 17 after it: 123.5 gives the digits 1235 and zeros, with
    // exponent 2.
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kSignificant - 1);
    const char* p = text;
    if (*p == '-') {
        d.Negative = true;
        ++p;
    }
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') d.Digits[d.Count++] = *p;
    // from_chars accepts a minus but no plus, so a "+" is stepped over.
    if (p < r.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, d.Exponent);
    return d;
}

// Keeps the digits down to 10^-decimals, rounding half away from zero.
void RoundTo(TDecimal& d, int decimals) {
    // Number of leading digits that survive: 123.456 with 1 decimal has exponent 2, so 4 stay and
    // the fifth, 5, rounds them up to 123.5. The 18 digits decide, not the literal: 2.675 is held
    // as 2.67499... and gives 2.67.
    const int keep = d.Exponent + 1 + decimals;
    if (keep >= d.Count) return;
    // The first digit lies more than one place below the last kept one, so the value rounds to
    // zero.
    if (keep < 0) {
        d.Count = 0;
        return;
    }
    const bool up = d.Digits[keep] >= '5';
    d.Count = keep;
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    if (i >= 0) {
        ++d.Digits[i];
    } else {
        // 9.99 -> 10.0: one more digit in front.
        std::memmove(d.Digits + 1, d.Digits, static_cast<std::size_t>(d.Count));
        d.Digits[0] = '1';
        ++d.Count;
        ++d.Exponent;
    }
}

// Writes the fixed-notation text, at most `limit` characters.
std::size_t WriteFixed(const TDecimal& d, int decimals, char* out, std::size_t limit) {
    std::size_t n = 0;
    const auto put = [&](char c) {
        if (n < limit) out[n++] = c;
    };
    const auto digitAt = [&](int power) {  // the digit standing at 10^power
        // Places outside the stored digits read as zero, both those in front (the first decimal of
        // 0.05) and those past the last digit.
        const int index = d.Exponent - power;
        return index >= 0 && index < d.Count ? d.Digits[index] : '0';
    };
    // A value rounded to zero loses its sign: -0.004 with 2 decimals gives 0.00.
    const bool nonZero = std::any_of(d.Digits, d.Digits + d.Count, [](char c) { return c != '0'; });
    if (d.Negative && nonZero) put('-');
    if (d.Exponent < 0) put('0');
    for (int power = d.Exponent; power >= 0 && n < limit; --power) put(digitAt(power));
    if (decimals > 0) put('.');
    for (int power = -1; power >= -decimals && n < limit; --power) put(digitAt(power));
    return n;
}

// Without a width the text is still cut at the limit but not padded. 123.46 becomes "123.4" in
// width 5 and " 123.46" in width 7.
std::size_t Fit(const char* text, std::size_t length, bool hasWidth, int width, char* out) {
    const auto w = static_cast<std::size_t>(width);
    if (length > w) length = w;
    std::size_t pad = hasWidth && length < w ? w - length : 0;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, text, length);
    return pad + length;
}

}  // namespace

std::size_t TStrFormatter::Float(double value, bool hasWidth, int width, int decimals, char* out) {
    width = Clamp(hasWidth ? width : kDefaultFloatWidth);
    decimals = Clamp(decimals);
    char text[kBufferSize];
    std::size_t length = 0;
    if (std::isnan(value)) {
        length = 3;
        std::memcpy(text, "NAN", 3);
    } else if (std::isinf(value)) {
        length = value < 0 ? 4 : 3;
        std::memcpy(text, value < 0 ? "-INF" : "INF", length);
    } else {
        TDecimal d = ToDecimal(value);
        RoundTo(d, decimals);
        // One character beyond the width tells that the text is longer.
        length = WriteFixed(d, decimals, text, static_cast<std::size_t>(width) + 1);
    }
    return Fit(text, length, hasWidth, width, out);
}

std::size_t TStrFormatter::Integer(std::int64_t value, bool hasWidth, int width, bool hasDecimals,
                                   int decimals, char* out) {
    char digits[24];
    // Negating as unsigned keeps the lowest 64-bit value exact, where a signed negation would
    // overflow.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    int count = 0;
    // Filled from the back; the body runs once even for zero, which gives "0".
    do {
        digits[sizeof digits - 1 - count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    const char* first = digits + sizeof digits - count;
    const bool negative = value < 0;

    std::size_t n = 0;
    if (!hasWidth) {
        if (negative) out[n++] = '-';
        std::memcpy(out + n, first, static_cast<std::size_t>(count));
        return n + static_cast<std::size_t>(count);
    }
    width = Clamp(width);
    const bool minus = negative && width > 0;
    const int room = minus ? width - 1 : width;  // places for digits
    const int shown = std::min(count, room);
    const int blanks = room - shown;
    std::memset(out, ' ', static_cast<std::size_t>(blanks));
    n = static_cast<std::size_t>(blanks);
    if (minus) out[n++] = '-';
    // Keeps the last digits when room is short: 12345 in width 3 gives "345", and -12345 gives
    // "-45".
    std::memcpy(out + n, first + (count - shown), static_cast<std::size_t>(shown));
    n += static_cast<std::size_t>(shown);
    // Decimals come on top of the width: 7 with width 3 and 2 decimals gives "  7.00", so out
    // needs room for width + 1 + decimals. Without a width they are ignored.
    if (hasDecimals && decimals > 0) {
        decimals = Clamp(decimals);
        out[n++] = '.';
        std::memset(out + n, '0', static_cast<std::size_t>(decimals));
        n += static_cast<std::size_t>(decimals);
    }
    return n;
}

}  // namespace lodgera::expr

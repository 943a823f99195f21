#include "storage/parser/numerickey.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace lodgera::storage {

namespace {

// Writes the key of 0.digits x 10^exponent. digits: ASCII digits without leading or
// trailing zeros (empty for zero), at most 20.
void Encode(const char* digits, int count, int exponent, bool negative, char key[NumericKeyLength]) {
    std::memset(key, 0, NumericKeyLength);
    if (count == 0) exponent = 0;
    const int e = exponent + 52;
    key[0] = static_cast<char>(e < 0 ? 0 : e > 255 ? 255 : e);
    key[1] = static_cast<char>(((count + 1) / 2) * 8 + 1 + (negative ? 0x80 : 0));
    for (int i = 0; i < count && i < 2 * (NumericKeyLength - 2); ++i) {
        const int d = digits[i] - '0';
        key[2 + i / 2] = static_cast<char>(key[2 + i / 2] | (i % 2 == 0 ? d << 4 : d));
    }
}

int StripTrailingZeros(const char* digits, int count) {
    while (count > 0 && digits[count - 1] == '0') --count;
    return count;
}

}  // namespace

void EncodeNumericKey(std::int64_t value, char key[NumericKeyLength]) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the least value has one too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char digits[24];
    int count = 0;
    if (magnitude != 0) count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    const int exponent = count;
    Encode(digits, StripTrailingZeros(digits, count), exponent, negative, key);
}

void EncodeNumericKey(double value, char key[NumericKeyLength]) {
    if (!std::isfinite(value) || value == 0) return Encode("", 0, 0, false, key);
    const bool negative = value < 0;
    // Fixed notation with 15 decimals: at most 309 integer digits.
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed, 15);
    const char* end = r.ptr;
    const char* point = static_cast<const char*>(std::memchr(text, '.', static_cast<std::size_t>(end - text)));
    if (!point) point = end;
    // The digits without the point; the exponent is the number of integer digits, less
    // the zeros that follow the point when there are none.
    char digits[24];
    int count = 0;
    int exponent = 0;
    bool leading = true;
    for (const char* p = text; p < end; ++p) {
        if (*p == '.') continue;
        if (leading && *p == '0') {
            if (p > point) --exponent;
            continue;
        }
        if (leading) {
            leading = false;
            exponent += p < point ? static_cast<int>(point - p) : 0;
        }
        if (count < 16) digits[count++] = *p;
    }
    count = StripTrailingZeros(digits, count);
    if (count == 0) return Encode("", 0, 0, false, key);  // rounds to zero at 15 decimals
    Encode(digits, count, exponent, negative, key);
}

}  // namespace lodgera::storage

// Numeric index keys (key type "N" of a production index): 12 bytes.
//
//   OFFSET SIZE MEANING
//    0      1   decimal exponent e + 52, where |value| = 0.d1d2...dk x 10^e (0 for zero)
//    1      1   ((k + 1) div 2) x 8 + 1, plus 0x80 for a negative value
//    2     10   the digits d1..dk two per byte, first digit in the high half-byte; the rest 0
//
// Integers give all their digits without trailing zeros; floating-point values are
// rounded to 15 decimals, lose their trailing zeros and are cut to 16 digits. Examples:
// 5 -> 35 09 50, 123 -> 37 11 12 30, 100 -> 37 09 10, 0 -> 34 01.
#pragma once

#include <cstdint>

namespace lodgera::storage {

inline constexpr int NumericKeyLength = 12;

void EncodeNumericKey(std::int64_t value, char key[NumericKeyLength]);
// Infinities and NaN encode as zero. Exponents beyond what byte 0 holds saturate there.
void EncodeNumericKey(double value, char key[NumericKeyLength]);

}  // namespace lodgera::storage

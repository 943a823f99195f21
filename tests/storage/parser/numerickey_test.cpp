// Numeric index keys: 12 bytes of exponent, length and sign, and packed digits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "storage/parser/numerickey.h"

namespace lodgera::storage {
namespace {

// Expected keys are written as their leading bytes and filled with zeros to the full key length,
// then compared with what the two Encoded overloads get from EncodeNumericKey. The first byte is
// 0x34 plus the decimal exponent, the second is the number of digit bytes * 8 + 1, plus 0x80 for a
// negative number, and the digits follow two to a byte.
std::string Key(std::initializer_list<int> bytes) {
    std::string key(NumericKeyLength, '\0');
    int i = 0;
    for (const int b : bytes) key[static_cast<std::size_t>(i++)] = static_cast<char>(b);
    return key;
}

std::string Encoded(std::int64_t v) {
    // Prefilled with 'x' so that a byte the encoder leaves unwritten fails the comparison.
    std::string key(NumericKeyLength, 'x');
    EncodeNumericKey(v, key.data());
    return key;
}

std::string Encoded(double v) {
    std::string key(NumericKeyLength, 'x');
    EncodeNumericKey(v, key.data());
    return key;
}

TEST(NumericKey, IntegersGiveTheirDigitsWithoutTrailingZeros) {
    // The explicit std::int64_t is needed: a plain int would convert equally well to either
    // overload and the call would be ambiguous.
    EXPECT_EQ(Encoded(std::int64_t{5}), Key({0x35, 0x09, 0x50}));
    EXPECT_EQ(Encoded(std::int64_t{123}), Key({0x37, 0x11, 0x12, 0x30}));
    EXPECT_EQ(Encoded(std::int64_t{100}), Key({0x37, 0x09, 0x10}));
    EXPECT_EQ(Encoded(std::int64_t{0}), Key({0x34, 0x01}));
    EXPECT_EQ(Encoded(std::int64_t{-42}), Key({0x36, 0x89, 0x42}));
    // Nineteen digits take ten bytes, the last one half used, and so fill the key to its twelfth
    // byte.
    EXPECT_EQ(Encoded(std::numeric_limits<std::int64_t>::min()),  // 9223372036854775808
              Key({52 + 19, 0x80 + 10 * 8 + 1, 0x92, 0x23, 0x37, 0x20, 0x36, 0x85, 0x47, 0x75, 0x80, 0x80}));
}

TEST(NumericKey, FloatsRoundToFifteenDecimalsAndKeepSixteenDigits) {
    EXPECT_EQ(Encoded(5.0), Encoded(std::int64_t{5}));
    EXPECT_EQ(Encoded(100.0), Encoded(std::int64_t{100}));
    EXPECT_EQ(Encoded(0.0), Key({0x34, 0x01}));
    EXPECT_EQ(Encoded(-0.0), Key({0x34, 0x01}));
    EXPECT_EQ(Encoded(1234.5678), Key({0x38, 0x21, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(Encoded(0.05), Key({0x33, 0x09, 0x50}));        // 0.5 x 10^-1
    EXPECT_EQ(Encoded(-0.25), Key({0x34, 0x80 + 0x09, 0x25}));
    // Fifteen decimals give fifteen threes, so the last half byte stays 0.
    EXPECT_EQ(Encoded(1.0 / 3.0), Key({0x34, 8 * 8 + 1, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x30}));
    EXPECT_EQ(Encoded(1e-16), Key({0x34, 0x01}));  // zero at 15 decimals
    EXPECT_EQ(Encoded(2.0 / 3.0 * 1e6), Key({0x3A, 8 * 8 + 1, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66}));
    EXPECT_EQ(Encoded(std::numeric_limits<double>::quiet_NaN()), Key({0x34, 0x01}));
    EXPECT_EQ(static_cast<unsigned char>(Encoded(1e300)[0]), 255u);  // saturated exponent
}

}  // namespace
}  // namespace lodgera::storage

// The collation registry and collation compare of character keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/lang/collationtable.h"
#include "storage/lang/dbf_lang.h"

namespace lodgera::storage {
namespace {

int Compare(std::uint8_t languageByte, const std::string& a, const std::string& b) {
    return CollationCompare(CollationOfLanguageByte(languageByte), a.data(), a.size(), b.data(),
                            b.size());
}

// Each text is lesser than the next under the table of the language byte.
void ExpectOrder(std::uint8_t languageByte, const std::vector<std::string>& ordered) {
    for (std::size_t i = 1; i < ordered.size(); ++i)
        EXPECT_LT(Compare(languageByte, ordered[i - 1], ordered[i]), 0)
            << std::hex << int(languageByte) << ": " << i;
}

TEST(CollationRegistry, LabelsAndByteOrderTables) {
    EXPECT_EQ(CollationOfLanguageByte(0x87).Label(), "db852sl0");
    EXPECT_EQ(CollationOfLanguageByte(0x1F).Label(), "DB852CZ0");
    EXPECT_EQ(CollationOfLanguageByte(0x9B).Label(), "FOXCZWIN");
    EXPECT_EQ(CollationOfLanguageByte(0x85).Label(), "dbHebrew");
    EXPECT_FALSE(CollationOfLanguageByte(0x87).IsByteOrder());
    // Registered, but in byte order.
    EXPECT_EQ(CollationOfLanguageByte(0x57).Label(), "DBWINUS0");
    EXPECT_TRUE(CollationOfLanguageByte(0x57).IsByteOrder());
    EXPECT_TRUE(CollationOfLanguageByte(0x13).IsByteOrder());
    // Not registered: byte order, no label (0xC8, the dBASE 1250 driver, among them).
    for (const std::uint8_t b : {0x00, 0x01, 0x03, 0x64, 0xC8, 0xFF}) {
        EXPECT_TRUE(CollationOfLanguageByte(b).IsByteOrder()) << int(b);
        EXPECT_FALSE(CollationOfLanguageByte(b).Registered()) << int(b);
    }
    // The code page of FOXCZ895 and DB867CZ0 is not installed: no order to derive.
    EXPECT_FALSE(CollationOfLanguageByte(0x68).Available());
    EXPECT_FALSE(CollationOfLanguageByte(0x20).Available());
    EXPECT_TRUE(CollationOfLanguageByte(0x87).Available());
    EXPECT_EQ(&CollationOfLanguageByte(0x87), &CollationOfLanguageByte(0x87));
}

TEST(CollationCompare, SlovakOrderOfAccentedLettersUnderDb852sl0) {
    // Code page 852: A B5 8E B C AC D, O E2 P, L 96 91 M ... as Slovak orders the letters.
    ExpectOrder(0x87, {"A", "\xB5", "\x8E", "B", "C", "\xAC", "D", "E", "\x90", "I", "\xD6",
                       "L", "\x91", "\x95", "M", "N", "\xD5", "O", "\xE0", "\xE2", "P", "R",
                       "\xE8", "S", "\xE6", "T", "\x9B", "U", "\xE9", "Y", "\xED", "Z", "\xA6"});
    // Lower case: a á ä b c č d ď ... ľ ĺ ... ň ... ô ... ŕ ... š ť ž.
    ExpectOrder(0x87, {"a", "\xA0", "\x84", "b", "c", "\x9F", "d", "\xD4", "e", "l", "\x92",
                       "\x96", "m", "n", "\xE5", "o", "\xA2", "\x93", "p", "r", "\xEA", "s",
                       "\xE7", "t", "\x9C", "z", "\xA7"});
    // Names: NOVÁK < NOVOTNÝ; ČERNÝ after CERVENÝ, before DANKO.
    ExpectOrder(0x87, {"NOV\xB5K", "NOVOTN\xED"});
    ExpectOrder(0x87, {"CERVEN\xED", "\xAC\x45RN\xED", "DANKO"});
}

TEST(CollationCompare, SlovakOrderUnderTheWindows1250Drivers) {
    // FOXCZWIN (0x9B) orders code page 1250 by the Czech collator.
    ExpectOrder(0x9B, {"A", "\xC1", "\xC4", "B", "C", "\xC8", "D", "S", "\x8A", "Z", "\x8E"});
    // 0xC8 has no table of its own: its keys compare as bytes, so Á (0xC1) follows Z.
    ExpectOrder(0xC8, {"A", "B", "Z", "\xC1", "\xC4", "\xC8"});
}

TEST(CollationCompare, EveryTableKeepsBlankDigitsAndLettersInOrder) {
    std::vector<std::string> usual = {" "};
    for (char c = '0'; c <= '9'; ++c) usual.push_back(std::string(1, c));
    std::vector<std::string> upper, lower;
    for (char c = 'A'; c <= 'Z'; ++c) upper.push_back(std::string(1, c));
    for (char c = 'a'; c <= 'z'; ++c) lower.push_back(std::string(1, c));
    for (int b = 0; b < 256; ++b) {
        const auto lb = static_cast<std::uint8_t>(b);
        ExpectOrder(lb, usual);
        ExpectOrder(lb, {"9", "A"});
        ExpectOrder(lb, {"9", "a"});
        ExpectOrder(lb, upper);
        ExpectOrder(lb, lower);
    }
}

TEST(CollationCompare, AProperPrefixIsTheLesserUnderEveryTable) {
    const std::string keys[] = {"20160304", "NOV", "\xAC\x45R", std::string("A\0", 2), ""};
    for (int b = 0; b < 256; ++b) {
        const auto lb = static_cast<std::uint8_t>(b);
        for (const std::string& k : keys) {
            for (const char next : {'\0', ' ', '7', 'z', '\xFF'}) {
                EXPECT_LT(Compare(lb, k, k + next), 0) << b;
                EXPECT_GT(Compare(lb, k + next, k), 0) << b;
            }
            EXPECT_EQ(Compare(lb, k, k), 0);
        }
    }
}

TEST(CollationCompare, ReservationKeysOrderByDateThenRoom) {
    // DTOS(D_OD)+IZBA with a room field of width 3.
    for (const std::uint8_t b : {0x00, 0x87, 0x1F, 0x57, 0x9B}) {
        ExpectOrder(b, {"18991230   ", "2016030410 ", "201603047  ", "201603048  ",
                        "201603051  "});
    }
}

TEST(CollationCompare, ByteOrderComparesUnsigned) {
    const TCollationTable& t = TCollationTable::ByteOrder();
    EXPECT_TRUE(t.IsByteOrder());
    EXPECT_LT(CollationCompare(t, "\x7F", 1, "\x80", 1), 0);
    EXPECT_GT(CollationCompare(t, "\xFF", 1, "A", 1), 0);
    EXPECT_EQ(CollationCompare(t, "", 0, "", 0), 0);
}

}  // namespace
}  // namespace lodgera::storage

// Language-driver table, choosing a language byte, level-7 driver names.
#include <gtest/gtest.h>

#include "storage/lang/dbf_lang.h"

namespace lodgera::storage {
namespace {

constexpr std::uint32_t Slovak = 0x041B, Czech = 0x0405, UsEnglish = 0x0409, German = 0x0407;

struct TDriverRow {
    std::uint8_t Byte;
    int CodePage;
    std::uint32_t Locale;
    const char* Code;
};

class DriverTable : public testing::TestWithParam<TDriverRow> {};

TEST_P(DriverTable, GivesCodePageLocaleAndNameCode) {
    const TDriverRow& r = GetParam();
    EXPECT_EQ(CodePageOfLanguageByte(r.Byte), r.CodePage);
    EXPECT_EQ(LocaleOfLanguageByte(r.Byte), r.Locale);
    EXPECT_EQ(NameCodeOfLanguageByte(r.Byte), r.Code);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DriverTable,
    testing::Values(TDriverRow{0x00, 0, 0x10000, ""}, TDriverRow{0x01, 437, 0x0409, "US0"},
                    TDriverRow{0x03, 1252, 0x0809, "UK0"}, TDriverRow{0x1F, 852, 0x0405, "CZ0"},
                    TDriverRow{0x57, 1252, 0, "US0"}, TDriverRow{0x5E, 437, 0x0407, "DE"},
                    TDriverRow{0x64, 852, 0x0405, "CZ0"}, TDriverRow{0x68, 895, 0x0405, "CZ0"},
                    TDriverRow{0x69, 620, 0x0415, "PO1"}, TDriverRow{0x7A, 936, 0x21004, "CS0"},
                    TDriverRow{0x87, 852, 0x041B, "SL0"}, TDriverRow{0x8E, 868, 0x0402, ""},
                    TDriverRow{0x97, 10029, 0x0405, "CZ0"}, TDriverRow{0x9B, 1250, 0x0405, ""},
                    TDriverRow{0xC8, 1250, 0x0405, "CZ0"}, TDriverRow{0xCB, 1253, 0x0408, "GR0"},
                    // Not listed: nothing.
                    TDriverRow{0x05, 0, 0, ""}, TDriverRow{0x21, 0, 0, ""},
                    TDriverRow{0xFF, 0, 0, ""}));

TEST(DriverTable, ListsEveryDriverOnce) {
    int listed = 0;
    for (int b = 0; b < 256; ++b) {
        const TLanguageDriver* d = FindLanguageDriver(static_cast<std::uint8_t>(b));
        if (!d) continue;
        ++listed;
        EXPECT_EQ(d->Byte, b);
    }
    EXPECT_EQ(listed, 77);
}

TEST(FoxProLanguageTable, MapsCodePagesAndFallsBackTo03) {
    EXPECT_EQ(FoxProLanguageByte(437), 0x01);
    EXPECT_EQ(FoxProLanguageByte(852), 0x64);
    EXPECT_EQ(FoxProLanguageByte(866), 0x64);
    EXPECT_EQ(FoxProLanguageByte(895), 0x68);
    EXPECT_EQ(FoxProLanguageByte(1250), 0xC8);
    EXPECT_EQ(FoxProLanguageByte(10007), 0x96);
    EXPECT_EQ(FoxProLanguageByte(1257), 0x03);
    EXPECT_EQ(FoxProLanguageByte(0), 0x03);
}

struct TChoice {
    int CodePage;
    std::uint32_t Locale;
    bool FoxPro;
    std::uint8_t Byte;
};

class ChooseLanguage : public testing::TestWithParam<TChoice> {};

TEST_P(ChooseLanguage, TakesTheHighestMatchOfTheDBaseRanges) {
    const TChoice& c = GetParam();
    EXPECT_EQ(ChooseLanguageByte(c.CodePage, c.Locale, c.FoxPro), c.Byte);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseLanguage,
    testing::Values(
        // The Slovak user of this system: UTF-8 matches no driver, so any code page of
        // the locale; 0x87 lies in the range 0x80-0x90, which takes part.
        TChoice{65001, Slovak, false, 0x87}, TChoice{852, Slovak, false, 0x87},
        TChoice{0, Slovak, false, 0x87},
        // Czech, code page 852: 0x1F (0x64 lies outside every dBASE range).
        TChoice{852, Czech, false, 0x1F},
        // Czech, any code page: 0x1F and 0x20 match; 0x20's code page 867 cannot be
        // translated here, so the highest translatable one wins.
        TChoice{0, Czech, false, 0x1F}, TChoice{65001, Czech, false, 0x1F},
        // US English: 0x01 lies outside the ranges; 0x1B (437) and 0x37 (850).
        TChoice{437, UsEnglish, false, 0x1B}, TChoice{65001, UsEnglish, false, 0x37},
        // German 1252: 0x61 lies outside the ranges, so any code page: 0x10.
        TChoice{1252, German, false, 0x10},
        // No driver for the locale: 0x03.
        TChoice{65001, 0x0425, false, 0x03},
        // FoxPro: the FoxPro table, whatever the locale.
        TChoice{852, Slovak, true, 0x64}, TChoice{1250, Slovak, true, 0xC8},
        TChoice{65001, Slovak, true, 0x03}));

TEST(DBaseRanges, AreTheFourRanges) {
    std::string in;
    for (int b = 0; b < 256; ++b) in += InDBaseLanguageRange(static_cast<std::uint8_t>(b)) ? '1' : '0';
    EXPECT_EQ(in.substr(0x00, 5), "10000");
    EXPECT_EQ(in.substr(0x05, 0x59), std::string(0x59, '1'));
    EXPECT_EQ(in.substr(0x5E, 0x0B), "00000000000");
    EXPECT_EQ(in.substr(0x69, 1), "1");
    EXPECT_EQ(in.substr(0x6A, 0x16), std::string(0x16, '0'));
    EXPECT_EQ(in.substr(0x80, 0x11), std::string(0x11, '1'));
    EXPECT_EQ(in.substr(0x91), std::string(0x6F, '0'));
}

TEST(Level7Names, AreBuiltFromTheChosenByte) {
    EXPECT_EQ(Level7DriverName(852, Slovak, false), "DB852SL0");
    EXPECT_EQ(Level7DriverName(65001, Slovak, false), "DB852SL0");
    EXPECT_EQ(Level7DriverName(437, UsEnglish, false), "DB437US0");
    EXPECT_EQ(Level7DriverName(1252, German, false), "DB850DE0");
    EXPECT_EQ(Level7DriverName(1252, UsEnglish, true), "FOXUK0WIN");
    EXPECT_EQ(Level7DriverName(852, Slovak, true), "FOXCZ0852");
    EXPECT_EQ(Level7DriverName(868, 0x0402, false), "BGDB868");
    EXPECT_EQ(Level7DriverName(1250, Czech, true), "FOXCZ01250");
}

struct TNameCase {
    const char* Name;
    int CodePage;
    std::uint8_t Byte;
};

class DriverNames : public testing::TestWithParam<TNameCase> {};

TEST_P(DriverNames, GiveCodePageAndLanguageByte) {
    const TNameCase& c = GetParam();
    EXPECT_EQ(CodePageOfDriverName(c.Name), c.CodePage) << c.Name;
    EXPECT_EQ(LanguageByteOfDriverName(c.Name), c.Byte) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverNames,
    testing::Values(TNameCase{"DB852SL0", 852, 0x87}, TNameCase{"DB852CZ0", 852, 0x1F},
                    TNameCase{"DBWINUS0", 1252, 0x57}, TNameCase{"DBWINWE0", 1252, 0x58},
                    TNameCase{"DB437US0", 437, 0x1B}, TNameCase{"DB866RU0", 866, 0x26},
                    // "HEB" is no code page text, so the code alone decides.
                    TNameCase{"DBHEBREW", 1255, 0x85},
                    // The sixth character, a digit, is a fourth digit of the code page;
                    // reading the byte takes "125" and "0CZ".
                    TNameCase{"DB1250CZ0", 1250, 0x00},
                    TNameCase{"FOXDEWIN", 1252, 0x03}, TNameCase{"FOXDE437", 437, 0x01},
                    TNameCase{"FOXNO850", 850, 0x02}, TNameCase{"BGDB868", 0, 0x00},
                    TNameCase{"DBXYZUS0", 0, 0x57}, TNameCase{"", 0, 0x00},
                    TNameCase{"DB8", 0, 0x00}, TNameCase{"FOX", 0, 0x03}));

TEST(DriverNames, RoundTripForEveryLocaleOfTheDBaseRanges) {
    for (int b = 0; b < 256; ++b) {
        const TLanguageDriver* d = FindLanguageDriver(static_cast<std::uint8_t>(b));
        if (!d || d->Locale == 0 || d->Locale == 0x10000) continue;
        const std::string name = Level7DriverName(d->CodePage, d->Locale, false);
        if (name.empty() || name == "BGDB868") continue;
        const std::uint8_t chosen = ChooseLanguageByte(d->CodePage, d->Locale, false);
        if (!InDBaseLanguageRange(chosen)) continue;  // the fallback 0x03 is no dBASE driver
        EXPECT_EQ(LanguageByteOfDriverName(name), chosen) << name;
        EXPECT_EQ(CodePageOfDriverName(name), CodePageOfLanguageByte(chosen)) << name;
    }
}

TEST(TableCodePages, ComeFromTheLanguageByteOrTheLevel7Name) {
    TTableCodePages p = TableCodePagesAtOpen(4, 0x87, "", 65001);
    EXPECT_EQ(p.LanguageByte, 0x87);
    EXPECT_EQ(p.FileCodePage, 852);
    EXPECT_EQ(p.UseCodePage, 852);

    p = TableCodePagesAtOpen(4, 0x00, "", 65001);  // no driver: the default for opening
    EXPECT_EQ(p.FileCodePage, 0);
    EXPECT_EQ(p.UseCodePage, 65001);

    p = TableCodePagesAtOpen(3, 0x21, "", 65001);  // a byte without a table entry
    EXPECT_EQ(p.FileCodePage, 0);
    EXPECT_EQ(p.UseCodePage, 65001);

    // Level 7 ignores byte 29; the name is read up to its first zero byte.
    p = TableCodePagesAtOpen(7, 0x03, std::string_view("DB852SL0\0\0\0", 11), 65001);
    EXPECT_EQ(p.LanguageByte, 0x87);
    EXPECT_EQ(p.FileCodePage, 852);
    EXPECT_EQ(p.UseCodePage, 852);
}

}  // namespace
}  // namespace lodgera::storage

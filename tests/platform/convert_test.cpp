// Runtime conversions: dates, integers and fixed-point numbers.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/convert.h"

namespace lodgera::platform {
namespace {

// The settings are built here rather than taken from the machine, so the expected texts hold under
// any system locale.
TFormatSettings Slovak() {
    TFormatSettings s;
    s.ShortDateFormat = "d.m.yyyy";
    s.DateSeparator = '.';
    s.DecimalSeparator = ',';
    return s;
}

TEST(DateValue, CountsDaysFrom30December1899) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2016, 3, 4), 42433);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    // The fraction .75 is the time of day (18:00) and must not shift the date.
    const TDateParts p = DecodeDate(42433.75);
    EXPECT_EQ(p.Year, 2016);
    EXPECT_EQ(p.Month, 3);
    EXPECT_EQ(p.Day, 4);
    EXPECT_THROW(EncodeDate(2016, 2, 30), EConvertError);
}

struct TFormatCase {
    const char* pattern;
    TDateTime value;
    const char* expected;
};

class FormatDateTimeTest : public testing::TestWithParam<TFormatCase> {};

// The patterns show that '/' is replaced by DateSeparator, that quoted text is copied as it
// stands, and that a time close to midnight (42433.99) does not round up to the next day.
TEST_P(FormatDateTimeTest, Formats) {
    const auto& c = GetParam();
    EXPECT_EQ(FormatDateTime(c.pattern, c.value, Slovak()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Patterns, FormatDateTimeTest,
    testing::Values(TFormatCase{"yyyymmdd", 42433, "20160304"},
                    TFormatCase{"yyyymmdd", 0, "18991230"},
                    TFormatCase{"d.m.yyyy", 42433, "4.3.2016"},
                    TFormatCase{"d.m.yyyy", 42433.99, "4.3.2016"},
                    TFormatCase{"dd/mm/yyyy", 42433, "04.03.2016"},
                    TFormatCase{"d.m.yyyy", EncodeDate(2016, 12, 31), "31.12.2016"},
                    TFormatCase{"'Date:' yy", 42433, "Date: 16"}));

// Text to date with today fixed at 15 June 2016.
struct TStrToDateCase {
    const char* text;
    // Year 0 serves as the mark for an error, so a successful case cannot expect that year. The
    // error text is read only for those cases and is nullptr in the others.
    int year, month, day;  // 0: an error is expected
    const char* error;
};

class StrToDateTest : public testing::TestWithParam<TStrToDateCase> {};

TEST_P(StrToDateTest, Converts) {
    const auto& c = GetParam();
    // Today is passed in, so blank or missing parts and two-digit years give the same result on
    // whatever day the test runs.
    const TDateTime today = EncodeDate(2016, 6, 15);
    if (c.year == 0) {
        try {
            StrToDate(c.text, today, Slovak());
            // FAIL leaves the test function at once, so a text that is wrongly accepted cannot
            // pass unnoticed.
            FAIL() << "no error for \"" << c.text << "\"";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    } else {
        EXPECT_EQ(StrToDate(c.text, today, Slovak()), EncodeDate(c.year, c.month, c.day)) << c.text;
    }
}

// The two-digit window starts 50 years before today's year: with 2016 it begins at 1966, so 66
// means 1966 and 65 means 2065. Errors come in two kinds. Text of the wrong shape is quoted in the
// message, while numbers in the right shape that name no real day give "Invalid date". The day
// 99999999999 belongs to the second kind although it does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(ShortDateFormat, StrToDateTest, testing::Values(
    TStrToDateCase{"4.3.2016", 2016, 3, 4, nullptr},
    TStrToDateCase{" 4. 3.2016", 2016, 3, 4, nullptr},       // masked input: blank before one digit
    TStrToDateCase{"04.03.2016", 2016, 3, 4, nullptr},
    TStrToDateCase{" 4. 3.    ", 2016, 3, 4, nullptr},       // year left blank: current year
    TStrToDateCase{"4.3", 2016, 3, 4, nullptr},              // two parts: current year
    TStrToDateCase{"9", 2016, 6, 9, nullptr},                // one part: current month
    TStrToDateCase{"1.1.70", 1970, 1, 1, nullptr},           // window 1966..2065
    TStrToDateCase{"1.1.16", 2016, 1, 1, nullptr},
    TStrToDateCase{"1.1.65", 2065, 1, 1, nullptr},
    TStrToDateCase{"1.1.66", 1966, 1, 1, nullptr},
    TStrToDateCase{"1.1.7", 2007, 1, 1, nullptr},
    TStrToDateCase{"1.1.016", 16, 1, 1, nullptr},            // three digits taken unchanged
    TStrToDateCase{"29.2.2016", 2016, 2, 29, nullptr},
    TStrToDateCase{"  .  .    ", 0, 0, 0, "\"  .  .    \" is not a valid date format"},
    TStrToDateCase{"", 0, 0, 0, "\"\" is not a valid date format"},
    TStrToDateCase{"4/3/2016", 0, 0, 0, "\"4/3/2016\" is not a valid date format"},
    TStrToDateCase{"1.2.3.4", 0, 0, 0, "\"1.2.3.4\" is not a valid date format"},
    TStrToDateCase{"a.3.2016", 0, 0, 0, "\"a.3.2016\" is not a valid date format"},
    TStrToDateCase{"4..2016", 0, 0, 0, "\"4..2016\" is not a valid date format"},
    TStrToDateCase{"31.2.2016", 0, 0, 0, "Invalid date"},
    TStrToDateCase{"29.2.2015", 0, 0, 0, "Invalid date"},
    TStrToDateCase{"1.13.2016", 0, 0, 0, "Invalid date"},
    TStrToDateCase{"0.1.2016", 0, 0, 0, "Invalid date"},
    TStrToDateCase{"1.1.0000", 0, 0, 0, "Invalid date"},
    TStrToDateCase{"99999999999.1.2016", 0, 0, 0, "Invalid date"}));

// The day is cut only after the target month is known, so the leap year matters: 31 January
// becomes 29 February in 2016 but 28 in 2015. Going back 13 months from March 2016 crosses two
// year ends to February 2015. The time of day is carried over unchanged.
TEST(IncMonth, CutsTheDayToTheEndOfAShorterMonth) {
    EXPECT_EQ(IncMonth(EncodeDate(2016, 1, 31), 1), EncodeDate(2016, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2015, 1, 31), 1), EncodeDate(2015, 2, 28));
    EXPECT_EQ(IncMonth(EncodeDate(2016, 12, 15), 1), EncodeDate(2017, 1, 15));
    EXPECT_EQ(IncMonth(EncodeDate(2016, 1, 15), -1), EncodeDate(2015, 12, 15));
    EXPECT_EQ(IncMonth(EncodeDate(2016, 3, 31), -13), EncodeDate(2015, 2, 28));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2016, 1, 10) + 0.5, 2), EncodeDate(2016, 3, 10) + 0.5);
}

TEST(StrToInt, ParsesOrNamesTheText) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -7"), -7);
    EXPECT_EQ(StrToInt("+3"), 3);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    // 2147483648 is one more than INT32_MAX and must be refused rather than wrapped. A blank is
    // accepted before the number (" -7" above) but not after it.
    for (const char* bad : {"", "12a", "2147483648", "4 ", "-", "1.5"}) {
        try {
            StrToInt(bad);
            FAIL() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "\"" + std::string(bad) + "\" is an invalid integer");
        }
    }
}

// 1234567.5 would show any grouping of thousands, and -0.5 checks that the sign and the leading
// zero are both kept.
TEST(FormatFixed, UsesTheDecimalSeparatorWithoutThousands) {
    EXPECT_EQ(FormatFixed(100, 2, Slovak()), "100,00");
    EXPECT_EQ(FormatFixed(1234567.5, 2, Slovak()), "1234567,50");
    EXPECT_EQ(FormatFixed(-0.5, 2, Slovak()), "-0,50");
    TFormatSettings dot = Slovak();
    dot.DecimalSeparator = '.';
    EXPECT_EQ(FormatFixed(20, 2, dot), "20.00");
}

TEST(Clock, TodayDropsTheTimeOfDay) {
    TFakeClock clock(42433.75);
    EXPECT_EQ(clock.Today(), 42433);
    TSystemClock system;
    // The real date is unknown to the test, so it only checks a lower bound. This needs a machine
    // whose clock is set past 1 January 2020.
    EXPECT_GT(system.Today(), EncodeDate(2020, 1, 1));
}

}  // namespace
}  // namespace lodgera::platform

// Field value encoding: one table of cases per kind of type, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/datetime.h"
#include "storage/table/fieldcodec.h"

namespace lodgera::storage {
namespace {

using platform::EncodeDate;

// A field at offset 1 of a record of its own width.
TDbfFieldDef Field(char type, int width, int decimals, int level) {
    TDbfFieldDef f;
    f.FieldName = "F";
    // Size and Precision must be in place before SetNativeFieldType, which derives the type from
    // them and may clamp them.
    f.Size = width;
    f.Precision = decimals;
    f.SetNativeFieldType(type, level);
    // Width is the caller's number whatever the call above made of Size, so a test can describe a
    // field narrower than its encoding, as Field('O', 2, 0, 7) does.
    f.Width = width;
    f.Offset = 1;
    return f;
}

// The '*' fills offset 0, where a dbf record has its deletion mark, so the field starts at offset
// 1 as Field() says. Comparing a whole record with Record(...) therefore also shows that the byte
// before the field was left alone.
std::string Record(std::string_view field) { return "*" + std::string(field); }

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned because a signed 0xbf would shift to a negative index;
    // unsigned it gives digits[11] and digits[15], "bf".
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// --- Text-stored values, read.

struct TReadCase {
    char Type;
    int Width, Decimals;
    std::string Stored;
    TFieldValue::TKind Kind;  // vkNull: reads as null
    // The defaults from here on let a row stop after the member that its Kind compares.
    std::int64_t Integer = 0;
    double Float = 0;
    std::string Text = {};
    bool Boolean = false;
};

class TextRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(TextRead, DecodesTheStoredText) {
    const TReadCase c = GetParam();
    const TDbfFieldDef f = Field(c.Type, c.Width, c.Decimals, 4);
    // The last two arguments place the _NULLFLAGS bytes, offset and length; -1 and 0 mean the
    // record has none, so null must show in the field's own bytes.
    const TFieldCodec codec(4, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    const std::string rec = Record(c.Stored);
    TFieldValue v;
    // Read returns false exactly when the value is null, and the kind has to agree with that.
    EXPECT_EQ(codec.Read(f, rec.data(), v), c.Kind != TFieldValue::vkNull);
    EXPECT_EQ(v.Kind, c.Kind);
    switch (c.Kind) {
    case TFieldValue::vkInteger: EXPECT_EQ(v.Integer, c.Integer); break;
    case TFieldValue::vkFloat:
    // A date travels in Float as a day number, the same member a float uses.
    case TFieldValue::vkDate: EXPECT_DOUBLE_EQ(v.Float, c.Float); break;
    case TFieldValue::vkBoolean: EXPECT_EQ(v.Boolean, c.Boolean); break;
    case TFieldValue::vkText:
    // A null value must also leave Text empty, which is what the null rows expect by default.
    case TFieldValue::vkNull: EXPECT_EQ(std::string(v.Text), c.Text); break;
    }
}

using K = TFieldValue;
// Blank fields are null, as are '?' in L and eight zeros in D; other unreadable content becomes a
// zero of the field's kind instead. So "  abc" is the integer 0 and 30 February is the date with
// day number 0, neither of them null. The integer limit is on the value, not the digits: twenty
// digits with leading zeros still give 12, INT64_MIN is read, and one above the largest 64-bit
// value gives 0. Days count from 30 December 1899: 5 January 2024 is 45296, and "2024" with blank
// month and day is 1 January, 45292.
INSTANTIATE_TEST_SUITE_P(
    All, TextRead,
    ::testing::Values(
        TReadCase{'C', 6, 0, "Novak ", K::vkText, 0, 0, "Novak"},
        TReadCase{'C', 6, 0, "  ab  ", K::vkText, 0, 0, "  ab"},  // leading blanks stay
        TReadCase{'C', 6, 0, "      ", K::vkNull, 0, 0, ""},
        TReadCase{'N', 5, 0, "  123", K::vkInteger, 123},
        TReadCase{'N', 5, 0, " -12 ", K::vkInteger, -12},
        TReadCase{'N', 5, 0, "   +7", K::vkInteger, 7},
        TReadCase{'N', 5, 0, "     ", K::vkNull},
        TReadCase{'N', 5, 0, "  abc", K::vkInteger, 0},  // letters read as 0
        TReadCase{'N', 5, 0, "  1 2", K::vkInteger, 0},
        TReadCase{'N', 10, 0, "1234567890", K::vkInteger, 1234567890},
        TReadCase{'N', 20, 0, "99999999999999999999", K::vkInteger, 0},  // beyond 64 bits
        TReadCase{'N', 20, 0, "-9223372036854775808", K::vkInteger, INT64_MIN},
        TReadCase{'N', 20, 0, " 9223372036854775808", K::vkInteger, 0},
        TReadCase{'N', 20, 0, "00000000000000000012", K::vkInteger, 12},
        TReadCase{'N', 5, 0, "    -", K::vkInteger, 0},
        TReadCase{'N', 8, 2, "    3.14", K::vkFloat, 0, 3.14},
        TReadCase{'N', 8, 2, "   -0.50", K::vkFloat, 0, -0.5},
        TReadCase{'F', 8, 2, "     1e3", K::vkFloat, 0, 1000},
        TReadCase{'N', 8, 2, "     abc", K::vkFloat, 0, 0},
        TReadCase{'N', 8, 2, "     inf", K::vkFloat, 0, 0},
        TReadCase{'N', 8, 2, "        ", K::vkNull},
        TReadCase{'L', 1, 0, "T", K::vkBoolean, 0, 0, "", true},
        TReadCase{'L', 1, 0, "t", K::vkBoolean, 0, 0, "", true},
        TReadCase{'L', 1, 0, "F", K::vkBoolean, 0, 0, "", false},
        TReadCase{'L', 1, 0, "Y", K::vkBoolean, 0, 0, "", true},  // other programs' yes
        TReadCase{'L', 1, 0, "y", K::vkBoolean, 0, 0, "", true},
        TReadCase{'L', 1, 0, "N", K::vkBoolean, 0, 0, "", false},
        TReadCase{'L', 1, 0, "?", K::vkNull},  // "not set", as other programs write it
        TReadCase{'L', 1, 0, " ", K::vkNull},
        TReadCase{'D', 8, 0, "20240105", K::vkDate, 0, 45296},
        TReadCase{'D', 8, 0, "        ", K::vkNull},
        TReadCase{'D', 8, 0, "2024XX05", K::vkDate, 0, 45296},  // a part that is no number is 1
        TReadCase{'D', 8, 0, "2024    ", K::vkDate, 0, 45292},
        TReadCase{'D', 8, 0, "20240230", K::vkDate, 0, 0},  // no such day: day 0
        TReadCase{'D', 8, 0, "00000000", K::vkNull},  // how other programs write a null date
        TReadCase{'D', 8, 0, "00000101", K::vkDate, 0, 0},  // year 0: no such day
        TReadCase{'M', 10, 0, "0000000012", K::vkInteger, 12},
        TReadCase{'M', 10, 0, "          ", K::vkNull}));

// --- Text-stored values, written.

struct TWriteCase {
    char Type;
    int Width, Decimals;
    TFieldValue Value;
    std::string Stored;  // empty: refused
    // When empty, an EDbfError with any text passes.
    std::string Message = {};
};

class TextWrite : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(TextWrite, EncodesOrRefusesWithoutTouchingTheRecord) {
    const TWriteCase c = GetParam();
    const TDbfFieldDef f = Field(c.Type, c.Width, c.Decimals, 4);
    const TFieldCodec codec(4, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    // The '#' filler works both ways: after a refusal all of it must still be there, and after a
    // write none may be left, so padding is checked along with the value.
    std::string rec = Record(std::string(static_cast<std::size_t>(c.Width), '#'));
    if (c.Stored.empty()) {
        try {
            codec.Write(f, rec.data(), c.Value);
            // Reached when Write did not throw; the gtest failure is not an EDbfError, so the
            // handler below does not swallow it.
            FAIL() << "written: " << rec;
        } catch (const EDbfError& e) {
            if (!c.Message.empty()) {
                EXPECT_EQ(std::string(e.what()), c.Message);
            }
        }
        EXPECT_EQ(rec, Record(std::string(static_cast<std::size_t>(c.Width), '#')));
        return;
    }
    codec.Write(f, rec.data(), c.Value);
    EXPECT_EQ(rec.substr(1), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(
    All, TextWrite,
    ::testing::Values(
        TWriteCase{'C', 5, 0, K::OfText("Novak Jan"), "Novak"},  // text is cut to the field
        TWriteCase{'C', 5, 0, K::OfText("ab"), "ab   "},
        TWriteCase{'C', 5, 0, K::Null(), "     "},
        TWriteCase{'N', 8, 2, K::OfFloat(3.14159), "    3.14"},
        TWriteCase{'N', 4, 0, K::OfInteger(-5), "  -5"},
        TWriteCase{'N', 5, 0, K::OfInteger(12345), "12345"},
        TWriteCase{'N', 3, 0, K::OfInteger(1234), "", "Value 1234 does not fit into field \"F\" (width 3)."},
        TWriteCase{'N', 3, 0, K::OfInteger(-100), "", "Value -100 does not fit into field \"F\" (width 3)."},
        TWriteCase{'N', 6, 2, K::OfFloat(12345.678), "", "Value 12345.68 does not fit into field \"F\" (width 6)."},
        TWriteCase{'N', 8, 2, K::OfFloat(-0.001), "    0.00"},
        TWriteCase{'N', 8, 2, K::OfFloat(-2.5), "   -2.50"},
        TWriteCase{'N', 8, 2, K::OfInteger(7), "    7.00"},
        TWriteCase{'N', 5, 0, K::OfFloat(2.6), "    3"},
        TWriteCase{'N', 8, 2, K::OfFloat(std::nan("")), ""},
        TWriteCase{'N', 8, 2, K::OfFloat(std::numeric_limits<double>::infinity()), ""},
        TWriteCase{'N', 5, 0, K::OfText("12"), ""},  // a value of the wrong kind
        TWriteCase{'N', 5, 0, K::Null(), "     "},
        TWriteCase{'M', 10, 0, K::OfInteger(12), "0000000012"},
        TWriteCase{'M', 10, 0, K::OfInteger(-12), "-000000012"},
        TWriteCase{'L', 1, 0, K::OfBoolean(true), "T"},
        TWriteCase{'L', 1, 0, K::OfBoolean(false), "F"},
        TWriteCase{'D', 8, 0, K::OfDate(45296), "20240105"},
        TWriteCase{'D', 8, 0, K::OfDate(45296.75), "20240105"},
        TWriteCase{'D', 8, 0, K::OfDate(0), "18991230"},
        TWriteCase{'D', 8, 0, K::Null(), "        "},
        TWriteCase{'D', 8, 0, K::OfDate(1e9), ""},
        TWriteCase{'T', 14, 0, K::OfDate(45296 + (13 * 3600 + 45 * 60 + 30) / 86400.0), "20240105134530"}));

TEST(TextValues, NullDateReadsBackAsNull) {
    const TDbfFieldDef f = Field('D', 8, 0, 4);
    const TFieldCodec codec(4, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    // Starts from a real date, so the null result below can come only from the blanks that Write
    // puts over it.
    std::string rec = Record("20240105");
    codec.Write(f, rec.data(), TFieldValue::Null());
    TFieldValue v;
    EXPECT_FALSE(codec.Read(f, rec.data(), v));
}

// --- Binary values: written bytes, and the value read back.

struct TBinaryCase {
    char Type;
    int Width, Level;
    TFieldValue Value;
    std::string Hex;
    // Matters for '@' fields. With dtBDETimeStamp they hold milliseconds as a double: day 0 is
    // 693594 * 86400000 = 59926521600000, and 45296.5 is 738890.5 * 86400000. With dtDateTime they
    // hold the day number itself, 45296.5, as a double. Both are stored high byte first.
    TDateTimeHandling Handling = TDateTimeHandling::dtBDETimeStamp;
};

class BinaryValues : public ::testing::TestWithParam<TBinaryCase> {};

TEST_P(BinaryValues, EncodeToTheirBytesAndBack) {
    const TBinaryCase c = GetParam();
    const TDbfFieldDef f = Field(c.Type, c.Width, 0, c.Level);
    const TFieldCodec codec(c.Level, c.Handling, -1, 0);
    std::string rec = Record(std::string(static_cast<std::size_t>(c.Width), '#'));
    codec.Write(f, rec.data(), c.Value);
    EXPECT_EQ(Hex(rec.substr(1)), c.Hex);
    TFieldValue v;
    // ASSERT, because the comparisons below mean nothing if no value was read.
    ASSERT_TRUE(codec.Read(f, rec.data(), v));
    if (c.Value.Kind == TFieldValue::vkInteger) {
        EXPECT_EQ(v.Integer, c.Value.Integer);
    } else {
        // The tolerance of 1e-9 day is about 0.09 milliseconds, finer than the whole milliseconds
        // in which most of the date-time rows are stored.
        EXPECT_NEAR(v.Float, c.Value.Float, 1e-9);
    }
}

// At level 7 integers are stored high byte first with the sign bit flipped: 1 becomes 80 00 00 01
// and -1 becomes 7f ff ff ff, so comparing bytes gives numeric order. O does the same for doubles,
// but inverts all bits of a negative one: -1.0, bf f0 00..., becomes 40 0f ff.... FoxPro levels
// store low byte first without flipping. T is two 32-bit numbers, Julian day 2460315 and 43200000
// milliseconds for noon. Y is the value times 10000: 12.3456 is 123456, hex 01 e2 40.
INSTANTIATE_TEST_SUITE_P(
    All, BinaryValues,
    ::testing::Values(
        TBinaryCase{'I', 4, 7, K::OfInteger(1), "80 00 00 01"},
        TBinaryCase{'I', 4, 7, K::OfInteger(-1), "7f ff ff ff"},
        TBinaryCase{'I', 4, 7, K::OfInteger(0), "80 00 00 00"},
        TBinaryCase{'+', 4, 7, K::OfInteger(5), "80 00 00 05"},
        TBinaryCase{'I', 4, 30, K::OfInteger(1), "01 00 00 00"},
        TBinaryCase{'I', 4, 25, K::OfInteger(-2), "fe ff ff ff"},
        TBinaryCase{'O', 8, 7, K::OfFloat(1.0), "bf f0 00 00 00 00 00 00"},
        TBinaryCase{'O', 8, 7, K::OfFloat(-1.0), "40 0f ff ff ff ff ff ff"},
        TBinaryCase{'O', 8, 7, K::OfFloat(0.0), "80 00 00 00 00 00 00 00"},
        TBinaryCase{'@', 8, 7, K::OfDate(0), "42 cb 40 5d 84 2c 00 00"},
        TBinaryCase{'@', 8, 7, K::OfDate(45296.5), "42 cd 07 f8 68 e3 00 00"},
        TBinaryCase{'@', 8, 7, K::OfDate(45296.5), "40 e6 1e 10 00 00 00 00", TDateTimeHandling::dtDateTime},
        TBinaryCase{'T', 8, 25, K::OfDate(45296.5), "9b 8a 25 00 00 2e 93 02"},
        TBinaryCase{'Y', 8, 30, K::OfFloat(12.3456), "40 e2 01 00 00 00 00 00"},
        TBinaryCase{'B', 8, 25, K::OfFloat(1.5), "00 00 00 00 00 00 f8 3f"},
        TBinaryCase{'M', 4, 30, K::OfInteger(12), "0c 00 00 00"}));

TEST(BinaryValues, AllZeroIsNullOnlyWhereTheFormatSaysSo) {
    const TFieldCodec l7(7, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    const TFieldCodec fox(30, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    // Eight zero bytes also serve the 4-byte fields, which use just the first half.
    const std::string zeros = Record(std::string(8, '\0'));
    TFieldValue v;
    EXPECT_FALSE(l7.Read(Field('I', 4, 0, 7), zeros.data(), v));
    EXPECT_FALSE(l7.Read(Field('+', 4, 0, 7), zeros.data(), v));
    // A level 7 zero has its sign bit set, 80 00..., so all-zero bytes are free to mean null.
    // FoxPro stores the integer 0 as four zero bytes, which is why the same pattern is a value
    // there.
    EXPECT_FALSE(l7.Read(Field('O', 8, 0, 7), zeros.data(), v));
    EXPECT_FALSE(l7.Read(Field('@', 8, 0, 7), zeros.data(), v));
    EXPECT_TRUE(fox.Read(Field('I', 4, 0, 30), zeros.data(), v));  // FoxPro integers are never null
    EXPECT_EQ(v.Integer, 0);
    EXPECT_FALSE(fox.Read(Field('T', 8, 0, 30), zeros.data(), v));
    // Null writes zeros into a binary field.
    std::string rec = Record("####");
    l7.Write(Field('I', 4, 0, 7), rec.data(), TFieldValue::Null());
    EXPECT_EQ(rec, Record(std::string(4, '\0')));
}

TEST(BinaryValues, IntegerOutsideThirtyTwoBitsIsRefused) {
    const TFieldCodec codec(7, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    std::string rec = Record("####");
    // 1ll << 31 is 2147483648, one more than a signed 32-bit integer holds; the long long keeps
    // the shift itself from overflowing.
    EXPECT_THROW(codec.Write(Field('I', 4, 0, 7), rec.data(), TFieldValue::OfInteger(1ll << 31)), EDbfError);
    EXPECT_EQ(rec, Record("####"));
}

// A time of day on 1 January 1 (day -693593) lies below the day as a number, since the
// fraction of a date before day 0 is subtracted; the day decides whether it can be stored.
TEST(BinaryValues, DateTimeOnTheFirstDayOfTheRange) {
    const TFieldCodec l7(7, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    const TFieldCodec fox(30, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    // Each codec is paired with a field of its own level, since '@' belongs to level 7 and T to
    // FoxPro.
    for (const auto& [codec, field] : {std::pair{&l7, Field('@', 8, 0, 7)}, std::pair{&fox, Field('T', 8, 0, 30)}}) {
        std::string rec = Record(std::string(8, '#'));
        // Noon on 1 January of year 1: day -693593, then half a day subtracted as the fraction. In
        // an '@' field that is day 1 plus 0.5, or 129600000 milliseconds.
        codec->Write(field, rec.data(), TFieldValue::OfDate(-693593.5));
        TFieldValue v;
        ASSERT_TRUE(codec->Read(field, rec.data(), v));
        EXPECT_NEAR(v.Float, -693593.5, 1e-9);
        // One whole day earlier is outside the range for both encodings.
        EXPECT_THROW(codec->Write(field, rec.data(), TFieldValue::OfDate(-693594.0)), EDbfError);
    }
}

TEST(BinaryValues, BinaryFieldNarrowerThanItsEncodingIsNeverReadBeyond) {
    const TFieldCodec codec(7, TDateTimeHandling::dtBDETimeStamp, -1, 0);
    const TDbfFieldDef f = Field('O', 2, 0, 7);  // as a corrupt descriptor would give
    // The bytes are not zero, so the null result must come from the width of 2 and not from the
    // all-zero rule. An O value takes 8 bytes, and reading that many would run past the end of
    // this string.
    const std::string rec = Record("\x80\x01");
    TFieldValue v;
    EXPECT_FALSE(codec.Read(f, rec.data(), v));
}

// Visual FoxPro: a nullable C field (null bit 0) and a V field (var-length bit 1), with
// _NULLFLAGS of one byte at offset 11.
TEST(VisualFoxProValues, NullAndVarLengthBits) {
    TDbfFieldDef c = Field('C', 5, 0, 30);
    // A bit number within _NULLFLAGS, counted from the lowest bit.
    c.NullPosition = 0;
    TDbfFieldDef var = Field('V', 5, 0, 30);
    var.Offset = 6;
    var.VarLengthPosition = 1;
    const TFieldCodec codec(30, TDateTimeHandling::dtBDETimeStamp, 11, 1);
    // One leading byte, five bytes for each field, then the flag byte at offset 11. It starts with
    // all bits set, so each write below shows which bits it clears and which it leaves alone.
    std::string rec = " abcdeVVVVV\xff";
    TFieldValue v;
    EXPECT_FALSE(codec.Read(c, rec.data(), v));  // null bit set
    codec.Write(c, rec.data(), TFieldValue::OfText("xy"));
    // Storing a value clears the null bit: ff becomes fe, and the other field's bit stays set.
    EXPECT_EQ(static_cast<unsigned char>(rec[11]), 0xFEu);
    ASSERT_TRUE(codec.Read(c, rec.data(), v));
    EXPECT_EQ(v.Text, "xy");
    codec.Write(var, rec.data(), TFieldValue::OfText("ab "));
    // A value shorter than the field keeps its length in the last byte. The 3 counts the trailing
    // blank of "ab ", which could not otherwise be told from the padding blank after it.
    EXPECT_EQ(rec.substr(6, 5), std::string("ab  \x03", 5));
    EXPECT_EQ(static_cast<unsigned char>(rec[11]), 0xFEu);  // var-length bit set
    codec.Write(var, rec.data(), TFieldValue::OfText("abcde"));
    EXPECT_EQ(rec.substr(6, 5), "abcde");
    // Five characters fill the field and leave no room for a length byte, so the var-length bit is
    // cleared: fe becomes fc.
    EXPECT_EQ(static_cast<unsigned char>(rec[11]), 0xFCu);
    codec.Write(c, rec.data(), TFieldValue::Null());
    // Null sets bit 0 again, fc to fd, without touching the var-length bit that the previous write
    // cleared.
    EXPECT_EQ(static_cast<unsigned char>(rec[11]), 0xFDu);
}

}  // namespace
}  // namespace lodgera::storage

// Field bindings of every dataset type: the expression type, the value read from a
// record, and the value of a field without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "storage/parser/dbf_parser.h"
#include "guestbook_table.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using expr::TExpressionType;

// The fixture writes a level 7 table with fields of many native types and keeps two record images
// in memory: filled_, with values set, and blank_, as InitRecord leaves it. The tests compile an
// expression against the open table and evaluate it directly on those buffers, so no record is
// read back from disk. The odd-byte and DTOS tests copy blank_ and overwrite a field's bytes at
// its Offset to present contents that the setters would not write.
class FieldVarTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDbfFieldDefs defs;
        defs.Add(DefineNativeField("SMALL", 'N', 3, 0, 7));     // ftSmallint
        defs.Add(DefineNativeField("WHOLE", 'I', 4, 0, 7));     // ftInteger
        defs.Add(DefineNativeField("COUNTER", '+', 4, 0, 7));   // ftAutoInc
        defs.Add(DefineNativeField("BIG", 'N', 15, 0, 7));      // ftLargeint
        defs.Add(DefineNativeField("PRICE", 'N', 8, 2, 7));     // ftFloat
        defs.Add(DefineNativeField("RATIO", 'O', 8, 0, 7));     // ftFloat
        defs.Add(DefineNativeField("DAY", 'D', 8, 0, 7));       // ftDate
        defs.Add(DefineNativeField("STAMP", '@', 8, 0, 7));     // ftDateTime
        defs.Add(DefineNativeField("PAID", 'L', 1, 0, 7));      // ftBoolean
        defs.Add(DefineNativeField("NOTE", 'M', 10, 0, 7));     // ftMemo: no binding
        defs.Add(DefineNativeField("NAME", 'C', 10, 0, 7));
        TDbfFile::CreateTable(path_, 7, 0x87, defs);
        file_.SetFileName(path_);
        file_.SetMode(TPagedFileMode::pfExclusiveOpen);
        file_.Open();
        std::vector<char> rec(static_cast<std::size_t>(file_.RecordLength()));
        file_.InitRecord(rec.data());
        // The value fills the field exactly: "-12" takes all three characters of the width.
        Set(rec, "SMALL", TFieldValue::OfInteger(-12));
        Set(rec, "WHOLE", TFieldValue::OfInteger(100000));
        // Fifteen digits fill the width of 15, and the number stays below 2^53, so the double in
        // the expected table holds it exactly.
        Set(rec, "BIG", TFieldValue::OfInteger(123456789012345));
        Set(rec, "PRICE", TFieldValue::OfFloat(45.5));
        Set(rec, "RATIO", TFieldValue::OfFloat(-0.125));
        Set(rec, "DAY", TFieldValue::OfDate(platform::EncodeDate(2016, 3, 4)));
        // Half a day after midnight, so the stamp has a fraction that the plain date lacks.
        Set(rec, "STAMP", TFieldValue::OfDate(platform::EncodeDate(2016, 3, 4) + 0.5));
        Set(rec, "PAID", TFieldValue::OfBoolean(true));
        file_.Insert(rec.data());  // numbers the counter
        // The copy must follow Insert, because the counter gets its number there; a copy taken
        // earlier would lack the 1 that the test expects.
        filled_ = rec;
        file_.InitRecord(rec.data());
        blank_ = rec;
    }

    void Set(std::vector<char>& rec, const char* field, const TFieldValue& v) {
        file_.SetFieldData(*file_.FindField(field), rec.data(), v);
    }

    test::TSlovakLocale locale_;
    test::TTempDir dir_;
    // Initialised from dir_, so it must stay declared after it. file_ comes later still and is
    // therefore destroyed before the folder is removed.
    std::string path_ = dir_.Path("TYPES.DBF");
    TDbfFile file_;
    std::vector<char> filled_, blank_;
};

// Copies the bytes instead of casting the pointer, since a char pointer promises no alignment for
// T. The caller must pick the T that fits the parser's result type, or the wrong number of bytes
// is read.
template <class T>
T ValueAt(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

TEST_F(FieldVarTest, EveryDatasetTypeHasItsBindingAndNullValue) {
    struct TCase {
        const char* Name;
        TExpressionType Type;
        // Expected values of all types share one double; integers and booleans convert to it
        // without loss here.
        double Filled, Null;
    };
    const TCase cases[] = {
        {"small", TExpressionType::etInteger, -12, 0},
        {"whole", TExpressionType::etInteger, 100000, 0},
        {"counter", TExpressionType::etInteger, 1, 0},
        {"big", TExpressionType::etLargeInt, 123456789012345.0, 0},
        {"price", TExpressionType::etFloat, 45.5, 0},
        {"ratio", TExpressionType::etFloat, -0.125, 0},
        {"day", TExpressionType::etDateTime, platform::EncodeDate(2016, 3, 4), 0},
        {"stamp", TExpressionType::etDateTime, platform::EncodeDate(2016, 3, 4) + 0.5, 0},
        {"paid", TExpressionType::etBoolean, 1, 0},
    };
    TDbfParser parser(file_);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        parser.Compile(c.Name);
        // Has to stop the test on a mismatch, because the type selects how many bytes are read
        // from the result below.
        ASSERT_EQ(parser.ResultType(), c.Type);
        // The same compiled expression sees the filled record first and the blank one second, so a
        // value left over from the first would show up as a wrong null value.
        for (const auto& [rec, expected] : {std::pair{&filled_, c.Filled}, std::pair{&blank_, c.Null}}) {
            const char* v = parser.EvaluateRecord(rec->data());
            switch (c.Type) {
            case TExpressionType::etInteger: EXPECT_EQ(ValueAt<std::int32_t>(v), expected); break;
            case TExpressionType::etLargeInt: EXPECT_EQ(ValueAt<std::int64_t>(v), expected); break;
            case TExpressionType::etBoolean: EXPECT_EQ(ValueAt<bool>(v), expected != 0); break;
            // Floats and date-times both arrive as a double.
            default: EXPECT_DOUBLE_EQ(ValueAt<double>(v), expected); break;
            }
        }
    }
    // The parser still holds "paid", the last case of the loop.
    EXPECT_EQ(parser.ResultLength(), 1);  // boolean
}

TEST_F(FieldVarTest, BindingsEnterExpressions) {
    TDbfParser parser(file_);
    // Each call compiles anew and returns a copy of the text, so a later Compile cannot change a
    // result already compared.
    const auto eval = [&](const char* text, const std::vector<char>& rec) {
        parser.Compile(text);
        parser.EvaluateRecord(rec.data());
        return std::string(parser.StringValue());
    };
    // -12 + 100000 = 99988, five digits set right in a width of 8, hence three blanks in front.
    EXPECT_EQ(eval("STR(small+whole,8)", filled_), "   99988");
    EXPECT_EQ(eval("STR(big)", filled_), "123456789012345");
    EXPECT_EQ(eval("STR(price*2,6,1)", filled_), "  91.0");
    EXPECT_EQ(eval("DTOS(day)+DTOS(stamp)", filled_), "2016030420160304");
    // A blank date evaluates to 0, and DTOS writes day 0 as 1899-12-30 rather than as blanks.
    EXPECT_EQ(eval("DTOS(day)+DTOS(stamp)", blank_), "1899123018991230");
    // The filled record meets all three conditions (true, 45.5 > 45, -0.125 < 0); the blank one
    // fails each of them, as its values are false, 0 and 0.
    parser.Compile("paid and price>45 and ratio<0");
    EXPECT_TRUE(parser.Accepts(filled_.data()));
    EXPECT_FALSE(parser.Accepts(blank_.data()));
    EXPECT_EQ(parser.ResultLength(), 1);
    // The result length follows the type: 4 bytes for an integer, then 8 for a large integer and 8
    // for a float.
    parser.Compile("small+whole");
    EXPECT_EQ(parser.ResultLength(), 4);
    parser.Compile("big+1");
    EXPECT_EQ(parser.ResultLength(), 8);
    parser.Compile("price+1");
    EXPECT_EQ(parser.ResultLength(), 8);
}

// Takes GetFieldData as the measure for dates, and for texts a separate translation cut at the
// first zero byte and stripped of trailing blanks.
TEST_F(FieldVarTest, DatesAndTextsGiveTheTablesOwnReadingOfOddBytes) {
    TDbfParser date(file_);
    date.Compile("day");
    TDbfParser text(file_);
    text.SetTextFieldMode(tfmTrimmed);
    text.Compile("name");
    const TDbfFieldDef& day = *file_.FindField("DAY");
    const TDbfFieldDef& name = *file_.FindField("NAME");
    // A valid day stands first and again last, so a value carried over from the odd texts in
    // between would be noticed.
    const char* dates[] = {"20160304", "20160231", "00000000", "        ", "2016 3 4", " 2016030", "2016030x",
                           "99991231", "99999999", "20160304"};
    using namespace std::string_literals;
    // The s suffix keeps the bytes after an embedded zero; a plain literal converted to
    // std::string would end there.
    const std::string names[] = {"Novák"s, "ab  \0cd   "s, "\0         "s, "          "s, "ŽÁK  "s, "a b       "s};
    std::vector<char> rec = blank_;
    for (const char* d : dates) {
        std::memcpy(rec.data() + day.Offset, d, 8);
        TFieldValue v;
        // A field without a value counts as 0, which is what the expression gives for it.
        const double expected = file_.GetFieldData(day, rec.data(), v) ? v.Float : 0;
        EXPECT_EQ(ValueAt<double>(date.EvaluateRecord(rec.data())), expected) << d;
    }
    for (const std::string& n : names) {
        std::string stored = platform::TranslateText(platform::Utf8CodePage, 852, n);
        // Padding to the field's width also guarantees the ten bytes that memcpy reads.
        stored.resize(10, ' ');
        std::memcpy(rec.data() + name.Offset, stored.data(), 10);
        std::string expected = platform::TranslateText(852, platform::Utf8CodePage, stored.substr(0, stored.find('\0')));
        // For a text of blanks only, find_last_not_of gives npos, npos + 1 wraps to 0, and the
        // whole string is erased.
        expected.erase(expected.find_last_not_of(' ') + 1);
        EXPECT_EQ(std::string(text.EvaluateRecord(rec.data())), expected) << n;
    }
}

TEST_F(FieldVarTest, DtosGivesTheStoredDigitsOfEveryDay) {
    // Days far apart and near each other, in an order that reuses remembered texts.
    TDbfParser parser(file_);
    parser.Compile("DTOS(day)");
    std::vector<char> rec = blank_;
    const TDbfFieldDef& day = *file_.FindField("DAY");
    const double first = platform::EncodeDate(1995, 1, 1);
    for (int i = 0; i < 3000; ++i) {
        // Four series per step: i = 1 gives days 1, 2049 and 7 after 1995-01-01, and day -599999,
        // around the year 257, where the year needs a leading zero. From i = 2048 on, the first
        // series repeats days that the second one has already produced.
        for (const double d : {first + i, first + i + 2048, first + i * 7 % 5000, -600000.0 + i}) {
            const platform::TDateParts p = platform::DecodeDate(d);
            // Eight digits and the terminator; only the digits go into the record.
            char digits[9];
            std::snprintf(digits, sizeof digits, "%04d%02d%02d", p.Year, p.Month, p.Day);
            std::memcpy(rec.data() + day.Offset, digits, 8);
            parser.EvaluateRecord(rec.data());
            ASSERT_EQ(parser.StringValue(), digits);
        }
    }
}

TEST_F(FieldVarTest, AFieldOfAnotherTypeIsRefused) {
    TDbfParser parser(file_);
    parser.Compile("name");
    for (const char* text : {"Note", "name='x' or note='y'"}) {
        try {
            parser.Compile(text);
            ADD_FAILURE() << text << " compiled";
        } catch (const EDbfError& e) {
            // The message repeats the field name as typed in the expression, not as stored in the
            // table, so the expected text depends on the first letter.
            EXPECT_STREQ(e.what(), text[0] == 'N' ? "Field \"Note\" is an invalid field type to base index on."
                                                  : "Field \"note\" is an invalid field type to base index on.");
        }
        // A failed Compile must leave the earlier expression in place, with its bare-field state.
        EXPECT_EQ(parser.Expression(), "name");
        EXPECT_TRUE(parser.IsBareField());
    }
}

}  // namespace
}  // namespace lodgera::storage

// TDbfIndexParser: the text field mode of keys, key length (fixed, or of a blank record),
// key types, the length limit, character keys in the table's code page and numeric keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "storage/parser/dbf_parser.h"
#include "guestbook_table.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

// The fixture creates a level 4 table, inserts two records and keeps their images in records_,
// index 0 filled and index 1 as InitRecord leaves it. Each test compiles key expressions with a
// TDbfIndexParser on the open table, checks the length and type of the key, and extracts keys
// straight from those images. Refused expressions go through Error, which turns the exception into
// text to compare.
class IndexParserTest : public ::testing::Test {
protected:
    // A reservations table in code page 852 with one reservation of room 7 on 4 March
    // 2016 (Novák, 2 adults) and one without dates.
    void SetUp() override {
        TDbfFieldDefs defs;
        defs.Add(DefineNativeField("D_OD", 'D', 8, 0, 4));
        defs.Add(DefineNativeField("D_DO", 'D', 8, 0, 4));
        defs.Add(DefineNativeField("IZBA", 'C', 3, 0, 4));
        defs.Add(DefineNativeField("PRIEZVISKO", 'C', 20, 0, 4));
        defs.Add(DefineNativeField("POZNAMKA", 'C', 40, 0, 4));
        defs.Add(DefineNativeField("N1", 'N', 2, 0, 4));
        defs.Add(DefineNativeField("CENA", 'N', 8, 2, 4));
        defs.Add(DefineNativeField("ZAPLATENE", 'L', 1, 0, 4));
        TDbfFile::CreateTable(path_, 4, 0x87, defs);
        file_.SetFileName(path_);
        file_.SetMode(TPagedFileMode::pfExclusiveOpen);
        file_.Open();
        for (int i = 0; i < 2; ++i) {
            std::vector<char> rec(static_cast<std::size_t>(file_.RecordLength()));
            file_.InitRecord(rec.data());
            if (i == 0) {
                test::SetDate(file_, rec.data(), "D_OD", 2016, 3, 4);
                test::SetDate(file_, rec.data(), "D_DO", 2016, 3, 6);
                test::SetText(file_, rec.data(), "IZBA", "7");
                test::SetText(file_, rec.data(), "PRIEZVISKO", "Novák");
                file_.SetFieldData(*file_.FindField("N1"), rec.data(), TFieldValue::OfInteger(2));
                file_.SetFieldData(*file_.FindField("CENA"), rec.data(), TFieldValue::OfFloat(123.5));
            }
            file_.Insert(rec.data());
            records_.push_back(rec);
        }
    }

    // KeyType is called inside the try block as well, so a refusal counts whether it comes from
    // compiling or from asking for the type. After "no error" the parser still holds the
    // expression, and the caller can go on to ask for its key length.
    std::string Error(TDbfIndexParser& parser, const char* text) {
        try {
            parser.Compile(text);
            parser.KeyType();
        } catch (const EDbfError& e) {
            return e.what();
        }
        return "no error";
    }

    test::TSlovakLocale locale_;
    test::TTempDir dir_;
    std::string path_ = dir_.Path("RESERVE.DBF");
    TDbfFile file_;
    std::vector<std::vector<char>> records_;
};

TEST_F(IndexParserTest, ReservationKeyIsDateDigitsAndRoomAsStored) {
    TDbfIndexParser parser(file_);
    parser.Compile("DTOS(D_OD)+IZBA");
    EXPECT_EQ(parser.TextFieldMode(), tfmRaw);
    // The concatenation has no fixed result length, which -1 reports; the key length is still
    // known, 8 date digits + 3 characters of room = 11.
    EXPECT_EQ(parser.ResultLength(), -1);
    EXPECT_EQ(parser.KeyLength(), 11);
    EXPECT_EQ(parser.KeyType(), 'C');
    EXPECT_EQ(parser.ExtractKey(records_[0].data()), "201603047  ");
    // The empty date becomes day 0, 1899-12-30, so the key keeps its full width: 8 digits and
    // three blanks.
    EXPECT_EQ(parser.ExtractKey(records_[1].data()), "18991230   ");
}

TEST_F(IndexParserTest, BareFieldKeysAreTheFieldsWidth) {
    TDbfIndexParser parser(file_);
    parser.Compile("izba");
    EXPECT_TRUE(parser.IsBareField());
    EXPECT_EQ(parser.ResultLength(), 3);
    EXPECT_EQ(parser.KeyLength(), 3);
    // The blanks that pad the room number stay in the key, as they are stored.
    EXPECT_EQ(parser.ExtractKey(records_[0].data()), "7  ");
}

TEST_F(IndexParserTest, CaseFunctionsAndComparisonsSeeTranslatedTextAndKeysReturnToTheTablesCodePage) {
    TDbfIndexParser parser(file_);
    parser.Compile("UPPER(PRIEZVISKO)");
    EXPECT_EQ(parser.TextFieldMode(), tfmTranslated);
    EXPECT_EQ(parser.KeyLength(), 20);
    // In code page 852 the name takes 5 bytes, so 15 blanks complete the field's 20; in UTF-8 it
    // would take 6 and the key would come out too long.
    const std::string upper852 = platform::TranslateText(platform::Utf8CodePage, 852, "NOVÁK");
    EXPECT_EQ(parser.ExtractKey(records_[0].data()), upper852 + std::string(15, ' '));

    parser.Compile("lower(priezvisko)+izba");
    EXPECT_EQ(parser.TextFieldMode(), tfmTranslated);
    EXPECT_EQ(parser.KeyLength(), 23);
    EXPECT_EQ(parser.ExtractKey(records_[0].data()),
              platform::TranslateText(platform::Utf8CodePage, 852, "novák") + std::string(15, ' ') + "7  ");

    parser.Compile("SUBSTR(PRIEZVISKO,1,4)");
    // Cutting out characters needs no translation, so the text stays raw, and four characters are
    // four bytes in this single-byte code page.
    EXPECT_EQ(parser.TextFieldMode(), tfmRaw);
    EXPECT_EQ(parser.KeyLength(), 4);
    EXPECT_EQ(parser.ExtractKey(records_[0].data()), platform::TranslateText(platform::Utf8CodePage, 852, "Nová"));
}

TEST_F(IndexParserTest, KeyTypesAndNumericKeys) {
    TDbfIndexParser parser(file_);
    parser.Compile("N1");
    EXPECT_EQ(parser.ResultLength(), 4);
    EXPECT_EQ(parser.KeyType(), 'N');
    // The number 2 has one digit before the point: 0x34 + 1 = 0x35, then 1 digit byte * 8 + 1 =
    // 0x09, then the digit in the high half of 0x20. Nine zero bytes complete the 12.
    EXPECT_EQ(parser.ExtractKey(records_[0].data()), std::string("\x35\x09\x20", 3) + std::string(9, '\0'));
    // The blank field counts as 0, whose key has no digit bytes.
    EXPECT_EQ(parser.ExtractKey(records_[1].data()), std::string("\x34\x01", 2) + std::string(10, '\0'));
    parser.Compile("CENA*2");
    EXPECT_EQ(parser.ResultLength(), 8);
    EXPECT_EQ(parser.KeyType(), 'N');
    // 123.5 * 2 = 247: three digits before the point give 0x37, and two digit bytes give 2 * 8 + 1
    // = 0x11.
    EXPECT_EQ(parser.ExtractKey(records_[0].data()), std::string("\x37\x11\x24\x70", 4) + std::string(8, '\0'));

    EXPECT_EQ(Error(parser, "ZAPLATENE"), "Invalid index type: can only be string or float.");
    EXPECT_EQ(Error(parser, "D_OD"), "Invalid index type: can only be string or float.");
    // A comparison yields a boolean, so it is refused although both of its sides are text.
    EXPECT_EQ(Error(parser, "IZBA='7'"), "Invalid index type: can only be string or float.");
}

TEST_F(IndexParserTest, KeysLongerThanAHundredBytesAreRefused) {
    TDbfIndexParser parser(file_);
    // Exactly at the limit: 2 * 40 + 6 * 3 + 2 = 100 bytes. One more character in the literal
    // makes 101 and is refused.
    EXPECT_EQ(Error(parser, "POZNAMKA+POZNAMKA+IZBA+IZBA+IZBA+IZBA+IZBA+IZBA+'12'"), "no error");
    EXPECT_EQ(parser.KeyLength(), 100);
    EXPECT_EQ(Error(parser, "POZNAMKA+POZNAMKA+IZBA+IZBA+IZBA+IZBA+IZBA+IZBA+'123'"),
              "Index result for \"POZNAMKA+POZNAMKA+IZBA+IZBA+IZBA+IZBA+IZBA+IZBA+'123'\" too long, >100 characters (101).");
    EXPECT_EQ(Error(parser, "POZNAMKA+POZNAMKA+POZNAMKA"),
              "Index result for \"POZNAMKA+POZNAMKA+POZNAMKA\" too long, >100 characters (120).");
    // The limit also holds for a function's result: upper keeps the 3 * 40 = 120 bytes of its
    // argument.
    EXPECT_EQ(Error(parser, "upper(poznamka+poznamka+poznamka)"),
              "Index result for \"upper(poznamka+poznamka+poznamka)\" too long, >100 characters (120).");
    EXPECT_EQ(Error(parser, "unknown"), "Index based on unknown field \"unknown\".");
}

}  // namespace
}  // namespace lodgera::storage

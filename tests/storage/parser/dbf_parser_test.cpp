// TDbfParser over real guest-book tables stored in code pages 852 and 1250: filters with
// prefix, suffix and contains patterns, letter case, trailing blanks, empty dates, the
// text field modes, compile errors that keep the previous filter, and option changes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "expr/parserexception.h"
#include "storage/parser/dbf_parser.h"
#include "guestbook_table.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using test::TGuest;

const std::vector<TGuest> Guests = {
    {"NOVÁK", "Ján", "AB123", "PIEŠŤANY", 2016, 3, 1, 2016, 3, 5},
    {"NOVOTNÝ", "Peter", "AB1234", "BANSKÁ BYSTRICA", 2016, 2, 25, 2016, 3, 2},
    {"Novák", "Eva", "XY999", "KOŠICE", 2016, 4, 1, 2016, 4, 3},
    {"ANOVA", "Mária", "ZZ1", "ŽILINA", 2016, 2, 1, 2016, 2, 10},
    {"ČERNÝ", "Štefan", "CD555", "TRENČANY"},  // no dates
    {"NOV*", "Hviezdička", "", ""},
    {"NOVAK", "Jozef", "AB12", "NITRA", 2016, 3, 31, 2016, 4, 2},
};

// A filter as the table dataset sets it up: trimmed text, partial compare unless
// foNoPartialCompare, letter case unless foCaseInsensitive.
struct TFilterCase {
    const char* Filter;
    bool CaseInsensitive;
    bool PartialCompare;
    std::set<std::string> Passes;  // surnames, UTF-8
};

class GuestBookFilter : public ::testing::TestWithParam<std::uint8_t> {
protected:
    void SetUp() override {
        test::CreateGuestBook(path_, GetParam(), Guests);
        file_.SetFileName(path_);
        file_.SetMode(TPagedFileMode::pfReadOnly);
        file_.Open();
        records_ = test::AllRecords(file_);
    }

    std::set<std::string> Passing(TDbfParser& parser) {
        TDbfParser surname(file_);
        surname.SetTextFieldMode(tfmTrimmed);
        surname.Compile("PRIEZVISKO");
        std::set<std::string> result;
        for (const auto& rec : records_)
            if (parser.Accepts(rec.data())) {
                surname.EvaluateRecord(rec.data());
                result.insert(std::string(surname.StringValue()));
            }
        return result;
    }

    std::set<std::string> Passing(const TFilterCase& c) {
        TDbfParser parser(file_);
        parser.SetTextFieldMode(tfmTrimmed);
        parser.SetCaseInsensitive(c.CaseInsensitive);
        parser.SetPartialCompare(c.PartialCompare);
        parser.Compile(c.Filter);
        return Passing(parser);
    }

    test::TSlovakLocale locale_;
    test::TTempDir dir_;
    std::string path_ = dir_.Path("HOSTIA.DBF");
    TDbfFile file_;
    std::vector<std::vector<char>> records_;
};

TEST_P(GuestBookFilter, TheTableHoldsItsNamesInItsCodePage) {
    EXPECT_EQ(file_.UseCodePage(), GetParam() == 0x87 ? 852 : 1250);
    const std::string stored = platform::TranslateText(platform::Utf8CodePage, file_.UseCodePage(), "NOVÁK");
    EXPECT_EQ(std::string(records_[0].data() + 1, 5), stored);
    EXPECT_EQ(stored[3], GetParam() == 0x87 ? '\xB5' : '\xC1');  // Á
}

TEST_P(GuestBookFilter, PatternsCaseAndBlanks) {
    const std::vector<TFilterCase> cases = {
        // Prefix patterns: case-sensitive, then ignoring case; never a text that only contains it.
        {"priezvisko='NOV*'", false, true, {"NOVÁK", "NOVOTNÝ", "NOV*", "NOVAK"}},
        {"priezvisko='NOV*'", true, true, {"NOVÁK", "NOVOTNÝ", "NOV*", "NOVAK", "Novák"}},
        {"priezvisko='Nov*'", false, true, {"Novák"}},
        {"priezvisko='nov*'", false, true, {}},
        // A prefix longer than the text never passes.
        {"priezvisko='NOVAKOVA*'", false, true, {}},
        // Without partial compare the star is an ordinary character.
        {"priezvisko='NOV*'", false, false, {"NOV*"}},
        {"priezvisko='NOV*'", true, false, {"NOV*"}},
        // Trailing blanks of the field are trimmed; the literal's are kept.
        {"op='AB123'", false, true, {"NOVÁK"}},
        {"op='AB123 '", false, true, {}},
        {"op='AB12'", false, true, {"NOVAK"}},
        // Suffix and contains patterns, by characters (Á is two bytes of UTF-8).
        {"mesto='*ANY'", false, true, {"NOVÁK", "ČERNÝ"}},
        {"mesto='*AN*'", false, true, {"NOVÁK", "NOVOTNÝ", "ČERNÝ"}},
        {"mesto='*an*'", false, true, {}},
        {"mesto='*an*'", true, true, {"NOVÁK", "NOVOTNÝ", "ČERNÝ"}},
        {"mesto='*šťany'", true, true, {"NOVÁK"}},
        {"priezvisko='*ÁK'", false, true, {"NOVÁK"}},
        {"priezvisko='*ák'", true, true, {"NOVÁK", "Novák"}},
        {"priezvisko='*'", false, true, {"NOVÁK", "NOVOTNÝ", "Novák", "ANOVA", "ČERNÝ", "NOV*", "NOVAK"}},
        // Whole compare: accents count with and without case, letter case only with.
        {"priezvisko='novák'", true, false, {"NOVÁK", "Novák"}},
        {"priezvisko='Novák'", false, true, {"Novák"}},
        {"priezvisko='NOVAK'", true, true, {"NOVAK"}},
        {"priezvisko='černý'", true, true, {"ČERNÝ"}},
        {"priezvisko<>'NOVAK' and priezvisko>='NOVO'", false, true, {"NOVOTNÝ"}},
        // Order by the Slovak collation: Č after C, before D (not the byte order of UTF-8).
        {"priezvisko<'D'", false, true, {"ANOVA", "ČERNÝ"}},
        {"priezvisko>'C' and priezvisko<'CZ'", false, true, {}},
        // Dates through DTOS; an empty date gives 18991230.
        {"dtos(D_OD)>='20160301'", false, true, {"NOVÁK", "Novák", "NOVAK"}},
        {"dtos(D_OD)<='20160301'", false, true, {"NOVÁK", "NOVOTNÝ", "ANOVA", "ČERNÝ", "NOV*"}},
        {"dtos(d_od)='18991230'", false, true, {"ČERNÝ", "NOV*"}},
        {"(DTOS(d_od)>='20160301' and DTOS(d_od)<='20160331') or (DTOS(d_do)>='20160301' and "
         "DTOS(d_do)<='20160331')",
         true, true, {"NOVÁK", "NOVOTNÝ", "NOVAK"}},
        // Letter case of field names does not matter; a name used twice is one field.
        {"Priezvisko='ANOVA' or PRIEZVISKO='NOVAK'", false, true, {"ANOVA", "NOVAK"}},
    };
    for (const TFilterCase& c : cases)
        EXPECT_EQ(Passing(c), c.Passes) << c.Filter << (c.CaseInsensitive ? " ignoring case" : " with case")
                                        << (c.PartialCompare ? "" : ", no partial compare");
}

TEST_P(GuestBookFilter, TextFieldModes) {
    TDbfParser parser(file_);
    const char* rec = records_[0].data();  // NOVÁK
    const std::string stored = std::string(rec + 1, 20);

    parser.Compile("priezvisko");
    EXPECT_TRUE(parser.IsBareField());
    EXPECT_EQ(parser.ResultType(), expr::TExpressionType::etString);
    EXPECT_EQ(parser.ResultLength(), 20);
    parser.EvaluateRecord(rec);
    EXPECT_EQ(parser.StringValue(), stored);  // raw: the stored bytes, blanks kept

    parser.SetTextFieldMode(tfmTranslated);
    EXPECT_EQ(parser.ResultLength(), 20);
    parser.EvaluateRecord(rec);
    EXPECT_EQ(parser.StringValue(), "NOVÁK" + std::string(15, ' '));  // every character, in UTF-8

    parser.SetTextFieldMode(tfmTrimmed);
    EXPECT_EQ(parser.ResultLength(), -1);
    EXPECT_STREQ(parser.EvaluateRecord(rec), "NOVÁK");

    // A compiled expression follows the mode too.
    parser.Compile("priezvisko+'|'");
    EXPECT_FALSE(parser.IsBareField());
    EXPECT_EQ(parser.ResultLength(), -1);
    EXPECT_STREQ(parser.EvaluateRecord(rec), "NOVÁK|");
    parser.SetTextFieldMode(tfmTranslated);
    EXPECT_EQ(std::string(parser.EvaluateRecord(rec)), "NOVÁK" + std::string(15, ' ') + "|");
    parser.SetTextFieldMode(tfmRaw);
    parser.EvaluateRecord(rec);
    EXPECT_EQ(parser.StringValue(), stored + "|");
    // Raw bytes are not UTF-8: the raw field with its blanks is not the name.
    parser.Compile("priezvisko='NOVÁK'");
    EXPECT_FALSE(parser.Accepts(rec));
    parser.SetTextFieldMode(tfmTrimmed);
    EXPECT_TRUE(parser.Accepts(rec));
}

TEST_P(GuestBookFilter, ErrorsKeepThePreviousFilter) {
    TDbfParser parser(file_);
    parser.SetTextFieldMode(tfmTrimmed);
    parser.SetPartialCompare(true);
    parser.Compile("priezvisko='NOV*'");
    const auto expectKept = [&] {
        EXPECT_EQ(parser.Expression(), "priezvisko='NOV*'");
        EXPECT_EQ(Passing(parser).size(), 5u);  // ignoring case by default
    };
    const auto expectError = [&](const char* text, const char* message) {
        try {
            parser.Compile(text);
            ADD_FAILURE() << text << " compiled";
        } catch (const EDbfError& e) {
            EXPECT_STREQ(e.what(), message) << text;
        } catch (const expr::EParserException& e) {
            EXPECT_STREQ(e.what(), message) << text;
        }
        expectKept();
    };
    expectError("priezvisko='NOV*' and mesto2='X'", "Index based on unknown field \"mesto2\".");
    expectError("Priezviskoo", "Index based on unknown field \"Priezviskoo\".");
    // No comparison takes a date and a string: the operator is named.
    expectError("D_OD>='20160301'", "Index based on unknown field \">=\".");
    expectError("d_od=d_do", "Index based on unknown field \"=\".");
    expectError("priezvisko='A' and", "Index based on unknown field \"and\".");
    expectError("(priezvisko='A'", "Unequal brackets");
    expectError("priezvisko meno", "Missing operator between 'priezvisko' and 'meno'");
    // The same filter still compiles and the dataset's previous one is replaced.
    parser.Compile("mesto='*ANY'");
    EXPECT_EQ(Passing(parser), (std::set<std::string>{"NOVÁK", "ČERNÝ"}));
}

TEST_P(GuestBookFilter, OptionsCompileTheTextAgain) {
    TDbfParser parser(file_);
    EXPECT_TRUE(parser.CaseInsensitive());
    EXPECT_FALSE(parser.PartialCompare());
    EXPECT_EQ(parser.TextFieldMode(), tfmRaw);
    parser.SetTextFieldMode(tfmTrimmed);
    parser.Compile("priezvisko='Nov*'");
    EXPECT_EQ(Passing(parser), (std::set<std::string>{"NOV*"}));
    parser.SetPartialCompare(true);
    EXPECT_EQ(Passing(parser), (std::set<std::string>{"NOVÁK", "NOVOTNÝ", "NOV*", "NOVAK", "Novák"}));
    parser.SetCaseInsensitive(false);
    EXPECT_EQ(Passing(parser), (std::set<std::string>{"Novák"}));
    parser.SetPartialCompare(false);
    EXPECT_EQ(Passing(parser), (std::set<std::string>{}));
    EXPECT_EQ(parser.Expression(), "priezvisko='Nov*'");
}

TEST_P(GuestBookFilter, ANonBooleanFilterPassesNothing) {
    TDbfParser parser(file_);
    parser.SetTextFieldMode(tfmTrimmed);
    parser.Compile("priezvisko");
    EXPECT_EQ(Passing(parser), (std::set<std::string>{}));
    parser.Compile("dtos(d_od)");
    EXPECT_EQ(Passing(parser), (std::set<std::string>{}));
}

INSTANTIATE_TEST_SUITE_P(CodePages, GuestBookFilter, ::testing::Values(std::uint8_t{0x87}, std::uint8_t{0xC8}),
                         [](const ::testing::TestParamInfo<std::uint8_t>& info) {
                             return info.param == 0x87 ? std::string("Cp852") : std::string("Cp1250");
                         });

}  // namespace
}  // namespace lodgera::storage

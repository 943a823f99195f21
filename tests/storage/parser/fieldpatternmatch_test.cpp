// The table shortcut of FIELD = 'text' and FIELD = 'text*' filters against the general
// evaluation: over tricky surnames (diacritics, letter case, Slovak CH, Danish AA, the
// middle dot after L, blanks inside and at the end, zero bytes, a full field) and every
// single byte of the code page at several positions, for tricky patterns, with and
// without letter case and partial compare, in two code pages and two locales. The
// shortcut must give the general answer whenever it decides, and decide most records of
// ordinary patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "storage/parser/dbf_parser.h"
#include "storage/parser/fieldpatternmatch.h"
#include "storage/lang/dbfglobals.h"
#include "dbf_testtable.h"
#include "guestbook_table.h"

namespace lodgera::storage {
namespace {

constexpr int kWidth = 12;

const char* const kSurnames[] = {
    "NOVÁK", "NOVOTNÝ", "Novák", "novák", "NOVAK", "NOVÁ", "NOV", "NO", "ANOVA", "NOV ÁK", "NOV*",
    "CHUDÝ", "Chudý", "cHUDÝ", "CIBUĽA", "HUDEC", "ČERNÝ", "CERNY", "ŠIMKO", "SIMKO", "ÔSMA", "OSMA",
    "ÄGER", "AGER", "LUKÁČ", "L·UKÁČ", "l·ukáč", "AAGAARD", "Aagaard", "ÅGE", "STRAßE", "STRASSE",
    "ŽÁK", "ZAK", "ĽUBOŠ", "LUBOS", "ŤAŽKÝ", "ĎURICA", "ŔAK", "ŘEHA", "ÖSTERR", "OSTERR",
    "NOVÁKOVÁ123", "A B", "A  B", "", " NOV", "NOVÁK-A", "NOVÁK'A", "N\xC2\xADOVÁK" /* soft hyphen */,
    "NOVÁKNOVÁKNO" /* the whole width */, "123", "1234", "AA", "aa", "AAGE", "CH", "ch",
};

const char* const kPatterns[] = {
    "NOV*", "NOVÁ*", "Nov*", "nov*", "NOVA*", "NOVÁK", "NOVÁK ", "NOVAK", "Novák", "NOV", "NO*",
    "C*", "CH*", "Ch*", "ch*", "CHU*", "H*", "CI*", "L*", "L·*", "LU*", "AA*", "Aa*", "Å*", "A*",
    "Ä*", "ÄG*", "STRAS*", "STRAß*", "ß*", "Ô*", "O*", "Ö*", "Ř*", "R*", "Ŕ*", "Ž*", "Z*", "ŽÁK",
    "A B*", "A  B", "*", "", "NOV**", "NOVÁKOVÁ123XYZ*", "NOVÁKNOVÁKNO", "NOVÁKNOVÁKNO*", " *",
    "?*", "NOV\xC2\xAD*", "Œ*", "İ*", "123*", "12*", "NOVÁK-*",
    // Neighbours that form a contraction in the text but not in the pattern: a full-width
    // letter equal to H or A apart from width, an ignorable control character after Å.
    "CＨ*", "CＨUDÝ", "AＡ*", "AＡGAARD", "Å\x01*", "Å\x01", "Å\x01GE",
    "NOVÁK\x01", "NOV\x01ÁK",
};

// Records of the table: the surnames, then every byte b from 1 to 255 alone, after "N",
// after "NOV" and before "OV", then zero bytes inside and at the start.
std::vector<std::string> FieldValues(int codePage) {
    std::vector<std::string> values;
    for (const char* s : kSurnames) values.push_back(platform::TranslateText(platform::Utf8CodePage, codePage, s));
    for (int b = 1; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        for (const std::string& v : {c, "N" + c, "NOV" + c, c + "OV", "C" + c + "U", "A" + c})
            values.push_back(v);
    }
    values.push_back(std::string("NO\0V", 4));
    values.push_back(std::string("\0NOV", 4));
    values.push_back(std::string("NOV\0K", 5));
    return values;
}

struct TConfig {
    std::uint8_t Language;  // of the table
    int CodePage;
    const char* Locale;
};

class FieldPatternMatch : public ::testing::TestWithParam<TConfig> {
protected:
    void SetUp() override {
        saved_ = DbfGlobals();
        DbfGlobals() = TDbfGlobals::ForLocale(GetParam().Locale);
        test::TTestTable table({{"PRIEZVISKO", 'C', kWidth}});
        for (const std::string& v : FieldValues(GetParam().CodePage)) table.Add({v});
        table.Write(dir_.Path("T.DBF"), GetParam().Language);
        file_.SetFileName(dir_.Path("T.DBF"));
        file_.SetMode(TPagedFileMode::pfReadOnly);
        file_.Open();
        records_ = test::AllRecords(file_);
    }
    void TearDown() override { DbfGlobals() = saved_; }

    std::unique_ptr<TDbfParser> Parser(const std::string& filter, bool caseInsensitive, bool partial) {
        auto parser = std::make_unique<TDbfParser>(file_);
        parser->SetTextFieldMode(tfmTrimmed);
        parser->SetCaseInsensitive(caseInsensitive);
        parser->SetPartialCompare(partial);
        parser->Compile(filter);
        return parser;
    }

    test::TTempDir dir_;
    TDbfFile file_;
    std::vector<std::vector<char>> records_;
    TDbfGlobals saved_;
};

TEST_P(FieldPatternMatch, DecidesAsTheGeneralEvaluation) {
    const TDbfFieldDef& field = *file_.FindField("PRIEZVISKO");
    for (const char* pattern : kPatterns) {
        for (const bool caseInsensitive : {false, true}) {
            for (const bool partial : {true, false}) {
                SCOPED_TRACE(std::string(pattern) + (caseInsensitive ? " ignoring case" : " with case") +
                             (partial ? ", partial" : ", whole"));
                const std::string filter = std::string("priezvisko='") + pattern + "'";
                // " and 1=1" keeps the same value but leaves it to the general evaluation.
                const auto general = Parser(filter + " and 1=1", caseInsensitive, partial);
                const auto filtered = Parser(filter, caseInsensitive, partial);
                TStringComparer comparer(DbfGlobals().UserLocale, !caseInsensitive);
                const auto match = TFieldPatternMatch::Make(file_, field, pattern, partial, comparer);
                int decided = 0;
                for (std::size_t r = 0; r < records_.size(); ++r) {
                    const char* rec = records_[r].data();
                    const bool expected = general->Accepts(rec);
                    EXPECT_EQ(filtered->Accepts(rec), expected) << "record " << r + 1;
                    if (!match) continue;
                    const TFieldPatternMatch::TVerdict v = match->Decide(rec);
                    if (v == TFieldPatternMatch::vUndecided) continue;
                    ++decided;
                    EXPECT_EQ(v == TFieldPatternMatch::vPass, expected) << "record " << r + 1;
                }
                if (std::string_view(pattern) == "NOV*" || std::string_view(pattern) == "NOVÁK") {
                    // Only contractions and letters that differ below the primary level
                    // are left to ICU: most records are decided by the tables.
                    ASSERT_TRUE(match);
                    EXPECT_GT(decided, static_cast<int>(records_.size() * 3 / 4));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CodePagesAndLocales, FieldPatternMatch,
                         ::testing::Values(TConfig{0xC8, 1250, "sk_SK"}, TConfig{0x87, 852, "sk_SK"},
                                           TConfig{0xC8, 1250, "da_DK"}, TConfig{0x87, 852, "en_US"}),
                         [](const ::testing::TestParamInfo<TConfig>& info) {
                             return "cp" + std::to_string(info.param.CodePage) + "_" + info.param.Locale;
                         });

}  // namespace
}  // namespace lodgera::storage

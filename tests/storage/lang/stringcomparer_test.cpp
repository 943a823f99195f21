// String comparison of table expressions under the Slovak locale: the order of accented
// letters and of "ch", letter case, blanks, the partial-compare table, and remembered
// outcomes that agree with the collator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/collator.h"
#include "storage/lang/stringcomparer.h"

namespace lodgera::storage {
namespace {

TEST(StringComparer, SlovakOrderOfAccentedLettersAndCh) {
    const TStringComparer cmp("sk_SK", true);
    // Only neighbours are compared, so each entry must stay strictly greater than the one before
    // it. "CH" stands after "HORA" because Slovak sorts it as a letter of its own between H and I.
    const std::vector<std::string> ordered = {"A", "Á", "Ä", "B", "C", "Č", "D", "Ď", "H", "HORA", "CH", "CHATA",
                                              "I", "O", "Ó", "Ô", "S", "Š", "T", "Ť", "Z", "Ž"};
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i)
        EXPECT_LT(cmp.Compare(ordered[i], ordered[i + 1]), 0) << ordered[i] << " < " << ordered[i + 1];
    // A byte compare would give the opposite result: Č starts with 0xC4 in UTF-8, above the "D" of
    // DANKO.
    EXPECT_LT(cmp.Compare("ČERNÝ", "DANKO"), 0);
    // Letter by letter, C would come before H; the result is positive only because "CH" is taken
    // as one letter.
    EXPECT_GT(cmp.Compare("CHUDÝ", "HUDEC"), 0);
}

TEST(StringComparer, CaseAndBlanks) {
    const TStringComparer withCase("sk_SK", true);
    const TStringComparer without("sk_SK", false);
    EXPECT_FALSE(withCase.Equal("Novák", "NOVÁK"));
    EXPECT_TRUE(without.Equal("Novák", "NOVÁK"));
    EXPECT_TRUE(without.Equal("čerNÝ", "ČERNý"));
    // Ignoring case drops only the case difference; A and Á still differ, so a search without case
    // must still be typed with its accents.
    EXPECT_FALSE(without.Equal("NOVAK", "NOVÁK"));  // accents count without case too
    EXPECT_NE(withCase.Compare("novák", "Novák"), 0);
    EXPECT_EQ(without.Compare("novák", "Novák"), 0);
    for (const TStringComparer* cmp : {&withCase, &without}) {
        // Blanks count at the end and in the middle of a text, with or without case, so a
        // blank-padded value does not equal the trimmed one.
        EXPECT_FALSE(cmp->Equal("NOVÁK", "NOVÁK "));
        EXPECT_LT(cmp->Compare("NOVÁK", "NOVÁK "), 0);
        EXPECT_FALSE(cmp->Equal("AB", "A B"));
    }
}

TEST(StringComparer, PartialCompareTable) {
    const TStringComparer withCase("sk_SK", true);
    const TStringComparer without("sk_SK", false);
    struct TCase {
        const char* Left;
        const char* Pattern;
        bool WithCase, Without;
    };
    // A star at the start or end of the pattern leaves that side open: "NOV*" matches a beginning,
    // "*ANY" an ending, "*AN*" any position. The open part may be empty, so "NOV" matches "NOV*"
    // and "ANY" matches "*ANY". Without an outer star the whole texts are compared, which is why
    // an empty pattern matches only the empty text.
    const TCase cases[] = {
        {"NOVÁK", "NOV*", true, true},
        {"Novák", "NOV*", false, true},
        {"ANOVA", "NOV*", false, false},
        {"NOV", "NOV*", true, true},
        {"NO", "NOV*", false, false},            // shorter than the pattern's text
        {"NOVAK", "NOVAKOVA*", false, false},
        {"ČERNÝ", "Č*", true, true},
        {"ČERNÝ", "č*", false, true},
        {"ČERNÝ", "C*", false, false},
        {"ČERNÝ", "ČER*", true, true},           // characters, not bytes
        {"PIEŠŤANY", "*ANY", true, true},
        {"PIEŠŤANY", "*ŤANY", true, true},
        {"PIEŠŤANY", "*ťany", false, true},
        {"ANY", "*ANY", true, true},
        {"NY", "*ANY", false, false},
        {"BANSKÁ BYSTRICA", "*AN*", true, true},
        {"BANSKÁ BYSTRICA", "*ká b*", false, true},
        {"BANSKÁ BYSTRICA", "*SKÁ*", true, true},
        {"BANSKA BYSTRICA", "*SKÁ*", false, false},
        {"X", "*", true, true},                 // stars only: every text
        {"", "*", true, true},
        {"", "**", true, true},
        {"A*B", "A*B", true, true},             // a star inside is a character
        {"AxB", "A*B", false, false},
        {"NOV*", "NOV**", true, true},
        {"", "", true, true},
        {"A", "", false, false},
        {"Novák", "novák", false, true},        // no star: whole compare
    };
    for (const TCase& c : cases) {
        // Each row runs through both comparers, so a pair such as "Novák" and "NOV*" shows that
        // case alone changes the outcome.
        EXPECT_EQ(withCase.PartialEqual(c.Left, c.Pattern), c.WithCase) << c.Left << " = " << c.Pattern;
        EXPECT_EQ(without.PartialEqual(c.Left, c.Pattern), c.Without) << c.Left << " = " << c.Pattern << " ignoring case";
    }
}

TEST(StringComparer, DigitTextsOrderAsTheCollatorOrdersThem) {
    // Dates written as eight digits, mixed with near misses: seven and nine digits, the characters
    // "/" and ":" that border the digits in ASCII, letters, a blank, dashes, and a full-width 9
    // that takes three bytes in UTF-8. Any shortcut for digit texts must still order these as the
    // collator does.
    const std::vector<std::string> texts = {"20160301", "20160331", "18991230", "2016030", "201603011", "",
                                            "2016030:", "2016030/", "2016030a", "2016030A", "20160 01",
                                            "99999999", "00000000", "2016-3-1", "９0160301"};
    for (const bool caseSensitive : {true, false}) {
        const TStringComparer cmp("sk_SK", caseSensitive);
        // The collator gets the same locale and case flag as the comparer and supplies the
        // expected order, so no outcome is written out by hand.
        const platform::TCollator collator("sk_SK", caseSensitive);
        for (const auto& a : texts)
            for (const auto& b : texts) {
                const int expected = collator.Compare(a, b);
                const int got = cmp.Compare(a, b);
                // Only the sign of a compare has meaning, so both results are reduced to -1, 0 or
                // 1 first; 5 and 1 would both count as 1.
                EXPECT_EQ((got > 0) - (got < 0), (expected > 0) - (expected < 0)) << a << " <> " << b;
            }
    }
}

TEST(StringComparer, TheCEnvironmentComparesByTheRootOrder) {
    // ICU's en_US_POSIX orders like strcmp; without a locale the root order applies.
    const TStringComparer cmp("en_US_POSIX", false);
    EXPECT_TRUE(cmp.Equal("novák", "NOVÁK"));
    EXPECT_TRUE(cmp.PartialEqual("Novák", "nov*"));
    // By strcmp "b" (0x62) would follow "C" (0x43), so a negative result shows that the POSIX
    // order is not in use.
    EXPECT_LT(cmp.Compare("b", "C"), 0);
}

TEST(StringComparer, RememberedOutcomesAgreeWithTheCollator) {
    // Short texts that differ only in case, accent or encoding. Ä appears both as one character
    // and as A with a combining mark, and "ß" and "ss" or "Æ" and "AE" differ in length, so
    // equality cannot be judged from the bytes.
    const std::vector<std::string> texts = {"ČER", "NOV", "Nov", "nov", "ŠTE", "ŽÁK", "Čer", "čer", "CER", "Ä",
                                            "A\xCC\x88" /* A + combining diaeresis */, "Ľ", "ľ", "ö", "Ö", "ß", "ss",
                                            "Ř", "ř", "Ô", "ô", "o\xCC\x82", "ÁK", "Ák", "ák", "Å", "Æ", "AE", "æ"};
    for (const bool caseSensitive : {true, false}) {
        const TStringComparer cmp("sk_SK", caseSensitive);
        const platform::TCollator collator("sk_SK", caseSensitive);
        // The same comparer serves both rounds, so the second repeats every pair after its outcome
        // may have been remembered. Each pair also runs in both directions, and a new comparer is
        // made for each case setting.
        for (int round = 0; round < 2; ++round)
            for (const auto& a : texts)
                for (const auto& b : texts)
                    EXPECT_EQ(cmp.Equal(a, b), collator.Compare(a, b) == 0) << a << " = " << b;
    }
}

}  // namespace
}  // namespace lodgera::storage

// Locale-aware comparison and case mapping of the user's locale.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <unicode/ucol.h>

#include "platform/casemap.h"
#include "platform/collator.h"

namespace lodgera::platform {
namespace {

TEST(Collator, SlovakOrderOfAccentedLettersAndCh) {
    const TCollator c("sk_SK", true);
    const std::vector<std::string> ordered = {"A",  "Á", "Ä", "B", "C", "Č", "D", "H",
                                              "CH", "I", "L", "Ľ", "M", "O", "Ô", "S",
                                              "Š",  "T", "Ť", "Z", "Ž"};
    // Only neighbours are compared, so a failure names the exact pair that is out of order.
    for (std::size_t i = 1; i < ordered.size(); ++i)
        EXPECT_LT(c.Compare(ordered[i - 1], ordered[i]), 0) << ordered[i - 1] << " " << ordered[i];
    // A plain byte comparison would put CHATA first, since C is below H; here CH counts as one
    // letter after H.
    EXPECT_LT(c.Compare("HRAD", "CHATA"), 0);
    EXPECT_LT(c.Compare("CHATA", "IHLA"), 0);
    EXPECT_LT(c.Compare("ČERNÝ", "DANKO"), 0);
    // The fourth letter decides: Á sorts with the As, before O.
    EXPECT_LT(c.Compare("NOVÁK", "NOVOTNÝ"), 0);
}

TEST(Collator, CaseAndBlanks) {
    const TCollator withCase("sk_SK", true);
    const TCollator noCase("sk_SK", false);
    EXPECT_NE(withCase.Compare("Novák", "NOVÁK"), 0);
    EXPECT_EQ(noCase.Compare("Novák", "NOVÁK"), 0);
    EXPECT_TRUE(noCase.Equal("Novák", "NOVÁK"));
    EXPECT_TRUE(noCase.Equal("chata", "CHATA"));
    EXPECT_FALSE(noCase.Equal("Novak", "NOVÁK"));  // accents count without case too
    EXPECT_LT(withCase.Compare("AB", "AB "), 0);    // blanks are significant
    EXPECT_FALSE(noCase.Equal("AB", "AB "));
    EXPECT_LT(withCase.Compare("20160301", "20160331"), 0);
    // A string that is a prefix of another sorts first, so a bare year comes before every date in
    // it.
    EXPECT_LT(withCase.Compare("2016", "20160301"), 0);
    EXPECT_GT(withCase.Compare("18991230", "1899"), 0);
}

// The fast paths must give ICU's answer: compare with a plain ICU collator.
TEST(Collator, FastPathsAgreeWithIcu) {
    // Fifteen characters, matching the `rng() % 15` below, which therefore never picks the
    // terminating null.
    const char alphabet[] = "09 aAbBcChHzZ-.";
    std::mt19937 rng(7);
    for (const char* locale : {"sk_SK", "da_DK", "en_US"}) {
        for (const bool withCase : {true, false}) {
            const TCollator c(locale, withCase);
            UErrorCode e = U_ZERO_ERROR;
            UCollator* icu = ucol_open(locale, &e);
            // Secondary strength still tells accents apart but ignores case, which is a tertiary
            // difference.
            ucol_setStrength(icu, withCase ? UCOL_TERTIARY : UCOL_SECONDARY);
            // Makes blanks, '-' and '.' count as characters in their own right instead of being
            // skipped.
            ucol_setAttribute(icu, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &e);
            for (int i = 0; i < 4000; ++i) {
                std::string a, b;
                // Even rounds use digits only, odd rounds the mixed alphabet.
                const bool digits = i % 2 == 0;
                for (int k = rng() % 6; k > 0; --k)
                    a += digits ? static_cast<char>('0' + rng() % 10) : alphabet[rng() % 15];
                // About a third of the time b starts as a copy of a, so equal strings and prefixes
                // turn up often; independent strings would seldom match.
                b = rng() % 3 == 0 ? a : std::string();
                for (int k = rng() % 6; k > 0; --k)
                    b += digits ? static_cast<char>('0' + rng() % 10) : alphabet[rng() % 15];
                const int expected =
                    ucol_strcollUTF8(icu, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                     static_cast<int32_t>(b.size()), &e);
                const int got = c.Compare(a, b);
                // Compare promises only a sign, so it is reduced to -1, 0 or 1, the values of
                // ICU's result.
                ASSERT_EQ((got > 0) - (got < 0), expected) << locale << " " << a << "|" << b;
                ASSERT_EQ(c.Equal(a, b), expected == 0) << locale << " " << a << "|" << b;
            }
            ucol_close(icu);
        }
    }
    // Danish "aa" is a letter of its own, but "aA" is not: no case folding shortcut there.
    EXPECT_FALSE(TCollator("da_DK", false).Equal("aA", "aa"));
}

TEST(CaseMap, SlovakUpperAndLowerCase) {
    const TCaseMap m("sk_SK");
    EXPECT_EQ(m.ToUpper("novák čierny ďateľ ôsmy"), "NOVÁK ČIERNY ĎATEĽ ÔSMY");
    EXPECT_EQ(m.ToLower("ŽILINA"), "žilina");
    EXPECT_EQ(m.ToUpper("straße"), "STRASSE");
    char out[4];
    // Č takes two bytes, so the result fills all four bytes of the buffer with no room for a
    // terminator; the string below is built from an explicit length.
    EXPECT_EQ(m.ToUpper("čaj", out, sizeof out), 4u);
    EXPECT_EQ(std::string(out, 4), "ČAJ");
    // ČAJKA needs 2 + 4 = 6 bytes, so a result above the capacity tells the caller that the text
    // did not fit.
    EXPECT_EQ(m.ToUpper("čajka", out, sizeof out), 6u);  // the length it needs
}

}  // namespace
}  // namespace lodgera::platform

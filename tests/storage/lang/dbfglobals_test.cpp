// Engine-wide settings for a user locale.
#include <gtest/gtest.h>

#include "storage/lang/dbfglobals.h"

namespace lodgera::storage {
namespace {

TEST(DbfGlobals, SlovakSystem) {
    const TDbfGlobals g = TDbfGlobals::ForLocale("sk_SK");
    EXPECT_EQ(g.AnsiCodePage, 65001);
    EXPECT_EQ(g.OemCodePage, 852);
    EXPECT_EQ(g.DefaultOpenCodePage, 65001);
    EXPECT_EQ(g.UserLocaleId, 0x041Bu);
    // Same byte as ChooseLanguageByte gives for 65001 with locale 0x041B: no driver matches UTF-8,
    // so the locale alone decides.
    EXPECT_EQ(g.DefaultLanguageByte, 0x87);  // db852sl0: a code page that holds Slovak
    EXPECT_TRUE(g.CurrencyAsBCD);
    EXPECT_TRUE(g.CodePageInstalled(852));
    EXPECT_TRUE(g.CodePageInstalled(1250));
    // The driver table lists 895 (0x68) and 620 (0x69), so a listed driver does not imply an
    // installed code page.
    EXPECT_FALSE(g.CodePageInstalled(895));
    EXPECT_FALSE(g.CodePageInstalled(620));
    EXPECT_LE(g.UserName.size(), 15u);
}

TEST(DbfGlobals, OtherSystems) {
    const TDbfGlobals cz = TDbfGlobals::ForLocale("cs_CZ");
    EXPECT_EQ(cz.OemCodePage, 852);
    EXPECT_EQ(cz.DefaultLanguageByte, 0x1F);  // the highest translatable Czech driver
    const TDbfGlobals us = TDbfGlobals::ForLocale("en_US");
    EXPECT_EQ(us.OemCodePage, 437);
    // 0x37 is a code page 850 driver, so the default byte need not agree with OemCodePage, which
    // is 437 here.
    EXPECT_EQ(us.DefaultLanguageByte, 0x37);
    const TDbfGlobals none = TDbfGlobals::ForLocale("et_EE");
    EXPECT_EQ(none.DefaultLanguageByte, 0x03);
}

TEST(DbfGlobals, ProcessSettingsExistOnce) {
    TDbfGlobals& a = DbfGlobals();
    // Both calls must return the same object, so a change made through this reference would reach
    // later tests in the process.
    EXPECT_EQ(&a, &DbfGlobals());
    EXPECT_EQ(a.AnsiCodePage, 65001);
    EXPECT_FALSE(a.InstalledCodePages.empty());
}

}  // namespace
}  // namespace lodgera::storage

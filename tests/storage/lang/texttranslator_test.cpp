// Translation modes, the language-warning answers and translating a table's text.
#include <gtest/gtest.h>

#include <cstring>

#include "storage/lang/dbf_lang.h"
#include "storage/lang/texttranslator.h"

namespace lodgera::storage {
namespace {

using M = TTranslationMode;
using A = TLanguageAction;

// The function-local static is built on the first call and shared by the tests afterwards, hence
// the const reference. The later tests show what it holds: 852 as the OEM code page and 65001 as
// the ANSI one.
const TDbfGlobals& Slovak() {
    static const TDbfGlobals g = TDbfGlobals::ForLocale("sk_SK");
    return g;
}

const TDbfGlobals& American() {
    static const TDbfGlobals g = TDbfGlobals::ForLocale("en_US");
    return g;
}

// Resolves a language byte as opening a level 4 table with no code page name would. The globals'
// DefaultOpenCodePage goes in as the fallback, so the same byte may be judged against a different
// system pair in each test.
int UseCodePage(std::uint8_t languageByte, const TDbfGlobals& g) {
    return TableCodePagesAtOpen(4, languageByte, "", g.DefaultOpenCodePage).UseCodePage;
}

TEST(TranslationMode, FollowsTheUseCodePageAndTheSystemPair) {
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x00, Slovak()), Slovak()), M::tmNoneNeeded);
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x21, Slovak()), Slovak()), M::tmNoneNeeded);
    // Byte 0x87 stands for 852. That is the OEM half of the Slovak pair, so the simple mode is
    // enough; the American pair lacks 852, so the same table needs the advanced mode there.
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x87, Slovak()), Slovak()), M::tmSimple);
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x87, American()), American()), M::tmAdvanced);
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0xC8, Slovak()), Slovak()), M::tmAdvanced);
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x03, Slovak()), Slovak()), M::tmAdvanced);
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x68, Slovak()), Slovak()), M::tmNoneAvailable);
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x69, Slovak()), Slovak()), M::tmNoneAvailable);
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x01, American()), American()), M::tmSimple);
}

// The code page is passed by reference and is both input and result. Read-only leaves 895 alone,
// while the other answers overwrite it, so it is set back to 895 before the next answer is tried.
TEST(LanguageWarning, AnswersSetTheUseCodePageAndTheMode) {
    int cp = 895;
    EXPECT_EQ(ApplyLanguageAction(A::laReadOnly, cp, Slovak()), M::tmNoneAvailable);
    EXPECT_EQ(cp, 895);
    EXPECT_EQ(ApplyLanguageAction(A::laForceOEM, cp, Slovak()), M::tmSimple);
    EXPECT_EQ(cp, 852);
    cp = 895;
    EXPECT_EQ(ApplyLanguageAction(A::laForceANSI, cp, Slovak()), M::tmNoneNeeded);
    EXPECT_EQ(cp, 65001);
    cp = 895;
    EXPECT_EQ(ApplyLanguageAction(A::laDefault, cp, Slovak()), M::tmNoneNeeded);
    EXPECT_EQ(cp, 65001);
}

// The string is built from the returned length, not from a terminator, so the translator need not
// write one. Results are limited to the 64 bytes of the buffer.
std::string Translated(const TTextTranslator& t, const std::string& src, bool toTable) {
    char out[64];
    return std::string(out, t.Translate(src, out, sizeof out, toTable));
}

TEST(TextTranslator, TranslatesBetweenTheTableAndUtf8) {
    const TTextTranslator t852(852, M::tmSimple, 65001);
    EXPECT_TRUE(t852.CanModify());
    // E is written as \x45 because a hex escape takes every hex digit that follows: "\xACE" would
    // be read as one oversized escape. R is no hex digit and ends it.
    EXPECT_EQ(Translated(t852, "\xAC\x45RN\xED", false), "ČERNÝ");
    // The euro sign has no place in 852 and becomes a question mark, while the characters around
    // it are still translated.
    EXPECT_EQ(Translated(t852, "ČERNÝ €", true), "\xAC\x45RN\xED ?");

    const TTextTranslator t1250(1250, M::tmAdvanced, 65001);
    EXPECT_EQ(Translated(t1250, "Nov\xE1k", false), "Novák");
    EXPECT_EQ(Translated(t1250, "Novák", true), "Nov\xE1k");
}

TEST(TextTranslator, OnASystemWhoseAnsiCodePageIsASingleByteOne) {
    // A 1252 table: no translation under ANSI 1252; under ANSI 1250 advanced, each
    // character of 1252 converted to 1250 (é is in both, è and ã are not in 1250).
    TDbfGlobals g = TDbfGlobals::ForLocale("cs_CZ");
    // Both fields change together: one feeds the choice of the table's code page in UseCodePage,
    // the other is the system side it is compared with.
    g.AnsiCodePage = g.DefaultOpenCodePage = 1252;
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x57, g), g), M::tmNoneNeeded);
    g.AnsiCodePage = g.DefaultOpenCodePage = 1250;
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x03, g), g), M::tmAdvanced);
    EXPECT_EQ(DecideTranslationMode(UseCodePage(0x87, g), g), M::tmSimple);
    const TTextTranslator t(1252, M::tmAdvanced, 1250);
    // Byte 0x8A is Š in both code pages and survives, as é does. Each character without a
    // counterpart becomes one question mark, so four bytes stay four.
    EXPECT_EQ(Translated(t, "\xE9\xE8\xE3\x8A", false), "\xE9??\x8A");
    EXPECT_EQ(Translated(t, "\xE9\xC8", true), "\xE9?");
    const TTextTranslator s(852, M::tmSimple, 1250);
    EXPECT_EQ(Translated(s, "\xAC\xE6\xA6", false), "\xC8\x8A\x8E");  // Č Š Ž
}

TEST(TextTranslator, PassesTextUnchangedWhenNoneNeededOrNoneAvailable) {
    const TTextTranslator none(65001, M::tmNoneNeeded, 65001);
    EXPECT_EQ(Translated(none, "\xAC\x45RN\xED", false), "\xAC\x45RN\xED");
    const TTextTranslator unavailable(895, M::tmNoneAvailable, 65001);
    // Passing the bytes through is no translation here, so the translator reports that the text
    // can't be modified. With tmNoneAvailable even "Č" going to the table keeps its two UTF-8
    // bytes.
    EXPECT_FALSE(unavailable.CanModify());
    EXPECT_EQ(Translated(unavailable, "\x87\xA0", false), "\x87\xA0");
    EXPECT_EQ(Translated(unavailable, "Č", true), "Č");
}

TEST(TextTranslator, OnTranslateDoesTheWork) {
    TTextTranslator t(852, M::tmSimple, 65001);
    bool sawToOem = false;
    // Reversing the text proves that the handler's output is used, since the built-in translation
    // would leave plain ASCII "ABC" as it is. The returned count is the length of the result.
    t.OnTranslate = [&](const char* src, char* dest, std::size_t capacity, bool toOem) {
        sawToOem = toOem;
        const std::size_t n = std::strlen(src);
        for (std::size_t i = 0; i < n && i < capacity; ++i) dest[i] = src[n - 1 - i];
        return static_cast<int>(n);
    };
    EXPECT_EQ(Translated(t, "ABC", true), "CBA");
    EXPECT_TRUE(sawToOem);

    // -1: the length of the zero-terminated text the handler left.
    t.OnTranslate = [](const char*, char* dest, std::size_t, bool) {
        std::strcpy(dest, "xyzzy");
        return -1;
    };
    EXPECT_EQ(Translated(t, "ABC", false), "xyzzy");

    // An answer beyond the buffer, or an unterminated -1, never reaches past it.
    t.OnTranslate = [](const char*, char* dest, std::size_t capacity, bool) {
        // The whole buffer is filled without a zero, so neither the claimed 1000 nor a search for
        // a terminator gives a usable length. Both answers are cut to the capacity, here 4.
        std::memset(dest, 'q', capacity);
        return 1000;
    };
    char out[4];
    EXPECT_EQ(t.Translate("ABC", out, sizeof out, false), 4u);
    t.OnTranslate = [](const char*, char* dest, std::size_t capacity, bool) {
        std::memset(dest, 'q', capacity);
        return -1;
    };
    EXPECT_EQ(t.Translate("ABC", out, sizeof out, false), 4u);
}

}  // namespace
}  // namespace lodgera::storage

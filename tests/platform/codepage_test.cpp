// Code pages through ICU: installed ones, translation with Slovak letters, substitution,
// and the byte tables giving ICU's own answers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <unicode/ucnv.h>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace lodgera::platform {
namespace {

// The Slovak letters Č Š Ž Ý Á Ô ä ľ ĺ ŕ ň ť ď in UTF-8 and in the two code pages.
const std::string SlovakUtf8 = "ČŠŽÝÁÔäľĺŕňťď";
const std::string Slovak852 = "\xAC\xE6\xA6\xED\xB5\xE2\x84\x96\x92\xEA\xE5\x9C\xD4";
const std::string Slovak1250 = "\xC8\x8A\x8E\xDD\xC1\xD4\xE4\xBE\xE5\xE0\xF2\x9D\xEF";

TEST(InstalledCodePages, AreTheOnesIcuOpens) {
    for (const int cp : {437, 737, 850, 852, 857, 860, 861, 862, 863, 865, 866, 874, 932, 936,
                         949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 10000, 10006, 10007,
                         10029, 65001})
        EXPECT_TRUE(CodePageInstalled(cp)) << cp;
    // ICU lacks the Kamenicky (895) and Mazovia (620) code pages; its 867 and 868 are
    // other scripts than the drivers of those numbers mean; 0 is no code page.
    for (const int cp : {895, 620, 867, 868, 0, -1, 1})
        EXPECT_FALSE(CodePageInstalled(cp)) << cp;
    EXPECT_EQ(TCodePage::Find(895), nullptr);
    const std::vector<int>& list = InstalledCodePages();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

TEST(OemCodePage, Is852ForSlovakAndCzech) {
    EXPECT_EQ(OemCodePageForLocale("sk_SK"), 852);
    EXPECT_EQ(OemCodePageForLocale("sk"), 852);
    EXPECT_EQ(OemCodePageForLocale("cs_CZ.UTF-8"), 852);
    EXPECT_EQ(OemCodePageForLocale("en_US"), 437);
    EXPECT_EQ(OemCodePageForLocale("de_DE"), 437);
    EXPECT_EQ(OemCodePageForLocale(""), 437);
    EXPECT_EQ(SystemAnsiCodePage(), 65001);
}

TEST(Translate, SlovakLettersRoundTrip852Utf8And1250) {
    EXPECT_EQ(TranslateText(852, 65001, Slovak852), SlovakUtf8);
    EXPECT_EQ(TranslateText(65001, 852, SlovakUtf8), Slovak852);
    EXPECT_EQ(TranslateText(1250, 65001, Slovak1250), SlovakUtf8);
    EXPECT_EQ(TranslateText(65001, 1250, SlovakUtf8), Slovak1250);
    EXPECT_EQ(TranslateText(852, 1250, Slovak852), Slovak1250);
    EXPECT_EQ(TranslateText(1250, 852, Slovak1250), Slovak852);
    EXPECT_EQ(TranslateText(852, 65001, "NOV\xB5K  "), "NOVÁK  ");  // blanks kept
}

TEST(Translate, CharactersTheTargetLacksBecomeQuestionMarks) {
    // The euro sign: 1250 has it (0x80), 852 has not.
    EXPECT_EQ(TranslateText(65001, 852, "€ 5"), "? 5");
    EXPECT_EQ(TranslateText(1250, 852, "\x80 5"), "? 5");
    // A box-drawing byte of 852 has no place in 1250; a Chinese letter none in either.
    EXPECT_EQ(TranslateText(852, 1250, "A\xB0Z"), "A?Z");
    EXPECT_EQ(TranslateText(65001, 1250, "A中Z"), "A?Z");
    EXPECT_EQ(TranslateText(65001, 852, "😀"), "?");
    // Ill-formed UTF-8: one '?' for each maximal ill-formed part.
    EXPECT_EQ(TranslateText(65001, 852, "a\xC3" "b\xE2\x82" "c\xFF"), "a?b?c?");
    // Invisible format characters the target lacks are left out; a soft hyphen that it has
    // (852: 0xF0) is kept.
    EXPECT_EQ(TranslateText(65001, 852, "A\u200BB\uFEFF"), "AB");
    EXPECT_EQ(TranslateText(65001, 852, "A\u00ADB"), "A\xF0" "B");
    EXPECT_EQ(TranslateText(65001, 437, "A\u00ADB"), "AB");
    EXPECT_EQ(TranslateText(852, 437, "A\xF0" "B"), "AB");
}

TEST(Utf8, BoundaryBeforeALimitNeverCutsACharacter) {
    const std::string s = "A\u010C\u20AC";  // A, a two-byte and a three-byte character
    EXPECT_EQ(Utf8BoundaryBefore(s.data(), s.size(), 10), 6u);
    EXPECT_EQ(Utf8BoundaryBefore(s.data(), s.size(), 6), 6u);
    EXPECT_EQ(Utf8BoundaryBefore(s.data(), s.size(), 5), 3u);
    EXPECT_EQ(Utf8BoundaryBefore(s.data(), s.size(), 4), 3u);
    EXPECT_EQ(Utf8BoundaryBefore(s.data(), s.size(), 2), 1u);
    EXPECT_EQ(Utf8BoundaryBefore(s.data(), s.size(), 0), 0u);
}

TEST(Translate, EqualOrUninstalledCodePagesCopy) {
    EXPECT_EQ(TranslateText(852, 852, Slovak852), Slovak852);
    EXPECT_EQ(TranslateText(65001, 65001, SlovakUtf8), SlovakUtf8);
    EXPECT_EQ(TranslateText(895, 65001, "\x87\xA0"), "\x87\xA0");
    EXPECT_EQ(TranslateText(65001, 620, SlovakUtf8), SlovakUtf8);
}

TEST(Translate, WritesOnlyWholeCharactersIntoTheBuffer) {
    char out[8];
    // "ČŠŽ" is six bytes of UTF-8: a capacity of 5 takes two letters, not half a third.
    EXPECT_EQ(TranslateText(852, 65001, "\xAC\xE6\xA6", out, 5), 4u);
    EXPECT_EQ(std::string(out, 4), "ČŠ");
    EXPECT_EQ(TranslateText(852, 65001, "\xAC", out, 1), 0u);
    EXPECT_EQ(TranslateText(65001, 852, SlovakUtf8, out, 3), 3u);
    EXPECT_EQ(std::string(out, 3), Slovak852.substr(0, 3));
    EXPECT_EQ(TranslateText(852, 65001, "", out, 0), 0u);
    // Multi-byte: a double-byte character that does not fit is left out whole.
    const std::string yen = TranslateText(65001, 932, "日本");
    ASSERT_EQ(yen.size(), 4u);
    EXPECT_EQ(TranslateText(65001, 932, "日本", out, 3), 2u);
    EXPECT_EQ(TranslateText(932, 65001, yen), "日本");
    EXPECT_EQ(TranslateText(932, 1250, yen + "A"), "??A");
}

TEST(Translate, EveryByteOfASingleByteCodePageRoundTripsThroughUtf8) {
    for (const int cp : InstalledCodePages()) {
        const TCodePage* page = TCodePage::Find(cp);
        if (!page || !page->SingleByte()) continue;
        for (int b = 0; b < 256; ++b) {
            const std::string in(1, static_cast<char>(b));
            const std::string utf8 = TranslateText(cp, 65001, in);
            if (utf8 == "\xEF\xBF\xBD") continue;  // a byte the code page leaves unmapped
            EXPECT_EQ(TranslateText(65001, cp, utf8), in) << cp << " byte " << b;
        }
    }
}

// ICU's own conversion, with the same substitution character, for comparison.
std::string IcuConvert(const char* toName, const char* fromName, const std::string& in) {
    UErrorCode e = U_ZERO_ERROR;
    UConverter* from = ucnv_open(fromName, &e);
    UConverter* to = ucnv_open(toName, &e);
    ucnv_setSubstChars(to, "?", 1, &e);
    std::string out(4 * in.size() + 4, '\0');
    char* target = out.data();
    const char* source = in.data();
    ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, in.data() + in.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &e);
    ucnv_close(from);
    ucnv_close(to);
    EXPECT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

// Random text: bytes of every kind, well-formed UTF-8 of every length, and pieces of it.
std::string RandomText(std::mt19937& rng) {
    std::string s;
    const int length = static_cast<int>(rng() % 24);
    for (int i = 0; i < length; ++i) {
        switch (rng() % 4) {
        case 0: s += static_cast<char>(rng() % 256); break;
        case 1: s += static_cast<char>(0x20 + rng() % 0x5F); break;
        default: {
            char32_t c = static_cast<char32_t>(rng() % (rng() % 2 ? 0x800 : 0x110000));
            if (c >= 0xD800 && c <= 0xDFFF) c = 0x41;
            char u[4];
            const int n = EncodeUtf8(c, u);
            s.append(u, static_cast<std::size_t>(rng() % 8 == 0 ? n - 1 : n));  // sometimes cut
        }
        }
    }
    return s;
}

TEST(Translate, TablesGiveIcusAnswerForEveryCodePage) {
    std::mt19937 rng(20160304);
    for (const int cp : InstalledCodePages()) {
        if (cp == 65001) continue;
        const std::string name(CodePageConverterName(cp));
        for (int i = 0; i < 300; ++i) {
            const std::string text = RandomText(rng);
            EXPECT_EQ(TranslateText(65001, cp, text), IcuConvert(name.c_str(), "UTF-8", text))
                << cp;
            EXPECT_EQ(TranslateText(cp, 65001, text), IcuConvert("UTF-8", name.c_str(), text))
                << cp;
        }
    }
}

TEST(Utf8, DecodesMaximalIllFormedPartsAsOneReplacementEach) {
    struct TCase {
        std::string In;
        std::vector<char32_t> Out;
    };
    const TCase cases[] = {
        {"A\xC5\xA0", {0x41, 0x160}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong: C0 never leads
        {"\xE0\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // overlong three-byte form
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
        {"\xE2\x82", {0xFFFD}},                      // cut at the end
        {"\xE2\x82" "A", {0xFFFD, 0x41}},
        {"\xF0\x9F\x98", {0xFFFD}},
    };
    for (const TCase& c : cases) {
        const auto* p = reinterpret_cast<const unsigned char*>(c.In.data());
        const auto* end = p + c.In.size();
        std::vector<char32_t> out;
        while (p != end) out.push_back(DecodeUtf8(p, end));
        EXPECT_EQ(out, c.Out);
    }
}

}  // namespace
}  // namespace lodgera::platform

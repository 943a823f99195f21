/*
 * Maps between the ways a table can state its language: a language byte, a code page with a
 * Windows locale, and a level-7 driver name. The lookups by byte read the Drivers table directly.
 * The way back is ambiguous, because several drivers share a code page, locale or name code, so
 * ChooseLanguageByte and LanguageByteOfDriverName scan only the dBASE ranges and let the highest
 * match win, while FoxPro uses a table of its own keyed by code page. TableCodePagesAtOpen brings
 * the lookups together for a table being opened. All tables are constant, so no call depends on an
 * earlier one.
 */
#include "storage/lang/dbf_lang.h"

#include "platform/codepage.h"

#include <cctype>

namespace lodgera::storage {
inline namespace lang {

namespace {

// The language-driver table: byte, code page, Windows locale, level-7 name code.
// Bytes not listed have no code page, no locale and no code.
constexpr TLanguageDriver Drivers[] = {
    {0x00, 0, 0x10000, ""},       {0x01, 437, 0x0409, "US0"},  {0x02, 850, 0x0809, "UK0"},
    {0x03, 1252, 0x0809, "UK0"},  {0x04, 10000, 0x0809, "UK0"}, {0x08, 865, 0x0406, "DA0"},
    {0x09, 437, 0x0413, "NL0"},   {0x0A, 850, 0x0413, "NL0"},  {0x0B, 437, 0x040B, "FI0"},
    {0x0C, 850, 0x040B, "FI0"},   {0x0D, 437, 0x040C, "FR0"},  {0x0E, 850, 0x040C, "FR0"},
    {0x0F, 437, 0x0407, "DE0"},   {0x10, 850, 0x0407, "DE0"},  {0x11, 437, 0x0410, "IT0"},
    {0x12, 850, 0x0410, "IT1"},   {0x13, 932, 0x0411, "JP0"},  {0x14, 850, 0x040A, "ES0"},
    {0x15, 437, 0x041D, "SV0"},   {0x16, 850, 0x041D, "SV1"},  {0x17, 865, 0x0414, "NO0"},
    {0x18, 437, 0x040A, "ES1"},   {0x19, 437, 0x0809, "UK0"},  {0x1A, 850, 0x0809, "UK0"},
    {0x1B, 437, 0x0409, "US0"},   {0x1C, 863, 0x0C0C, "CF1"},  {0x1D, 850, 0x0C0C, "CF1"},
    {0x1F, 852, 0x0405, "CZ0"},   {0x20, 867, 0x0405, "CZ0"},  {0x22, 852, 0x040E, "HDC"},
    {0x23, 852, 0x0415, "PO0"},   {0x24, 860, 0x0416, "PT0"},  {0x25, 850, 0x0416, "PT0"},
    {0x26, 866, 0x0419, "RU0"},   {0x37, 850, 0x0409, "US0"},  {0x4D, 936, 0x0804, "CN0"},
    {0x4E, 949, 0x0412, "KO0"},   {0x4F, 950, 0x0404, "TW0"},  {0x50, 874, 0x041E, "TH0"},
    {0x56, 932, 0x0411, "JP1"},   {0x57, 1252, 0, "US0"},      {0x58, 1252, 0x0809, "WE0"},
    {0x59, 1252, 0x040A, "ES0"},  {0x5E, 437, 0x0407, "DE"},   {0x5F, 437, 0x0414, "NO"},
    {0x60, 850, 0x0414, "NO"},    {0x61, 1252, 0x0407, "DE"},  {0x62, 1252, 0x0414, "NO"},
    {0x64, 852, 0x0405, "CZ0"},   {0x65, 866, 0x0419, "RU0"},  {0x66, 865, 0x0414, "NO"},
    {0x67, 861, 0x040F, "IC0"},   {0x68, 895, 0x0405, "CZ0"},  {0x69, 620, 0x0415, "PO1"},
    {0x6A, 737, 0x0408, "GR0"},   {0x6B, 857, 0x041F, "TR0"},  {0x78, 950, 0x0C04, "CH0"},
    {0x79, 949, 0x0412, "KO0"},   {0x7A, 936, 0x21004, "CS0"}, {0x7B, 932, 0x0411, "JP0"},
    {0x7C, 874, 0x041E, "TH0"},   {0x7D, 1255, 0x040D, "REW"}, {0x7E, 1256, 0x0401, "AR0"},
    {0x85, 862, 0x040D, "REW"},   {0x86, 437, 0x0408, "GR0"},  {0x87, 852, 0x041B, "SL0"},
    {0x88, 857, 0x041F, "TR0"},   {0x8E, 868, 0x0402, ""},     {0x96, 10007, 0x0419, "RU0"},
    {0x97, 10029, 0x0405, "CZ0"}, {0x98, 10006, 0x0408, "GR0"}, {0x9B, 1250, 0x0405, ""},
    {0x9C, 850, 0x0405, ""},      {0xC8, 1250, 0x0405, "CZ0"}, {0xC9, 1251, 0x0419, "RU0"},
    {0xCA, 1254, 0x041F, "TR0"},  {0xCB, 1253, 0x0408, "GR0"},
};

// The FoxPro language table: code page -> language byte.
struct TFoxProLanguage {
    int CodePage;
    std::uint8_t Byte;
};
constexpr TFoxProLanguage FoxProLanguages[] = {
    {437, 0x01},  {620, 0x69},   {737, 0x6A},   {850, 0x02},   {852, 0x64},  {857, 0x6B},
    {861, 0x67},  {865, 0x66},   {866, 0x64},   {874, 0x7C},   {895, 0x68},  {932, 0x7B},
    {936, 0x7A},  {949, 0x79},   {950, 0x78},   {1250, 0xC8},  {1251, 0xC9}, {1252, 0x03},
    {1253, 0xCB}, {1254, 0xCA},  {1255, 0x7D},  {1256, 0x7E},  {10000, 0x04},
    {10006, 0x98}, {10007, 0x96},
};

constexpr std::uint8_t BgDriverByte = 0x8E;  // no name code: its name is "BGDB868"
constexpr std::uint8_t FallbackLanguageByte = 0x03;

// The dBASE scan: the highest byte of a dBASE range whose code page is codePage (0 = any)
// and that the predicate accepts; -1 when none.
template <typename TMatch>
int ScanDBaseDrivers(int codePage, TMatch match) {
    // For locale 0x0409 and any code page, 0x01 is out of range, 0x1B matches first and 0x37
    // replaces it, so the result is 0x37. A row added to Drivers out of byte order would change
    // which match wins.
    int found = -1;
    for (const TLanguageDriver& d : Drivers) {
        if (!InDBaseLanguageRange(d.Byte)) continue;
        if (codePage != 0 && d.CodePage != codePage) continue;
        if (match(d)) found = d.Byte;  // the table is in ascending byte order
    }
    return found;
}

// A code page text of a driver name: "WIN" 1252, "REW" 1255, digits their number, else 0.
int CodePageText(std::string_view text) {
    if (text == "WIN") return 1252;
    if (text == "REW") return 1255;
    if (text.empty()) return 0;
    // The callers pass at most three characters, so the value cannot overflow: "850" runs through
    // 8, 85 and 850. One character that is not a digit makes the whole text 0, which
    // ScanDBaseDrivers takes as any code page.
    int value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Characters [first, first + count) of a name, fewer at its end.
std::string_view Part(std::string_view name, std::size_t first, std::size_t count) {
    // The test is needed because substr throws when first lies beyond the end, as it can for a
    // short or empty name.
    return first < name.size() ? name.substr(first, count) : std::string_view();
}

// Without a zero byte, find returns npos and substr keeps the whole text.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

const TLanguageDriver* FindLanguageDriver(std::uint8_t languageByte) {
    for (const TLanguageDriver& d : Drivers)
        if (d.Byte == languageByte) return &d;
    return nullptr;
}

// A result of 0 covers two cases: a byte that is not listed, and 0x00, which is listed without a
// code page.
int CodePageOfLanguageByte(std::uint8_t languageByte) {
    const TLanguageDriver* d = FindLanguageDriver(languageByte);
    return d ? d->CodePage : 0;
}

std::uint32_t LocaleOfLanguageByte(std::uint8_t languageByte) {
    const TLanguageDriver* d = FindLanguageDriver(languageByte);
    return d ? d->Locale : 0;
}

std::string_view NameCodeOfLanguageByte(std::uint8_t languageByte) {
    const TLanguageDriver* d = FindLanguageDriver(languageByte);
    return d ? d->NameCode : "";
}

// The first row with the code page wins. Code page 0 has no row, so it ends at the fallback 0x03;
// ChooseLanguageByte relies on that for its last resort.
std::uint8_t FoxProLanguageByte(int codePage) {
    for (const TFoxProLanguage& f : FoxProLanguages)
        if (f.CodePage == codePage) return f.Byte;
    return FallbackLanguageByte;
}

// Leaves out 0x01 to 0x04, 0x5E to 0x68, 0x6A to 0x7F and all above 0x90. Of the bytes in
// FoxProLanguages only 0x69 falls inside these ranges.
bool InDBaseLanguageRange(std::uint8_t b) {
    return b == 0x00 || (b >= 0x05 && b <= 0x5D) || b == 0x69 || (b >= 0x80 && b <= 0x90);
}

// FoxPro goes by code page alone and ignores the locale. Otherwise the scans go from strict to
// loose: code page 852 with locale 0x0405 finds 0x1F at once, while 1250 with that locale has no
// driver in the dBASE ranges and moves on to other drivers of the locale.
std::uint8_t ChooseLanguageByte(int codePage, std::uint32_t locale, bool foxPro) {
    if (foxPro) return FoxProLanguageByte(codePage);
    const auto sameLocale = [locale](const TLanguageDriver& d) { return d.Locale == locale; };
    int b = codePage != 0 ? ScanDBaseDrivers(codePage, sameLocale) : -1;
    // With no driver for the code page (or any code page asked for), prefer a driver of the locale whose code page this
    // system can translate (a Czech locale would otherwise get 867, which no converter has).
    if (b < 0) b = ScanDBaseDrivers(0, [&](const TLanguageDriver& d) {
        return sameLocale(d) && platform::CodePageInstalled(d.CodePage);
    });
    // Reached when no driver of the locale has an installed code page; one that cannot be
    // translated still names the right language.
    if (b < 0) b = ScanDBaseDrivers(0, sameLocale);
    // The comparison must admit 0, since byte 0x00 is a real match for locale 0x10000; only -1
    // means that nothing was found.
    return b >= 0 ? static_cast<std::uint8_t>(b) : FoxProLanguageByte(0);
}

// Code page 850 with locale 0x0407 chooses byte 0x10 and gives "DB850DE0". FoxPro names put the
// code before the digits: 865 chooses 0x66 and gives "FOXNO865".
std::string Level7DriverName(int codePage, std::uint32_t locale, bool foxPro) {
    const std::uint8_t b = ChooseLanguageByte(codePage, locale, foxPro);
    // Must come before the test for an empty code, which would return an empty name for this
    // driver too.
    if (b == BgDriverByte) return "BGDB868";
    const std::string_view code = NameCodeOfLanguageByte(b);
    if (code.empty()) return {};
    // The name carries the chosen driver's own code page, which differs from the one asked for
    // when ChooseLanguageByte had to fall back.
    const int cp = CodePageOfLanguageByte(b) != 0 ? CodePageOfLanguageByte(b) : codePage;
    const std::string digits = cp == 1252 ? "WIN" : std::to_string(cp);
    if (foxPro) return "FOX" + std::string(code) + digits;
    return "DB" + digits + std::string(code);
}

std::uint8_t LanguageByteOfDriverName(std::string_view name) {
    name = UpToZero(name);
    // Only the code page at position 5 counts here, not the two letters before it: "FOXNO865"
    // gives 865 and so byte 0x66.
    if (name.substr(0, 3) == "FOX") return FoxProLanguageByte(CodePageText(Part(name, 5, 3)));
    const int codePage = CodePageText(Part(name, 2, 3));
    const std::string_view code = Part(name, 5, 3);
    // "DBWINES0" splits into 1252 and "ES0" and finds 0x59. Without the test for an empty code, a
    // name of five characters or fewer would match the drivers that have no name code.
    const int b = ScanDBaseDrivers(codePage, [code](const TLanguageDriver& d) {
        return !code.empty() && code == d.NameCode;
    });
    return b >= 0 ? static_cast<std::uint8_t>(b) : 0;
}

int CodePageOfDriverName(std::string_view name) {
    name = UpToZero(name);
    const auto digit = [&name](std::size_t i) {
        return i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]));
    };
    // Prefixes and texts are compared in upper case only, and a name with neither prefix gives 0.
    if (name.substr(0, 2) == "DB") {
        if (Part(name, 2, 3) == "WIN") return 1252;
        if (Part(name, 2, 6) == "HEBREW") return 1255;
        if (!digit(2) || !digit(3) || !digit(4)) return 0;
        const int cp = CodePageText(Part(name, 2, 3));
        // A fourth digit belongs to the code page: "DB1250" gives 125 * 10 + 0 = 1250, while in
        // "DB437US0" the U ends the number at 437.
        return digit(5) ? cp * 10 + (name[5] - '0') : cp;
    }
    if (name.substr(0, 3) == "FOX") {
        if (Part(name, 5, 3) == "WIN") return 1252;
        return CodePageText(Part(name, 5, 3));
    }
    return 0;
}

// Goes through the name, so the result can differ from CodePageOfLanguageByte: 0xC8 has 1250, but
// its name comes from a Czech driver in the dBASE ranges. For 0x87 the name is "DB852SL0" and both
// give 852.
int Level7CodePageOfLanguageByte(std::uint8_t languageByte) {
    return CodePageOfDriverName(
        Level7DriverName(CodePageOfLanguageByte(languageByte), LocaleOfLanguageByte(languageByte), false));
}

TTableCodePages TableCodePagesAtOpen(int tableLevel, std::uint8_t headerLanguageByte,
                                     std::string_view driverName, int defaultOpenCodePage) {
    TTableCodePages pages;
    // Level 7 takes both values from the driver name and ignores the header byte; other levels do
    // the reverse.
    if (tableLevel == 7) {
        pages.FileCodePage = CodePageOfDriverName(driverName);
        pages.LanguageByte = LanguageByteOfDriverName(driverName);
    } else {
        pages.LanguageByte = headerLanguageByte;
        pages.FileCodePage = CodePageOfLanguageByte(headerLanguageByte);
    }
    // FileCodePage stays 0 when the table states none, so callers can tell a stated code page from
    // the default. Header byte 0x87 gives 852 for both; 0x00 gives 0 and the default.
    pages.UseCodePage = pages.FileCodePage != 0 ? pages.FileCodePage : defaultOpenCodePage;
    return pages;
}

}  // namespace lang
}  // namespace lodgera::storage

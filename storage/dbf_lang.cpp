/*
 * Translates between language bytes, code pages and driver names from two constant tables, keeping
 * no state between calls. Lookups by byte share one linear search of Drivers, and a level-7 name
 * is composed from the row found. Reading a name back parses its text alone, without that table.
 * Going from code page to byte needs a table of its own, since several bytes can share a code page
 * and one must be picked.
 */
#include "storage/dbf_lang.h"

#include <charconv>
#include <cctype>

namespace lodgera::storage {

namespace {

struct TLanguageDriver {
    std::uint8_t Byte;
    int CodePage;
    const char* Code;
};

// Language byte, code page, name code (bytes not listed have none).
constexpr TLanguageDriver Drivers[] = {
    {0x01, 437, "US0"},   {0x02, 850, "UK0"},   {0x03, 1252, "UK0"},  {0x04, 10000, "UK0"},
    {0x08, 865, "DA0"},   {0x09, 437, "NL0"},   {0x0A, 850, "NL0"},   {0x0B, 437, "FI0"},
    {0x0C, 850, "FI0"},   {0x0D, 437, "FR0"},   {0x0E, 850, "FR0"},   {0x0F, 437, "DE0"},
    {0x10, 850, "DE0"},   {0x11, 437, "IT0"},   {0x12, 850, "IT1"},   {0x13, 932, "JP0"},
    {0x14, 850, "ES0"},   {0x15, 437, "SV0"},   {0x16, 850, "SV1"},   {0x17, 865, "NO0"},
    {0x18, 437, "ES1"},   {0x19, 437, "UK0"},   {0x1A, 850, "UK0"},   {0x1B, 437, "US0"},
    {0x1C, 863, "CF1"},   {0x1D, 850, "CF1"},   {0x1F, 852, "CZ0"},   {0x20, 867, "CZ0"},
    {0x22, 852, "HDC"},   {0x23, 852, "PO0"},   {0x24, 860, "PT0"},   {0x25, 850, "PT0"},
    {0x26, 866, "RU0"},   {0x37, 850, "US0"},   {0x4D, 936, "CN0"},   {0x4E, 949, "KO0"},
    {0x4F, 950, "TW0"},   {0x50, 874, "TH0"},   {0x56, 932, "JP1"},   {0x57, 1252, "US0"},
    {0x58, 1252, "WE0"},  {0x59, 1252, "ES0"},  {0x5E, 437, "DE"},    {0x5F, 437, "NO"},
    {0x60, 850, "NO"},    {0x61, 1252, "DE"},   {0x62, 1252, "NO"},   {0x64, 852, "CZ0"},
    {0x65, 866, "RU0"},   {0x66, 865, "NO"},    {0x67, 861, "IC0"},   {0x68, 895, "CZ0"},
    {0x69, 620, "PO1"},   {0x6A, 737, "GR0"},   {0x6B, 857, "TR0"},   {0x78, 950, "CH0"},
    {0x79, 949, "KO0"},   {0x7A, 936, "CS0"},   {0x7B, 932, "JP0"},   {0x7C, 874, "TH0"},
    {0x7D, 1255, "REW"},  {0x7E, 1256, "AR0"},  {0x85, 862, "REW"},   {0x86, 437, "GR0"},
    {0x87, 852, "SL0"},   {0x88, 857, "TR0"},   {0x8E, 868, ""},      {0x96, 10007, "RU0"},
    {0x97, 10029, "CZ0"}, {0x98, 10006, "GR0"}, {0x9B, 1250, ""},     {0x9C, 850, ""},
    {0xC8, 1250, "CZ0"},  {0xC9, 1251, "RU0"},  {0xCA, 1254, "TR0"},  {0xCB, 1253, "GR0"},
};

const TLanguageDriver* Find(std::uint8_t languageByte) {
    for (const TLanguageDriver& d : Drivers)
        if (d.Byte == languageByte) return &d;
    return nullptr;
}

// The whole text must be a number: "852" gives 852, while "85C" or an empty text gives 0, which
// callers take as no code page.
int Digits(std::string_view s) {
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : 0;
}

}  // namespace

int LanguageByteCodePage(std::uint8_t languageByte) {
    const TLanguageDriver* d = Find(languageByte);
    return d ? d->CodePage : 0;
}

std::string_view LanguageByteNameCode(std::uint8_t languageByte) {
    const TLanguageDriver* d = Find(languageByte);
    return d ? d->Code : "";
}

std::string Level7DriverName(std::uint8_t languageByte) {
    // Answered ahead of the table because this name does not follow the pattern composed below.
    if (languageByte == 0x8E) return "BGDB868";
    const TLanguageDriver* d = Find(languageByte);
    if (!d || d->Code[0] == 0) return {};
    // Code page 1252 is spelled WIN, others in decimal: 0x58 gives "DBWINWE0", 0xC8 gives
    // "DB1250CZ0".
    return "DB" + (d->CodePage == 1252 ? std::string("WIN") : std::to_string(d->CodePage)) + d->Code;
}

int DriverNameCodePage(std::string_view name) {
    if (name.substr(0, 2) == "DB") {
        if (name.substr(2, 3) == "WIN") return 1252;
        if (name.substr(2, 6) == "HEBREW") return 1255;
        // Three digits are read first, then a fourth if present: "DB1250CZ0" gives 125, then 125 *
        // 10 + 0 = 1250. In "DB852CZ0" the next character is C, so 852 stands.
        int cp = Digits(name.substr(2, 3));
        if (cp != 0 && name.size() > 5 && std::isdigit(static_cast<unsigned char>(name[5])))
            cp = cp * 10 + (name[5] - '0');
        return cp;
    }
    if (name.substr(0, 3) == "FOX") {
        // The code page starts at offset 5; the two characters after the prefix are ignored.
        if (name.substr(5, 3) == "WIN") return 1252;
        return Digits(name.substr(5, 3));
    }
    return 0;
}

std::uint8_t FoxProLanguageByte(int codePage) {
    static constexpr struct { int CodePage; std::uint8_t Byte; } Table[] = {
        {437, 0x01},  {620, 0x69},  {737, 0x6A},  {850, 0x02},   {852, 0x64},   {857, 0x6B},
        {861, 0x67},  {865, 0x66},  {866, 0x64},  {874, 0x7C},   {895, 0x68},   {932, 0x7B},
        {936, 0x7A},  {949, 0x79},  {950, 0x78},  {1250, 0xC8},  {1251, 0xC9},  {1252, 0x03},
        {1253, 0xCB}, {1254, 0xCA}, {1255, 0x7D}, {1256, 0x7E},  {10000, 0x04}, {10006, 0x98},
        {10007, 0x96},
    };
    for (const auto& e : Table)
        if (e.CodePage == codePage) return e.Byte;
    // Also the byte listed for 1252, so the result alone does not tell an unlisted page, such as
    // 860, from 1252.
    return 0x03;
}

}  // namespace lodgera::storage

// Language drivers: the language byte of a table (header offset 29) names the code page of
// its text, the locale of its sort order and a code used in level-7 driver names
// ("DB852SL0"). This unit holds the driver table, the FoxPro language table, the choice of
// a byte for a new table and the level-7 names in both directions.
//
// (The inline namespace keeps these symbols apart from any older definition of the same
// names elsewhere in the engine; code names them lodgera::storage::... as usual.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lodgera::storage {
inline namespace lang {

// One row of the language-driver table. Locale is a Windows locale identifier (0 = none).
struct TLanguageDriver {
    std::uint8_t Byte;
    int CodePage;          // 0 = none
    std::uint32_t Locale;  // 0 = none
    const char* NameCode;  // "US0", "DE", ""; empty = none
};

// The table row of a language byte; nullptr for a byte that is not listed.
const TLanguageDriver* FindLanguageDriver(std::uint8_t languageByte);
// The code page of a language byte; 0 when it has none.
int CodePageOfLanguageByte(std::uint8_t languageByte);
// The locale of a language byte; 0 when it has none.
std::uint32_t LocaleOfLanguageByte(std::uint8_t languageByte);
// The level-7 name code of a language byte; empty when it has none.
std::string_view NameCodeOfLanguageByte(std::uint8_t languageByte);

// The FoxPro language table: the byte of a code page; 0x03 for a code page not listed.
std::uint8_t FoxProLanguageByte(int codePage);
// Whether a byte lies in a dBASE language range: 0x00, 0x05-0x5D, 0x69, 0x80-0x90.
bool InDBaseLanguageRange(std::uint8_t languageByte);

// The language byte for a new table. FoxPro: the FoxPro table's byte of the code page.
// dBASE: the highest byte of a dBASE range whose code page is codePage (0 = any) and
// whose locale is locale; none: the same with any code page; still none: 0x03. All four
// ranges take part, so a Slovak locale (0x041B) gives 0x87 (code page 852).
std::uint8_t ChooseLanguageByte(int codePage, std::uint32_t locale, bool foxPro);

// The level-7 driver name for a new table: "DB" + code page digits ("WIN" for 1252) +
// name code, FoxPro "FOX" + name code + code page digits; "BGDB868" for byte 0x8E; empty
// when the chosen byte has no name code. The code page is the chosen byte's.
std::string Level7DriverName(int codePage, std::uint32_t locale, bool foxPro);
// The language byte a level-7 driver name stands for; 0 when none.
std::uint8_t LanguageByteOfDriverName(std::string_view name);
// The code page of a level-7 table's text, from its driver name; 0 when it names none.
int CodePageOfDriverName(std::string_view name);
// The code page that a level-7 table created with this language byte declares: the code
// page of the driver name written for it. It differs from the byte's own code page when
// no driver name carries that code page (0xC8, code page 1250, has none).
int Level7CodePageOfLanguageByte(std::uint8_t languageByte);

// A table's code pages, decided at open.
struct TTableCodePages {
    std::uint8_t LanguageByte = 0;
    int FileCodePage = 0;  // the code page the text is stored in; 0 = none known
    int UseCodePage = 0;   // FileCodePage, or the default code page for opening when 0
};
// Levels other than 7: from header byte 29. Level 7: from the driver name (header bytes
// 32-62, up to its first zero byte).
TTableCodePages TableCodePagesAtOpen(int tableLevel, std::uint8_t headerLanguageByte,
                                     std::string_view driverName, int defaultOpenCodePage);

}  // namespace lang
}  // namespace lodgera::storage

// Language-driver bytes: the code page a table's text is stored in, and the level-7
// language-driver names. (Translation and collation build on these.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lodgera::storage {

// The code page of a language byte; 0 when the byte names none.
int LanguageByteCodePage(std::uint8_t languageByte);
// The driver-name code of a language byte ("US0", "CZ0", ...); empty when it has none.
std::string_view LanguageByteNameCode(std::uint8_t languageByte);
// The level-7 driver name of a dBASE table with this language byte ("DBWINUS0",
// "DB852CZ0"); empty for a byte without a code.
std::string Level7DriverName(std::uint8_t languageByte);
// The code page named by a level-7 driver name; 0 when the name gives none.
int DriverNameCodePage(std::string_view name);
// The FoxPro language byte of a code page (0x03 when the code page is not listed).
std::uint8_t FoxProLanguageByte(int codePage);

}  // namespace lodgera::storage

// The user's locale, and Windows locale identifiers (LCIDs, as language drivers record them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lodgera::platform {

// The ICU locale name of the user ("sk_SK"): ICU's default locale, which it takes from the
// process environment (LC_ALL, LC_MESSAGES, LANG).
std::string UserLocaleName();

// The Windows locale identifier of an ICU locale name (sk_SK -> 0x041B); 0 when none.
std::uint32_t LocaleIdOf(std::string_view localeName);
// The ICU locale name of a Windows locale identifier (0x041B -> "sk_SK"); empty when none.
std::string LocaleNameOf(std::uint32_t localeId);

}  // namespace lodgera::platform

/*
 * Looks up the user's locale name and converts between locale names and Windows locale identifiers
 * through ICU.
 */
#include "platform/userlocale.h"

#include <unicode/uloc.h>

namespace lodgera::platform {

std::string UserLocaleName() { return uloc_getDefault(); }

std::uint32_t LocaleIdOf(std::string_view localeName) {
    // The copy supplies the terminating zero that a string_view need not have.
    return uloc_getLCID(std::string(localeName).c_str());
}

std::string LocaleNameOf(std::uint32_t localeId) {
    if (localeId == 0) return {};
    char name[ULOC_FULLNAME_CAPACITY];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n = uloc_getLocaleForLCID(localeId, name, sizeof name, &error);
    // ICU only warns when a name exactly fills the buffer, so the length is checked too.
    if (U_FAILURE(error) || n <= 0 || n >= static_cast<int32_t>(sizeof name)) return {};
    return std::string(name, static_cast<std::size_t>(n));
}

}  // namespace lodgera::platform

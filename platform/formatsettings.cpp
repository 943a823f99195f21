#include "platform/formatsettings.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

namespace lodgera::platform {

char SystemDecimalSeparator() {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu::Locale::getDefault(), status);
    if (U_FAILURE(status)) return '.';
    const icu::UnicodeString& sep =
        symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    // Only a one-byte separator can stand in the formatted texts; anything else falls back.
    if (sep.length() == 1 && sep.charAt(0) < 0x80) return static_cast<char>(sep.charAt(0));
    return '.';
}

TFormatSettings& FormatSettings() {
    static TFormatSettings settings = [] {
        TFormatSettings s;
        s.DecimalSeparator = SystemDecimalSeparator();
        return s;
    }();
    return settings;
}

}  // namespace lodgera::platform

// Process-wide regional settings used by the runtime conversions.
//
// The short date format and its separator are set once at start-up by the data module
// ("d.m.yyyy" and "."); the decimal separator comes from the user's locale.
#pragma once

#include <string>

namespace lodgera::platform {

struct TFormatSettings {
    std::string ShortDateFormat = "d.m.yyyy";
    char DateSeparator = '.';
    char DecimalSeparator = '.';
};

// The settings of this process. Initialised from the user's locale on first use.
TFormatSettings& FormatSettings();

// The decimal separator of the user's locale (ICU default locale, from LANG).
char SystemDecimalSeparator();

}  // namespace lodgera::platform

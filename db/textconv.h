// Texts of field values under the process's format settings (platform/formatsettings.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace lodgera::db {

// Shortest general form with up to 15 significant digits and the decimal separator:
// 78 -> "78", 2.5 -> "2,5" (comma separator), 1e20 -> "1E20".
std::string FloatToStr(double value,
                       const platform::TFormatSettings& settings = platform::FormatSettings());
// Accepts blanks around, a sign, digits with the decimal separator and an exponent.
// Raises EConvertError "\"%s\" is not a valid floating point value".
double StrToFloat(std::string_view text,
                  const platform::TFormatSettings& settings = platform::FormatSettings());

// The date in the short date format, followed by " h:mm:ss" when it has a time of day.
std::string DateTimeToStr(platform::TDateTime value,
                          const platform::TFormatSettings& settings = platform::FormatSettings());
// A date under the short date format (platform StrToDate), optionally followed by a blank
// and a time "h:mm" or "h:mm:ss". Raises the platform's conversion errors.
platform::TDateTime StrToDateTime(std::string_view text, platform::TDateTime today,
                                  const platform::TFormatSettings& settings = platform::FormatSettings());

// "True" / "False".
const char* BoolToStr(bool value);
// A non-empty prefix of "true" or "false", letter case ignored.
// Raises EConvertError "\"%s\" is not a valid boolean value".
bool StrToBool(std::string_view text);

}  // namespace lodgera::db

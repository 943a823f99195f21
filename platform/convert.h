// Runtime conversions between values and their texts, with the platform's messages.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace lodgera::platform {

// The conversion error of the runtime; what() is the message shown to the user.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Formats the calendar day of a date with a pattern: "d"/"dd" day, "m"/"mm" month,
// "yy"/"yyyy" year, "/" the date separator, text in quotes literally, anything else as is.
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const TFormatSettings& settings = FormatSettings());
// The date in the short date format ("4.3.2016").
std::string DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());

// Text to date under the short date format. Parts are runs of digits separated by the
// date separator, blanks skipped; the order of day, month and year is the format's.
// Three parts: day, month, year; two: day and month of today's year; one: a day of
// today's month. A one- or two-digit year falls in the hundred years that begin fifty
// years before today's year. Raises EConvertError "\"%s\" is not a valid date format"
// or "Invalid date".
TDateTime StrToDate(std::string_view text, TDateTime today,
                    const TFormatSettings& settings = FormatSettings());

// Decimal integer with optional sign (leading blanks allowed, "$" for hexadecimal).
// Raises EConvertError "\"%s\" is an invalid integer" for anything else or overflow.
std::int32_t StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);

// Fixed notation with the given number of decimals, no thousands separators, and the
// settings' decimal separator (120 -> "120,00" with a comma).
std::string FormatFixed(double value, int decimals = 2,
                        const TFormatSettings& settings = FormatSettings());

}  // namespace lodgera::platform

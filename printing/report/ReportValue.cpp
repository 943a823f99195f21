/*
 * Converts a report value to a number, a truth value or its printed text, choosing by its Kind.
 * Numbers print whole when they can, otherwise with the decimal separator of the platform's
 * settings.
 */
#include "printing/report/ReportValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/convert.h"

namespace lodgera::printing::report {

double TRValue::AsNumber() const {
    switch (Kind) {
        case TKind::Null: return 0;
        // Reads the leading number and ignores the rest: "12 nights" gives 12, "abc" gives 0.
        case TKind::String: return std::strtod(Str.c_str(), nullptr);
        default: return Num;
    }
}

bool TRValue::AsBool() const { return Kind == TKind::String ? !Str.empty() : AsNumber() != 0; }

std::string FormatValue(const TRValue& value, std::string_view datePattern) {
    switch (value.Kind) {
        case TRValue::TKind::Null: return {};
        case TRValue::TKind::String: return value.Str;
        case TRValue::TKind::Bool: return value.Num != 0 ? "True" : "False";
        case TRValue::TKind::Date:
            if (value.Empty) return {};
            return datePattern.empty() ? platform::DateToStr(value.Num)
                                       : platform::FormatDateTime(datePattern, value.Num);
        case TRValue::TKind::Number: break;
    }
    const double v = value.Num;
    // Also catches negative zero, which would otherwise print as "-0".
    if (v == 0) return "0";
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    char buf[40];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, not
    // 0.30000000000000004.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string text = buf;
    const char sep = platform::FormatSettings().DecimalSeparator;
    for (char& c : text)
        if (c == '.') c = sep;
    return text;
}

}  // namespace lodgera::printing::report

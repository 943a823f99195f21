// A value of a report expression, and how it is printed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace lodgera::printing::report {

// A fault in a report template or expression; what() is the message shown to the user.
class EReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TRValue {
    enum class TKind { Null, Number, Date, String, Bool };
    TKind Kind = TKind::Null;
    double Num = 0;       // Number, Date (day count; 0 for an empty date), Bool (0 or 1)
    bool Empty = false;   // Date: the field holds no date
    std::string Str;      // String

    static TRValue Number(double v) { TRValue r; r.Kind = TKind::Number; r.Num = v; return r; }
    static TRValue Date(double v, bool empty = false) {
        TRValue r; r.Kind = TKind::Date; r.Num = v; r.Empty = empty; return r;
    }
    static TRValue String(std::string s) { TRValue r; r.Kind = TKind::String; r.Str = std::move(s); return r; }
    static TRValue Bool(bool b) { TRValue r; r.Kind = TKind::Bool; r.Num = b ? 1 : 0; return r; }

    bool IsNumeric() const { return Kind == TKind::Number || Kind == TKind::Date || Kind == TKind::Bool; }
    // The value as a number: an empty date and null read as 0, a text as its number or 0.
    double AsNumber() const;
    bool AsBool() const;
};

// The printed text: dates in the short date format ("d.m.yyyy"), or with the pattern
// when one is given ("dd/mm/yyyy": "/" is the date separator); an empty date and null as
// nothing; whole numbers without decimals.
std::string FormatValue(const TRValue& value, std::string_view datePattern = {});

}  // namespace lodgera::printing::report

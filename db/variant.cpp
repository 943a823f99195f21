/*
 * Stores text in TVariant values, prints them and compares them by Type(), which depends on
 * TVarType listing its kinds in the order of the std::variant alternatives.
 */
#include "db/variant.h"

#include "db/textconv.h"

namespace lodgera::db {

void TVariant::AssignString(std::string_view s) {
    if (auto* str = std::get_if<std::string>(&v_)) str->assign(s.data(), s.size());
    else v_ = std::string(s);
}

std::string TVariant::ToString() const {
    switch (Type()) {
        case TVarType::Null: return {};
        case TVarType::String: return String();
        case TVarType::Integer: return std::to_string(Integer());
        case TVarType::Float: return FloatToStr(Float());
        case TVarType::DateTime: return DateTimeToStr(DateTime());
        case TVarType::Boolean: return BoolToStr(Boolean());
    }
    return {};
}

namespace {

bool IsNumeric(TVarType t) {
    return t == TVarType::Integer || t == TVarType::Float || t == TVarType::DateTime;
}

// Call only after IsNumeric: the default branch reads a date-time, and std::get throws for the
// remaining kinds.
double AsNumber(const TVariant& v) {
    switch (v.Type()) {
        case TVarType::Integer: return static_cast<double>(v.Integer());
        case TVarType::Float: return v.Float();
        default: return v.DateTime();
    }
}

}  // namespace

bool TVariant::operator==(const TVariant& other) const {
    const TVarType a = Type(), b = other.Type();
    // Two integers are compared exactly, since a double cannot tell 9007199254740993 from
    // 9007199254740992.
    if (a == TVarType::Integer && b == TVarType::Integer) return Integer() == other.Integer();
    // Must come before the test for different types, so that integer 2 equals float 2.0.
    if (IsNumeric(a) && IsNumeric(b)) return AsNumber(*this) == AsNumber(other);
    if (a != b) return false;
    switch (a) {
        case TVarType::Null: return true;
        case TVarType::String: return String() == other.String();
        case TVarType::Boolean: return Boolean() == other.Boolean();
        default: return false;
    }
}

}  // namespace lodgera::db

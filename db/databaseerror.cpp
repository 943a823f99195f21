/*
 * Builds the error texts that need a name, a rejected value or a range filled in. The functions
 * keep no state and only return the string; raising the exception is left to the caller. Names and
 * input texts pass through one quoting helper, while type names and numbers go in bare.
 */
#include "db/databaseerror.h"

namespace lodgera::db::msg {
namespace {

// The two extra bytes reserved are for the quotes, so the appends need not grow the string again.
std::string Quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

}  // namespace

std::string NotEditingNamed(std::string_view dataSetName) {
    return "Operation not allowed, dataset " + Quote(dataSetName) + " is not in an edit or insert state.";
}
std::string FieldNotFound(std::string_view fieldName) { return "Field " + Quote(fieldName) + " not found"; }
std::string DuplicateFieldName(std::string_view fieldName) {
    return "Duplicate field name " + Quote(fieldName);
}
std::string FieldReadOnly(std::string_view fieldName) {
    return "Field " + Quote(fieldName) + " cannot be modified";
}
std::string FieldTypeMismatch(std::string_view fieldName) {
    return "Type mismatch for field " + Quote(fieldName);
}
std::string FieldAccess(std::string_view fieldName, std::string_view typeName) {
    return "Cannot access field " + Quote(fieldName) + " as type " + std::string(typeName);
}
// A value of 300 for field Qty with limits 0 and 255 ends in "The allowed range is 0 to 255".
std::string FieldRange(long long value, std::string_view fieldName, long long min, long long max) {
    return std::to_string(value) + " is not a valid value for field " + Quote(fieldName) +
           ". The allowed range is " + std::to_string(min) + " to " + std::to_string(max);
}
std::string FieldNotCalculable(std::string_view fieldName) {
    return "Field " + Quote(fieldName) + " cannot be calculated";
}
std::string InvalidFloat(std::string_view text) { return Quote(text) + " is not a valid floating point value"; }
std::string InvalidBoolean(std::string_view text) { return Quote(text) + " is not a valid boolean value"; }

}  // namespace lodgera::db::msg

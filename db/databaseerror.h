// The dataset layer's errors and their message texts.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lodgera::db {

// The platform's database error; what() is the message shown to the user.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The silent exception: ends an operation without a message (an error handler's daAbort).
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

namespace msg {
inline constexpr const char* DataSetReadOnly = "Dataset is read-only.";
inline constexpr const char* DataSetEmpty = "The dataset is empty";
inline constexpr const char* NotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* DataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* DataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* RecordNotFound = "Record not found";
// "Operation not allowed, dataset \"%s\" is not in an edit or insert state."
std::string NotEditingNamed(std::string_view dataSetName);
std::string FieldNotFound(std::string_view fieldName);        // Field "%s" not found
std::string DuplicateFieldName(std::string_view fieldName);   // Duplicate field name "%s"
std::string FieldReadOnly(std::string_view fieldName);        // Field "%s" cannot be modified
std::string FieldTypeMismatch(std::string_view fieldName);    // Type mismatch for field "%s"
// Cannot access field "%s" as type %s
std::string FieldAccess(std::string_view fieldName, std::string_view typeName);
// %d is not a valid value for field "%s". The allowed range is %d to %d
std::string FieldRange(long long value, std::string_view fieldName, long long min, long long max);
std::string FieldNotCalculable(std::string_view fieldName);   // Field "%s" cannot be calculated
std::string InvalidFloat(std::string_view text);    // "%s" is not a valid floating point value
std::string InvalidBoolean(std::string_view text);  // "%s" is not a valid boolean value
}  // namespace msg

}  // namespace lodgera::db

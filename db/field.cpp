/*
 * Converts a field's value between the kind it is stored in and the kind a caller asks for.
 * Getters fetch a variant through Read, which goes to the dataset's ReadField, and then choose a
 * conversion by the variant's kind. Setters choose by valueType_, build a variant of that kind and
 * hand it to Store, which validates it and passes it to WriteField. The field itself holds no
 * value, so what it returns depends on the record buffer the dataset has active at that moment.
 */
#include "db/field.h"

#include <cmath>
#include <limits>

#include "db/dataset.h"
#include "db/textconv.h"
#include "platform/convert.h"

namespace lodgera::db {

namespace {

// Also true for an empty text. Only spaces count, so a tab makes the text non-blank.
bool AllBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Round half to even, as the platform's Round does.
std::int64_t RoundToInt64(double value, const TField& field) {
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(value);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper bound is exclusive: 2 to the power 63 is exact as a double but one above the largest
    // int64, and casting it would be undefined.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw EDatabaseError(msg::FieldAccess(field.FieldName(), "Integer"));
    return static_cast<std::int64_t>(r);
}

}  // namespace

TField::TField(TDataSet& dataSet, std::string name, TFieldType type, TVarType valueType, int size,
               TFieldKind kind)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), valueType_(valueType), size_(size),
      kind_(kind) {}

void TField::AccessError(std::string_view typeName) const {
    throw EDatabaseError(msg::FieldAccess(name_, typeName));
}

bool TField::Read(TVariant& value) const { return dataSet_.ReadField(*this, value); }

// Taken by value because Validate may adjust it before the write. Null skips Validate, which
// therefore need not handle it.
void TField::Store(TVariant value) {
    if (!value.IsNull()) Validate(value);
    dataSet_.WriteField(*this, value);
}

// Also true when the dataset has no active record, since Read fails then as well.
bool TField::IsNull() const {
    TVariant v;
    return !Read(v);
}

TVariant TField::Value() const {
    TVariant v;
    Read(v);
    return v;
}

std::string TField::AsString() const {
    TVariant v;
    if (!Read(v)) return {};
    return FormatText(v);
}

// Dates and booleans end in AccessError, which does not return, so no value is needed after the
// switch. typeName serves only that message; a float out of range is reported as "Integer".
std::int64_t TField::IntegerOf(const TVariant& v, std::string_view typeName) const {
    switch (v.Type()) {
        case TVarType::Integer: return v.Integer();
        case TVarType::Float: return RoundToInt64(v.Float(), *this);
        case TVarType::String: return platform::StrToInt64(v.String());
        default: AccessError(typeName);
    }
}

std::int64_t TField::AsLargeInt() const {
    TVariant v;
    if (!Read(v)) return 0;
    return IntegerOf(v, "LargeInt");
}

std::int32_t TField::AsInteger() const {
    TVariant v;
    if (!Read(v)) return 0;
    // Text goes straight to StrToInt and so bypasses the range check below.
    if (v.Type() == TVarType::String) return platform::StrToInt(v.String());
    const std::int64_t value = IntegerOf(v, "Integer");
    // A stored 2147483648 raises here instead of wrapping to a negative number.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw EDatabaseError(msg::FieldRange(value, name_, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(value);
}

double TField::AsFloat() const {
    TVariant v;
    if (!Read(v)) return 0;
    switch (v.Type()) {
        // Integers beyond 2 to the power 53 may lose their last digits here.
        case TVarType::Integer: return static_cast<double>(v.Integer());
        case TVarType::Float: return v.Float();
        case TVarType::DateTime: return v.DateTime();
        case TVarType::String: return StrToFloat(v.String());
        default: AccessError("Float");
    }
}

// Null and a stored date 0 look the same here; AsOptionalDateTime keeps them apart.
platform::TDateTime TField::AsDateTime() const { return AsOptionalDateTime().value_or(0); }

std::optional<platform::TDateTime> TField::AsOptionalDateTime() const {
    TVariant v;
    if (!Read(v)) return std::nullopt;
    switch (v.Type()) {
        case TVarType::DateTime: return v.DateTime();
        case TVarType::String: return StrToDateTime(v.String(), dataSet_.Clock().Today());
        default: AccessError("DateTime");
    }
}

bool TField::AsBoolean() const {
    TVariant v;
    if (!Read(v)) return false;
    switch (v.Type()) {
        case TVarType::Boolean: return v.Boolean();
        case TVarType::String: return StrToBool(v.String());
        default: AccessError("Boolean");
    }
}

void TField::Clear() { Store(TVariant()); }

void TField::SetAsString(std::string_view text) {
    // The handler sees blank texts too. If it called SetAsString, it would re-enter itself without
    // end, and so would SetValue with a string.
    if (OnSetText) {
        OnSetText(*this, text);
        return;
    }
    // A text field stores an empty text as a value, not as null; for the other kinds a blank text
    // means null.
    if (valueType_ == TVarType::String) Store(TVariant(text));
    else if (AllBlank(text)) Clear();
    else Store(ParseText(text));
}

// Follows SetAsString up to the write but ends in CheckFieldValue, which works on a copy of the
// record. OnSetText is not consulted. Blank texts pass at once, as they would only clear the
// field.
void TField::CheckText(std::string_view text) const {
    if (valueType_ == TVarType::String || AllBlank(text)) return;
    TVariant value = ParseText(text);
    Validate(value);
    dataSet_.CheckFieldValue(*this, value);
}

void TField::SetAsLargeInt(std::int64_t value) {
    switch (valueType_) {
        case TVarType::Integer: Store(TVariant(static_cast<long long>(value))); break;
        case TVarType::Float: Store(TVariant(static_cast<double>(value))); break;
        case TVarType::String: Store(TVariant(std::to_string(value))); break;
        default: AccessError("Integer");
    }
}

void TField::SetAsFloat(double value) {
    switch (valueType_) {
        case TVarType::Float: Store(TVariant(value)); break;
        // Rounds instead of truncating, so 3.7 is stored as 4.
        case TVarType::Integer: Store(TVariant(static_cast<long long>(RoundToInt64(value, *this)))); break;
        case TVarType::DateTime: Store(TVariant::DateTime(value)); break;
        case TVarType::String: Store(TVariant(FloatToStr(value))); break;
        default: AccessError("Float");
    }
}

void TField::SetAsDateTime(platform::TDateTime value) {
    switch (valueType_) {
        case TVarType::DateTime: Store(TVariant::DateTime(value)); break;
        case TVarType::String:
            Store(TVariant(DateTimeToStr(value)));
            break;
        default: AccessError("DateTime");
    }
}

void TField::SetAsBoolean(bool value) {
    switch (valueType_) {
        case TVarType::Boolean: Store(TVariant(value)); break;
        case TVarType::String: Store(TVariant(BoolToStr(value))); break;
        default: AccessError("Boolean");
    }
}

// Dispatches on the kind of the value, not of the field; the chosen setter then converts to the
// field's kind or raises. An integer given to a text field is thus stored as its digits.
void TField::SetValue(const TVariant& value) {
    switch (value.Type()) {
        case TVarType::Null: Clear(); break;
        case TVarType::String: SetAsString(value.String()); break;
        case TVarType::Integer: SetAsLargeInt(value.Integer()); break;
        case TVarType::Float: SetAsFloat(value.Float()); break;
        case TVarType::DateTime: SetAsDateTime(value.DateTime()); break;
        case TVarType::Boolean: SetAsBoolean(value.Boolean()); break;
    }
}

}  // namespace lodgera::db

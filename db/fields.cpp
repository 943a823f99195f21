/*
 * Converts field values between TVariant and text for each typed field class, and picks the class
 * for a field type. Each constructor hands TField the variant kind its values have; FormatText
 * reads that same kind, so a stored value of another kind makes std::get throw. ParseText builds a
 * value of that kind from text, and Validate, where overridden, checks or adjusts a value in
 * place. NewField is the way in when only a TFieldType is known, as in TFieldDef::CreateField.
 */
#include "db/fields.h"

#include <limits>

#include "db/dataset.h"
#include "db/textconv.h"
#include "platform/convert.h"

namespace lodgera::db {

// --- TStringField

TStringField::TStringField(TDataSet& ds, std::string name, TFieldKind kind, int size, TFieldType type)
    : TField(ds, std::move(name), type, TVarType::String, size > 0 ? size : 20, kind) {}

std::string TStringField::FormatText(const TVariant& stored) const { return stored.String(); }
TVariant TStringField::ParseText(std::string_view text) const { return TVariant(text); }

// --- TIntegerField

namespace {

struct TRange {
    long long Min, Max;
};

// Both bounds are inclusive. ftInteger and ftAutoInc share the 32-bit default; ftLargeint spans
// the whole 64-bit range, so no value can fail it.
TRange RangeOf(TFieldType type) {
    switch (type) {
        case ftSmallint: return {-32768, 32767};
        case ftWord: return {0, 65535};
        case ftLargeint:
            return {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
        default: return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

}  // namespace

TIntegerField::TIntegerField(TDataSet& ds, std::string name, TFieldKind kind, int size, TFieldType type)
    : TField(ds, std::move(name), type, TVarType::Integer, size, kind) {}

std::string TIntegerField::FormatText(const TVariant& stored) const { return std::to_string(stored.Integer()); }

// Only trailing blanks are cut, so "42  " reaches StrToInt64 as "42", while a leading blank is
// passed on to it.
TVariant TIntegerField::ParseText(std::string_view text) const {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return TVariant(static_cast<long long>(platform::StrToInt64(text)));
}

// Parsing ignores the range, so this is where 40000 is refused for ftSmallint, whose top is 32767,
// yet accepted for ftWord. The value itself is left unchanged.
void TIntegerField::Validate(TVariant& value) const {
    const TRange r = RangeOf(DataType());
    if (value.Integer() < r.Min || value.Integer() > r.Max)
        throw EDatabaseError(msg::FieldRange(value.Integer(), FieldName(), r.Min, r.Max));
}

// --- TFloatField

TFloatField::TFloatField(TDataSet& ds, std::string name, TFieldKind kind, int size, TFieldType type)
    : TField(ds, std::move(name), type, TVarType::Float, size, kind) {}

std::string TFloatField::FormatText(const TVariant& stored) const { return FloatToStr(stored.Float()); }
TVariant TFloatField::ParseText(std::string_view text) const { return TVariant(StrToFloat(text)); }

// --- TDateTimeField

TDateTimeField::TDateTimeField(TDataSet& ds, std::string name, TFieldKind kind, int size, TFieldType type)
    : TField(ds, std::move(name), type, TVarType::DateTime, size, kind) {}

std::string TDateTimeField::FormatText(const TVariant& stored) const {
    return DataType() == ftDate ? platform::DateToStr(stored.DateTime()) : DateTimeToStr(stored.DateTime());
}

// A time of day is read only on the StrToDateTime branch; an ftDate text goes whole to StrToDate.
TVariant TDateTimeField::ParseText(std::string_view text) const {
    const platform::TDateTime today = DataSet().Clock().Today();
    return TVariant::DateTime(DataType() == ftDate ? platform::StrToDate(text, today)
                                                   : StrToDateTime(text, today));
}

void TDateTimeField::Validate(TVariant& value) const {
    // Keeps an ftDate value a whole day: 45000.75 becomes 45000. TVariant compares date-times as
    // numbers, so without this two values of the same day could be unequal.
    if (DataType() == ftDate) value = TVariant::DateTime(platform::DateOf(value.DateTime()));
}

// --- TBooleanField

TBooleanField::TBooleanField(TDataSet& ds, std::string name, TFieldKind kind, int size)
    : TField(ds, std::move(name), ftBoolean, TVarType::Boolean, size, kind) {}

std::string TBooleanField::FormatText(const TVariant& stored) const { return BoolToStr(stored.Boolean()); }

// Blanks are cut at both ends because StrToBool matches from the first character and accepts none.
// An all-blank text becomes empty and raises EConvertError.
TVariant TBooleanField::ParseText(std::string_view text) const {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return TVariant(StrToBool(text));
}

// --- TBlobField

TBlobField::TBlobField(TDataSet& ds, std::string name, TFieldKind kind, int size, TFieldType type)
    : TField(ds, std::move(name), type, TVarType::String, size, kind) {}

// Bytes pass unchanged in both directions, zero bytes included, since the string types carry their
// length.
std::string TBlobField::FormatText(const TVariant& stored) const { return stored.String(); }
TVariant TBlobField::ParseText(std::string_view text) const { return TVariant(text); }

// --- factory

std::unique_ptr<TField> NewField(TDataSet& ds, TFieldType type, std::string name, int size, TFieldKind kind) {
    // Classes made for one type fix it in their constructor. Those serving several must be given
    // it, because RangeOf and the ftDate tests depend on DataType().
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString: return std::make_unique<TStringField>(ds, std::move(name), kind, size, type);
        case ftSmallint: return std::make_unique<TSmallintField>(ds, std::move(name), kind, size);
        case ftLargeint: return std::make_unique<TLargeintField>(ds, std::move(name), kind, size);
        case ftCurrency: return std::make_unique<TCurrencyField>(ds, std::move(name), kind, size);
        case ftDate: return std::make_unique<TDateField>(ds, std::move(name), kind, size);
        case ftMemo: return std::make_unique<TMemoField>(ds, std::move(name), kind, size);
        case ftInteger:
        case ftWord:
        case ftAutoInc: return std::make_unique<TIntegerField>(ds, std::move(name), kind, size, type);
        case ftFloat:
        case ftBCD: return std::make_unique<TFloatField>(ds, std::move(name), kind, size, type);
        case ftTime:
        case ftDateTime: return std::make_unique<TDateTimeField>(ds, std::move(name), kind, size, type);
        case ftBoolean: return std::make_unique<TBooleanField>(ds, std::move(name), kind, size);
        case ftBytes:
        case ftVarBytes:
        case ftBlob:
        case ftGraphic:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary: return std::make_unique<TBlobField>(ds, std::move(name), kind, size, type);
        default: break;
    }
    // Reached for ftUnknown and ftCursor. No case has moved from name on this path, so the message
    // can still quote it.
    throw EDatabaseError("Field \"" + name + "\" is of an unknown type");
}

}  // namespace lodgera::db

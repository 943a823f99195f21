// A field object: one column of the dataset's current record, with value and text access.
//
// A field reads the record buffer that its dataset names active (the current row, or the
// record being calculated or filtered) and converts between its own kind and the kind
// asked for. Typed kinds are in db/fields.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/fieldtype.h"
#include "db/variant.h"
#include "platform/datetime.h"

namespace lodgera::db {

class TDataSet;

class TField {
public:
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;
    virtual ~TField() = default;

    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    TFieldKind FieldKind() const { return kind_; }
    bool Calculated() const { return kind_ == fkCalculated; }
    int Size() const { return size_; }
    int FieldNo() const { return fieldNo_; }  // its definition's number; 0 for calculated
    int Index() const { return index_; }      // position among the dataset's fields
    TDataSet& DataSet() const { return dataSet_; }

    bool Required = false;
    bool ReadOnly = false;  // writes raise "Field \"%s\" cannot be modified"
    bool Visible = true;
    // Characters that the field's stored text takes, where the storage fixes it (a number
    // of a table file); 0 when it does not. An input of the field takes at most as many.
    int DisplayWidth = 0;
    int Precision = 0;  // decimals of a stored number

    // Raised after a new value is stored while editing (not while calculating).
    std::function<void(TField& sender)> OnChange;
    // Takes the place of the kind's own conversion when a text is written through
    // SetAsString (the controls and the record copies write texts): the handler stores the
    // value itself, through any setter but SetAsString, or raises to refuse the text.
    std::function<void(TField& sender, std::string_view text)> OnSetText;

    // Reading. A null value reads as "", 0, 0.0, date 0 and false. A conversion that the
    // kinds do not allow raises EDatabaseError "Cannot access field \"%s\" as type %s";
    // a text that does not convert raises the platform's EConvertError.
    bool IsNull() const;
    std::string AsString() const;
    std::int32_t AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    platform::TDateTime AsDateTime() const;
    // The same, read once with its emptiness: none when the field is null.
    std::optional<platform::TDateTime> AsOptionalDateTime() const;
    bool AsBoolean() const;
    TVariant Value() const;  // null, or the value in the field's own kind

    // Writing. REQUIRES: the dataset is editing or inserting (calculated fields: also while
    // calculating), else EDatabaseError "Dataset not in edit or insert mode".
    // An empty text clears every kind but text; a text converts to the field's kind.
    void Clear();
    void SetAsString(std::string_view text);
    void SetAsInteger(std::int32_t value) { SetAsLargeInt(value); }
    void SetAsLargeInt(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsDateTime(platform::TDateTime value);
    void SetAsBoolean(bool value);
    void SetValue(const TVariant& value);
    // Checks a text as SetAsString would store it (its conversion to the field's kind, the
    // kind's range and the storage's width) without storing it: raises what storing would
    // raise. Text fields take any text. REQUIRES: the dataset has a current record.
    void CheckText(std::string_view text) const;

    // The kind in which the field's value travels to and from the storage.
    TVarType ValueType() const { return valueType_; }
    // Bytes a calculated value of this field takes in the calculated part of a record.
    virtual int CalcDataSize() const { return 8; }

protected:
    TField(TDataSet& dataSet, std::string name, TFieldType type, TVarType valueType, int size,
           TFieldKind kind);

    // Kind-specific text and value rules; `stored` is never null.
    virtual std::string FormatText(const TVariant& stored) const = 0;
    // REQUIRES: text is not empty. Returns a value of ValueType().
    virtual TVariant ParseText(std::string_view text) const = 0;
    // Checks (and may adjust) a value of ValueType() before it is stored.
    virtual void Validate(TVariant& value) const {}

    [[noreturn]] void AccessError(std::string_view typeName) const;
    std::int64_t IntegerOf(const TVariant& value, std::string_view typeName) const;

private:
    friend class TDataSet;
    void Store(TVariant value);
    bool Read(TVariant& value) const;

    TDataSet& dataSet_;
    std::string name_;
    TFieldType type_;
    TVarType valueType_;
    int size_;
    TFieldKind kind_;
    int fieldNo_ = 0;
    int index_ = -1;
    int calcOffset_ = -1;  // in the calculated part of a record buffer
};

}  // namespace lodgera::db

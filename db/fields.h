// The typed field kinds. Fields are made by TDataSet::CreateField<T> or
// TFieldDef::CreateField, and owned by their dataset.
#pragma once

#include <memory>

#include "db/field.h"

namespace lodgera::db {

// Text (ftString, ftFixedChar, ftWideString). Size is the length in the storage (20 when 0).
class TStringField : public TField {
public:
    TStringField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0,
                 TFieldType type = ftString);
    int CalcDataSize() const override { return 4 + Size(); }

protected:
    std::string FormatText(const TVariant& stored) const override;
    TVariant ParseText(std::string_view text) const override;
};

// Whole numbers in a range that the type sets: ftSmallint, ftWord, ftInteger, ftAutoInc,
// ftLargeint. A value outside raises "%d is not a valid value for field ...".
class TIntegerField : public TField {
public:
    TIntegerField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0,
                  TFieldType type = ftInteger);

protected:
    std::string FormatText(const TVariant& stored) const override;
    TVariant ParseText(std::string_view text) const override;
    void Validate(TVariant& value) const override;
};

class TSmallintField : public TIntegerField {
public:
    TSmallintField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0)
        : TIntegerField(ds, std::move(name), kind, size, ftSmallint) {}
};

class TLargeintField : public TIntegerField {
public:
    TLargeintField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0)
        : TIntegerField(ds, std::move(name), kind, size, ftLargeint) {}
};

// Floating point (ftFloat, ftCurrency, ftBCD); texts as FloatToStr / StrToFloat.
class TFloatField : public TField {
public:
    TFloatField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0,
                TFieldType type = ftFloat);

protected:
    std::string FormatText(const TVariant& stored) const override;
    TVariant ParseText(std::string_view text) const override;
};

class TCurrencyField : public TFloatField {
public:
    TCurrencyField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0)
        : TFloatField(ds, std::move(name), kind, size, ftCurrency) {}
};

// A day (ftDate: the time of day is dropped) or a moment (ftDateTime, ftTime); texts in
// the short date format, typed texts read with the dataset's clock for "today".
class TDateTimeField : public TField {
public:
    TDateTimeField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0,
                   TFieldType type = ftDateTime);

protected:
    std::string FormatText(const TVariant& stored) const override;
    TVariant ParseText(std::string_view text) const override;
    void Validate(TVariant& value) const override;
};

class TDateField : public TDateTimeField {
public:
    TDateField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0)
        : TDateTimeField(ds, std::move(name), kind, size, ftDate) {}
};

// ftBoolean; texts "True"/"False", any prefix of either read back, letter case ignored.
class TBooleanField : public TField {
public:
    TBooleanField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0);
    int CalcDataSize() const override { return 1; }

protected:
    std::string FormatText(const TVariant& stored) const override;
    TVariant ParseText(std::string_view text) const override;
};

// Memo and binary contents (ftMemo, ftBlob, ftGraphic, ftDBaseOle, ftBytes ...), carried
// as a byte string. Cannot be calculated.
class TBlobField : public TField {
public:
    TBlobField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0,
               TFieldType type = ftBlob);
    int CalcDataSize() const override { return -1; }

protected:
    std::string FormatText(const TVariant& stored) const override;
    TVariant ParseText(std::string_view text) const override;
};

class TMemoField : public TBlobField {
public:
    TMemoField(TDataSet& ds, std::string name, TFieldKind kind = fkData, int size = 0)
        : TBlobField(ds, std::move(name), kind, size, ftMemo) {}
};

// The field object for a field type. Raises EDatabaseError
// "Field \"%s\" is of an unknown type" for types the layer has no kind for.
std::unique_ptr<TField> NewField(TDataSet& ds, TFieldType type, std::string name, int size,
                                 TFieldKind kind);

}  // namespace lodgera::db

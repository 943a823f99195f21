// Field bindings of table expressions: one TFieldVar per field an expression names. A
// binding holds the field's current value, refreshed from a record buffer before each
// evaluation, and defines the variable word that reads it.
//
//   Dataset type                     Binding            Expression type  No value
//   ftString                         TStringFieldVar    string           (by mode)
//   ftSmallint, ftInteger, ftAutoInc TIntegerFieldVar   integer          0
//   ftLargeint                       TLargeIntFieldVar  large integer    0
//   ftFloat                          TFloatFieldVar     float            0
//   ftDate, ftDateTime               TDateTimeFieldVar  date-time        0 (1899-12-30)
//   ftBoolean                        TBooleanFieldVar   boolean          false
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "expr/dbf_prscore.h"
#include "storage/table/dbf_dbffile.h"

namespace lodgera::storage {

// How character fields enter expressions:
//   tfmRaw         the field's bytes as stored, the field's width of them
//   tfmTranslated  the field's text converted from the table's code page to UTF-8, up
//                  to a zero byte: every character of the field, blanks kept (UTF-8 may
//                  take more bytes than the field's width)
//   tfmTrimmed     as tfmTranslated, trailing blanks removed
enum TTextFieldMode { tfmRaw, tfmTranslated, tfmTrimmed };

class TFieldVar {
public:
    // REQUIRES: file and field outlive the binding.
    TFieldVar(const TDbfFile& file, const TDbfFieldDef& field) : file_(file), field_(field) {}
    virtual ~TFieldVar() = default;
    TFieldVar(const TFieldVar&) = delete;
    TFieldVar& operator=(const TFieldVar&) = delete;

    const TDbfFieldDef& FieldDef() const { return field_; }
    virtual expr::TExpressionType ExprType() const = 0;
    // Defines the variable word named name that reads this binding's value.
    virtual void DefineVariable(expr::TCustomExpressionParser& parser, const std::string& name) = 0;
    // Reads the value from a record. REQUIRES: record holds the table's record length.
    virtual void Refresh(const char* record) = 0;
    // The current value: a scalar's storage, or a string's first byte.
    virtual const char* Value() const = 0;
    // Bytes of a string value; the scalar's size otherwise.
    virtual std::size_t ValueLength() const = 0;
    // String bindings take the mode; others ignore it.
    virtual void SetMode(TTextFieldMode) {}

protected:
    const TDbfFile& file_;
    const TDbfFieldDef& field_;
};

// The binding of a field's dataset type; null when the type cannot be bound.
std::unique_ptr<TFieldVar> MakeFieldVar(const TDbfFile& file, const TDbfFieldDef& field, TTextFieldMode mode);

}  // namespace lodgera::storage

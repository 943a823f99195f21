// Field types and kinds of the dataset layer.
#pragma once

namespace lodgera::db {

// The dataset-facing field types. The numbering is the platform's (messages print it).
enum TFieldType : int {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint
};

// Whether values of the type are numbers (shown right-aligned, computed as numbers).
constexpr bool IsNumericFieldType(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftAutoInc:
        case ftLargeint: return true;
        default: return false;
    }
}

// Where a field's value lives: in the stored record, or computed by OnCalcFields.
enum TFieldKind { fkData, fkCalculated };

}  // namespace lodgera::db

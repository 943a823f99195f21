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

// Where a field's value lives: in the stored record, or computed by OnCalcFields.
enum TFieldKind { fkData, fkCalculated };

}  // namespace lodgera::db

/*
 * Derives a field's dataset type from its native type character and the table level, and picks a
 * native character for a dataset type when a structure is defined. DefineField and
 * DefineNativeField both fill in length, decimals and auto-increment values first, then call
 * SetNativeFieldType, which reads them and may overwrite them. Width is copied from Size last, so
 * it holds the adjusted length. Names are compared by folding ASCII letters only, a rule the index
 * definitions share through SameName.
 */
#include "storage/table/dbf_fields.h"
#include "storage/lang/dbfglobals.h"

#include <algorithm>

namespace lodgera::storage {

namespace {

// Independent of the locale; bytes outside a-z, such as '\x91', pass through unchanged.
char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Character lengths: 0-255, FoxPro 0-65535 with the high byte kept in the decimals byte.
void SetCharLength(TDbfFieldDef& f, int level) {
    if (IsFoxProLevel(level)) {
        // A length of 44 with 1 in the decimals gives 44 + 256 * 1 = 300.
        f.Size = std::clamp(f.Size + 256 * f.Precision, 0, 65535);
    } else {
        f.Size = std::clamp(f.Size, 0, 255);
    }
    // The high byte is now part of Size; left in place, it would be added again if the type were
    // set a second time.
    f.Precision = 0;
}

void Force(TDbfFieldDef& f, TFieldType type, int size, int precision = 0) {
    f.FieldType = type;
    f.Size = size;
    f.Precision = precision;
}

}  // namespace

std::string UpperName(std::string_view name) {
    std::string result(name);
    for (char& c : result) c = UpperChar(c);
    return result;
}

void TDbfFieldDef::SetNativeFieldType(char type, int level) {
    const char t = UpperChar(type);
    const bool fox = IsFoxProLevel(level);
    NativeFieldType = t;
    switch (t) {
    case 'C':
    case '\x91':
    case 'V':
        FieldType = ftString;
        SetCharLength(*this, level);
        break;
    case 'Q':
        FieldType = ftVarBytes;
        SetCharLength(*this, level);
        break;
    case 'N':
    case 'F':
        // Size must be clamped before Precision, whose limit depends on it: size 5 with precision
        // 9 becomes precision 3, and sizes 1 and 2 allow no decimals.
        Size = std::clamp(Size, 1, 20);
        Precision = std::clamp(Precision, 0, std::max(Size - 2, 0));
        // Without decimals the width picks the integer type: 4 digits reach at most 9999, which
        // fits 16 bits, and 9 digits reach 999999999, which fits 32 bits.
        if (Precision > 0)
            FieldType = ftFloat;
        else
            FieldType = Size <= 4 ? ftSmallint : Size <= 9 ? ftInteger : ftLargeint;
        break;
    case 'L': Force(*this, ftBoolean, 1); break;
    case 'D': Force(*this, ftDate, 8); break;
    // A Visual FoxPro memo keeps a length of 4 if it was set beforehand; any other length, or
    // another level, gives 10.
    case 'M': Force(*this, ftMemo, level == LevelVisualFoxPro && Size == 4 ? 4 : 10); break;
    case 'B':
        if (fox)
            Force(*this, ftFloat, 8, Precision);
        else
            Force(*this, ftBlob, 10);
        break;
    case 'G': Force(*this, ftDBaseOle, 10); break;
    // AutoIncStep has to be set before this call, or the field comes out as a plain ftInteger.
    case 'I': Force(*this, AutoIncStep > 0 ? ftAutoInc : ftInteger, 4); break;
    case '+': Force(*this, level == LevelDBase7 ? ftAutoInc : ftUnknown, 4); break;
    case 'O': Force(*this, ftFloat, 8); break;
    case '@': Force(*this, ftDateTime, 8); break;
    case 'T': Force(*this, ftDateTime, fox ? 8 : 14); break;
    case 'Y': Force(*this, DbfGlobals().CurrencyAsBCD ? ftBCD : ftCurrency, 8, 4); break;
    case 'P': Force(*this, ftBlob, 10); break;
    case 'W': Force(*this, ftBlob, Size == 4 ? 4 : 10); break;
    case '0':
        FieldType = ftBytes;
        Precision = 0;
        break;
    default: FieldType = ftUnknown; break;
    }
}

bool TDbfFieldDef::NativeTypeStorable(char type, int level) {
    const bool fox = IsFoxProLevel(level);
    switch (UpperChar(type)) {
    case 'C': case 'N': case 'F': case 'L': case 'D': case 'M': case 'B': case 'G':
        return true;
    case 'I': return level == LevelDBase7 || fox;
    case '+': case 'O': case '@': return level == LevelDBase7;
    case 'T': case 'Y': case 'P': return fox;
    case 'Q': case 'V': case 'W': return level == LevelVisualFoxPro;
    default: return false;
    }
}

// The mapping does not always round-trip: ftDateTime becomes 'D' below level 7 outside FoxPro, and
// SetNativeFieldType then turns that into ftDate.
char TDbfFieldDef::NativeTypeFor(TFieldType type, int level) {
    const bool fox = IsFoxProLevel(level);
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: return 'C';
    case ftSmallint: case ftWord: case ftFloat: case ftLargeint: return 'N';
    case ftInteger: return level == LevelDBase7 || level == LevelVisualFoxPro ? 'I' : 'N';
    case ftBoolean: return 'L';
    case ftDate: return 'D';
    case ftDateTime: return level == LevelDBase7 ? '@' : fox ? 'T' : 'D';
    case ftCurrency: case ftBCD: return fox ? 'Y' : 0;
    case ftAutoInc:
        if (level == LevelVisualFoxPro) return 'I';
        return level == LevelDBase7 ? '+' : 0;  // '+' exists only at level 7
    case ftBlob:
        return level == LevelDBase7 ? 'B' : level == LevelFoxPro ? 'P' : level == LevelVisualFoxPro ? 'W' : 'M';
    case ftMemo: return 'M';
    case ftGraphic: return 'B';
    case ftDBaseOle: return 'G';
    case ftVarBytes: return level == LevelVisualFoxPro ? 'Q' : 0;
    default: return 0;
    }
}

bool TDbfFieldDef::IsBlob() const {
    switch (FieldType) {
    case ftMemo: case ftBlob: case ftDBaseOle: case ftGraphic: case ftFmtMemo: case ftTypedBinary:
    case ftParadoxOle:
        return true;
    default:
        return false;
    }
}

bool TDbfFieldDef::IsBinary() const {
    switch (NativeFieldType) {
    case '+': case '0': case '@': case 'I': case 'O': case 'W': case 'Y': return true;
    // Size tells the two memo forms apart; SetNativeFieldType leaves 4 only at the Visual FoxPro
    // level.
    case 'M': return Size == 4;
    default: return false;
    }
}

TDbfFieldDef DefineField(const std::string& name, TFieldType type, int size, int precision, int level) {
    const char native = TDbfFieldDef::NativeTypeFor(type, level);
    if (native == 0) throw EDbfError(msg::FieldTypeNotSupported(name, type));
    TDbfFieldDef f;
    f.FieldName = name;
    f.Size = size;
    f.Precision = precision;
    // Defaults apply only to a size of 0, and for ftFloat and the currency types they replace the
    // given precision too. Types not listed get their length from SetNativeFieldType.
    if (size == 0) {
        switch (type) {
        case ftString: case ftFixedChar: case ftWideString: f.Size = 30; break;
        case ftSmallint: case ftWord: f.Size = 4; break;
        // Where 'N' is used, 9 is the widest length that still derives ftInteger.
        case ftInteger: f.Size = native == 'I' ? 4 : 9; break;
        case ftFloat: f.Size = 18; f.Precision = 8; break;
        case ftCurrency: case ftBCD: f.Size = 8; f.Precision = 4; break;
        case ftLargeint: f.Size = 18; break;
        default: break;
        }
    }
    if (type == ftAutoInc) {
        f.AutoIncNext = 1;
        f.AutoIncStep = 1;
    }
    // This replaces the requested type with the derived one: an ftSmallint asked for with size 6
    // ends up as ftInteger.
    f.SetNativeFieldType(native, level);
    f.Width = f.Size;
    return f;
}

TDbfFieldDef DefineNativeField(const std::string& name, char type, int size, int precision, int level) {
    TDbfFieldDef f;
    f.FieldName = name;
    f.Size = size;
    f.Precision = precision;
    if (UpperChar(type) == '+') {
        f.AutoIncNext = 1;
        f.AutoIncStep = 1;
    }
    f.SetNativeFieldType(type, level);
    // Checked after the type is derived, so that the error message can name the resulting dataset
    // type.
    if (!TDbfFieldDef::NativeTypeStorable(type, level) || f.FieldType == ftUnknown)
        throw EDbfError(msg::FieldTypeNotSupported(name, f.FieldType));
    f.Width = f.Size;
    return f;
}

bool SameName(std::string_view a, std::string_view b) {
    // The loop indexes b by the length of a, so unequal lengths must be ruled out first.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

// The pointer refers into the list's vector, so a later Add or Clear can invalidate it.
const TDbfFieldDef* TDbfFieldDefs::Find(std::string_view name) const {
    for (const TDbfFieldDef& f : defs_)
        if (SameName(f.FieldName, name)) return &f;
    return nullptr;
}

}  // namespace lodgera::storage

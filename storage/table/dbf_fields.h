// Field definitions of a table: TDbfFieldDef (one field) and TDbfFieldDefs (the list).
//
// A field has a native type character (as stored in its descriptor) and a dataset type
// derived from it, its length and decimals, and the table level. Size is the dataset-facing
// length after the type's clamps; Width is the number of bytes the field occupies in the
// record (the stored length of a field read from a file, Size for a field being defined).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file/dbf_common.h"

namespace lodgera::storage {

class TDbfFieldDef {
public:
    std::string FieldName;
    TFieldType FieldType = ftUnknown;
    char NativeFieldType = 0;  // upper case; 0 while only FieldType is known
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    int Offset = 0;  // in the record; the deletion flag is byte 0
    int Width = 0;
    bool Nullable = false;        // Visual FoxPro: may hold null (descriptor flag 2)
    int NullPosition = -1;        // bit in _NULLFLAGS, -1 when none
    int VarLengthPosition = -1;   // bit in _NULLFLAGS of a V/Q field, -1 when none
    std::int64_t AutoIncNext = 0;
    int AutoIncStep = 0;
    bool IsSystemField = false;   // Visual FoxPro system field (hidden from the dataset)
    std::vector<char> DefaultBuf, MinBuf, MaxBuf;  // dBASE 7 field properties
    bool HasDefault = false, HasMin = false, HasMax = false;

    // Sets the native type for the table level and derives FieldType, applying the type's
    // length and decimal rules to Size and Precision (set them first). An unknown
    // character, or '+' below level 7, leaves FieldType ftUnknown.
    void SetNativeFieldType(char type, int level);
    // Whether a table of this level can be created with this native type.
    static bool NativeTypeStorable(char type, int level);
    // The native type chosen for a dataset type when a structure is defined; 0 when the
    // level cannot store it.
    static char NativeTypeFor(TFieldType type, int level);

    bool IsBlob() const;    // memo-like: the table has a memo file
    bool IsBinary() const;  // stored as bytes, blank record holds zeros
};

// Builds a field for a new table from a dataset type (default length when size is 0) or
// from a native type character; raises EDbfError "Cannot create field ..." when the level
// cannot store it.
TDbfFieldDef DefineField(const std::string& name, TFieldType type, int size, int precision, int level);
TDbfFieldDef DefineNativeField(const std::string& name, char type, int size, int precision, int level);

class TDbfFieldDefs {
public:
    void Add(TDbfFieldDef def) { defs_.push_back(std::move(def)); }
    void Clear() { defs_.clear(); }
    int Count() const { return static_cast<int>(defs_.size()); }
    const TDbfFieldDef& operator[](int i) const { return defs_[static_cast<std::size_t>(i)]; }
    TDbfFieldDef& operator[](int i) { return defs_[static_cast<std::size_t>(i)]; }
    std::vector<TDbfFieldDef>::const_iterator begin() const { return defs_.begin(); }
    std::vector<TDbfFieldDef>::const_iterator end() const { return defs_.end(); }
    // The first field whose upper-cased name equals the upper-cased argument, or null.
    const TDbfFieldDef* Find(std::string_view name) const;

private:
    std::vector<TDbfFieldDef> defs_;
};

// ASCII upper case, as field names are compared and stored.
std::string UpperName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);  // equal when upper-cased

}  // namespace lodgera::storage

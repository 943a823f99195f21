// TFieldCodec: the encoding of field values in a record, for every native type.
//
// Text-stored types (C, N, F, L, D, and memo block numbers of 10 characters) hold text;
// binary types (I, +, O, @, FoxPro T, Y, FoxPro B, M/W of 4 bytes, _NULLFLAGS) hold bytes.
// Reading never allocates: text values are views into the caller's record buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/datetime.h"
#include "storage/file/dbf_common.h"
#include "storage/table/dbf_fields.h"

namespace lodgera::storage {

// One field's value. Kind says which member holds it.
struct TFieldValue {
    enum TKind { vkNull, vkInteger, vkFloat, vkBoolean, vkDate, vkText };
    TKind Kind = vkNull;
    std::int64_t Integer = 0;  // integers, auto-increment values, memo block numbers; currency raw
    double Float = 0;          // numbers with decimals, currency; vkDate: a date value
    bool Boolean = false;
    std::string_view Text;     // characters and bytes (a value read points into the record)

    static TFieldValue Null() { return {}; }
    static TFieldValue OfInteger(std::int64_t v);
    static TFieldValue OfFloat(double v);
    static TFieldValue OfBoolean(bool v);
    static TFieldValue OfDate(platform::TDateTime v);
    static TFieldValue OfText(std::string_view v);
};

class TFieldCodec {
public:
    TFieldCodec() = default;
    TFieldCodec(int level, TDateTimeHandling handling, int nullFlagsOffset, int nullFlagsWidth);

    // Decodes the field of a record; false when it holds no value (out.Kind is vkNull).
    bool Read(const TDbfFieldDef& field, const char* record, TFieldValue& out) const;
    // Encodes value (vkNull: null) into the record. Raises EDbfError naming the field and
    // the value when the value does not fit the field or is of a kind the field cannot
    // hold; the record is unchanged then. Text longer than a character field is cut.
    void Write(const TDbfFieldDef& field, char* record, const TFieldValue& value) const;

    // The read and write entries of every type (defined in fieldcodec.cpp only).
    struct TEntries;

private:
    bool NullBit(const char* record, int bit) const;
    void SetNullBit(char* record, int bit, bool on) const;

    int level_ = LevelDBase4;
    TDateTimeHandling handling_ = TDateTimeHandling::dtBDETimeStamp;
    int nullFlagsOffset_ = -1;
    int nullFlagsWidth_ = 0;
};

}  // namespace lodgera::storage

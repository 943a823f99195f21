// TFieldCodec.
//
// Binary layouts (n = field offset in the record):
//   I (level 7), +   4 bytes big-endian, sign bit inverted (byte order sorts by value); 0 = null
//   I (others)       4 bytes little-endian two's complement, never null
//   O                8 bytes big-endian double; positive: sign bit set, negative: all bits
//                    inverted (byte order sorts by value); all zero = null
//   @                8 bytes big-endian double: BDE milliseconds, or a date value; 0 = null
//   T (FoxPro)       4 bytes LE Julian day number, 4 bytes LE milliseconds since midnight
//   Y                8 bytes LE integer, the value times 10000
//   B (FoxPro)       8 bytes LE double
//   M, W of 4 bytes  LE block number
//   _NULLFLAGS       bit k (byte k / 8, value 1 << k % 8) set: the field with that null
//                    position is null, or the V/Q field with that var-length position
//                    holds fewer bytes than its width, their count in its last byte
#include "storage/table/fieldcodec.h"

#include "storage/table/fieldtext.h"
#include "storage/file/lebytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace lodgera::storage {

using namespace fieldtext;

namespace {

using platform::TDateTime;

constexpr double MSecsPerDay = 86400000.0;
// Day 693594 counted from year 1 becomes 0 here, which is 30 December 1899, the zero of the date
// values in TFieldValue.
constexpr double BdeDateDelta = 693594.0;     // days from 1 January of year 1 (day 1) to day 0
// 1 January of year 1 has Julian day number 1721426, so taking this away leaves 1. Taking away
// 693594 as well gives a date value: 2415019 becomes 0, 30 December 1899.
constexpr std::int64_t JulianDayDelta = 1721425;  // Julian day number of day 0 of year 1

bool AllZero(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}
// A date of zeros only ("00000000", and its time too): how other programs write a
// null date.
bool AllZeroDate(std::string_view text) {
    // The length test comes first because a short or empty text has no other character than zero
    // either. "000" is therefore not taken for a null date and goes on to the ordinary parsing.
    return text.size() >= 8 && text.find_first_not_of('0') == std::string_view::npos;
}
bool AllBlank(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}

// Zero means that the field is kept as text at this level, and Read, Write and TEntries::Binary
// choose their path by it. T takes 8 bytes at a FoxPro level and is text elsewhere; a memo field
// whose Size is 10 gives 0. The types 0 and Q also give 0, since their width is that of the field,
// so Binary has to name them itself.
int BinaryWidth(const TDbfFieldDef& f, int level) {
    switch (f.NativeFieldType) {
    case 'I': case '+': return 4;
    case 'O': case '@': case 'Y': return 8;
    case 'T': return IsFoxProLevel(level) ? 8 : 0;
    case 'B': return IsFoxProLevel(level) ? 8 : 0;
    case 'M': case 'W': return f.Size == 4 ? 4 : 0;
    default: return 0;
    }
}

}  // namespace

TFieldValue TFieldValue::OfInteger(std::int64_t v) {
    TFieldValue r;
    r.Kind = vkInteger;
    r.Integer = v;
    // Float gets the same number for callers that read only that member. Beyond 53 bits it is
    // rounded, while Integer stays exact.
    r.Float = static_cast<double>(v);
    return r;
}
TFieldValue TFieldValue::OfFloat(double v) {
    TFieldValue r;
    r.Kind = vkFloat;
    r.Float = v;
    return r;
}
TFieldValue TFieldValue::OfBoolean(bool v) {
    TFieldValue r;
    r.Kind = vkBoolean;
    r.Boolean = v;
    return r;
}
TFieldValue TFieldValue::OfDate(TDateTime v) {
    TFieldValue r;
    r.Kind = vkDate;
    // The whole part of the value is the day and the fraction, taken without its sign, is the time
    // of day.
    r.Float = v;
    return r;
}
TFieldValue TFieldValue::OfText(std::string_view v) {
    TFieldValue r;
    r.Kind = vkText;
    // Only the view is kept, so the characters must outlive the value.
    r.Text = v;
    return r;
}

// The handling matters for type @ alone. A negative nullFlagsOffset means a table without null
// flags: NullBit then answers false and SetNullBit does nothing.
TFieldCodec::TFieldCodec(int level, TDateTimeHandling handling, int nullFlagsOffset, int nullFlagsWidth)
    : level_(level), handling_(handling), nullFlagsOffset_(nullFlagsOffset), nullFlagsWidth_(nullFlagsWidth) {}

bool TFieldCodec::NullBit(const char* record, int bit) const {
    // A field without such a position carries a negative bit, and a bit past the flags field is
    // treated the same way, so callers may pass any position unchecked. Bit 10 lies in byte 1 as
    // value 4, and needs a flags width of at least 2.
    if (bit < 0 || nullFlagsOffset_ < 0 || bit / 8 >= nullFlagsWidth_) return false;
    return (static_cast<unsigned char>(record[nullFlagsOffset_ + bit / 8]) >> (bit % 8)) & 1;
}

void TFieldCodec::SetNullBit(char* record, int bit, bool on) const {
    if (bit < 0 || nullFlagsOffset_ < 0 || bit / 8 >= nullFlagsWidth_) return;
    char& b = record[nullFlagsOffset_ + bit / 8];
    const auto mask = static_cast<unsigned char>(1u << (bit % 8));
    // Only the one bit changes, as the other seven of the byte belong to other fields. The casts
    // through unsigned char keep a byte above 127 from being sign-extended.
    b = static_cast<char>(on ? (static_cast<unsigned char>(b) | mask) : (static_cast<unsigned char>(b) & ~mask));
}

// The entries per type. A value is stored in binary when its native type letter has a
// binary width at the table's level (or is 0 / Q, raw bytes); its entry is found by that
// letter. Every other value is stored as text and its entry found by its field type.
struct TFieldCodec::TEntries {
    // Binary: Read answers false for null; Write makes every check before it writes a byte.
    struct TBinary {
        char Native;
        bool (*Read)(const TFieldCodec& c, const TDbfFieldDef& f, const char* record, TFieldValue& out);
        void (*Write)(const TFieldCodec& c, const TDbfFieldDef& f, char* record, const TFieldValue& v);
    };
    // Text: Read gets the field's text without trailing blanks (and, unless KeepsLeadingBlanks,
    // without leading blanks, never empty) and answers false for null.
    struct TText {
        // True for strings, whose leading blanks are data. TFieldCodec::Read then passes an empty
        // text on as well, and the entry itself must decide that it is null.
        bool KeepsLeadingBlanks;
        bool (*Read)(const TDbfFieldDef& f, std::string_view text, TFieldValue& out);
        void (*Write)(const TFieldCodec& c, const TDbfFieldDef& f, char* record, const TFieldValue& v);
    };

    static const TBinary* Binary(const TDbfFieldDef& f, int level);
    static const TText& Text(const TDbfFieldDef& f);

    // --- Binary.
    // I: level 7 as + (big-endian, sign bit inverted, 0 = null), else little-endian, never null.
    static bool ReadInteger(const TFieldCodec& c, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        // At level 7 a raw zero is null, while at the other levels it is the number 0, so the two
        // forms cannot share the code below.
        if (c.level_ == LevelDBase7) return ReadAutoInc(c, f, record, out);
        out.Kind = TFieldValue::vkInteger;
        out.Integer = static_cast<std::int32_t>(GetLE32(record + f.Offset));
        return true;
    }
    static bool ReadAutoInc(const TFieldCodec&, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        const std::uint32_t raw = GetBE32(record + f.Offset);
        if (raw == 0) return false;
        out.Kind = TFieldValue::vkInteger;
        // Inverting the top bit again restores two's complement: the bytes 80 00 00 05 give 5, and
        // 7F FF FF FF gives -1.
        out.Integer = static_cast<std::int32_t>(raw ^ 0x80000000u);
        return true;
    }
    static void WriteInteger(const TFieldCodec& c, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        const std::int64_t i = AsInteger(f, v);
        // The range is checked on 64 bits, because the cast below would silently drop the upper
        // half of a larger number.
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            throw EDbfError(TooWide(f, std::to_string(i)));
        const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(i));
        if (f.NativeFieldType == 'I' && c.level_ != LevelDBase7)
            PutLE32(record + f.Offset, u);
        else
            PutBE32(record + f.Offset, u ^ 0x80000000u);
    }
    static bool ReadDouble(const TFieldCodec&, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        std::uint64_t raw = GetBE64(record + f.Offset);
        if (raw == 0) return false;
        // A set top bit marks a positive number and is simply cleared; otherwise all bits were
        // inverted and are inverted back. 1.0 is stored as BFF0000000000000, and -1.0 as
        // 400FFFFFFFFFFFFF, which sorts before it.
        raw = (raw >> 63) ? (raw & ~(1ull << 63)) : ~raw;
        out.Kind = TFieldValue::vkFloat;
        out.Float = std::bit_cast<double>(raw);
        return true;
    }
    static void WriteDouble(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        const std::uint64_t raw = std::bit_cast<std::uint64_t>(AsFloat(f, v));
        // The test is on the sign bit of the number itself, the opposite of the one in ReadDouble.
        // Plain 0.0 is stored with its top bit set, so it stays apart from the all-zero null.
        PutBE64(record + f.Offset, (raw >> 63) ? ~raw : (raw | (1ull << 63)));
    }
    static bool ReadTimestamp(const TFieldCodec& c, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        const std::uint64_t raw = GetBE64(record + f.Offset);
        if (raw == 0) return false;
        const double v = std::bit_cast<double>(raw);
        out.Kind = TFieldValue::vkDate;
        // BDE milliseconds are counted from the start of the year 1 day scale: 59926521600000
        // divided by 86400000 is 693594, which becomes date value 0. Under the other handling the
        // double already is the date value.
        out.Float = c.handling_ == TDateTimeHandling::dtBDETimeStamp ? v / MSecsPerDay - BdeDateDelta : v;
        return true;
    }
    static void WriteTimestamp(const TFieldCodec& c, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        // The steps of ReadTimestamp in reverse order: first the shift of days, then the scaling
        // to milliseconds. AsDate also refuses a value outside the supported years before anything
        // is stored.
        const double d = c.handling_ == TDateTimeHandling::dtBDETimeStamp
                             ? (AsDate(f, v) + BdeDateDelta) * MSecsPerDay
                             : AsFloat(f, v);
        PutBE64(record + f.Offset, std::bit_cast<std::uint64_t>(d));
    }
    static bool ReadCurrency(const TFieldCodec&, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        const auto raw = static_cast<std::int64_t>(GetLE64(record + f.Offset));
        out.Kind = TFieldValue::vkFloat;
        // The raw integer is handed out beside the double, as the division can lose the last
        // digits of a large amount. Raw 123400 gives Float 12.34, and Kind stays vkFloat.
        out.Integer = raw;
        out.Float = static_cast<double>(raw) / 10000.0;
        return true;
    }
    static void WriteCurrency(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        std::int64_t raw;
        if (v.Kind == TFieldValue::vkInteger) {
            // The limits are divided instead of the value multiplied, so the test itself cannot
            // overflow. The largest whole amount accepted is 922337203685477.
            if (v.Integer > INT64_MAX / 10000 || v.Integer < INT64_MIN / 10000)
                throw EDbfError(TooWide(f, std::to_string(v.Integer)));
            raw = v.Integer * 10000;
        } else {
            // AsInteger rounds to four decimals and raises when the scaled number leaves 64 bits:
            // 1.23456 becomes 12345.6 and is stored as 12346.
            raw = AsInteger(f, TFieldValue::OfFloat(AsFloat(f, v) * 10000.0));
        }
        PutLE64(record + f.Offset, static_cast<std::uint64_t>(raw));
    }
    static bool ReadRaw(const TFieldCodec&, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        out.Kind = TFieldValue::vkText;
        // The whole width is handed out untrimmed, because blanks and zeros are data in raw bytes.
        out.Text = std::string_view(record + f.Offset, static_cast<std::size_t>(f.Width));
        return true;
    }
    static bool ReadVarBinary(const TFieldCodec& c, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        const char* p = record + f.Offset;
        const int w = f.Width;
        int used = w;
        // With the bit set, the last byte is a count and not data, so at most w - 1 bytes can be
        // in use; min holds a damaged count inside the field. With the bit clear, all w bytes are
        // the value, and the last one must not be read as a count.
        if (f.VarLengthPosition >= 0 && c.NullBit(record, f.VarLengthPosition) && w > 0)
            used = std::min<int>(static_cast<unsigned char>(p[w - 1]), w - 1);
        out.Kind = TFieldValue::vkText;
        out.Text = std::string_view(p, static_cast<std::size_t>(used));
        return true;
    }
    // 0 and Q: the bytes, Q zero-filled, a shorter Q value with its length in the last byte.
    static void WriteBytes(const TFieldCodec& c, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        if (v.Kind != TFieldValue::vkText) throw EDbfError(WrongKind(f));
        char* p = record + f.Offset;
        const int w = f.Width;
        // A longer value is cut to the width without an error, as for character fields.
        const int n = std::min<int>(static_cast<int>(v.Text.size()), w);
        std::memset(p, f.NativeFieldType == 'Q' ? 0 : ' ', static_cast<std::size_t>(w));
        std::memcpy(p, v.Text.data(), static_cast<std::size_t>(n));
        // The count goes in after the fill and the copy, which would otherwise overwrite it. With
        // n < w the last byte is free: 3 bytes in a field of 10 leave byte 9 to hold 3.
        if (f.VarLengthPosition >= 0 && n < w) p[w - 1] = static_cast<char>(n);
        // A value of full width clears the bit, or else a count left by the previous value would
        // still be believed in ReadVarBinary. Without a var-length position the call does nothing.
        c.SetNullBit(record, f.VarLengthPosition, n < w);
    }
    static bool ReadFoxDateTime(const TFieldCodec&, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        const char* p = record + f.Offset;
        // Blanks count as null too, since a record filled with blanks would otherwise decode to a
        // meaningless day.
        if (AllZero(p, 8) || AllBlank(p, 8)) return false;
        // The same shift as in WriteFoxDateTime, where it is added. The number is taken as signed
        // so that the subtraction works on 64 bits without wrapping.
        const std::int64_t day = static_cast<std::int32_t>(GetLE32(p)) - JulianDayDelta - 693594;
        out.Kind = TFieldValue::vkDate;
        out.Float = JoinTime(static_cast<double>(day), GetLE32(p + 4));
        return true;
    }
    static void WriteFoxDateTime(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        // The time of day of a date value is its fraction without the sign.
        const double d = AsDate(f, v);
        // trunc and not floor, to match JoinTime: -1.25 is day -1 at 6:00, so the day stored is
        // 2415018 and the time 21600000 milliseconds.
        const double day = std::trunc(d);
        auto ms = static_cast<std::int64_t>(std::llround(std::fabs(d - day) * MSecsPerDay));
        const std::int64_t jd = static_cast<std::int64_t>(day) + 693594 + JulianDayDelta;
        // Rounding can bring a time just before midnight up to a full day. It is held at the last
        // millisecond, because the day number has already been settled.
        if (ms >= 86400000) ms = 86399999;
        PutLE32(record + f.Offset, static_cast<std::uint32_t>(jd));
        PutLE32(record + f.Offset + 4, static_cast<std::uint32_t>(ms));
    }
    static bool ReadFoxDouble(const TFieldCodec&, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        out.Kind = TFieldValue::vkFloat;
        out.Float = std::bit_cast<double>(GetLE64(record + f.Offset));
        return true;
    }
    static void WriteFoxDouble(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        PutLE64(record + f.Offset, std::bit_cast<std::uint64_t>(AsFloat(f, v)));
    }
    static bool ReadBlockNumber(const TFieldCodec&, const TDbfFieldDef& f, const char* record, TFieldValue& out) {
        out.Kind = TFieldValue::vkInteger;
        // Zero is handed out as a number and not as null, so the caller must look at the value
        // itself.
        out.Integer = GetLE32(record + f.Offset);
        return true;
    }
    static void WriteBlockNumber(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        const std::int64_t i = AsInteger(f, v);
        // The four bytes are unsigned here, unlike those of type I, so numbers up to 4294967295
        // fit and a negative one is refused.
        if (i < 0 || i > 0xFFFFFFFFll) throw EDbfError(TooWide(f, std::to_string(i)));
        PutLE32(record + f.Offset, static_cast<std::uint32_t>(i));
    }

    // --- Text.
    static bool ReadString(const TDbfFieldDef&, std::string_view text, TFieldValue& out) {
        out.Text = text;
        // An all-blank field is null, as a character field has no other mark for it without null
        // flags. Kind is left at vkNull, set by TFieldCodec::Read.
        if (text.empty()) return false;
        out.Kind = TFieldValue::vkText;
        return true;
    }
    static void WriteString(const TFieldCodec& c, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        if (v.Kind != TFieldValue::vkText) throw EDbfError(WrongKind(f));
        char* p = record + f.Offset;
        const int w = f.Width;
        const bool var = f.VarLengthPosition >= 0;
        const int n = std::min<int>(static_cast<int>(v.Text.size()), w);
        std::memset(p, ' ', static_cast<std::size_t>(w));
        std::memcpy(p, v.Text.data(), static_cast<std::size_t>(n));
        // The count replaces the last fill blank: "abc" in a field of 10 has 3 in byte 9 and its
        // bit set, and TFieldCodec::Read then takes three characters.
        if (var && n < w) p[w - 1] = static_cast<char>(n);
        c.SetNullBit(record, f.VarLengthPosition, var && n < w);
    }
    static bool ReadBoolean(const TDbfFieldDef&, std::string_view text, TFieldValue& out) {
        // Other programs sharing these files write Y for yes and ? for "not set".
        const char c = text.front();
        if (c == '?') return false;
        out.Kind = TFieldValue::vkBoolean;
        // Any other character, such as F or N, reads as false. The text has at least one
        // character, because TFieldCodec::Read returns null for a blank field before it calls this
        // entry.
        out.Boolean = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        return true;
    }
    static void WriteBoolean(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        if (v.Kind != TFieldValue::vkBoolean) throw EDbfError(WrongKind(f));
        if (f.Width > 0) {
            std::memset(record + f.Offset, ' ', static_cast<std::size_t>(f.Width));
            record[f.Offset] = v.Boolean ? 'T' : 'F';
        }
    }
    static bool ReadNumber(const TDbfFieldDef&, std::string_view text, TFieldValue& out) {
        out.Kind = TFieldValue::vkFloat;
        // Text that is no number reads as 0 and not as null. The reset is needed because
        // ParseFloat may leave the number it found at the front, such as 12 for "12x".
        if (!ParseFloat(text, out.Float)) out.Float = 0;
        return true;
    }
    static void WriteNumber(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        PutFloatText(f, record + f.Offset, v);
    }
    static bool ReadDate(const TDbfFieldDef&, std::string_view text, TFieldValue& out) {
        if (AllZeroDate(text)) return false;
        out.Kind = TFieldValue::vkDate;
        // Text that names no valid day gives date value 0 here, not null; only zeros and blanks
        // are null.
        out.Float = TextToDate(text);
        return true;
    }
    static void WriteDate(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        PutDateText(f, record + f.Offset, AsDate(f, v), false);
    }
    static bool ReadDateTime(const TDbfFieldDef&, std::string_view text, TFieldValue& out) {
        if (AllZeroDate(text)) return false;
        out.Kind = TFieldValue::vkDate;
        out.Float = TextToDate(text);
        // Hours, minutes and seconds are at positions 8, 10 and 12, so 14 characters are needed; a
        // shorter text keeps the date alone.
        if (out.Float != 0 && text.size() >= 14) {
            const int h = DatePart(text, 8, 2), m = DatePart(text, 10, 2), s = DatePart(text, 12, 2);
            // When one part is out of range the whole time is dropped and the date stays.
            // Otherwise 06:30:00 becomes 23400000 milliseconds.
            if (h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60)
                out.Float = JoinTime(out.Float, (h * 3600 + m * 60 + s) * 1000LL);
        }
        return true;
    }
    static void WriteDateTime(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        PutDateText(f, record + f.Offset, AsDate(f, v), true);
    }
    static bool ReadByteText(const TDbfFieldDef&, std::string_view text, TFieldValue& out) {
        out.Kind = TFieldValue::vkText;
        out.Text = text;
        return true;
    }
    // Byte types that reach the text path can be read but not written; the exception comes before
    // the record is touched.
    static void WriteByteText(const TFieldCodec&, const TDbfFieldDef& f, char*, const TFieldValue&) {
        throw EDbfError(WrongKind(f));
    }
    // Integers and memo block numbers (these filled with zeros).
    static bool ReadIntegerText(const TDbfFieldDef&, std::string_view text, TFieldValue& out) {
        out.Kind = TFieldValue::vkInteger;
        if (!ParseInt(text, out.Integer)) out.Integer = 0;
        return true;
    }
    static void WriteIntegerText(const TFieldCodec&, const TDbfFieldDef& f, char* record, const TFieldValue& v) {
        // Memo block numbers are filled with zeros and plain integers with blanks, so IsBlob picks
        // the fill.
        PutIntegerText(f, record + f.Offset, AsInteger(f, v), f.IsBlob());
    }
};

namespace {

using TEntries = TFieldCodec::TEntries;

constexpr TEntries::TBinary BinaryEntries[] = {
    {'I', &TEntries::ReadInteger, &TEntries::WriteInteger},
    {'+', &TEntries::ReadAutoInc, &TEntries::WriteInteger},
    {'O', &TEntries::ReadDouble, &TEntries::WriteDouble},
    {'@', &TEntries::ReadTimestamp, &TEntries::WriteTimestamp},
    {'Y', &TEntries::ReadCurrency, &TEntries::WriteCurrency},
    {'0', &TEntries::ReadRaw, &TEntries::WriteBytes},
    {'Q', &TEntries::ReadVarBinary, &TEntries::WriteBytes},
    {'T', &TEntries::ReadFoxDateTime, &TEntries::WriteFoxDateTime},   // FoxPro levels
    {'B', &TEntries::ReadFoxDouble, &TEntries::WriteFoxDouble},       // FoxPro levels
    {'M', &TEntries::ReadBlockNumber, &TEntries::WriteBlockNumber},   // of 4 bytes
    {'W', &TEntries::ReadBlockNumber, &TEntries::WriteBlockNumber},   // of 4 bytes
};

// The entry of each native type letter (0: none), so that finding one costs no search.
constexpr std::array<std::uint8_t, 256> BinaryIndex = [] {
    std::array<std::uint8_t, 256> index{};
    // Positions are stored plus one, because the array starts as zeros and 0 has to mean that the
    // letter has no entry.
    for (std::size_t i = 0; i < std::size(BinaryEntries); ++i)
        index[static_cast<unsigned char>(BinaryEntries[i].Native)] = static_cast<std::uint8_t>(i + 1);
    return index;
}();

constexpr TEntries::TText StringEntry{true, &TEntries::ReadString, &TEntries::WriteString};
constexpr TEntries::TText BooleanEntry{false, &TEntries::ReadBoolean, &TEntries::WriteBoolean};
constexpr TEntries::TText NumberEntry{false, &TEntries::ReadNumber, &TEntries::WriteNumber};
constexpr TEntries::TText DateEntry{false, &TEntries::ReadDate, &TEntries::WriteDate};
constexpr TEntries::TText DateTimeEntry{false, &TEntries::ReadDateTime, &TEntries::WriteDateTime};
constexpr TEntries::TText ByteTextEntry{false, &TEntries::ReadByteText, &TEntries::WriteByteText};
constexpr TEntries::TText IntegerTextEntry{false, &TEntries::ReadIntegerText, &TEntries::WriteIntegerText};

// The text entry of each field type; the types not named are integers and memo block numbers.
constexpr std::array<const TEntries::TText*, ftLargeint + 1> TextEntries = [] {
    std::array<const TEntries::TText*, ftLargeint + 1> entries{};
    // The fill comes first, so that no type is left with a null pointer for Text to dereference;
    // the lines below replace the exceptions.
    entries.fill(&IntegerTextEntry);
    entries[ftString] = &StringEntry;
    entries[ftBoolean] = &BooleanEntry;
    entries[ftFloat] = entries[ftCurrency] = entries[ftBCD] = &NumberEntry;
    entries[ftDate] = &DateEntry;
    entries[ftDateTime] = &DateTimeEntry;
    entries[ftUnknown] = entries[ftBytes] = entries[ftVarBytes] = &ByteTextEntry;
    return entries;
}();

}  // namespace

const TFieldCodec::TEntries::TBinary* TFieldCodec::TEntries::Binary(const TDbfFieldDef& f, int level) {
    // The width decides before the letter does: a T field outside the FoxPro levels has a row in
    // the table, yet must go to its text entry.
    if (f.NativeFieldType != '0' && f.NativeFieldType != 'Q' && BinaryWidth(f, level) == 0) return nullptr;
    const std::uint8_t i = BinaryIndex[static_cast<unsigned char>(f.NativeFieldType)];
    return i == 0 ? nullptr : &BinaryEntries[i - 1];
}

const TFieldCodec::TEntries::TText& TFieldCodec::TEntries::Text(const TDbfFieldDef& f) {
    // A type outside the table is treated like the unnamed ones inside it, as integer text.
    const int type = static_cast<int>(f.FieldType);
    return type >= 0 && type < static_cast<int>(TextEntries.size()) ? *TextEntries[static_cast<std::size_t>(type)]
                                                                    : IntegerTextEntry;
}

bool TFieldCodec::Read(const TDbfFieldDef& f, const char* record, TFieldValue& out) const {
    // Cleared first, so that each path returning false leaves Kind at vkNull and nothing remains
    // from an earlier field.
    out = TFieldValue{};
    const int w = f.Width;
    // The null bit outranks the bytes, which may still hold anything, and is the one way for types
    // such as Y to be null.
    if (f.NullPosition >= 0 && NullBit(record, f.NullPosition)) return false;
    if (w < BinaryWidth(f, level_)) return false;  // refused at open; never read beyond the field
    if (const TEntries::TBinary* binary = TEntries::Binary(f, level_)) return binary->Read(*this, f, record, out);

    // Text-stored values.
    const char* p = record + f.Offset;
    int used = w;
    // The length has to be applied before the trimming, since the count byte at the end of the
    // field is not part of the text.
    if (f.VarLengthPosition >= 0 && w > 0 && NullBit(record, f.VarLengthPosition))
        used = std::min<int>(static_cast<unsigned char>(p[w - 1]), w - 1);
    std::string_view text = TrimRight(std::string_view(p, static_cast<std::size_t>(used)));
    const TEntries::TText& entry = TEntries::Text(f);
    if (!entry.KeepsLeadingBlanks) {
        text = TrimLeft(text);
        if (text.empty()) return false;
    }
    return entry.Read(f, text, out);
}

void TFieldCodec::Write(const TDbfFieldDef& f, char* record, const TFieldValue& v) const {
    const int binary = BinaryWidth(f, level_);
    // A field narrower than its binary form would let the entry write into the next field.
    if (f.Width < binary) throw EDbfError(WrongKind(f));
    if (v.Kind == TFieldValue::vkNull) {
        // Binary types are cleared to zeros, which is null for those that have a null pattern, and
        // text types to blanks, which the text path of Read takes for null.
        const bool zeros = binary > 0 || f.IsBinary();
        std::memset(record + f.Offset, zeros ? 0 : ' ', static_cast<std::size_t>(f.Width));
        SetNullBit(record, f.NullPosition, true);
        // The var-length bit must go as well, or the last fill byte would be taken for a count.
        SetNullBit(record, f.VarLengthPosition, false);
        return;
    }
    // Every check comes before the first byte is written.
    if (const TEntries::TBinary* entry = TEntries::Binary(f, level_))
        entry->Write(*this, f, record, v);
    else
        TEntries::Text(f).Write(*this, f, record, v);
    // Done last, because the entries raise on a value that does not fit, and a field that was null
    // must then remain so.
    SetNullBit(record, f.NullPosition, false);
}

}  // namespace lodgera::storage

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
constexpr double BdeDateDelta = 693594.0;     // days from 1 January of year 1 (day 1) to day 0
constexpr std::int64_t JulianDayDelta = 1721425;  // Julian day number of day 0 of year 1

bool AllZero(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}
// A date of zeros only ("00000000", and its time too): how other programs write a
// null date.
bool AllZeroDate(std::string_view text) {
    return text.size() >= 8 && text.find_first_not_of('0') == std::string_view::npos;
}
bool AllBlank(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}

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
    r.Float = v;
    return r;
}
TFieldValue TFieldValue::OfText(std::string_view v) {
    TFieldValue r;
    r.Kind = vkText;
    r.Text = v;
    return r;
}

TFieldCodec::TFieldCodec(int level, TDateTimeHandling handling, int nullFlagsOffset, int nullFlagsWidth)
    : level_(level), handling_(handling), nullFlagsOffset_(nullFlagsOffset), nullFlagsWidth_(nullFlagsWidth) {}

bool TFieldCodec::NullBit(const char* record, int bit) const {
    if (bit < 0 || nullFlagsOffset_ < 0 || bit / 8 >= nullFlagsWidth_) return false;
    return (static_cast<unsigned char>(record[nullFlagsOffset_ + bit / 8]) >> (bit % 8)) & 1;
}

void TFieldCodec::SetNullBit(char* record, int bit, bool on) const {
    if (bit < 0 || nullFlagsOffset_ < 0 || bit / 8 >= nullFlagsWidth_) return;
    char& b = record[nullFlagsOffset_ + bit / 8];
    const auto mask = static_cast<unsigned char>(1u << (bit % 8));
    b = static_cast<char>(on ? (static_cast<unsigned char>(b) | mask) : (static_cast<unsigned char>(b) & ~mask));
}

bool TFieldCodec::Read(const TDbfFieldDef& f, const char* record, TFieldValue& out) const {
    out = TFieldValue{};
    const char* p = record + f.Offset;
    const int w = f.Width;
    if (f.NullPosition >= 0 && NullBit(record, f.NullPosition)) return false;
    if (w < BinaryWidth(f, level_)) return false;  // refused at open; never read beyond the field
    switch (f.NativeFieldType) {
    case 'I':
        if (level_ != LevelDBase7) {
            out.Kind = TFieldValue::vkInteger;
            out.Integer = static_cast<std::int32_t>(GetLE32(p));
            return true;
        }
        [[fallthrough]];
    case '+': {
        const std::uint32_t raw = GetBE32(p);
        if (raw == 0) return false;
        out.Kind = TFieldValue::vkInteger;
        out.Integer = static_cast<std::int32_t>(raw ^ 0x80000000u);
        return true;
    }
    case 'O': {
        std::uint64_t raw = GetBE64(p);
        if (raw == 0) return false;
        raw = (raw >> 63) ? (raw & ~(1ull << 63)) : ~raw;
        out.Kind = TFieldValue::vkFloat;
        out.Float = std::bit_cast<double>(raw);
        return true;
    }
    case '@': {
        const std::uint64_t raw = GetBE64(p);
        if (raw == 0) return false;
        const double v = std::bit_cast<double>(raw);
        out.Kind = TFieldValue::vkDate;
        out.Float = handling_ == TDateTimeHandling::dtBDETimeStamp ? v / MSecsPerDay - BdeDateDelta : v;
        return true;
    }
    case 'Y': {
        const auto raw = static_cast<std::int64_t>(GetLE64(p));
        out.Kind = TFieldValue::vkFloat;
        out.Integer = raw;
        out.Float = static_cast<double>(raw) / 10000.0;
        return true;
    }
    case '0':
        out.Kind = TFieldValue::vkText;
        out.Text = std::string_view(p, static_cast<std::size_t>(w));
        return true;
    case 'Q': {
        int used = w;
        if (f.VarLengthPosition >= 0 && NullBit(record, f.VarLengthPosition) && w > 0)
            used = std::min<int>(static_cast<unsigned char>(p[w - 1]), w - 1);
        out.Kind = TFieldValue::vkText;
        out.Text = std::string_view(p, static_cast<std::size_t>(used));
        return true;
    }
    case 'T':
        if (IsFoxProLevel(level_)) {
            if (AllZero(p, 8) || AllBlank(p, 8)) return false;
            const std::int64_t day = static_cast<std::int32_t>(GetLE32(p)) - JulianDayDelta - 693594;
            out.Kind = TFieldValue::vkDate;
            out.Float = JoinTime(static_cast<double>(day), GetLE32(p + 4));
            return true;
        }
        break;
    case 'B':
        if (IsFoxProLevel(level_)) {
            out.Kind = TFieldValue::vkFloat;
            out.Float = std::bit_cast<double>(GetLE64(p));
            return true;
        }
        break;
    case 'M':
    case 'W':
        if (f.Size == 4) {
            out.Kind = TFieldValue::vkInteger;
            out.Integer = GetLE32(p);
            return true;
        }
        break;
    default:
        break;
    }

    // Text-stored values.
    int used = w;
    if (f.VarLengthPosition >= 0 && w > 0 && NullBit(record, f.VarLengthPosition))
        used = std::min<int>(static_cast<unsigned char>(p[w - 1]), w - 1);
    std::string_view text = TrimRight(std::string_view(p, static_cast<std::size_t>(used)));
    if (f.FieldType == ftString) {
        out.Text = text;
        if (text.empty()) return false;
        out.Kind = TFieldValue::vkText;
        return true;
    }
    text = TrimLeft(text);
    if (text.empty()) return false;
    switch (f.FieldType) {
    case ftBoolean: {
        // Other programs sharing these files write Y for yes and ? for "not set".
        const char c = text.front();
        if (c == '?') return false;
        out.Kind = TFieldValue::vkBoolean;
        out.Boolean = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        return true;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        out.Kind = TFieldValue::vkFloat;
        if (!ParseFloat(text, out.Float)) out.Float = 0;
        return true;
    case ftDate:
        if (AllZeroDate(text)) return false;
        out.Kind = TFieldValue::vkDate;
        out.Float = TextToDate(text);
        return true;
    case ftDateTime: {
        if (AllZeroDate(text)) return false;
        out.Kind = TFieldValue::vkDate;
        out.Float = TextToDate(text);
        if (out.Float != 0 && text.size() >= 14) {
            const int h = DatePart(text, 8, 2), m = DatePart(text, 10, 2), s = DatePart(text, 12, 2);
            if (h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60)
                out.Float = JoinTime(out.Float, (h * 3600 + m * 60 + s) * 1000LL);
        }
        return true;
    }
    case ftUnknown:
    case ftBytes:
    case ftVarBytes:
        out.Kind = TFieldValue::vkText;
        out.Text = text;
        return true;
    default:  // integers and memo block numbers
        out.Kind = TFieldValue::vkInteger;
        if (!ParseInt(text, out.Integer)) out.Integer = 0;
        return true;
    }
}

void TFieldCodec::Write(const TDbfFieldDef& f, char* record, const TFieldValue& v) const {
    char* p = record + f.Offset;
    const int w = f.Width;
    const int binary = BinaryWidth(f, level_);
    if (w < binary) throw EDbfError(WrongKind(f));
    if (v.Kind == TFieldValue::vkNull) {
        const bool zeros = binary > 0 || f.IsBinary();
        std::memset(p, zeros ? 0 : ' ', static_cast<std::size_t>(w));
        SetNullBit(record, f.NullPosition, true);
        SetNullBit(record, f.VarLengthPosition, false);
        return;
    }
    // Every check comes before the first byte is written.
    switch (f.NativeFieldType) {
    case 'I':
    case '+': {
        const std::int64_t i = AsInteger(f, v);
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            throw EDbfError(TooWide(f, std::to_string(i)));
        const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(i));
        if (f.NativeFieldType == 'I' && level_ != LevelDBase7)
            PutLE32(p, u);
        else
            PutBE32(p, u ^ 0x80000000u);
        break;
    }
    case 'O': {
        const std::uint64_t raw = std::bit_cast<std::uint64_t>(AsFloat(f, v));
        PutBE64(p, (raw >> 63) ? ~raw : (raw | (1ull << 63)));
        break;
    }
    case '@': {
        const double d = handling_ == TDateTimeHandling::dtBDETimeStamp
                             ? (AsDate(f, v) + BdeDateDelta) * MSecsPerDay
                             : AsFloat(f, v);
        PutBE64(p, std::bit_cast<std::uint64_t>(d));
        break;
    }
    case 'Y': {
        std::int64_t raw;
        if (v.Kind == TFieldValue::vkInteger) {
            if (v.Integer > INT64_MAX / 10000 || v.Integer < INT64_MIN / 10000)
                throw EDbfError(TooWide(f, std::to_string(v.Integer)));
            raw = v.Integer * 10000;
        } else {
            raw = AsInteger(f, TFieldValue::OfFloat(AsFloat(f, v) * 10000.0));
        }
        PutLE64(p, static_cast<std::uint64_t>(raw));
        break;
    }
    case '0':
    case 'Q': {
        if (v.Kind != TFieldValue::vkText) throw EDbfError(WrongKind(f));
        const int n = std::min<int>(static_cast<int>(v.Text.size()), w);
        std::memset(p, f.NativeFieldType == 'Q' ? 0 : ' ', static_cast<std::size_t>(w));
        std::memcpy(p, v.Text.data(), static_cast<std::size_t>(n));
        if (f.VarLengthPosition >= 0 && n < w) p[w - 1] = static_cast<char>(n);
        SetNullBit(record, f.VarLengthPosition, n < w);
        break;
    }
    default:
        if (binary == 8 && f.NativeFieldType == 'T') {
            // The time of day of a date value is its fraction without the sign.
            const double d = AsDate(f, v);
            const double day = std::trunc(d);
            auto ms = static_cast<std::int64_t>(std::llround(std::fabs(d - day) * MSecsPerDay));
            const std::int64_t jd = static_cast<std::int64_t>(day) + 693594 + JulianDayDelta;
            if (ms >= 86400000) ms = 86399999;
            PutLE32(p, static_cast<std::uint32_t>(jd));
            PutLE32(p + 4, static_cast<std::uint32_t>(ms));
        } else if (binary == 8) {  // FoxPro B
            PutLE64(p, std::bit_cast<std::uint64_t>(AsFloat(f, v)));
        } else if (binary == 4) {  // M, W block number
            const std::int64_t i = AsInteger(f, v);
            if (i < 0 || i > 0xFFFFFFFFll) throw EDbfError(TooWide(f, std::to_string(i)));
            PutLE32(p, static_cast<std::uint32_t>(i));
        } else {
            switch (f.FieldType) {
            case ftString: {
                if (v.Kind != TFieldValue::vkText) throw EDbfError(WrongKind(f));
                const bool var = f.VarLengthPosition >= 0;
                const int n = std::min<int>(static_cast<int>(v.Text.size()), w);
                std::memset(p, ' ', static_cast<std::size_t>(w));
                std::memcpy(p, v.Text.data(), static_cast<std::size_t>(n));
                if (var && n < w) p[w - 1] = static_cast<char>(n);
                SetNullBit(record, f.VarLengthPosition, var && n < w);
                break;
            }
            case ftBoolean:
                if (v.Kind != TFieldValue::vkBoolean) throw EDbfError(WrongKind(f));
                if (w > 0) {
                    std::memset(p, ' ', static_cast<std::size_t>(w));
                    p[0] = v.Boolean ? 'T' : 'F';
                }
                break;
            case ftFloat:
            case ftCurrency:
            case ftBCD:
                PutFloatText(f, p, v);
                break;
            case ftDate:
                PutDateText(f, p, AsDate(f, v), false);
                break;
            case ftDateTime:
                PutDateText(f, p, AsDate(f, v), true);
                break;
            case ftUnknown:
            case ftBytes:
            case ftVarBytes:
                throw EDbfError(WrongKind(f));
            default:  // integers; memo block numbers are filled with zeros
                PutIntegerText(f, p, AsInteger(f, v), f.IsBlob());
                break;
            }
        }
        break;
    }
    SetNullBit(record, f.NullPosition, false);
}

}  // namespace lodgera::storage

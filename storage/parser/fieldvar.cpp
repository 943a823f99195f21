#include "storage/parser/fieldvar.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/codepage.h"
#include "platform/datetime.h"

namespace lodgera::storage {

namespace {

using expr::TExpressionType;

// Scalars: the typed field read of the table; a field without a value reads as T{}.
template <class T, TExpressionType Type>
class TScalarFieldVar final : public TFieldVar {
public:
    using TFieldVar::TFieldVar;
    TExpressionType ExprType() const override { return Type; }
    void DefineVariable(expr::TCustomExpressionParser& parser, const std::string& name) override {
        if constexpr (Type == TExpressionType::etInteger) parser.DefineIntegerVariable(name, &value_);
        else if constexpr (Type == TExpressionType::etLargeInt) parser.DefineLargeIntVariable(name, &value_);
        else if constexpr (Type == TExpressionType::etFloat) parser.DefineFloatVariable(name, &value_);
        else if constexpr (Type == TExpressionType::etDateTime) parser.DefineDateTimeVariable(name, &value_);
        else parser.DefineBooleanVariable(name, &value_);
    }
    void Refresh(const char* record) override {
        TFieldValue v;
        if (!file_.GetFieldData(field_, record, v)) {
            value_ = T{};
            return;
        }
        if constexpr (std::is_same_v<T, bool>) value_ = v.Boolean;
        else if constexpr (std::is_same_v<T, double>) value_ = v.Kind == TFieldValue::vkInteger ? static_cast<double>(v.Integer) : v.Float;
        else value_ = v.Kind == TFieldValue::vkFloat ? static_cast<T>(v.Float) : static_cast<T>(v.Integer);
    }
    const char* Value() const override { return reinterpret_cast<const char*>(&value_); }
    std::size_t ValueLength() const override { return sizeof value_; }

private:
    T value_{};
};

using TIntegerFieldVar = TScalarFieldVar<std::int32_t, TExpressionType::etInteger>;
using TLargeIntFieldVar = TScalarFieldVar<std::int64_t, TExpressionType::etLargeInt>;
using TFloatFieldVar = TScalarFieldVar<double, TExpressionType::etFloat>;
using TDateTimeFieldVar = TScalarFieldVar<double, TExpressionType::etDateTime>;  // ftDateTime
using TBooleanFieldVar = TScalarFieldVar<bool, TExpressionType::etBoolean>;

// Character fields, by mode. Raw values are read in place; converting modes write into
// one buffer of 3 x width + 1 bytes (a character of a code page takes at most 3 bytes of
// UTF-8), owned by the binding and allocated when it first converts.
class TStringFieldVar final : public TFieldVar {
public:
    TStringFieldVar(const TDbfFile& file, const TDbfFieldDef& field, TTextFieldMode mode)
        : TFieldVar(file, field), codePage_(platform::TCodePage::Find(file.UseCodePage())) {
        // Shortcuts that give the conversion's own result: trailing blanks of a single-
        // byte code page whose blank is U+0020 are blanks after conversion too, and a code
        // page whose bytes below 0x80 are ASCII leaves ASCII text as it is.
        preTrim_ = !codePage_ || (codePage_->SingleByte() && Converts(" ", " "));
        char ascii[127];
        for (int b = 1; b < 128; ++b) ascii[b - 1] = static_cast<char>(b);
        asciiSame_ = !codePage_ || Converts(std::string_view(ascii, sizeof ascii), std::string_view(ascii, sizeof ascii));
        if (codePage_ && codePage_->SingleByte()) BuildTable();
        SetMode(mode);
    }
    TExpressionType ExprType() const override { return TExpressionType::etString; }
    void DefineVariable(expr::TCustomExpressionParser& parser, const std::string& name) override {
        parser.DefineStringVariable(name, &text_, mode_ == tfmRaw ? field_.Width : -1);
    }
    void SetMode(TTextFieldMode mode) override {
        mode_ = mode;
        if (mode_ != tfmRaw && !buffer_) {
            capacity_ = 3 * static_cast<std::size_t>(field_.Width);
            // + 3: the table conversion stores four bytes for every character.
            buffer_ = std::make_unique<char[]>(capacity_ + 1 + 3);
            buffer_[0] = 0;
        }
        // Until the first record: the blank record's bytes, or the empty text.
        text_ = mode_ == tfmRaw ? file_.BlankRecord().data() + field_.Offset : buffer_.get();
        length_ = mode_ == tfmRaw ? static_cast<std::size_t>(field_.Width) : 0;
    }
    void Refresh(const char* record) override {
        const char* p = record + field_.Offset;
        const auto width = static_cast<std::size_t>(field_.Width);
        if (mode_ == tfmRaw) {
            text_ = p;
            length_ = width;
            return;
        }
        // The text ends at a zero byte, as translation takes it.
        std::size_t used = LengthBeforeZero(p, width);
        if (mode_ == tfmTrimmed && preTrim_) used = TrimmedLength(p, used);
        char* out = buffer_.get();
        std::size_t n;
        if (!codePage_ || (asciiSame_ && IsAscii(p, used))) {
            std::memcpy(out, p, used);
            n = used;
        } else if (table_) {
            n = 0;
            for (std::size_t i = 0; i < used; ++i) {
                const std::uint32_t e = table_[static_cast<unsigned char>(p[i])];
                std::memcpy(out + n, &e, 4);
                n += e >> 24;
            }
        } else {
            n = codePage_->ToUtf8(std::string_view(p, used), out, capacity_);
        }
        if (mode_ == tfmTrimmed) n = TrimmedLength(out, n);
        out[n] = 0;
        text_ = out;
        length_ = n;
    }
    const char* Value() const override { return text_; }
    std::size_t ValueLength() const override { return length_; }

private:
    static_assert(std::endian::native == std::endian::little, "table entries are read in memory order");
    // Each byte's UTF-8 form as the code page converts it: up to three bytes in the low
    // bytes of an entry (in memory order), their count in the high byte.
    void BuildTable() {
        table_ = std::make_unique<std::uint32_t[]>(256);
        for (int b = 0; b < 256; ++b) {
            const char in = static_cast<char>(b);
            unsigned char out[4] = {};
            const std::size_t n = codePage_->ToUtf8(std::string_view(&in, 1), reinterpret_cast<char*>(out), 3);
            out[3] = 0;
            std::uint32_t e;
            std::memcpy(&e, out, 4);
            table_[b] = (e & 0x00FFFFFFu) | static_cast<std::uint32_t>(n) << 24;
        }
    }
    bool Converts(std::string_view from, std::string_view to) const {
        char out[3 * 127];
        const std::size_t n = codePage_->ToUtf8(from, out, sizeof out);
        return std::string_view(out, n) == to;
    }
    static std::uint64_t Word(const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    static std::size_t LengthBeforeZero(const char* p, std::size_t n) {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            const std::uint64_t w = Word(p + i);
            if ((w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull) break;  // a zero byte
        }
        for (; i < n; ++i)
            if (p[i] == 0) return i;
        return n;
    }
    // Without trailing blanks; eight bytes at a time.
    static std::size_t TrimmedLength(const char* p, std::size_t n) {
        constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
        while (n >= 8 && Word(p + n - 8) == kBlanks) n -= 8;
        while (n > 0 && p[n - 1] == ' ') --n;
        return n;
    }
    static bool IsAscii(const char* p, std::size_t n) {
        std::uint64_t bits = 0;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) bits |= Word(p + i);
        for (; i < n; ++i) bits |= static_cast<unsigned char>(p[i]);
        return (bits & 0x8080808080808080ull) == 0;
    }

    const platform::TCodePage* codePage_;  // null: the text is taken as it is
    std::unique_ptr<std::uint32_t[]> table_;  // single-byte code pages
    bool preTrim_ = false;
    bool asciiSame_ = false;
    TTextFieldMode mode_ = tfmRaw;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    const char* text_ = "";
    std::size_t length_ = 0;
};

// Date fields (D, 8 bytes) holding eight digits are decoded here directly, with the
// result of the table's typed read (year, month, day; an invalid date is 0); any other
// content takes the typed read.
class TDateFieldVar final : public TFieldVar {
public:
    TDateFieldVar(const TDbfFile& file, const TDbfFieldDef& field)
        : TFieldVar(file, field),
          digits_(field.NativeFieldType == 'D' && field.Width == 8 && field.NullPosition < 0 &&
                  field.VarLengthPosition < 0) {}
    TExpressionType ExprType() const override { return TExpressionType::etDateTime; }
    void DefineVariable(expr::TCustomExpressionParser& parser, const std::string& name) override {
        parser.DefineDateTimeVariable(name, &value_);
    }
    void Refresh(const char* record) override {
        value_ = Decode(record);
    }
    const char* Value() const override { return reinterpret_cast<const char*>(&value_); }
    std::size_t ValueLength() const override { return sizeof value_; }

private:
    double Decode(const char* record) const {
        const auto* p = reinterpret_cast<const unsigned char*>(record + field_.Offset);
        if (digits_) {
            unsigned d[8];
            unsigned bad = 0;
            for (int i = 0; i < 8; ++i) {
                d[i] = p[i] - static_cast<unsigned>('0');
                bad |= d[i] > 9 ? 1u : 0u;
            }
            if (!bad) {
                const int year = static_cast<int>(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]);
                const int month = static_cast<int>(d[4] * 10 + d[5]);
                const int day = static_cast<int>(d[6] * 10 + d[7]);
                double value = 0;
                return platform::TryEncodeDate(year, month, day, value) ? value : 0;
            }
        }
        TFieldValue v;
        return file_.GetFieldData(field_, record, v) ? v.Float : 0;
    }

    bool digits_;
    double value_ = 0;
};

}  // namespace

std::unique_ptr<TFieldVar> MakeFieldVar(const TDbfFile& file, const TDbfFieldDef& field, TTextFieldMode mode) {
    switch (field.FieldType) {
    case ftString: return std::make_unique<TStringFieldVar>(file, field, mode);
    case ftSmallint:
    case ftInteger:
    case ftAutoInc: return std::make_unique<TIntegerFieldVar>(file, field);
    case ftLargeint: return std::make_unique<TLargeIntFieldVar>(file, field);
    case ftFloat: return std::make_unique<TFloatFieldVar>(file, field);
    case ftDate: return std::make_unique<TDateFieldVar>(file, field);
    case ftDateTime: return std::make_unique<TDateTimeFieldVar>(file, field);
    case ftBoolean: return std::make_unique<TBooleanFieldVar>(file, field);
    default: return nullptr;
    }
}

}  // namespace lodgera::storage

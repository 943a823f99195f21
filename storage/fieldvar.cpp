/*
 * Binds table fields to the variables of an expression parser. MakeFieldVar picks a binding by
 * field type, and DefineVariable hands the parser the address of the binding's own value or text
 * pointer. Refresh then changes what stands at that address for each new record, so the variable
 * need not be defined again. Scalars are copied out of the record, while text is either pointed at
 * in place or converted into a buffer of the binding.
 */
#include "storage/fieldvar.h"

#include <cstdint>
#include <cstring>

#include "platform/codepage.h"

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
        // The parser receives the address of value_, so this object must stay alive and in place
        // for as long as the parser uses the variable.
        if constexpr (Type == TExpressionType::etInteger) parser.DefineIntegerVariable(name, &value_);
        else if constexpr (Type == TExpressionType::etLargeInt) parser.DefineLargeIntVariable(name, &value_);
        else if constexpr (Type == TExpressionType::etFloat) parser.DefineFloatVariable(name, &value_);
        else if constexpr (Type == TExpressionType::etDateTime) parser.DefineDateTimeVariable(name, &value_);
        else parser.DefineBooleanVariable(name, &value_);
    }
    void Refresh(const char* record) override {
        TFieldValue v;
        // A field without a value can't be told from a real zero, false or zero date afterwards.
        if (!file_.GetFieldData(field_, record, v)) {
            value_ = T{};
            return;
        }
        // The value may arrive as an integer or a float whatever T is, so Kind decides which
        // member is read. A float bound to an integer type loses its fraction: 12.7 becomes 12.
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
using TDateTimeFieldVar = TScalarFieldVar<double, TExpressionType::etDateTime>;
using TBooleanFieldVar = TScalarFieldVar<bool, TExpressionType::etBoolean>;

// Character fields, by mode. Raw values are read in place; converting modes write into
// one buffer of 3 x width + 1 bytes (a character of a code page takes at most 3 bytes of
// UTF-8), owned by the binding and allocated when it first converts.
class TStringFieldVar final : public TFieldVar {
public:
    TStringFieldVar(const TDbfFile& file, const TDbfFieldDef& field, TTextFieldMode mode)
        : TFieldVar(file, field), codePage_(platform::TCodePage::Find(file.UseCodePage())) {
        SetMode(mode);
    }
    TExpressionType ExprType() const override { return TExpressionType::etString; }
    void DefineVariable(expr::TCustomExpressionParser& parser, const std::string& name) override {
        // The address of the pointer is passed, not the text, so Refresh may point text_
        // elsewhere. Raw text has no ending zero and needs its width; converted text ends in a
        // zero and passes -1. A SetMode after this call doesn't tell the parser of the change.
        parser.DefineStringVariable(name, &text_, mode_ == tfmRaw ? field_.Width : -1);
    }
    void SetMode(TTextFieldMode mode) override {
        mode_ = mode;
        // The buffer survives a return to raw mode and is used again. For a width of 10, capacity_
        // is 30 and 31 bytes are allocated.
        if (mode_ != tfmRaw && !buffer_) {
            capacity_ = 3 * static_cast<std::size_t>(field_.Width);
            buffer_ = std::make_unique<char[]>(capacity_ + 1);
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
            // Nothing is copied: the text is valid only while the caller's record buffer lives and
            // keeps its content.
            text_ = p;
            length_ = width;
            return;
        }
        // The text ends at a zero byte, as translation takes it.
        const void* zero = std::memchr(p, 0, width);
        const std::size_t used = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : width;
        char* out = buffer_.get();
        std::size_t n;
        if (codePage_) {
            // capacity_ leaves out the extra byte, so the ending zero written at out[n] fits even
            // when the text fills all of it.
            n = codePage_->ToUtf8(std::string_view(p, used), out, capacity_);
        } else {
            std::memcpy(out, p, used);
            n = used;
        }
        // Only blanks at the end go: "AB" followed by three blanks gives length 2, and an
        // all-blank field gives the empty text.
        if (mode_ == tfmTrimmed)
            while (n > 0 && out[n - 1] == ' ') --n;
        out[n] = 0;
        text_ = out;
        length_ = n;
    }
    const char* Value() const override { return text_; }
    std::size_t ValueLength() const override { return length_; }

private:
    const platform::TCodePage* codePage_;  // null: the text is taken as it is
    TTextFieldMode mode_ = tfmRaw;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    const char* text_ = "";
    std::size_t length_ = 0;
};

}  // namespace

// Returns null for a field type that has no variable, such as a memo, so callers must test the
// result. The mode matters to character fields only.
std::unique_ptr<TFieldVar> MakeFieldVar(const TDbfFile& file, const TDbfFieldDef& field, TTextFieldMode mode) {
    switch (field.FieldType) {
    case ftString: return std::make_unique<TStringFieldVar>(file, field, mode);
    case ftSmallint:
    case ftInteger:
    case ftAutoInc: return std::make_unique<TIntegerFieldVar>(file, field);
    case ftLargeint: return std::make_unique<TLargeIntFieldVar>(file, field);
    case ftFloat: return std::make_unique<TFloatFieldVar>(file, field);
    case ftDate:
    case ftDateTime: return std::make_unique<TDateTimeFieldVar>(file, field);
    case ftBoolean: return std::make_unique<TBooleanFieldVar>(file, field);
    default: return nullptr;
    }
}

}  // namespace lodgera::storage

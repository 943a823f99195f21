// TDbf: field values between the record buffers and the field objects. Text of character
// fields is translated between the table's code page and the system's (UTF-8) into
// scratch buffers sized at open, so reading a field allocates nothing.
#include <cmath>
#include <cstring>

#include "platform/codepage.h"
#include "storage/dataset/dbf.h"
#include "storage/dataset/dbf_blobstream.h"
#include "storage/table/dbf_dbffile.h"

namespace lodgera::storage {

namespace {

// The longest prefix of text within width bytes that does not cut a UTF-8 character.
std::string_view CutUtf8(std::string_view text, std::size_t width) {
    if (text.size() <= width) return text;
    std::size_t n = width;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

}  // namespace

const TDbfFieldDef* TDbf::StoredField(const db::TField& field) const {
    const int no = field.FieldNo();
    if (no < 1 || static_cast<std::size_t>(no) > storedFields_.size()) return nullptr;
    return storedFields_[static_cast<std::size_t>(no - 1)];
}

std::string_view TDbf::TranslateFromTable(std::string_view text) {
    if (!translator_->OnTranslate) {
        const TTranslationMode mode = translator_->Mode();
        if (mode == TTranslationMode::tmNoneNeeded || mode == TTranslationMode::tmNoneAvailable) return text;
        return {fromTable_.data(), translator_->Translate(text, fromTable_.data(), fromTable_.size(), false)};
    }
    // A handler reads a zero-terminated source.
    const std::size_t n = std::min(text.size(), zeroTerminated_.size() - 1);
    std::memcpy(zeroTerminated_.data(), text.data(), n);
    zeroTerminated_[n] = 0;
    return {fromTable_.data(),
            translator_->Translate({zeroTerminated_.data(), n}, fromTable_.data(), fromTable_.size(), false)};
}

std::string_view TDbf::TranslateToTable(std::string_view text, int width) {
    const auto w = static_cast<std::size_t>(width);
    if (!translator_->OnTranslate) {
        const TTranslationMode mode = translator_->Mode();
        if (mode == TTranslationMode::tmNoneNeeded || mode == TTranslationMode::tmNoneAvailable)
            return translator_->UseCodePage() == platform::Utf8CodePage ? CutUtf8(text, w) : text;
        return {toTable_.data(), translator_->Translate(text, toTable_.data(), std::min(w, toTable_.size()), true)};
    }
    // REQUIRES: text is followed by a zero byte (it is a whole std::string).
    return {toTable_.data(), translator_->Translate(text, toTable_.data(), toTable_.size(), true)};
}

bool TDbf::GetFieldData(const db::TField& field, const std::uint8_t* buffer, db::TVariant& value) {
    const TDbfFieldDef* f = StoredField(field);
    if (!f) return false;
    if (f->IsBlob()) {
        std::string text = BlobText(static_cast<std::size_t>(field.FieldNo() - 1), *f, buffer);
        if (text.empty()) return false;
        value.AssignString(std::move(text));
        return true;
    }
    TFieldValue v;
    if (!file_->GetFieldData(*f, reinterpret_cast<const char*>(buffer + RecordPrefix), v)) return false;
    switch (field.ValueType()) {
        case db::TVarType::String:
            if (v.Kind != TFieldValue::vkText) return false;
            value.AssignString(f->FieldType == ftString ? TranslateFromTable(v.Text) : v.Text);
            return true;
        case db::TVarType::Integer:
            value = db::TVariant(static_cast<long long>(v.Kind == TFieldValue::vkInteger ? v.Integer
                                                                                         : std::llround(v.Float)));
            return true;
        case db::TVarType::Float:
            value = db::TVariant(v.Kind == TFieldValue::vkInteger ? static_cast<double>(v.Integer) : v.Float);
            return true;
        case db::TVarType::DateTime:
            value = db::TVariant::DateTime(v.Kind == TFieldValue::vkInteger ? static_cast<double>(v.Integer) : v.Float);
            return true;
        case db::TVarType::Boolean:
            value = db::TVariant(v.Boolean);
            return true;
        case db::TVarType::Null:
            break;
    }
    return false;
}

void TDbf::SetFieldData(const db::TField& field, std::uint8_t* buffer, const db::TVariant& value) {
    const TDbfFieldDef* f = StoredField(field);
    if (!f) return;
    if (f->IsBlob()) {
        const std::string text = value.Type() == db::TVarType::Null     ? std::string()
                                 : value.Type() == db::TVarType::String ? value.String()
                                                                        : value.ToString();
        SetBlobData(static_cast<std::size_t>(field.FieldNo() - 1), *f, buffer, text);
        return;
    }
    TFieldValue v;
    switch (value.Type()) {
        case db::TVarType::Null: break;
        case db::TVarType::String:
            v = TFieldValue::OfText(f->FieldType == ftString ? TranslateToTable(value.String(), f->Width)
                                                             : std::string_view(value.String()));
            break;
        case db::TVarType::Integer: v = TFieldValue::OfInteger(value.Integer()); break;
        case db::TVarType::Float: v = TFieldValue::OfFloat(value.Float()); break;
        case db::TVarType::DateTime: v = TFieldValue::OfDate(value.DateTime()); break;
        case db::TVarType::Boolean: v = TFieldValue::OfBoolean(value.Boolean()); break;
    }
    file_->SetFieldData(*f, reinterpret_cast<char*>(buffer + RecordPrefix), v);
}

}  // namespace lodgera::storage

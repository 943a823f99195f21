// TDataSet: field objects, their binding to the field definitions, field values in the
// record buffers, calculated fields and the filter event.
//
// Calculated part of a record buffer, for each calculated field at its offset:
//   OFFSET  SIZE            MEANING
//   0       1               1 = has a value, 0 = null
//   1       8               integer kinds: int64; float and date kinds: double
//   1       1               boolean: 0 or 1
//   1       4 + Size        text: byte length (uint32, native order), then the bytes
#include <cstring>

#include "db/dataset.h"

namespace lodgera::db {

TField* TDataSet::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (SameFieldName(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
    TField* f = FindField(name);
    if (!f) throw EDatabaseError(msg::FieldNotFound(name));
    return *f;
}

// Takes ownership. The checks run before the push, so a refused field leaves the list as it was
// and is destroyed with the argument. The index is the count before the push, which keeps it equal
// to the position in fields_.
TField& TDataSet::AddField(std::unique_ptr<TField> field) {
    CheckInactive();
    if (&field->DataSet() != this) throw EDatabaseError(msg::FieldNotFound(field->FieldName()));
    if (FindField(field->FieldName())) throw EDatabaseError(msg::DuplicateFieldName(field->FieldName()));
    field->index_ = FieldCount();
    fields_.push_back(std::move(field));
    return *fields_.back();
}

// Pointers and references handed out by FindField, FieldByName or AddField dangle after this.
void TDataSet::DestroyFields() {
    CheckInactive();
    fields_.clear();
}

void TDataSet::InitFieldDefs() {
    if (!Active()) InternalInitFieldDefs();
}

// Runs in two steps: default fields are created from the definitions, then the loop ties each
// field either to a slot in the calculated part or to its definition's number. A mismatch raises
// midway, with earlier fields already bound.
void TDataSet::BindFields() {
    if (defaultFields_)
        for (int i = 0; i < fieldDefs_.Count(); ++i) fieldDefs_[i].CreateField(*this);
    // Offsets are handed out afresh on each binding, in field order. Two calculated fields of 8
    // data bytes get offsets 0 and 9, and the total becomes 18, since a flag byte precedes each
    // value.
    calcFieldsSize_ = 0;
    for (const auto& f : fields_) {
        if (f->Calculated()) {
            const int size = f->CalcDataSize();
            // A negative size is how a field kind says that it cannot be calculated.
            if (size < 0) throw EDatabaseError(msg::FieldNotCalculable(f->FieldName()));
            f->calcOffset_ = calcFieldsSize_;
            f->fieldNo_ = 0;
            calcFieldsSize_ += 1 + size;
        } else {
            const TFieldDef* def = fieldDefs_.Find(f->FieldName());
            if (!def) throw EDatabaseError(msg::FieldNotFound(f->FieldName()));
            if (def->DataType != f->DataType()) throw EDatabaseError(msg::FieldTypeMismatch(f->FieldName()));
            f->fieldNo_ = def->FieldNo();
        }
    }
}

// Only fields made from the definitions are dropped; fields added through AddField stay for the
// next binding.
void TDataSet::UnbindFields() {
    if (defaultFields_) fields_.clear();
    defaultFields_ = false;
}

// Returns false with value cleared both for a null field and when there is no active record, so
// callers cannot tell the two apart.
bool TDataSet::ReadField(const TField& field, TVariant& value) {
    const std::uint8_t* buffer = ActiveBuffer();
    if (!buffer) {
        value.Clear();
        return false;
    }
    if (!field.Calculated()) {
        if (GetFieldData(field, buffer, value)) return true;
        value.Clear();
        return false;
    }
    // The calculated part starts right after the recordSize_ bytes of the stored record, and
    // calcOffset_ counts from there.
    const std::uint8_t* p = buffer + recordSize_ + field.calcOffset_;
    if (p[0] == 0) {
        value.Clear();
        return false;
    }
    ++p;
    switch (field.ValueType()) {
        case TVarType::Integer: {
            std::int64_t i;
            // Copied byte by byte because the flag byte leaves the value at an unaligned address.
            std::memcpy(&i, p, sizeof i);
            value = TVariant(static_cast<long long>(i));
            break;
        }
        case TVarType::Float:
        case TVarType::DateTime: {
            double d;
            std::memcpy(&d, p, sizeof d);
            // Both kinds are stored as the same 8 bytes, so the field's kind decides which variant
            // is built.
            value = field.ValueType() == TVarType::Float ? TVariant(d) : TVariant::DateTime(d);
            break;
        }
        case TVarType::Boolean: value = TVariant(p[0] != 0); break;
        case TVarType::String: {
            std::uint32_t n;
            std::memcpy(&n, p, sizeof n);
            value.AssignString(std::string_view(reinterpret_cast<const char*>(p + 4), n));
            break;
        }
        case TVarType::Null: value.Clear(); return false;
    }
    return true;
}

namespace {

// For null only the flag is written; old value bytes may remain behind it, but ReadField stops at
// the flag.
void StoreCalculated(const TField& field, std::uint8_t* p, const TVariant& value) {
    if (value.IsNull()) {
        p[0] = 0;
        return;
    }
    p[0] = 1;
    ++p;
    switch (field.ValueType()) {
        case TVarType::Integer: {
            const std::int64_t i = value.Integer();
            std::memcpy(p, &i, sizeof i);
            break;
        }
        case TVarType::Float: {
            const double d = value.Float();
            std::memcpy(p, &d, sizeof d);
            break;
        }
        case TVarType::DateTime: {
            const double d = value.DateTime();
            std::memcpy(p, &d, sizeof d);
            break;
        }
        case TVarType::Boolean: p[0] = value.Boolean() ? 1 : 0; break;
        case TVarType::String: {
            // Cut to the field's size on a UTF-8 character boundary.
            const std::string& s = value.String();
            // With Size 4 and the five bytes of "abcé", n starts at 4, where s[4] is a
            // continuation byte; n drops to 3 and "abc" is stored. A text that fits skips the
            // loop, because n equals s.size().
            std::size_t n = std::min(s.size(), static_cast<std::size_t>(field.Size()));
            while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
            const auto len = static_cast<std::uint32_t>(n);
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + 4, s.data(), n);
            break;
        }
        case TVarType::Null: break;
    }
}

}  // namespace

void TDataSet::WriteField(TField& field, const TVariant& value) {
    const bool editing = state_ == dsEdit || state_ == dsInsert;
    // While calculating, only calculated fields may be written, so a handler cannot alter the
    // stored record through its fields.
    if (!(editing || (state_ == dsCalcFields && field.Calculated()))) throw EDatabaseError(msg::NotEditing);
    // ReadOnly does not bind the calculation itself, so a read-only calculated field can still be
    // filled.
    if (field.ReadOnly && state_ != dsCalcFields) throw EDatabaseError(msg::FieldReadOnly(field.FieldName()));
    std::uint8_t* buffer = ActiveBuffer();
    if (field.Calculated()) StoreCalculated(field, buffer + recordSize_ + field.calcOffset_, value);
    else SetFieldData(field, buffer, value);
    // Values set during calculation raise no change events.
    if (state_ == dsCalcFields) return;
    if (field.OnChange) field.OnChange(field);
    DataEvent(deFieldChange, &field);
}

// Tries the write on a copy of the whole record buffer, so SetFieldData can raise its errors while
// the real record stays untouched.
void TDataSet::CheckFieldValue(const TField& field, const TVariant& value) {
    const std::uint8_t* buffer = ActiveBuffer();
    if (field.Calculated() || !buffer) return;
    std::vector<std::uint8_t> copy(buffer, buffer + recordSize_ + static_cast<std::size_t>(calcFieldsSize_));
    SetFieldData(field, copy.data(), value);
}

void TDataSet::CalculateFields(std::uint8_t* buffer) {
    if (calcFieldsSize_ == 0) return;
    // Zeroed flags make every calculated field null first, so a field that the handler leaves
    // unset does not keep a value from the buffer's previous use.
    std::memset(buffer + recordSize_, 0, static_cast<std::size_t>(calcFieldsSize_));
    TTempState scope(*this, dsCalcFields, buffer);
    if (OnCalcFields) OnCalcFields(*this);
}

bool TDataSet::DoFilterRecord(std::uint8_t* buffer) {
    if (!OnFilterRecord) return true;
    TTempState scope(*this, dsFilter, buffer);
    // Records pass unless the handler sets this to false.
    bool accept = true;
    OnFilterRecord(*this, accept);
    return accept;
}

}  // namespace lodgera::db

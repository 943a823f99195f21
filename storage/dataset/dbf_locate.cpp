// TDbf: locate, the search for the first record whose fields hold given values.
//
// Scan rules: records in the current order from the first; deleted ones skipped unless
// ShowDeleted, filtered-out ones skipped when Filtered; fields compared in list order.
// Character fields compare their text (trailing blanks removed) with the value as text,
// byte for byte, or by the user locale's rules ignoring letter case; with the partial-key
// option the last field also matches when the value is a leading part of its text. Other
// fields compare as variants (a date field as a date-time value).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/collator.h"
#include "storage/dataset/dbf.h"
#include "storage/dataset/dbf_cursor.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/lang/dbfglobals.h"
#include "storage/table/recordreadahead.h"

namespace lodgera::storage {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The first `chars` UTF-8 characters of text (all of it when it has fewer).
std::string_view LeadingChars(std::string_view text, std::size_t chars) {
    std::size_t i = 0;
    for (; i < text.size() && chars > 0; --chars) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

std::size_t CharCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool IsTextField(const db::TField& field) {
    return field.DataType() == db::ftString || field.DataType() == db::ftWideString;
}

}  // namespace

const platform::TCollator& TDbf::CaseInsensitiveCollator() {
    if (!caseInsensitive_) caseInsensitive_ = std::make_unique<platform::TCollator>(DbfGlobals().UserLocale, false);
    return *caseInsensitive_;
}

void TDbf::EnsureTempBuffer() {
    // A whole record buffer: the storage's part and the calculated part, so that the
    // dataset can calculate and filter a record held in it.
    std::size_t size = GetRecordSize();
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i).Calculated()) size += 1 + static_cast<std::size_t>(std::max(Fields(i).CalcDataSize(), 0));
    if (tempBuffer_.size() != size) tempBuffer_.assign(size, 0);
}

bool TDbf::Locate(std::string_view keyFields, const std::vector<db::TVariant>& keyValues,
                  db::TLocateOptions options) {
    CheckActive();
    std::vector<db::TField*> fields;
    for (std::size_t start = 0; start <= keyFields.size();) {
        std::size_t end = keyFields.find(';', start);
        if (end == std::string_view::npos) end = keyFields.size();
        const std::string_view name = Trim(keyFields.substr(start, end - start));
        if (!name.empty()) fields.push_back(&FieldByName(name));
        start = end + 1;
    }
    if (!cursor_) return false;

    DoBeforeScroll();
    const std::int64_t saved = cursor_->SequentialRecNo();
    // An index over exactly these fields is searched; otherwise the records are scanned.
    bool found = false;
    try {
        if (!LocateByIndex(keyFields, fields, keyValues, options, found))
            found = LocateByScan(fields, keyValues, options);
    } catch (...) {
        cursor_->SetSequentialRecNo(saved);
        CursorPosChanged();
        throw;
    }
    if (!found) {
        cursor_->SetSequentialRecNo(saved);
        CursorPosChanged();
        return false;
    }
    // The view moves to the record found: a pending edit or insert is settled first, as
    // every other move does (left pending, the next post would write the record found over
    // the one being edited, or add a copy of it).
    if (State() == db::dsEdit || State() == db::dsInsert) {
        const std::int64_t foundAt = cursor_->PhysicalRecNo();
        CheckBrowseMode();
        cursor_->SetPhysicalRecNo(foundAt);
    }
    CursorPosChanged();
    Resync(true, true);
    DoAfterScroll();
    return true;
}

bool TDbf::LocateByScan(const std::vector<db::TField*>& fields, const std::vector<db::TVariant>& values,
                        db::TLocateOptions options) {
    // One value per field, and at least one field.
    if (fields.empty() || fields.size() != values.size()) return false;
    bool calculated = false;
    for (const db::TField* f : fields) calculated = calculated || f->Calculated();
    // The values as texts, for the character fields.
    std::vector<std::string> texts(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (IsTextField(*fields[i])) texts[i] = values[i].ToString();

    EnsureTempBuffer();
    std::uint8_t* buffer = tempBuffer_.data();
    db::TVariant stored;
    const TRecordReadAhead::TMoment moment(readAhead_.get());
    cursor_->First();
    while (cursor_->Next()) {
        if (!ReadCursorRecord(buffer, 1) || !Visible(buffer)) continue;
        const std::int64_t physical = cursor_->PhysicalRecNo(), sequential = cursor_->SequentialRecNo();
        std::memcpy(buffer + PhysicalOffset, &physical, sizeof physical);
        std::memcpy(buffer + SequentialOffset, &sequential, sizeof sequential);
        if (Filtered() || calculated) CalculateFields(buffer);
        if (Filtered() && !FilterAccepts(buffer)) continue;
        bool match = true;
        for (std::size_t i = 0; match && i < fields.size(); ++i)
            match = FieldMatches(*fields[i], buffer, values[i], texts[i], options, i + 1 == fields.size(), stored);
        if (match) return true;
    }
    return false;
}

bool TDbf::FieldMatches(const db::TField& field, std::uint8_t* buffer, const db::TVariant& value,
                        const std::string& valueText, db::TLocateOptions options, bool last,
                        db::TVariant& stored) {
    if (field.Calculated()) {
        TTempState scope(*this, db::dsFilter, buffer);
        stored = field.Value();
    } else if (!GetFieldData(field, buffer, stored)) {
        stored.Clear();
    }
    if (!IsTextField(field)) return stored == value;

    const std::string_view text = stored.IsNull() ? std::string_view() : std::string_view(stored.String());
    const bool caseInsensitive = options.Contains(db::loCaseInsensitive);
    auto equal = [&](std::string_view a, std::string_view b) {
        return caseInsensitive ? CaseInsensitiveCollator().Equal(a, b) : a == b;
    };
    if (equal(text, valueText)) return true;
    if (!last || !options.Contains(db::loPartialKey)) return false;
    const std::size_t n = CharCount(valueText);
    if (n >= CharCount(text)) return false;
    return n == 0 || equal(LeadingChars(text, n), valueText);
}

}  // namespace lodgera::storage

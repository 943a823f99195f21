/*
 * Keeps table records as fixed-width strings in rows_ and serves them to the dataset layer through
 * its virtual methods. A record buffer holds the record number in its first 8 bytes, which doubles
 * as the bookmark, and the row after them, starting with the deletion flag. GetRecord moves pos_
 * and copies a row into a buffer; field reads and writes then work on that buffer alone.
 * InternalPost copies the buffer's row back, so rows_ is unchanged by an edit until then. Record
 * numbers start at 1, and 0 means no stored record.
 */
#include "memdataset.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace lodgera::db::test {

namespace {

// The 24 bytes hold the longest "%.17g" text, such as -1.7976931348623157e+308, which is exactly
// that long.
std::size_t WidthOf(const TColumn& c) {
    switch (c.Type) {
        case ftString:
        case ftMemo: return static_cast<std::size_t>(c.Size);
        case ftBoolean: return 1;
        default: return 24;
    }
}

// The result points into the caller's bytes and is valid only as long as they are. An all-blank
// column gives an empty view, which readers take as null.
std::string_view Trimmed(const char* p, std::size_t n) {
    std::string_view s(p, n);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

}  // namespace

TMemDataSet::TMemDataSet(std::string name, std::vector<TColumn> columns)
    : TDataSet(std::move(name)), columns_(std::move(columns)) {
    // Offsets count from the start of the row, whose byte 0 is the deletion flag: columns of 20
    // and 15 bytes start at 1 and 21, and the next at 36.
    for (const TColumn& c : columns_) {
        offsets_.push_back(recordLength_);
        widths_.push_back(WidthOf(c));
        recordLength_ += widths_.back();
    }
}

// Closes here because the overrides of this class can no longer be reached once the base
// destructor runs.
TMemDataSet::~TMemDataSet() { Close(); }

void TMemDataSet::Encode(std::size_t column, char* out, const TVariant& value) const {
    const std::size_t w = widths_[column];
    // Blanks the whole column first, so nothing of a longer old value stays behind and a null
    // needs no further work.
    std::memset(out, ' ', w);
    if (value.IsNull()) return;
    char text[64] = {};
    switch (value.Type()) {
        case TVarType::String: {
            const std::string& s = value.String();
            // Bytes beyond the column's width are dropped.
            std::memcpy(out, s.data(), std::min(s.size(), w));
            return;
        }
        case TVarType::Boolean: out[0] = value.Boolean() ? 'T' : 'F'; return;
        case TVarType::Integer: std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value.Integer())); break;
        // Seventeen significant digits are enough to read back the same double.
        case TVarType::Float: std::snprintf(text, sizeof text, "%.17g", value.Float()); break;
        case TVarType::DateTime: std::snprintf(text, sizeof text, "%.17g", value.DateTime()); break;
        case TVarType::Null: return;
    }
    const std::size_t n = std::strlen(text);
    // Right-aligned: "42" in a column of 24 goes to offset 22.
    std::memcpy(out + (w - n), text, n);
}

// Columns without a value in the list stay blank and so read as null.
void TMemDataSet::AddRecord(const std::vector<TVariant>& values, bool deleted) {
    std::string row(recordLength_, ' ');
    row[0] = deleted ? '*' : ' ';
    for (std::size_t i = 0; i < values.size(); ++i) Encode(i, row.data() + offsets_[i], values[i]);
    rows_.push_back(std::move(row));
}

// recNo counts from 1 and column from 0; at() throws if either is out of range.
std::string TMemDataSet::StoredText(int recNo, int column) const {
    return std::string(Trimmed(rows_.at(recNo - 1).data() + offsets_.at(column), widths_.at(column)));
}

void TMemDataSet::Overwrite(int recNo, int column, const TVariant& value) {
    Encode(column, rows_.at(recNo - 1).data() + offsets_.at(column), value);
}

// Deleted records are counted too, as they keep their place in rows_.
std::int64_t TMemDataSet::RecordCount() const { return open_ ? StoredCount() : 0; }

std::int64_t TMemDataSet::RecNo() const {
    const std::uint8_t* buffer = ActiveBuffer();
    return buffer ? RecNoOf(buffer) : 0;
}

void TMemDataSet::SetRecNo(std::int64_t recNo) {
    CheckBrowseMode();
    // Moving to the current record raises no scroll events.
    if (recNo == RecNo()) return;
    DoBeforeScroll();
    pos_ = recNo;
    CursorPosChanged();
    Resync();
    DoAfterScroll();
}

void TMemDataSet::InternalInitFieldDefs() {
    FieldDefs().Clear();
    for (const TColumn& c : columns_)
        FieldDefs().Add(c.Name, c.Type, c.Type == ftString ? c.Size : 0);
}

void TMemDataSet::InternalOpen() {
    InternalInitFieldDefs();
    pos_ = 0;
    open_ = true;
}

void TMemDataSet::InternalClose() { open_ = false; }

std::int64_t TMemDataSet::RecNoOf(const std::uint8_t* buffer) {
    std::int64_t n;
    std::memcpy(&n, buffer, sizeof n);
    return n;
}

void TMemDataSet::SetBookmarkData(std::uint8_t* buffer, std::int64_t bookmark) {
    std::memcpy(buffer, &bookmark, sizeof bookmark);
}

TGetResult TMemDataSet::GetRecord(std::uint8_t* buffer, TGetMode mode) {
    ++Fetches;
    const std::int64_t count = StoredCount();
    for (;;) {
        if (mode == gmNext) {
            if (pos_ >= count) {
                // Parks the cursor one past the end, so that a following gmPrior steps back onto
                // the last record.
                pos_ = count + 1;
                return grEOF;
            }
            ++pos_;
        } else if (mode == gmPrior) {
            if (pos_ <= 1) {
                pos_ = 0;
                return grBOF;
            }
            --pos_;
        } else if (pos_ < 1 || pos_ > count) {
            return grError;
        }
        SetBookmarkData(buffer, pos_);
        std::memcpy(buffer + 8, rows_[pos_ - 1].data(), recordLength_);
        bool accepted = ShowDeleted || buffer[8] != '*';
        if (accepted) {
            // Calculated before the filter runs, since a filter may read calculated fields.
            CalculateFields(buffer);
            if (Filtered() || FindInProgress()) accepted = DoFilterRecord(buffer);
        }
        if (accepted) return grOK;
        // gmCurrent does not move, so another pass would test the same record forever. The other
        // modes go on: from record 2 with 3 deleted, gmNext returns 4.
        if (mode == gmCurrent) return grError;
    }
}

void TMemDataSet::InternalInitRecord(std::uint8_t* buffer) {
    SetBookmarkData(buffer, 0);
    std::memset(buffer + 8, ' ', recordLength_);
}

void TMemDataSet::CheckLock(std::int64_t recNo) const {
    if (LockedByOthers.count(recNo)) throw EDatabaseError("Record locked.");
}

void TMemDataSet::InternalEdit() {
    // Lock, then re-read the record as it is stored now.
    std::uint8_t* buffer = ActiveBuffer();
    // Checked before the copy, so a locked record raises with the buffer still untouched.
    CheckLock(RecNoOf(buffer));
    std::memcpy(buffer + 8, rows_[RecNoOf(buffer) - 1].data(), recordLength_);
}

void TMemDataSet::InternalPost() {
    if (FailNextPost) {
        // Reset before the throw, so that a second attempt can succeed.
        FailNextPost = false;
        throw EDatabaseError("Write failed.");
    }
    const std::uint8_t* buffer = ActiveBuffer();
    std::string row(reinterpret_cast<const char*>(buffer + 8), recordLength_);
    if (State() == dsEdit) {
        // The row is found by the buffer's record number, not by pos_.
        rows_[RecNoOf(buffer) - 1] = std::move(row);
    } else {
        // A new record goes to the end, wherever the cursor stood, and pos_ follows it there.
        rows_.push_back(std::move(row));
        pos_ = StoredCount();
    }
}

void TMemDataSet::InternalDelete() {
    CheckLock(pos_);
    // Only the flag is set; the row stays, so later records keep their numbers.
    rows_[pos_ - 1][0] = '*';
}

bool TMemDataSet::GetFieldData(const TField& field, const std::uint8_t* buffer, TVariant& value) {
    const std::size_t i = static_cast<std::size_t>(field.FieldNo() - 1);
    const char* p = reinterpret_cast<const char*>(buffer + 8 + offsets_[i]);
    std::string_view text = Trimmed(p, widths_[i]);
    if (text.empty()) return false;
    switch (field.ValueType()) {
        case TVarType::String: {
            // Only trailing blanks are padding in a string, so leading ones are kept, unlike in
            // the trimmed view used for the other kinds.
            std::string_view raw(p, widths_[i]);
            while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
            value.AssignString(raw);
            return true;
        }
        case TVarType::Boolean: value = TVariant(text[0] == 'T'); return true;
        case TVarType::Integer: {
            long long n = 0;
            std::from_chars(text.data(), text.data() + text.size(), n);
            value = TVariant(n);
            return true;
        }
        default: {
            double d = 0;
            std::from_chars(text.data(), text.data() + text.size(), d);
            // Floats and dates are stored alike, so the field's kind decides which of the two the
            // number becomes.
            value = field.ValueType() == TVarType::Float ? TVariant(d) : TVariant::DateTime(d);
            return true;
        }
    }
}

void TMemDataSet::SetFieldData(const TField& field, std::uint8_t* buffer, const TVariant& value) {
    const std::size_t i = static_cast<std::size_t>(field.FieldNo() - 1);
    Encode(i, reinterpret_cast<char*>(buffer + 8 + offsets_[i]), value);
}

}  // namespace lodgera::db::test

// TDbf: its indexes. The declared indexes are opened (and created when missing) at open,
// the definitions are completed from the production index, IndexName chooses the cursor
// (an index cursor, or physical order), locate searches an index whose expression is the
// field list, and the indexes can be regenerated from the records.
#include <cstring>

#include "storage/dataset/dbf.h"
#include "storage/dataset/dbf_cursor.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/dataset/indexcursor.h"
#include "storage/file/pathnames.h"
#include "storage/table/recordreadahead.h"

namespace lodgera::storage {

namespace {

std::string Trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

// The open index of a name: a tag of the production index, or (a name with an extension,
// completed with the table's folder) a single-index file.
IIndexFile* TDbf::FindOpenIndex(const std::string& name, std::string& tag) const {
    if (!file_ || name.empty()) return nullptr;
    const bool single = HasExtension(name);
    const std::string path = UpperAscii(HasFolder(name) ? name : FilePathFull() + name);
    for (auto& f : file_->IndexFiles()) {
        IIndexFile* x = f.get();
        if (x->IsSingleIndex() != single) continue;
        if (single) {
            if (UpperAscii(x->FileName()) != path || x->TagCount() == 0) continue;
            tag = x->TagName(0);
            return x;
        }
        const int i = x->FindTag(name);
        if (i >= 0) {
            tag = x->TagName(i);
            return x;
        }
    }
    return nullptr;
}

void TDbf::OpenDeclaredIndexes() {
    for (int i = 0; i < indexDefs_.Count(); ++i) {
        const TDbfIndexDef& d = indexDefs_[i];
        if (!d.Temporary) file_->OpenIndex(d.IndexFile, d.SortField, false, d.Options);
    }
}

void TDbf::CompleteIndexDefs() {
    for (auto& f : file_->IndexFiles()) {
        const IIndexFile* x = f.get();
        if (x->IsSingleIndex()) continue;
        for (int i = 0; i < x->TagCount(); ++i) {
            if (indexDefs_.Find(x->TagName(i))) continue;
            indexDefs_.Add(x->TagName(i), x->TagExpression(i), x->TagOptions(i)).Temporary = true;
        }
    }
}

void TDbf::SetIndexName(std::string_view name) {
    indexName_ = std::string(name);
    if (file_ && cursor_) SelectIndex();
}

// The cursor of IndexName, standing on the record the old cursor stood on (the first
// record when there was none); "Index \"%s\" does not exist." after the physical-order
// cursor is in place when no open index has the name.
void TDbf::SelectIndex() {
    if (file_->ForceClose()) return;
    const std::string given = indexName_;
    std::int64_t physical = 1;
    if (cursor_) {
        if (State() == db::dsBrowse) UpdateCursorPos();
        physical = cursor_->PhysicalRecNo();
    }
    cursor_.reset();
    indexCursor_ = nullptr;
    std::string tag;
    IIndexFile* index = FindOpenIndex(Trimmed(given), tag);
    if (index) {
        auto c = std::make_unique<TIndexCursor>(*index, tag);
        indexCursor_ = c.get();
        cursor_ = std::move(c);
    } else {
        cursor_ = std::make_unique<TDbfCursor>(*file_);
        indexName_.clear();
    }
    physicalOrder_ = index == nullptr;
    if (!readAhead_) readAhead_ = std::make_unique<TRecordReadAhead>(*file_, Clock());
    cursor_->SetPhysicalRecNo(physical);
    if (State() == db::dsBrowse) {
        CursorPosChanged();
        Resync();
    }
    if (!index && !Trimmed(given).empty()) throw EDbfError("Index \"" + given + "\" does not exist.");
}

std::string TDbf::IndexFieldNames() const {
    const TIndexCursor* c = indexCursor_;
    if (!c) return {};
    const int i = c->IndexFile().FindTag(c->TagName());
    return i >= 0 ? c->IndexFile().TagExpression(i) : std::string();
}

void TDbf::RegenerateIndexes() {
    CheckBrowseMode();
    if (!file_) return;
    for (auto& f : file_->IndexFiles())
        f->PackIndex("");
    if (readAhead_) readAhead_->Invalidate();
    if (State() == db::dsBrowse) Refresh();
}

void TDbf::Pack() {
    CheckBrowseMode();
    if (!file_) return;
    file_->CheckExclusiveAccess();  // before anything changes
    const std::string index = indexName_;
    SetIndexName("");  // the index files are replaced: physical order meanwhile
    ResetBlobs();
    if (readAhead_) readAhead_->Invalidate();
    try {
        file_->Pack();
    } catch (...) {
        if (!file_->Active()) {
            Close();
        } else {
            try {
                SetIndexName(index);
            } catch (const EDbfError&) {
            }
        }
        throw;
    }
    SetIndexName(index);
    First();
}

// Locate through an index whose expression is the field list: the current index cursor's,
// or an open index of IndexDefs through a temporary cursor. Answers false when no index
// serves the list (the caller scans); found tells the outcome otherwise.
bool TDbf::LocateByIndex(std::string_view keyFields, const std::vector<db::TField*>& fields,
                         const std::vector<db::TVariant>& values, db::TLocateOptions options, bool& found) {
    found = false;
    if (fields.empty() || fields.size() != values.size()) return false;
    for (const db::TField* f : fields)
        if (f->Calculated() || !StoredField(*f)) return false;
    TIndexCursor* current = indexCursor_;
    IIndexFile* index = nullptr;
    std::string tag;
    if (current) {
        const int i = current->IndexFile().FindTag(current->TagName());
        if (i >= 0 && current->IndexFile().TagExpression(i) == keyFields) {
            index = &current->IndexFile();
            tag = current->TagName();
        }
    }
    const bool temporary = index == nullptr;
    if (temporary) {
        const std::string list = UpperAscii(Trimmed(keyFields));
        for (int i = 0; i < indexDefs_.Count() && !index; ++i)
            if (UpperAscii(Trimmed(indexDefs_[i].SortField)) == list)
                index = FindOpenIndex(Trimmed(indexDefs_[i].IndexFile), tag);
        if (!index) return false;
    }
    const int t = index->FindTag(tag);
    const std::size_t keyLen = static_cast<std::size_t>(index->TagKeyLength(t));

    // The key of the values: a blank record holding them.
    EnsureTempBuffer();
    std::uint8_t* buffer = tempBuffer_.data();
    InternalInitRecord(buffer);
    for (std::size_t i = 0; i < fields.size(); ++i) SetFieldData(*fields[i], buffer, values[i]);
    index->SelectIndex(tag);
    const std::vector<char> key(index->ExtractKeyFromBuffer(reinterpret_cast<char*>(buffer + RecordPrefix)),
                                index->ExtractKeyFromBuffer(reinterpret_cast<char*>(buffer + RecordPrefix)) + keyLen);
    // With the partial-key option a character key matches on its text without the
    // trailing blanks.
    std::size_t match = keyLen;
    if (options.Contains(db::loPartialKey) && index->TagKeyType(t) == 'C')
        while (match > 0 && key[match - 1] == ' ') --match;

    TIndexCursor scratch(*index, tag);
    TIndexCursor& c = temporary ? scratch : *current;
    bool on = c.SearchKey(key.data());
    while (on) {
        const std::int64_t n = c.PhysicalRecNo();
        if (readAhead_->Read(n, reinterpret_cast<char*>(buffer + RecordPrefix), 0) && Visible(buffer)) {
            if (!Filtered()) break;
            std::memcpy(buffer + PhysicalOffset, &n, sizeof n);
            CalculateFields(buffer);
            if (FilterAccepts(buffer)) break;
        }
        on = c.Next();
    }
    if (!on) return true;
    // The record reached must still have the key.
    const char* reached = index->ExtractKeyFromBuffer(reinterpret_cast<char*>(buffer + RecordPrefix));
    found = match == 0 || std::memcmp(reached, key.data(), match) == 0;
    if (found && temporary) cursor_->SetPhysicalRecNo(c.PhysicalRecNo());
    return true;
}

}  // namespace lodgera::storage

// TDbf: opening, closing, field definitions, the translation mode and table creation.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "storage/dataset/dbf.h"
#include "storage/dataset/dbf_cursor.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/memo/memofile.h"
#include "storage/table/recordreadahead.h"
#include "storage/table/tabletranslation.h"

namespace lodgera::storage {

void TDbf::InternalOpen() {
    // Nothing of an earlier opening is kept.
    ReleaseFilter();
    cursor_.reset();
    indexCursor_ = nullptr;
    readAhead_.reset();
    file_.reset();
    translator_.reset();
    storedFields_.clear();
    editRecNo_ = -1;
    refusedRecNo_ = 0;
    if (Storage == stoMemory) throw EDbfError("Tables in memory are not supported.");
    const std::string fileName = PhysicalFileName();

    // A missing table is created when the open mode says so and nobody objects.
    if ((OpenMode == omAutoCreate || OpenMode == omTemporary) && !fs_.Exists(fileName)) {
        bool doCreate = true;
        if (BeforeAutoCreate) BeforeAutoCreate(*this, doCreate);
        if (!doCreate) throw db::EAbort();
        CreateTableFile(fileName);
    }
    try {
        OpenTableFile();
        tableLevel_ = file_->DbfVersion();  // the file's level, whatever was asked
        recordLength_ = file_->ForceClose() ? 0 : static_cast<std::size_t>(file_->RecordLength());
        BuildFieldDefs(*file_, true);
        AllocateBlobs();
        DecideTranslation();
        // Buffers: the scratch of text translation (a code page character may take up
        // to three bytes in UTF-8); the temporary record buffer is made at its first use.
        int widest = 0;
        for (const TDbfFieldDef* f : storedFields_) widest = std::max(widest, f->Width);
        fromTable_.assign(static_cast<std::size_t>(widest) * 3 + 1, 0);
        toTable_.assign(static_cast<std::size_t>(widest) + 1, 0);
        zeroTerminated_.assign(static_cast<std::size_t>(widest) + 1, 0);
        tempBuffer_.clear();
        if (!file_->ForceClose()) {
            OpenDeclaredIndexes();
            CompleteIndexDefs();
        }
        ParseFilterAtOpen();
        SelectIndex();  // no master-detail range follows: the dataset has none
        if (cursor_) cursor_->First();
    } catch (...) {
        cursor_.reset();
        indexCursor_ = nullptr;
    indexCursor_ = nullptr;
        readAhead_.reset();
        translator_.reset();
        storedFields_.clear();
        ReleaseFilter();
        file_.reset();  // releases the file and its locks
        throw;
    }
}

void TDbf::OpenTableFile() {
    file_ = std::make_unique<TDbfFile>(fs_);
    file_->SetFileName(PhysicalFileName());
    file_->SetMode(ReadOnly    ? TPagedFileMode::pfReadOnly
                   : Exclusive ? TPagedFileMode::pfExclusiveOpen
                               : TPagedFileMode::pfSharedOpen);
    file_->SetDateTimeHandling(DateTimeHandling);
    file_->SetClock(&Clock());
    file_->OnIndexMissing = [this](bool& deleteLink) {
        if (OnIndexMissing) OnIndexMissing(*this, deleteLink);
    };
    file_->Open();
}

void TDbf::BuildFieldDefs(const TDbfFile& file, bool bind) {
    FieldDefs().Clear();
    if (bind) storedFields_.clear();
    // A file without a usable structure shows no fields and no records.
    if (file.ForceClose()) return;
    // Names are made unique: a second "NAME" becomes "NAME2", a third "NAME3" (the first
    // number whose name is free). The names taken, in upper case, and the number to try
    // next for each name keep this linear in the number of fields.
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, int> nextNumber;
    const auto key = [](std::string name) {
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return name;
    };
    for (const TDbfFieldDef& f : file.FieldDefs()) {
        if (f.IsSystemField) continue;
        std::string name = f.FieldName;
        if (!taken.insert(key(name)).second) {
            int& k = nextNumber.try_emplace(key(f.FieldName), 2).first->second;
            while (!taken.insert(key(name = f.FieldName + std::to_string(k))).second) ++k;
            ++k;
        }
        const bool sized = f.FieldType == ftString || f.FieldType == ftBytes || f.FieldType == ftVarBytes;
        db::TFieldDef& def = FieldDefs().Add(std::move(name), f.FieldType, sized ? f.Size : 0, false);
        def.Precision = f.Precision;
        if (f.NativeFieldType == 'N' || f.NativeFieldType == 'F') def.DisplayWidth = f.Width;
        if (bind) storedFields_.push_back(&f);
    }
}

void TDbf::InternalInitFieldDefs() {
    if (file_) {
        BuildFieldDefs(*file_, false);
        return;
    }
    // Closed: the definitions are read from the file without keeping it open.
    TDbfFile file(fs_);
    file.SetFileName(PhysicalFileName());
    file.SetMode(TPagedFileMode::pfReadOnly);
    file.Open();
    BuildFieldDefs(file, false);
}

void TDbf::DecideTranslation() {
    translator_ = std::make_unique<TTextTranslator>(OpenTableTranslation(*file_, [this](TLanguageAction& action) {
        if (OnLanguageWarning) OnLanguageWarning(*this, action);
    }));
    if (OnTranslate)
        translator_->OnTranslate = [this](const char* src, char* dest, std::size_t capacity, bool toOem) {
            return OnTranslate(*this, src, dest, capacity, toOem);
        };
}

void TDbf::InternalClose() {
    indexDefs_.RemoveTemporary();
    tempBuffer_.clear();
    ReleaseFilter();
    cursor_.reset();
    indexCursor_ = nullptr;
    readAhead_.reset();
    translator_.reset();
    storedFields_.clear();
    blobs_.clear();
    editRecNo_ = -1;
    refusedRecNo_ = 0;
    std::unique_ptr<TDbfFile> file = std::move(file_);
    if (file) file->Close();  // flushes the header, releases every lock
}

void TDbf::CreateTable() {
    CheckInactive();
    CreateTableFile(PhysicalFileName());
}

void TDbf::CreateTableFile(const std::string& fileName) {
    TDbfFieldDefs defs;
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        const db::TFieldDef& d = FieldDefs()[i];
        defs.Add(DefineField(d.Name, d.DataType, d.Size, d.Precision, tableLevel_));
    }
    TDbfFile::CreateTable(fileName, tableLevel_, 0, defs, fs_);  // removes its own file on failure
    bool anyIndex = false;
    for (int i = 0; i < indexDefs_.Count(); ++i) anyIndex = anyIndex || !indexDefs_[i].Temporary;
    if (!anyIndex) return;
    const std::string mdx = CompanionFileName(fileName, ".mdx");
    const bool mdxExisted = fs_.Exists(mdx);
    TDbfFile table(fs_);
    table.SetFileName(fileName);
    table.SetMode(TPagedFileMode::pfExclusiveOpen);
    try {
        table.Open();
        for (int i = 0; i < indexDefs_.Count(); ++i) {
            const TDbfIndexDef& d = indexDefs_[i];
            if (!d.Temporary) table.OpenIndex(d.IndexFile, d.SortField, true, d.Options);
        }
        table.Close();
    } catch (...) {
        // The new table goes with its memo file and the production index made here.
        const std::string memo = table.MemoFile() ? table.MemoFile()->FileName() : std::string();
        try {
            table.Close();
        } catch (...) {
            // The first error is the one reported.
        }
        fs_.Remove(fileName);
        if (!memo.empty()) fs_.Remove(memo);
        if (!mdxExisted) fs_.Remove(mdx);
        throw;
    }
}

}  // namespace lodgera::storage

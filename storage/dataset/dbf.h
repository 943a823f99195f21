// TDbf: the table dataset. A db::TDataSet over one dBASE table file: where the file is,
// how records are fetched in physical order, which are visible (deleted records, the
// filter), how field values move between the file and the field objects (with the
// table's code page), and how a record is added, locked, changed and deleted through the
// table file's write protocols.
//
// Record buffer (one per record the dataset's window holds):
//   OFFSET  SIZE           MEANING
//   0       8              physical record number (the bookmark); -1 after a failed fetch
//   8       8              sequential record number in the current order
//   16      record length  the record as in the file, deletion flag first
//   then                   the calculated part (the dataset layer's)
//
// Record numbers and the record count are the cursor's: in physical order they count
// every slot of the file, deleted and filtered-out records included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/dataset.h"
#include "platform/file.h"
#include "storage/dataset/dbf_blobstream.h"
#include "storage/file/dbf_common.h"
#include "storage/table/dbf_indexdefs.h"
#include "storage/lang/texttranslator.h"

namespace lodgera::platform {
class TCollator;
}

namespace lodgera::storage {

class TDbfFile;
class TDbfFieldDef;
class IIndexFile;
class TIndexCursor;
class TDbfParser;
class TRecordReadAhead;
class TVirtualCursor;

enum TDbfOpenMode { omNormal, omAutoCreate, omTemporary };
enum TDbfStorage { stoMemory, stoFile };

class TDbf : public db::TDataSet {
public:
    explicit TDbf(std::string name = {}, platform::IFileSystem& fs = platform::DefaultFileSystem());
    ~TDbf() override;

    // --- Where the table is. FilePath keeps the folder as given (a trailing "/" added);
    // FilePathFull is the folder used: a full path itself ("/...", "X:...", "\\..."), else
    // resolved against the program's folder (never the current directory). A TableName
    // with a folder keeps the bare name and sets FilePath to the folder.
    const std::string& TableName() const { return tableName_; }
    void SetTableName(std::string_view name);
    const std::string& FilePath() const { return filePath_; }
    void SetFilePath(std::string_view path);
    std::string FilePathFull() const;
    std::string PhysicalFileName() const { return FilePathFull() + tableName_; }

    // --- Settings. TableLevel: 3, 4, 7, 25 or 30, changed only while closed (other values
    // ignored); after opening, the level of the file. Exclusive, ReadOnly, OpenMode,
    // Storage and DateTimeHandling apply at the next open.
    int TableLevel() const { return tableLevel_; }
    void SetTableLevel(int level);
    bool Exclusive = false;
    bool ReadOnly = false;
    TDbfOpenMode OpenMode = omNormal;
    TDbfStorage Storage = stoFile;
    TDateTimeHandling DateTimeHandling = TDateTimeHandling::dtBDETimeStamp;
    bool StoreDefs = false;
    bool ShowDeleted() const { return showDeleted_; }
    void SetShowDeleted(bool show);  // an open dataset is refreshed
    static std::string Version();    // "7.00"

    // --- Indexes. The selected index orders the records; empty = physical order.
    TDbfIndexDefs& IndexDefs() { return indexDefs_; }
    TDbfIndexDefs& Indexes() { return indexDefs_; }
    const std::string& IndexName() const { return indexName_; }
    // An unknown name: physical order, IndexName empty, and EDbfError "Index \"%s\" does
    // not exist.".
    void SetIndexName(std::string_view name);
    std::string IndexFieldNames() const;  // the selected index's expression
    // Rebuilds every open index from the records (exclusive use required).
    void RegenerateIndexes();
    // Removes the records flagged deleted from the file (memos and indexes rebuilt with
    // it) and keeps IndexName; the first record becomes the active one. Raises EDbfError
    // "Exclusive access is required for this operation." unless opened with Exclusive,
    // changing nothing. A pack that cannot switch to its new files closes the dataset.
    void Pack();

    // --- Events raised by the engine while opening (after BeforeOpen, before AfterOpen).
    std::function<void(TDbf& dbf, bool& doCreate)> BeforeAutoCreate;
    std::function<void(TDbf& dbf, bool& deleteLink)> OnIndexMissing;
    std::function<void(TDbf& dbf, TLanguageAction& action)> OnLanguageWarning;
    // Replaces the built-in text translation (src zero-terminated; dest has capacity
    // bytes; toOem: toward the table). Answers the length, -1 = dest's zero-terminated one.
    std::function<int(TDbf& dbf, const char* src, char* dest, std::size_t capacity, bool toOem)> OnTranslate;

    // --- Dataset operations of the engine.
    std::int64_t RecordCount() const override;
    std::int64_t RecNo() const override;
    void SetRecNo(std::int64_t recNo) override;
    bool CanModify() const override;
    bool BookmarkValid(const db::TBookmark& bookmark) override;
    // A different text is parsed first (a parse error leaves the previous filter in force).
    void SetFilter(std::string text) override;
    // The compiled filter expression (null before the first non-empty filter of an opening).
    const TDbfParser* FilterParser() const { return parser_.get(); }
    // The first record in the current order whose fields (";"-separated) hold the values,
    // one per field; deleted and filtered-out records skipped. Found: the view moves there
    // (a pending edit or insert is settled first). Not found: nothing moves.
    bool Locate(std::string_view keyFields, const std::vector<db::TVariant>& keyValues,
                db::TLocateOptions options) override;
    using db::TDataSet::Locate;
    // Writes a new table file from FieldDefs at TableLevel (exclusive create), then every
    // index of IndexDefs; on failure the half-written files are removed and the error
    // raised again. REQUIRES: closed.
    void CreateTable();

    // While open: the table file and its translation mode.
    TDbfFile* DbfFile() const { return file_.get(); }
    TTranslationMode TranslationMode() const;
    bool IsDeleted() const;  // the active record's deletion flag
    // The active record's bytes as in the file (the record length), or null when none.
    const char* ActiveRecord() const;
    // The active record is one whose edit or write-back was refused (EDbfRecordDeleted)
    // because another user deleted it after it was read: the view still shows it (while
    // editing, with the values typed into it). Until the dataset closes.
    bool ActiveRecordDeletedByOther() const;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalInitFieldDefs() override;
    std::size_t GetRecordSize() const override;
    db::TGetResult GetRecord(std::uint8_t* buffer, db::TGetMode mode) override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalSetToRecord(const std::uint8_t* buffer) override;
    std::int64_t GetBookmarkData(const std::uint8_t* buffer) const override;
    void SetBookmarkData(std::uint8_t* buffer, std::int64_t bookmark) override;
    void InternalGotoBookmark(std::int64_t bookmark) override;
    void InternalInitRecord(std::uint8_t* buffer) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    bool GetFieldData(const db::TField& field, const std::uint8_t* buffer, db::TVariant& value) override;
    void SetFieldData(const db::TField& field, std::uint8_t* buffer, const db::TVariant& value) override;

private:
    // The record buffer's prefix (see the top of this file).
    static constexpr std::size_t PhysicalOffset = 0;
    static constexpr std::size_t SequentialOffset = 8;
    static constexpr std::size_t RecordPrefix = 16;

    // Opening (dbf_open.cpp).
    void OpenTableFile();
    void BuildFieldDefs(const TDbfFile& file, bool bind);
    void DecideTranslation();
    void ParseFilterAtOpen();
    void CompileFilter(const std::string& text);
    void ReleaseFilter();
    void SelectIndex();
    void CreateTableFile(const std::string& fileName);
    // Indexes (dbf_index.cpp).
    void OpenDeclaredIndexes();
    void CompleteIndexDefs();
    IIndexFile* FindOpenIndex(const std::string& name, std::string& tag) const;
    bool LocateByIndex(std::string_view keyFields, const std::vector<db::TField*>& fields,
                       const std::vector<db::TVariant>& values, db::TLocateOptions options, bool& found);
    // Fetching (dbf_fetch.cpp).
    // direction: +1 walking forward, -1 backward, 0 the current record alone.
    bool ReadCursorRecord(std::uint8_t* buffer, int direction);
    void NoteWrite();
    bool Visible(const std::uint8_t* buffer) const;
    bool FilterAccepts(std::uint8_t* buffer);
    bool FilterExpressionAccepts(const std::uint8_t* buffer);
    // Field values (dbf_fielddata.cpp).
    const TDbfFieldDef* StoredField(const db::TField& field) const;
    std::string_view TranslateFromTable(std::string_view text);
    std::string_view TranslateToTable(std::string_view text, int width);
    // Locate (dbf_locate.cpp).
    bool LocateByScan(const std::vector<db::TField*>& fields, const std::vector<db::TVariant>& values,
                      db::TLocateOptions options);
    // stored: scratch for the field's value, reused from record to record.
    bool FieldMatches(const db::TField& field, std::uint8_t* buffer, const db::TVariant& value,
                      const std::string& valueText, db::TLocateOptions options, bool last,
                      db::TVariant& stored);
    const platform::TCollator& CaseInsensitiveCollator();
    // Memo fields (dbf_blob.cpp).
    void AllocateBlobs();
    // slot: the field's definition number - 1.
    TDbfBlobStream& LoadBlob(std::size_t slot, const TDbfFieldDef& f, const std::uint8_t* buffer);
    std::int64_t BlobBlock(const TDbfFieldDef& f, const std::uint8_t* buffer) const;
    std::string BlobText(std::size_t slot, const TDbfFieldDef& f, const std::uint8_t* buffer);
    std::string TranslateBlob(const std::string& text, bool toTable);
    void SetBlobData(std::size_t slot, const TDbfFieldDef& f, const std::uint8_t* buffer, const std::string& text);
    void WriteBlobs(char* record);
    void ResetBlobs();
    void EnsureTempBuffer();

    platform::IFileSystem& fs_;
    std::string tableName_;
    std::string filePath_;
    int tableLevel_ = LevelDBase4;
    bool showDeleted_ = false;
    std::string indexName_;
    TDbfIndexDefs indexDefs_;

    // While open.
    std::unique_ptr<TDbfFile> file_;
    std::unique_ptr<TVirtualCursor> cursor_;
    TIndexCursor* indexCursor_ = nullptr;  // cursor_ when it walks an index's order
    bool physicalOrder_ = true;  // the cursor walks the file in record order
    std::unique_ptr<TTextTranslator> translator_;
    std::unique_ptr<TRecordReadAhead> readAhead_;
    std::unique_ptr<TDbfParser> parser_;  // the filter's; made at the first non-empty filter
    std::vector<const TDbfFieldDef*> storedFields_;  // by field definition number - 1
    std::int64_t editRecNo_ = -1;                    // the record locked for editing
    std::int64_t refusedRecNo_ = 0;                  // the last refused as deleted by another
    std::size_t recordLength_ = 0;
    std::vector<std::uint8_t> tempBuffer_;           // a whole record buffer, for locate
    std::vector<char> fromTable_;                    // translation scratch, sized at open
    std::vector<char> toTable_;
    std::vector<char> zeroTerminated_;
    std::unique_ptr<platform::TCollator> caseInsensitive_;
    std::vector<std::unique_ptr<TDbfBlobStream>> blobs_;  // by field definition number - 1
};

}  // namespace lodgera::storage

// TDbfFile: one dBASE-family table file (levels 3, 4, 7, FoxPro 25, Visual FoxPro 30):
// its header, field descriptors, records, value encoding, the multi-user write protocols
// and the writing of a new structure.
//
// How to use it:
//   Open a table:      TDbfFile t; t.SetFileName(path); t.SetMode(TPagedFileMode::pfSharedOpen);
//                      t.Open();   // pfReadOnly, pfExclusiveOpen likewise; EDbfError when invalid
//                      (ForceClose() set: the table has no usable structure; do not read it)
//   Header facts:      DbfVersion() (the level), VersionByte(), LanguageByte(), CodePage(),
//                      UseCodePage() (text: storage/table/tabletranslation.h, storage/parser/dbf_parser.h),
//                      HeaderRecordCount(), RecordLength(), HeaderLength(), HasProductionIndex()
//   Fields:            FieldDefs() (name, FieldType, NativeFieldType, Size, Precision, ...),
//                      FindField("NAME")
//   Iterate records:   std::vector<char> rec(t.RecordLength());
//                      for (int64_t n = 1, c = t.RecordCount(); n <= c; ++n) {
//                          if (t.ReadRecord(n, rec.data()) < t.RecordLength()) break;
//                          if (!TDbfFile::HoldsRecord(rec.data())) continue;  // being added
//                          bool deleted = rec[0] == '*'; ... }
//                      For long scans ReadRecords(n, k, buf) reads k records in one call into a
//                      buffer of k * RecordLength() bytes (memory stays bounded by k).
//                      A shared table's RecordCount() asks the system for the size each time.
//   Read a field:      TFieldValue v; if (t.GetFieldData(*f, rec.data(), v)) use v.Integer /
//                      v.Float / v.Boolean / v.Text by v.Kind (vkDate: v.Float is a date value);
//                      false means null. FieldBytes() gives the stored bytes (numbers as their
//                      digits). Neither allocates; v.Text points into rec.
//   Add a record:      std::vector<char> rec(t.RecordLength()); t.InitRecord(rec.data());
//                      t.SetFieldData(*f, rec.data(), TFieldValue::OfText("Novak")); ...
//                      int64_t n = t.Insert(rec.data());   // EDbfWriteError on a full disk
//   Edit a record:     t.LockRecord(n, rec.data()) ("Record locked." when another holds it),
//                      change fields, t.WriteRecordBack(n, rec.data()) or t.UnlockRecord(n).
//                      A record deleted by another user meanwhile is refused by both
//                      (EDbfRecordDeleted); nothing is written into a deleted record.
//   Delete a record:   LockRecord, rec[0] = '*', RecordDeleted(n, rec), WriteRecordBack.
//   Pack:              t.Pack() (exclusive): the records flagged "*" are removed.
//   Create a table:    TDbfFieldDefs defs; defs.Add(DefineNativeField("NAME", 'C', 20, 0, 4));
//                      (or DefineField(name, ftDate, 0, 0, level) from a dataset type)
//                      TDbfFile::CreateTable(path, 4, 0xC8, defs);  // language 0: the default
//   Errors:            EDbfError (EDbfWriteError) with the engine's messages; EFileNotFound for
//                      a missing file; platform::EFOpenError when another user's sharing refuses.
//
// Text is handed over as stored in the file (the table's code page).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "storage/table/dbf_fields.h"
#include "storage/table/dbf_indexdefs.h"
#include "storage/file/dbf_pgfile.h"
#include "storage/table/fieldcodec.h"
#include "storage/table/indexfile.h"
#include "storage/memo/memofile.h"

namespace lodgera::storage {

class TDbfFile;

// Opens the production index file of a table at table open; null when the file cannot be
// used (a locale error).
using TIndexFileOpener = std::function<std::unique_ptr<IIndexFile>(TDbfFile& table,
                                                                   const std::string& fileName)>;

class TDbfFile : public TPagedFile {
public:
    explicit TDbfFile(platform::IFileSystem& fs = platform::DefaultFileSystem());
    ~TDbfFile() override;

    // --- Opening (name and mode as for TPagedFile). A create mode opens an empty file
    // for WriteNewStructure; the other modes read the header and the fields.
    void Open() override;
    void Close() override;
    bool ForceClose() const { return forceClose_; }
    // Called when the production index file is missing; DeleteLink comes preset to true.
    std::function<void(bool& deleteLink)> OnIndexMissing;
    // Called when an index file's language byte or collation cannot be used.
    TLocaleErrorEvent OnLocaleError;
    void SetDateTimeHandling(TDateTimeHandling handling);
    void SetClock(const platform::IClock* clock);  // null: the system clock
    // The opener of the production index (OpenProductionIndexFile unless set); null
    // leaves an existing production index unopened.
    void SetIndexOpener(TIndexFileOpener opener) { indexOpener_ = std::move(opener); }

    // --- Header facts.
    int DbfVersion() const { return level_; }
    void SetDbfVersion(int level) { level_ = level; }  // before WriteNewStructure
    std::uint8_t VersionByte() const;
    std::uint8_t LanguageByte() const { return languageByte_; }
    void SetLanguageByte(std::uint8_t b) { languageByte_ = b; }  // before WriteNewStructure; 0: default
    // The code page the text is stored in (0: none known), and the one it is read and
    // written in: the same, or the default code page for opening when none is known. A
    // dataset whose OnLanguageWarning forces another code page sets it here.
    int CodePage() const { return codePage_; }
    int UseCodePage() const { return useCodePage_; }
    void SetUseCodePage(int codePage) { useCodePage_ = codePage; }
    std::int64_t HeaderRecordCount() const;
    bool HasProductionIndex() const;

    // --- Fields and values.
    const TDbfFieldDefs& FieldDefs() const { return fields_; }
    const TDbfFieldDef* FindField(std::string_view name) const { return fields_.Find(name); }
    const TDbfFieldDef* LockField() const;  // the "_DBASELOCK" field, or null
    void InitRecord(char* record) const;    // the blank record
    const std::vector<char>& BlankRecord() const { return blank_; }
    bool GetFieldData(const TDbfFieldDef& f, const char* record, TFieldValue& out) const {
        return codec_.Read(f, record, out);
    }
    void SetFieldData(const TDbfFieldDef& f, char* record, const TFieldValue& value) const {
        codec_.Write(f, record, value);
    }
    std::string_view FieldBytes(const TDbfFieldDef& f, const char* record) const {
        return {record + f.Offset, static_cast<std::size_t>(f.Width)};
    }

    // --- Write protocols (shared tables: locks; exclusive: the locks succeed at once).
    // REQUIRES: a writable mode.
    std::int64_t Insert(char* record);                      // the new record number
    // Locks record n without waiting and re-reads it from the disk into record. mustBeLive:
    // the caller saw the record not deleted; EDbfRecordDeleted when the disk's copy is
    // flagged "*" now (another user deleted it meanwhile): nothing locked, nothing written,
    // record left as it was.
    void LockRecord(std::int64_t n, char* record, bool mustBeLive = false);
    void UnlockRecord(std::int64_t n);                      // an edit cancelled
    // Writes back record n, locked by LockRecord. EDbfRecordDeleted when the record was
    // live when locked and the disk's copy is flagged "*" now (a program that wrote past
    // the lock deleted it): nothing written, the record stays locked.
    void WriteRecordBack(std::int64_t n, const char* record);
    void RecordDeleted(std::int64_t n, const char* record);  // before its write-back
    const std::vector<char>& PrevRecord() const { return prev_; }
    // Whether a record slot's bytes hold a record. A slot that another user has reserved
    // and not yet written (or never will: a process that stopped half-way) reads as zeros,
    // or begins with the end-of-file marker of an earlier end of the file; every reader
    // passes over such a slot.
    static bool HoldsRecord(const char* slot) { return slot[0] != '\0' && slot[0] != '\x1A'; }

    // --- New structure. REQUIRES: opened in a create mode, SetDbfVersion done.
    // memoBlockSize 0: 512 at the dBASE levels, 64 at the FoxPro levels.
    void WriteNewStructure(const TDbfFieldDefs& fields, int memoBlockSize = 0);
    // Creates (or empties) the file, writes the structure and closes it.
    static void CreateTable(const std::string& fileName, int level, std::uint8_t languageByte,
                            const TDbfFieldDefs& fields,
                            platform::IFileSystem& fs = platform::DefaultFileSystem());

    // --- Packing (storage/table/dbf_dbffile_pack.cpp): rewrites the table without the records
    // flagged "*", memos and indexes rebuilt with it, and switches to the new files so that
    // a stop at any moment leaves either the old or the packed table (storage/table/packjournal.h).
    // The number of records kept. Raises EDbfError "Exclusive access is required for this
    // operation." unless opened exclusively (nothing is changed then).
    std::int64_t Pack();

    // Header rewrite: date stamp, end-of-file marker after the last record.
    void WriteHeader() override;
    void TryExclusive() override;
    void EndExclusive() override;

    std::vector<std::unique_ptr<IIndexFile>>& IndexFiles() { return indexFiles_; }
    // Opens the index of one index definition (storage/table/dbf_dbffile_index.cpp): a name
    // without extension is a tag of the production index file, created (with the file)
    // and filled from the records when missing or when create is set; a name with an
    // extension is a single-index file in the table's folder. Creating needs exclusive use.
    void OpenIndex(const std::string& indexName, const std::string& expression, bool create,
                   TIndexOptions options);
    IMemoFile* MemoFile() const { return memo_.get(); }

private:
    struct TPackPlan;
    TPackPlan PlanPack() const;
    void StartPackedCopy(TDbfFile& copy, const TPackPlan& plan) const;
    std::int64_t CopyLiveRecords(TDbfFile& copy);
    std::int64_t BuildPackedCopy(TDbfFile& copy, const TPackPlan& plan);
    void CommitPack(const TPackPlan& plan);
    void SwitchToPackedCopy(TDbfFile& copy, const TPackPlan& plan);
    void ReadStructure(bool& changed);
    void ReadFieldDescriptors();
    void OpenMemo(bool& changed);
    int MemoLevel() const;
    void OpenProductionIndex(bool& changed);
    void ApplyOpenChanges();
    void RewriteHeaderAtOpen();
    void AddToRecordCount(int delta, bool markerNow = true);
    void WriteHeaderWithMarker(std::int64_t records, bool markerNow = true);
    void FlushMarker();
    std::int64_t LockNewRecordNumber();
    bool SlotFree(std::int64_t n);
    void ReserveSlot(std::int64_t n, const char* record);
    void ReleaseSlot(std::int64_t n);
    void ClearAbandonedSlot(std::int64_t n);
    void ClearAbandonedTail();
    void SettleAbandonedSlots();
    void FinishInterruptedEdit(std::int64_t held);
    void FinishInterruptedEditAtOpen();
    void RebuildMarkedIndexes();
    void WriteNewRecord(std::int64_t n, const char* record);
    void RefuseDeletedMeanwhile(std::int64_t n);
    bool AddInProgress();
    void BuildLayout();
    void UpdateLockField(char* record) const;
    void CheckWritable() const;
    void RemoveKeys(std::int64_t n, const char* record, std::size_t count);
    void NumberAutoIncFields(char* record);
    void AddKeys(std::int64_t n, const char* record);
    void CountAndWriteNewRecord(std::int64_t n, char* record);
    platform::TDateTime Now() const;

    int level_ = LevelDBase4;
    std::uint8_t languageByte_ = 0;
    int codePage_ = 0;
    int useCodePage_ = 0;
    bool forceClose_ = false;
    bool dropIndexLink_ = false;
    TDateTimeHandling dateTimeHandling_ = TDateTimeHandling::dtBDETimeStamp;
    const platform::IClock* clock_ = nullptr;
    TDbfFieldDefs fields_;
    int lockField_ = -1;
    TFieldCodec codec_;
    int nullFlagsOffset_ = -1;  // the _NULLFLAGS field in the record (Visual FoxPro)
    int nullFlagsWidth_ = 0;
    std::vector<char> blank_;
    std::vector<char> prev_;
    std::int64_t markerRecords_ = -1;  // an end-of-file marker not yet written (unshared)
    std::int64_t lastAdded_ = 0;       // the record this handle added last (0: none)
    std::vector<char> recordAndMarker_;  // a new record followed by the end-of-file marker
    std::vector<char> reserved_;         // the image of a reserved slot
    std::unique_ptr<IMemoFile> memo_;
    std::vector<std::unique_ptr<IIndexFile>> indexFiles_;
    TIndexFileOpener indexOpener_;
};

// The index engine's opener of a table's production index file (a TDbfFile's own unless
// SetIndexOpener gives another); null when the file cannot be used (a locale error).
std::unique_ptr<IIndexFile> OpenProductionIndexFile(TDbfFile& table, const std::string& fileName);

}  // namespace lodgera::storage

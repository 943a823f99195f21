// The generic dataset: states, events, the record-buffer window, fields and the editing
// rules. A storage (the table dataset) derives from it and implements the hooks below.
//
// Record buffers are allocated once at open and reused; each holds the storage's own part
// (GetRecordSize() bytes, laid out as the storage likes) followed by the calculated part
// (for each calculated field: 1 byte has-value flag, then its value). The window holds
// up to BufferCount records around the active one (data links ask for more rows), plus
// one spare buffer into which fetches are made.
//
// Invariants: 0 <= active < count <= bufferCount while records are buffered; `current`
// names the buffer whose record the storage cursor is on (-1: unknown).
//
// A storage implements: InternalOpen/InternalClose; GetRecord (move its cursor, copy the
// record into the buffer given, CalculateFields, then its filter and DoFilterRecord);
// the cursor moves InternalFirst/InternalLast/InternalSetToRecord; bookmarks (a 64-bit
// record position kept in its part of the buffer); InternalInitRecord; InternalEdit (lock,
// re-read into ActiveBuffer()); InternalPost (ActiveBuffer() written back in dsEdit, added
// in dsInsert with the cursor left on it); InternalCancel; InternalDelete (the cursor's
// record); GetFieldData/SetFieldData. It overrides RecordCount, RecNo, SetRecNo, CanModify,
// Locate and the filter setters as it needs, using the protected services below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/databaseerror.h"
#include "db/fielddefs.h"
#include "db/fields.h"
#include "db/set.h"
#include "db/variant.h"
#include "platform/clock.h"

namespace lodgera::db {

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TDataAction { daFail, daAbort, daRetry };
enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption>;
enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;
// What data links are told: see TDataLink.
enum TDataEvent { deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll,
                  deLayoutChange, deUpdateRecord, deUpdateState, deCheckBrowseMode };

// A storage's record position; empty when the current record has none (a new record).
using TBookmark = std::optional<std::int64_t>;

class TDataSet {
public:
    explicit TDataSet(std::string name = {});
    // REQUIRES: a derived class closes the dataset in its own destructor (hooks are virtual).
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // --- Opening: BeforeOpen, the storage opens, fields are bound, the window is filled
    // from the first record, browse state, AfterOpen. Closing: BeforeClose, inactive
    // state, the storage closes, default fields are freed, AfterClose.
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // --- Moving. Each settles pending changes first (CheckBrowseMode) and raises
    // BeforeScroll / AfterScroll.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);  // the number of records actually moved
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return count_ == 0; }
    void Refresh();
    // The browse check: post pending changes when modified, else cancel them.
    void CheckBrowseMode();
    virtual std::int64_t RecordCount() const { return -1; }
    virtual std::int64_t RecNo() const { return -1; }
    virtual void SetRecNo(std::int64_t recNo) {}

    // --- Editing, with the platform rules and messages of each operation.
    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    virtual bool CanModify() const { return true; }
    // The controls hand over their pending values (REQUIRES: editing or inserting).
    void UpdateRecord();

    // --- Bookmarks.
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    virtual bool BookmarkValid(const TBookmark& bookmark) { return false; }
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // --- Fields. Persistent fields are created while closed and survive closing; when a
    // dataset opens without fields it makes default ones from FieldDefs and frees them
    // when it closes.
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) const { return *fields_.at(index); }
    TField* FindField(std::string_view name) const;   // letter case ignored
    TField& FieldByName(std::string_view name) const; // EDatabaseError "Field \"%s\" not found"
    template <class F>
    F& CreateField(std::string name, TFieldKind kind = fkData, int size = 0) {
        return static_cast<F&>(AddField(std::make_unique<F>(*this, std::move(name), kind, size)));
    }
    // REQUIRES: closed (EDatabaseError otherwise). Takes ownership.
    TField& AddField(std::unique_ptr<TField> field);
    void DestroyFields();  // REQUIRES: closed

    // --- Filtering: the storage applies Filter when Filtered, then OnFilterRecord.
    const std::string& Filter() const { return filter_; }
    virtual void SetFilter(std::string text);  // refreshes an open, filtered dataset
    bool Filtered() const { return filtered_; }
    virtual void SetFiltered(bool filtered);    // refreshes an open dataset
    TFilterOptions FilterOptions() const { return filterOptions_; }
    virtual void SetFilterOptions(TFilterOptions options) { filterOptions_ = options; }
    // Record search by filter (the filter applies even when Filtered is false).
    bool FindFirst() { return found_ = FindRecord(true, true); }
    bool FindLast() { return found_ = FindRecord(true, false); }
    bool FindNext() { return found_ = FindRecord(false, true); }
    bool FindPrior() { return found_ = FindRecord(false, false); }
    bool Found() const { return found_; }

    // --- Search. keyFields is a ";"-separated list; one value per field.
    virtual bool Locate(std::string_view keyFields, const std::vector<TVariant>& keyValues,
                        TLocateOptions options) { return false; }
    bool Locate(std::string_view keyFields, const TVariant& keyValue, TLocateOptions options) {
        return Locate(keyFields, std::vector<TVariant>{keyValue}, options);
    }
    virtual TVariant Lookup(std::string_view keyFields, const std::vector<TVariant>& keyValues,
                            std::string_view resultFields) { return {}; }

    // --- Reading records outside the window, for views that show every record (a grid's
    // rows) while the window holds a few. Neither moves the current record, raises events
    // or touches a pending edit; the storage's cursor is put back before the next move.
    // REQUIRES: open.
    // Replaces `out` with the bookmark of every visible record in the current order (one
    // walk from the first record through the filter). A dataset that stands at its
    // beginning while browsing holds the first record of the set in its window: the walk
    // starts there when that record reads now exactly as the window holds it, rather than
    // reading every record before it again (in index order through a filter, that is most
    // of the table).
    void GetBookmarks(std::vector<std::int64_t>& out);
    // Reads the record at `bookmark` and runs `read`, during which fields read that record
    // (the state reads dsFilter then, and fields cannot be written). False, without
    // running `read`, when the record is gone or not visible now (deleted, filtered out).
    bool ReadRecordAt(std::int64_t bookmark, const std::function<void()>& read);
    // Grows whenever the set or the order of the visible records may have changed: at
    // open, post, delete, cancel and refresh (with it a new filter or deleted records
    // shown), and whenever a storage re-fills the window without `exact` (a new index
    // order). Views that keep bookmarks read them again when it differs.
    std::uint64_t RecordSetVersion() const { return recordSetVersion_; }

    // --- Controls: while disabled, data sources hear nothing; enabling again tells them
    // of a state change and that the data changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // "Today" for typed dates; the system clock unless one is given (not owned).
    const platform::IClock& Clock() const { return *clock_; }
    void SetClock(const platform::IClock* clock);

    // --- Events.
    using TNotifyEvent = std::function<void(TDataSet&)>;
    using TErrorEvent = std::function<void(TDataSet&, const EDatabaseError&, TDataAction&)>;
    TNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert,
        BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete,
        AfterDelete, BeforeScroll, AfterScroll, OnCalcFields, OnNewRecord;
    std::function<void(TDataSet&, bool& accept)> OnFilterRecord;
    TErrorEvent OnPostError, OnEditError, OnDeleteError;

protected:
    // ---- Hooks of a storage. Buffers are record buffers of this dataset.
    // Opens the storage, fills FieldDefs and places the cursor before the first record.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Fills FieldDefs from the storage, also while closed.
    virtual void InternalInitFieldDefs() = 0;
    virtual std::size_t GetRecordSize() const = 0;
    // Fetches the record at the cursor (gmCurrent) or moves first; a storage computes the
    // calculated fields of a visible record (CalculateFields) and then applies its filter
    // when Filtered() or FindInProgress() (with DoFilterRecord). Must not allocate.
    virtual TGetResult GetRecord(std::uint8_t* buffer, TGetMode mode) = 0;
    virtual void InternalFirst() = 0;  // cursor before the first record
    virtual void InternalLast() = 0;   // cursor after the last record
    virtual void InternalSetToRecord(const std::uint8_t* buffer) = 0;
    virtual std::int64_t GetBookmarkData(const std::uint8_t* buffer) const = 0;
    virtual void SetBookmarkData(std::uint8_t* buffer, std::int64_t bookmark) = 0;
    virtual void InternalGotoBookmark(std::int64_t bookmark) = 0;
    virtual void InternalInitRecord(std::uint8_t* buffer) = 0;  // a blank new record
    virtual void InternalInsert() {}
    virtual void InternalEdit() {}    // e.g. lock the record and re-read it into ActiveBuffer()
    virtual void InternalPost() = 0;  // the active record: written back or added
    virtual void InternalCancel() {}
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() {}
    // Reads a stored field of `buffer` into `value` (reusing its storage); false = null.
    virtual bool GetFieldData(const TField& field, const std::uint8_t* buffer, TVariant& value) = 0;
    // Writes a value of field.ValueType() (or null) into a stored field of `buffer`.
    virtual void SetFieldData(const TField& field, std::uint8_t* buffer, const TVariant& value) = 0;
    virtual bool FindRecord(bool restart, bool goForward);

    // ---- Services for a storage.
    // The buffer that fields read: the record being calculated or filtered, else the
    // active row; null when there is none.
    std::uint8_t* ActiveBuffer() const;
    bool FindInProgress() const { return findInProgress_; }
    void CalculateFields(std::uint8_t* buffer);  // OnCalcFields into the calculated part
    bool DoFilterRecord(std::uint8_t* buffer);   // OnFilterRecord in filter state
    // Re-fills the window around the cursor's record (or its next, or prior, neighbour);
    // exact: the cursor's record itself or EDatabaseError "Record not found". Not exact
    // counts as a change of the record set (RecordSetVersion grows).
    virtual void Resync(bool exact = false, bool center = false);
    void UpdateCursorPos();   // the cursor onto the active record
    void CursorPosChanged() { current_ = -1; }
    void SetState(TDataSetState state);  // tells the data sources
    void DoBeforeScroll() { if (BeforeScroll) BeforeScroll(*this); }
    void DoAfterScroll() { if (AfterScroll) AfterScroll(*this); }
    void CheckActive() const;
    void CheckInactive() const;
    void CheckCanModify() const;
    void DataEvent(TDataEvent event, TField* field = nullptr, int distance = 0);

    // A temporary state (calculating, filtering) over a buffer; controls hear nothing.
    class TTempState {
    public:
        TTempState(TDataSet& ds, TDataSetState state, std::uint8_t* buffer);
        ~TTempState();
        TTempState(const TTempState&) = delete;
        TTempState& operator=(const TTempState&) = delete;

    private:
        TDataSet& ds_;
        TDataSetState state_;
        std::uint8_t* buffer_;
    };

private:
    friend class TField;
    friend class TFieldDefs;
    friend class TDataSource;
    friend class TDataLink;
    enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };
    struct TSlot {
        std::unique_ptr<std::uint8_t[]> Data;
        TBookmarkFlag Flag = bfCurrent;
    };

    // Window (dataset_window.cpp).
    void SetBufferCount(int count);
    void UpdateBufferCount();
    void AllocateBuffers(int count);
    void ClearBuffers();
    void ActivateBuffers();
    void SetCurrentRecord(int index);
    // Reads the next or prior record into the spare slot after the window.
    bool FetchIntoSpare(TGetMode mode);
    bool FetchNext();
    bool FetchPrior();
    int GetNextRecords();
    int GetPriorRecords();
    std::uint8_t* Buf(int index) const { return slots_[index].Data.get(); }
    // Reading outside the window (dataset_view.cpp).
    std::uint8_t* ViewBuffer();
    bool StartAtWindowTop(std::uint8_t* buffer);
    // Editing (dataset_edit.cpp).
    void BeginInsertAppend();
    void EndInsertAppend();
    void InitRecord(std::uint8_t* buffer);
    void CheckOperation(void (TDataSet::*operation)(), const TErrorEvent& onError);
    // Fields (dataset_fields.cpp).
    void BindFields();
    void UnbindFields();
    bool ReadField(const TField& field, TVariant& value);
    void WriteField(TField& field, const TVariant& value);
    // Stores the value into a copy of the active record: the storage's refusal, nothing kept.
    void CheckFieldValue(const TField& field, const TVariant& value);
    void InitFieldDefs();

    std::string name_;
    TDataSetState state_ = dsInactive;
    TFieldDefs fieldDefs_{*this};
    std::vector<std::unique_ptr<TField>> fields_;
    bool defaultFields_ = false;
    int calcFieldsSize_ = 0;
    std::size_t recordSize_ = 0;

    std::vector<TSlot> slots_;  // bufferCount_ + 1 (the spare)
    int bufferCount_ = 0;
    int count_ = 0;
    int active_ = 0;
    int current_ = -1;
    int shift_ = 0;  // records the window moved forward since the last scroll event
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    std::uint8_t* tempBuffer_ = nullptr;  // calculated or filtered record
    std::unique_ptr<std::uint8_t[]> viewBuffer_;  // ReadRecordAt's record, made at first use
    std::uint64_t recordSetVersion_ = 0;

    std::string filter_;
    bool filtered_ = false;
    TFilterOptions filterOptions_;
    bool findInProgress_ = false;
    bool found_ = false;

    std::vector<TDataSource*> sources_;
    int disableCount_ = 0;
    TDataSetState disableState_ = dsInactive;
    const platform::IClock* clock_;
};

}  // namespace lodgera::db

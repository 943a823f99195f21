// TDataSet: opening and closing, states and data events, controls, filters, bookmarks.
#include "db/dataset.h"

#include "db/datasource.h"

namespace lodgera::db {

namespace {

// Built at first use and shared by the datasets that have no clock of their own.
const platform::IClock& SystemClock() {
    static const platform::TSystemClock clock;
    return clock;
}

}  // namespace

TDataSet::TDataSet(std::string name) : name_(std::move(name)), clock_(&SystemClock()) {}

TDataSet::~TDataSet() {
    // The storage has been closed by the derived class; only the links remain to be told.
    state_ = dsInactive;
    slots_.clear();  // no fetch may reach the storage's hooks from here on
    while (!sources_.empty()) sources_.back()->SetDataSet(nullptr);
}

void TDataSet::SetClock(const platform::IClock* clock) { clock_ = clock ? clock : &SystemClock(); }

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(msg::DataSetClosed);
}

void TDataSet::CheckInactive() const {
    if (Active()) throw EDatabaseError(msg::DataSetOpen);
}

void TDataSet::CheckCanModify() const {
    if (!CanModify()) throw EDatabaseError(msg::DataSetReadOnly);
}

// The state stays dsInactive until the window is filled, so data sources first hear of the opening
// when there are rows to show.
void TDataSet::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    // Noted before BindFields, since afterwards fields_ no longer tells default fields from
    // persistent ones.
    defaultFields_ = fields_.empty();
    ++recordSetVersion_;
    bool opened = false;
    try {
        InternalOpen();
        opened = true;
        BindFields();
        recordSize_ = GetRecordSize();
        bufferCount_ = 0;
        AllocateBuffers(1);
        UpdateBufferCount();
        ClearBuffers();
        GetNextRecords();
        bof_ = true;
    } catch (...) {
        ClearBuffers();
        slots_.clear();
        viewBuffer_.reset();
        bufferCount_ = 0;
        state_ = dsInactive;
        // InternalClose is called only if InternalOpen returned normally; a storage that throws
        // while opening must clean up after itself.
        if (opened) {
            try {
                InternalClose();
            } catch (...) {
                // The first error is the one worth reporting.
            }
        }
        UnbindFields();
        throw;
    }
    SetState(dsBrowse);
    if (AfterOpen) AfterOpen(*this);
}

void TDataSet::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    // Announced while the buffers still exist, so links let go of their rows before these are
    // freed.
    SetState(dsInactive);
    ++recordSetVersion_;
    ClearBuffers();
    slots_.clear();
    viewBuffer_.reset();
    bufferCount_ = 0;
    try {
        InternalClose();
    } catch (...) {
        UnbindFields();
        throw;
    }
    UnbindFields();
    if (AfterClose) AfterClose(*this);
}

// Setting the same state again does nothing and keeps modified_; a real change clears it, so each
// edit starts out unmodified.
void TDataSet::SetState(TDataSetState state) {
    if (state_ == state) return;
    state_ = state;
    modified_ = false;
    DataEvent(deUpdateState);
}

// Assigns state_ directly instead of calling SetState, so modified_ survives and no event goes
// out. The former state and buffer are saved, which lets these objects nest.
TDataSet::TTempState::TTempState(TDataSet& ds, TDataSetState state, std::uint8_t* buffer)
    : ds_(ds), state_(ds.state_), buffer_(ds.tempBuffer_) {
    ds.state_ = state;
    ds.tempBuffer_ = buffer;
    ++ds.disableCount_;
}

TDataSet::TTempState::~TTempState() {
    --ds_.disableCount_;
    ds_.state_ = state_;
    ds_.tempBuffer_ = buffer_;
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int distance) {
    // Changes to calculated fields are left out, so values assigned in OnCalcFields neither mark
    // the record modified nor start another calculation. The recalculation comes before the links
    // are told, so they read the new values.
    if (event == deFieldChange && field && !field->Calculated()) {
        modified_ = true;
        if (calcFieldsSize_ > 0 && (state_ == dsEdit || state_ == dsInsert)) CalculateFields(ActiveBuffer());
    }
    if (disableCount_ == 0) {
        for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->DataEvent(event, field, distance);
    } else if (event == deUpdateState && state_ == dsInactive && disableState_ != dsInactive) {
        // Closing is told even to disabled controls: they must drop what they show.
        for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->DataEvent(event, nullptr, 0);
        // Marks the closing as already told, so EnableControls does not announce it again.
        disableState_ = dsInactive;
    }
}

void TDataSet::DisableControls() {
    if (disableCount_ == 0) disableState_ = state_;
    ++disableCount_;
}

// Only the outermost call notifies, and a surplus call is ignored. Going from browse to edit while
// disabled sends deUpdateState, then deDataSetChange; a dataset opened meanwhile sends only the
// first.
void TDataSet::EnableControls() {
    if (disableCount_ == 0 || --disableCount_ != 0) return;
    if (disableState_ != state_) DataEvent(deUpdateState);
    if (disableState_ != dsInactive && state_ != dsInactive) DataEvent(deDataSetChange);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit || state_ == dsInsert) {
        // Must precede the test of modified_, because a value still held by a control sets that
        // flag only when it is handed over.
        UpdateRecord();
        if (modified_) Post();
        else Cancel();
    }
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    // Forgetting the cursor's place makes UpdateCursorPos put it back on the active record before
    // the storage refreshes.
    CursorPosChanged();
    UpdateCursorPos();
    InternalRefresh();
    Resync();
}

void TDataSet::SetFilter(std::string text) {
    if (text == filter_) return;
    filter_ = std::move(text);
    if (Active() && filtered_) Refresh();
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered == filtered_) return;
    filtered_ = filtered;
    if (Active()) Refresh();
}

// Only a row flagged bfCurrent has a stored position; a newly inserted one gives an empty
// bookmark.
TBookmark TDataSet::GetBookmark() const {
    if (!Active() || count_ == 0 || slots_[active_].Flag != bfCurrent) return std::nullopt;
    return GetBookmarkData(Buf(active_));
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    if (!bookmark) return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(*bookmark);
    // Exact, so a record that cannot be fetched raises "Record not found" instead of landing on a
    // neighbour.
    Resync(true, true);
    DoAfterScroll();
}

// Compares the position numbers, not the index order: 5 against 9 gives -1. An empty bookmark
// sorts before any other.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    if (a == b) return 0;
    return a < b ? -1 : 1;
}

bool TDataSet::FindRecord(bool restart, bool goForward) {
    CheckBrowseMode();
    DoBeforeScroll();
    CursorPosChanged();
    UpdateCursorPos();
    TGetResult result = grError;
    // Makes the storage apply the filter even when Filtered is false; it is cleared on both ways
    // out.
    findInProgress_ = true;
    try {
        if (restart) goForward ? InternalFirst() : InternalLast();
        // Reads into the slot just past the filled rows, so a failed search leaves the window
        // intact. After a restart the cursor stands outside the records, so gmNext yields the
        // first match and gmPrior the last.
        result = GetRecord(Buf(count_), goForward ? gmNext : gmPrior);
    } catch (...) {
        findInProgress_ = false;
        CursorPosChanged();
        throw;
    }
    findInProgress_ = false;
    if (result != grOK) {
        // The cursor has left the active record, so the next UpdateCursorPos must place it again.
        CursorPosChanged();
        return false;
    }
    Resync(true, true);
    DoAfterScroll();
    return true;
}

}  // namespace lodgera::db

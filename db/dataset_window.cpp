// TDataSet: the record-buffer window and moving through it.
//
// Slots 0..count-1 hold the buffered records in order, slot `count` is free for the next
// fetch (the spare). A fetch past either end of a full window rotates the slots, so the
// buffers are allocated once at open and only their owning pointers move.
#include <algorithm>

#include "db/dataset.h"
#include "db/datasource.h"

namespace lodgera::db {

// Decides which record the field objects see. During calculation and filtering it is the temporary
// buffer, so handlers can read a record that is not the active row.
std::uint8_t* TDataSet::ActiveBuffer() const {
    switch (state_) {
        case dsInactive: return nullptr;
        case dsCalcFields:
        case dsFilter: return tempBuffer_;
        default: return count_ > 0 ? Buf(active_) : nullptr;
    }
}

void TDataSet::AllocateBuffers(int count) {
    const std::size_t size = recordSize_ + static_cast<std::size_t>(calcFieldsSize_);
    const std::size_t old = slots_.size();
    slots_.resize(static_cast<std::size_t>(count) + 1);
    for (std::size_t i = old; i < slots_.size(); ++i) slots_[i].Data.reset(new std::uint8_t[size]());
    bufferCount_ = count;
}

void TDataSet::UpdateBufferCount() {
    if (slots_.empty()) return;
    int wanted = 1;
    for (const TDataSource* s : sources_) wanted = std::max(wanted, s->MaxBufferCount());
    SetBufferCount(wanted);
}

void TDataSet::SetBufferCount(int count) {
    if (count == bufferCount_) return;
    if (count < bufferCount_) {
        // Drop rows after the active one first, then rows before it.
        while (count_ > count) {
            // With 5 rows, active_ 3 and count 2, row 4 goes first, then two rotations push out
            // rows 0 and 1. Old rows 2 and 3 remain, with active_ 1.
            if (active_ < count_ - 1) {
                --count_;
            } else {
                std::rotate(slots_.begin(), slots_.begin() + 1, slots_.begin() + count_);
                --count_;
                --active_;
            }
        }
        CursorPosChanged();
        slots_.resize(static_cast<std::size_t>(count) + 1);
        bufferCount_ = count;
    } else {
        AllocateBuffers(count);
        if (count_ > 0) {
            GetNextRecords();
            GetPriorRecords();
        }
    }
    if (Active()) DataEvent(deDataSetChange);
}

void TDataSet::ClearBuffers() {
    count_ = 0;
    active_ = 0;
    current_ = -1;
    bof_ = true;
    eof_ = true;
}

void TDataSet::ActivateBuffers() {
    count_ = 1;
    active_ = 0;
    current_ = 0;
    bof_ = false;
    eof_ = false;
}

// Moves the storage cursor to a row of the window, unless current_ says it is there already. For a
// row flagged bfBOF or bfEOF the cursor goes to that end of the table instead of to a record.
void TDataSet::SetCurrentRecord(int index) {
    if (current_ == index) return;
    switch (slots_[index].Flag) {
        case bfCurrent:
        case bfInserted: InternalSetToRecord(Buf(index)); break;
        case bfBOF: InternalFirst(); break;
        case bfEOF: InternalLast(); break;
    }
    current_ = index;
}

void TDataSet::UpdateCursorPos() {
    if (count_ > 0) SetCurrentRecord(active_);
}

// Reads a neighbouring record into slot count_ without changing the window; the callers then
// rotate it into place. After a miss or an exception the cursor's place is unknown, so the next
// move must set it again.
bool TDataSet::FetchIntoSpare(TGetMode mode) {
    TSlot& spare = slots_[count_];
    TGetResult result;
    try {
        result = GetRecord(spare.Data.get(), mode);
    } catch (...) {
        CursorPosChanged();
        throw;
    }
    if (result != grOK) {
        CursorPosChanged();
        return false;
    }
    spare.Flag = bfCurrent;
    return true;
}

bool TDataSet::FetchNext() {
    if (count_ > 0) SetCurrentRecord(count_ - 1);
    if (!FetchIntoSpare(gmNext)) return false;
    if (count_ == 0) {
        ActivateBuffers();
    } else if (count_ < bufferCount_) {
        ++count_;
    } else {
        // REQUIRES: active_ > 0 (the first row drops out of the window).
        std::rotate(slots_.begin(), slots_.begin() + 1, slots_.begin() + count_ + 1);
        // Keeps active_ on the same record. A B C with D in the spare has become B C D with A's
        // slot as the spare, and shift_ counts the step for the scroll event.
        --active_;
        ++shift_;
    }
    current_ = count_ - 1;
    return true;
}

bool TDataSet::FetchPrior() {
    if (count_ > 0) SetCurrentRecord(0);
    if (!FetchIntoSpare(gmPrior)) return false;
    if (count_ == 0) {
        ActivateBuffers();
    } else {
        // REQUIRES: active_ < count_ - 1 when the window is full (the last row drops out).
        std::rotate(slots_.begin(), slots_.begin() + count_, slots_.begin() + count_ + 1);
        if (count_ < bufferCount_) ++count_;
        // Unlike in FetchNext, the rows move down even when the window was not full, so active_
        // changes in both cases.
        ++active_;
        --shift_;
    }
    current_ = 0;
    return true;
}

int TDataSet::GetNextRecords() {
    int n = 0;
    while (count_ < bufferCount_ && FetchNext()) ++n;
    return n;
}

int TDataSet::GetPriorRecords() {
    int n = 0;
    while (count_ < bufferCount_ && FetchPrior()) ++n;
    return n;
}

// Rebuilds the window around the record under the storage cursor. With exact that record must
// still be there; otherwise the next one stands in, then the previous one, and if neither exists
// the window is emptied.
void TDataSet::Resync(bool exact, bool center) {
    if (!exact) ++recordSetVersion_;
    std::uint8_t* spare = Buf(count_);
    if (exact) {
        CursorPosChanged();
        if (GetRecord(spare, gmCurrent) != grOK) throw EDatabaseError(msg::RecordNotFound);
    } else if (GetRecord(spare, gmCurrent) != grOK && GetRecord(spare, gmNext) != grOK &&
               GetRecord(spare, gmPrior) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange);
        return;
    }
    // The number of rows wanted above the record, taken before ActivateBuffers resets active_.
    // Centred in a window of 7 it is 3; otherwise the record keeps its row if enough records
    // precede it.
    int before = center ? (bufferCount_ - 1) / 2 : std::min(active_, bufferCount_ - 1);
    if (count_ > 0) std::swap(slots_[0], slots_[count_]);
    slots_[0].Flag = bfCurrent;
    ActivateBuffers();
    shift_ = 0;
    try {
        while (before > 0 && FetchPrior()) --before;
        // Fills the rest below; if the table ends early, more rows are taken from above.
        GetNextRecords();
        GetPriorRecords();
    } catch (...) {
        DataEvent(deDataSetChange);
        throw;
    }
    DataEvent(deDataSetChange);
}

void TDataSet::First() {
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalFirst();
        GetNextRecords();
    } catch (...) {
        bof_ = true;
        DataEvent(deDataSetChange);
        throw;
    }
    // Set again because fetching the first row goes through ActivateBuffers, which clears both
    // flags. On an empty table eof_ is still true as well.
    bof_ = true;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::Last() {
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalLast();
        // Each fetch after the first pushes active_ down, so it ends on the last row: 0, 1, 2 with
        // three rows.
        GetPriorRecords();
    } catch (...) {
        eof_ = true;
        DataEvent(deDataSetChange);
        throw;
    }
    eof_ = true;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

// Returns the signed distance really moved: MoveBy(-5) on the third record gives -2 and sets bof_.
int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    int moved = 0;
    DoBeforeScroll();
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = false;
        eof_ = false;
        shift_ = 0;
        try {
            for (; distance > 0; --distance, ++moved) {
                // At the bottom of a full window FetchNext lowers active_ and the increment after
                // it raises it again, so the active index stays put while the rows scroll. In a
                // window of 3, two such steps give shift_ 2.
                if (active_ < count_ - 1) ++active_;
                else if (FetchNext()) ++active_;
                else { eof_ = true; break; }
            }
            for (; distance < 0; ++distance, --moved) {
                if (active_ > 0) --active_;
                else if (FetchPrior()) --active_;
                else { bof_ = true; break; }
            }
        } catch (...) {
            // Earlier steps may have moved the window, so the controls must hear of the shift even
            // when a later fetch fails.
            DataEvent(deDataSetScroll, nullptr, shift_);
            throw;
        }
        DataEvent(deDataSetScroll, nullptr, shift_);
        DoAfterScroll();
    }
    return moved;
}

}  // namespace lodgera::db

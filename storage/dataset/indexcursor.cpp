#include "storage/dataset/indexcursor.h"

#include "storage/table/indexfile.h"

namespace lodgera::storage {

TIndexCursor::TIndexCursor(IIndexFile& index, std::string tagName) : index_(index), tag_(std::move(tagName)) {
    if (index_.SelectIndex(tag_)) tag_ = index_.IndexName();
}

// Another cursor may have selected another tag of the file: this one's tag comes back and
// the cursor stands where it stood.
void TIndexCursor::Select() const {
    if (index_.IndexName() == tag_ || !index_.SelectIndex(tag_)) return;
    switch (place_) {
    case TPlace::Before: index_.First(); break;
    case TPlace::After: index_.Last(); break;
    case TPlace::On: index_.GotoRecord(recNo_); break;
    }
}

void TIndexCursor::Remember() const {
    recNo_ = index_.PhysicalRecNo();
    if (recNo_ > 0) place_ = TPlace::On;
}

std::int64_t TIndexCursor::PhysicalRecNo() const {
    Select();
    return index_.PhysicalRecNo();
}

std::int64_t TIndexCursor::PhysicalRecNoAhead(int steps) const {
    Select();
    return index_.PhysicalRecNoAhead(steps);
}

std::int64_t TIndexCursor::SequentialRecNo() const {
    Select();
    return index_.SequentialRecNo();
}

std::int64_t TIndexCursor::SequentialRecordCount() {
    Select();
    return index_.SequentialRecordCount();
}

void TIndexCursor::SetPhysicalRecNo(std::int64_t recNo) {
    Select();
    index_.GotoRecord(recNo);
    Remember();
}

void TIndexCursor::SetSequentialRecNo(std::int64_t recNo) {
    Select();
    index_.SetSequentialRecNo(recNo);
    place_ = TPlace::Before;
    Remember();
}

bool TIndexCursor::Next() {
    Select();
    const bool on = index_.Next();
    place_ = on ? TPlace::On : TPlace::After;
    Remember();
    return on;
}

bool TIndexCursor::Prior() {
    Select();
    const bool on = index_.Prev();
    place_ = on ? TPlace::On : TPlace::Before;
    Remember();
    return on;
}

bool TIndexCursor::SearchKey(const char* key) {
    Select();
    const bool on = index_.SearchKey(key, TSearchKeyType::stGreaterEqual);
    place_ = on ? TPlace::On : TPlace::After;
    Remember();
    return on;
}

void TIndexCursor::First() {
    Select();
    index_.First();
    place_ = TPlace::Before;
}

void TIndexCursor::Last() {
    Select();
    index_.Last();
    place_ = TPlace::After;
}

}  // namespace lodgera::storage

/*
 * Keeps the rows, columns and current row of a Qt table in step with a dataset. Notifications of
 * the data link end mostly in Sync(), which loads everything after a Clear(), or else applies what
 * changed, then places the new record's row and finds the current one. Cells of the current and
 * the new row are read straight from the fields, those of other rows through the block cache. Row
 * numbers and indexes into the bookmark list differ by one below the new record's row, so code
 * that may run while one is shown converts between them.
 */
#include "dbctrls/DBGridModel.h"

#include <QtGlobal>

#include <algorithm>

#include "db/datalink.h"
#include "dbctrls/DBGridRowCache.h"
#include "dbctrls/FieldInput.h"

namespace lodgera::ui {

namespace {

// Marks the model as following the dataset for the scope's life.
class TUpdating {
public:
    // A count, not a flag, because scopes nest: Sync() calls Clear(), and the end of the inner
    // scope must not report the update as over.
    explicit TUpdating(int& count) : count_(count) { ++count_; }
    ~TUpdating() { --count_; }
    TUpdating(const TUpdating&) = delete;
    TUpdating& operator=(const TUpdating&) = delete;

private:
    int& count_;
};

// Characters the field's text takes at most, for the default column width.
int DisplayChars(const db::TField& field) {
    switch (field.DataType()) {
        case db::ftDate: return 10;
        case db::ftTime: return 8;
        case db::ftDateTime: return 19;
        case db::ftBoolean: return 5;
        case db::ftString:
        case db::ftFixedChar:
        // A size of 0 counts as 1 character and a size of 200 as 40, so a long text field does not
        // claim the whole view.
        case db::ftWideString: return std::clamp(field.Size(), 1, 40);
        default: return 10;
    }
}

}  // namespace

// The grid's view of the data source. Two rows of the dataset's window are enough to
// tell where a new record stands (beside the record after or before it).
class TDBGridModel::TLink final : public db::TDataLink {
public:
    explicit TLink(TDBGridModel& model) : model_(model) { SetBufferCount(2); }

protected:
    void ActiveChanged() override {
        if (model_.destroying_) return;
        model_.Sync();
        emit model_.StateChanged();
    }
    void EditingChanged() override {
        if (model_.destroying_) return;
        // A change of state alone moves no row, so no Sync() is needed; the current row's
        // indicator and cells are announced again.
        model_.EmitIndicator(model_.currentRow_);
        emit model_.StateChanged();
    }
    void DataSetChanged() override {
        if (!model_.destroying_) model_.Sync();
    }
    void DataSetScrolled(int) override {
        if (!model_.destroying_) model_.Sync();
    }
    void LayoutChanged() override {
        if (model_.destroying_) return;
        // Clear() resets loaded_, which makes Sync() take the full path and look the fields up
        // again. Sync() alone would keep the old columns and field pointers if the record set
        // version had not changed.
        model_.Clear();
        model_.Sync();
    }
    void RecordChanged(db::TField* field) override {
        if (!model_.destroying_) model_.FieldChanged(field);
    }
    void UpdateData() override {
        if (!model_.destroying_ && model_.OnUpdateData) model_.OnUpdateData();
    }

private:
    TDBGridModel& model_;
};

TDBGridModel::TDBGridModel(QObject* parent)
    : QAbstractTableModel(parent), link_(std::make_unique<TLink>(*this)), cache_(std::make_unique<TDBGridRowCache>()) {}

TDBGridModel::~TDBGridModel() {
    // Set before the link is detached: its handlers test this flag, so a notification raised by
    // the detaching neither syncs nor emits from a model that is going away.
    destroying_ = true;
    link_->SetDataSource(nullptr);
}

db::TDataSource* TDBGridModel::DataSource() const { return link_->DataSource(); }

void TDBGridModel::SetDataSource(db::TDataSource* source) {
    if (source == link_->DataSource()) return;
    // Drops the field pointers and bookmarks of the old dataset before the link leaves it.
    Clear();
    link_->SetDataSource(source);
    // Harmless if the link has already reported the new dataset: loaded_ is then set, and this
    // call only compares versions and finds the current row again.
    Sync();
}

db::TDataSet* TDBGridModel::DataSet() const { return link_->DataSet(); }

void TDBGridModel::SetColumns(std::vector<TDBGridColumn> columns) {
    columns_ = std::move(columns);
    Clear();
    Sync();
}

// Takes effect the next time flags() or EditCurrent() reads the member; no signal is emitted.
void TDBGridModel::SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

db::TField* TDBGridModel::ColumnField(int column) const {
    // fields_ runs parallel to shown_, and its entries are null after Clear(), so callers must
    // test the result even for a valid column.
    if (column < 0 || column >= static_cast<int>(fields_.size())) return nullptr;
    return fields_[static_cast<std::size_t>(column)];
}

int TDBGridModel::ColumnWidth(int column, int charWidth) const {
    if (column < 0 || column >= static_cast<int>(shown_.size())) return 0;
    const TDBGridColumn& c = shown_[static_cast<std::size_t>(column)];
    if (c.Width >= 0) return c.Width;
    const db::TField* f = ColumnField(column);
    const int title = static_cast<int>((c.Title.isEmpty() ? QString::fromStdString(c.FieldName) : c.Title).size());
    // For example, a string field of size 20 titled "Name" at 7 pixels a character gives max(20,
    // 4) * 7 + 8 = 148. Without a field, 10 characters are assumed.
    return std::max(f ? DisplayChars(*f) : 10, title) * charWidth + 8;
}

// ---- Keeping up with the dataset.

void TDBGridModel::Clear() {
    const TUpdating updating(updating_);
    const bool wasShowing = !bookmarks_.empty() || insertRow_ >= 0 || !shown_.empty();
    if (wasShowing) beginResetModel();
    // The swap gives the memory back; clear() would keep the capacity of a large table's list.
    std::vector<std::int64_t>().swap(bookmarks_);
    cache_->Clear();
    insertRow_ = -1;
    loaded_ = false;
    shown_ = columns_;  // a closed dataset keeps the titles of a column list
    fields_.assign(shown_.size(), nullptr);
    if (wasShowing) endResetModel();
    // Signalled after the reset has ended, so that a receiver sees the emptied model.
    if (currentRow_ != -1) {
        currentRow_ = -1;
        emit CurrentRowChanged(-1);
    }
}

void TDBGridModel::BuildFields() {
    const db::TDataSet& ds = *DataSet();
    shown_ = columns_;
    // Fields that are not Visible are left out of the default columns only; a column list shows
    // whatever it names.
    if (shown_.empty())
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (ds.Fields(i).Visible) shown_.push_back({{}, ds.Fields(i).FieldName(), -1});
    fields_.clear();
    for (TDBGridColumn& c : shown_) {
        // Filled in only in the shown copy; columns_ keeps the empty title as it was given.
        if (c.Title.isEmpty()) c.Title = QString::fromStdString(c.FieldName);
        fields_.push_back(ds.FindField(c.FieldName));
    }
}

void TDBGridModel::Sync() {
    const TUpdating updating(updating_);
    if (!link_->Active()) {
        Clear();
        return;
    }
    db::TDataSet& ds = *DataSet();
    if (!loaded_) {
        beginResetModel();
        insertRow_ = -1;
        currentRow_ = -1;
        cache_->Clear();
        try {
            BuildFields();
            ds.GetBookmarks(bookmarks_);
        } catch (...) {
            // The reset that was begun must be ended even on failure. With loaded_ still false and
            // no rows, the next Sync() tries the whole load again.
            bookmarks_.clear();
            endResetModel();
            throw;
        }
        version_ = ds.RecordSetVersion();
        loaded_ = true;
        endResetModel();
    } else {
        // The new record's row goes before any reload, because ReloadBookmarks() uses list indexes
        // as row numbers. If the dataset is still inserting after a version change, the row is
        // placed afresh below.
        if (insertRow_ >= 0 && (ds.State() != db::dsInsert || version_ != ds.RecordSetVersion())) RemoveInsertRow();
        if (version_ != ds.RecordSetVersion()) ReloadBookmarks();
    }
    if (ds.State() == db::dsInsert && insertRow_ < 0) PlaceInsertRow();
    UpdateCurrentRow();
}

// The rows between the common head and tail of the old and the new list are removed and
// the new ones inserted there; every text is read again.
void TDBGridModel::ReloadBookmarks() {
    // Example: the old list 10, 20, 30, 40 and the new list 10, 30, 40 share a head of 1 and a
    // tail of 2, so one row is removed at 1 and none is added. The new list is read into a local
    // first, so a failing read leaves the old one in place.
    std::vector<std::int64_t> fresh;
    DataSet()->GetBookmarks(fresh);
    version_ = DataSet()->RecordSetVersion();
    cache_->Clear();
    const std::size_t oldSize = bookmarks_.size();
    std::size_t head = 0;
    while (head < oldSize && head < fresh.size() && bookmarks_[head] == fresh[head]) ++head;
    std::size_t tail = 0;
    // Limiting the tail to what the head left over keeps the two from overlapping. With two equal
    // lists of 4 the head is 4 and the tail 0; otherwise the unsigned count of removed rows would
    // wrap around.
    while (tail < oldSize - head && tail < fresh.size() - head &&
           bookmarks_[oldSize - 1 - tail] == fresh[fresh.size() - 1 - tail])
        ++tail;
    const std::size_t removed = oldSize - head - tail;
    const std::size_t added = fresh.size() - head - tail;
    const int at = static_cast<int>(head);
    if (currentRow_ >= at) currentRow_ = -1;  // found again below
    // Removal and insertion are announced separately, and bookmarks_ changes only between the
    // matching begin and end calls, since rowCount() is computed from it.
    if (removed > 0) {
        beginRemoveRows({}, at, at + static_cast<int>(removed) - 1);
        bookmarks_.erase(bookmarks_.begin() + at, bookmarks_.begin() + at + static_cast<std::ptrdiff_t>(removed));
        endRemoveRows();
    }
    if (added > 0) {
        beginInsertRows({}, at, at + static_cast<int>(added) - 1);
        bookmarks_.insert(bookmarks_.begin() + at, fresh.begin() + at, fresh.begin() + at + static_cast<std::ptrdiff_t>(added));
        endInsertRows();
    }
    // A post may change values while the bookmarks stay the same, so rows that did not move are
    // announced as well.
    if (!bookmarks_.empty() && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The new record stands before the record that follows it in the dataset's window, or
// after the one that precedes it (an append), or alone in an empty list.
void TDBGridModel::PlaceInsertRow() {
    db::TDataSet& ds = *DataSet();
    // The link's active record is moved to each neighbour only to read its bookmark, and is put
    // back before any row is announced.
    const int active = link_->ActiveRecord();
    db::TBookmark after, before;
    if (active + 1 < link_->RecordCount()) {
        link_->SetActiveRecord(active + 1);
        after = ds.GetBookmark();
    }
    if (active > 0) {
        link_->SetActiveRecord(active - 1);
        before = ds.GetBookmark();
    }
    link_->SetActiveRecord(active);
    // The end of the list is the fallback when there is no neighbour or the list does not know it.
    int row = static_cast<int>(bookmarks_.size());
    if (after) {
        // No new row exists yet, so currentRow_ is also a list index. Inserting before row 3 makes
        // record 3 the follower, and the guess hits at once.
        const int r = FindRecord(*after, currentRow_);
        if (r >= 0) row = r;
    } else if (before) {
        const int r = FindRecord(*before, currentRow_ - 1);
        if (r >= 0) row = r + 1;
    }
    beginInsertRows({}, row, row);
    insertRow_ = row;
    // The record that stood at this row has moved down by one. Adjusted before endInsertRows(), so
    // that a view reading cells in response finds the right live rows.
    if (currentRow_ >= row) ++currentRow_;
    endInsertRows();
}

void TDBGridModel::RemoveInsertRow() {
    const int row = insertRow_;
    beginRemoveRows({}, row, row);
    insertRow_ = -1;
    // The new record's row was the current one, so there is none until UpdateCurrentRow() finds
    // the dataset's record.
    if (currentRow_ == row) currentRow_ = -1;
    else if (currentRow_ > row) --currentRow_;
    endRemoveRows();
}

void TDBGridModel::UpdateCurrentRow() {
    db::TDataSet& ds = *DataSet();
    int row = -1;
    if (ds.State() == db::dsInsert) {
        row = insertRow_;
    } else if (const db::TBookmark bookmark = ds.GetBookmark()) {
        // The old position serves as the guess, so a step to a neighbouring record needs no search
        // of the list.
        int record = FindRecord(*bookmark, RecordOfRow(currentRow_));
        if (record < 0) {
            // A record the list does not know (another user's, before a refresh): read
            // the list again once.
            ReloadBookmarks();
            record = FindRecord(*bookmark, -1);
        }
        if (record >= 0) row = RowOfRecord(record);
    }
    const int old = currentRow_;
    currentRow_ = row;
    if (old != row) {
        // The rows change between the dataset's active row and the cached texts.
        EmitIndicator(old);
        EmitIndicator(row);
    }
    // Emitted even when the number is unchanged: a model reset makes a view lose its current
    // index, and this lets it be set again.
    emit CurrentRowChanged(row);
}

// The whole row is announced whichever field changed, so cells whose values depend on it are read
// again too.
void TDBGridModel::FieldChanged(db::TField*) {
    if (currentRow_ >= 0 && columnCount() > 0)
        emit dataChanged(index(currentRow_, 0), index(currentRow_, columnCount() - 1));
}

void TDBGridModel::EmitIndicator(int row) {
    // Callers may pass -1 for no row, or a former row that no longer exists.
    if (row < 0 || row >= rowCount()) return;
    emit headerDataChanged(Qt::Vertical, row, row);
    if (columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TDBGridModel::MoveToRow(int row) {
    // Asking for the row that is already current ends here, which also stops the echo when a view
    // follows CurrentRowChanged.
    if (!link_->Active() || row == currentRow_) return;
    const int record = RecordOfRow(row);
    if (record < 0 || record >= static_cast<int>(bookmarks_.size())) return;
    // currentRow_ is not set here; it changes in Sync() once the link reports the move, so it
    // stays put if the dataset does not move.
    DataSet()->GotoBookmark(bookmarks_[static_cast<std::size_t>(record)]);
}

bool TDBGridModel::EditCurrent() { return link_->Active() && !readOnly_ && link_->Edit(); }

// ---- Rows and records.

int TDBGridModel::RecordOfRow(int row) const {
    // With the new record at row 2 among three records, rows 0, 1, 2, 3 give records 0, 1, -1, 2.
    if (row < 0) return -1;
    if (insertRow_ < 0 || row < insertRow_) return row;
    return row == insertRow_ ? -1 : row - 1;
}

int TDBGridModel::RowOfRecord(int record) const {
    // The inverse of RecordOfRow(): with the new record at row 2, record 1 stays at row 1 and
    // record 2 is at row 3.
    return insertRow_ >= 0 && record >= insertRow_ ? record + 1 : record;
}

int TDBGridModel::FindRecord(std::int64_t bookmark, int guess) const {
    const int n = static_cast<int>(bookmarks_.size());
    // Tries the guess and its two neighbours before the linear search. A guess of -1 is allowed
    // and still tests record 0.
    for (int g : {guess, guess + 1, guess - 1})
        if (g >= 0 && g < n && bookmarks_[static_cast<std::size_t>(g)] == bookmark) return g;
    const auto it = std::find(bookmarks_.begin(), bookmarks_.end(), bookmark);
    return it == bookmarks_.end() ? -1 : static_cast<int>(it - bookmarks_.begin());
}

// The test for row >= 0 matters because insertRow_ and currentRow_ are both -1 when there is no
// such row.
bool TDBGridModel::IsLiveRow(int row) const { return row >= 0 && (row == insertRow_ || row == currentRow_); }

QString TDBGridModel::CellText(int row, int column) const {
    db::TField* field = ColumnField(column);
    if (!field || !link_->Active()) return {};
    if (IsLiveRow(row)) return QString::fromStdString(field->AsString());
    const int record = RecordOfRow(row);
    if (record < 0 || record >= static_cast<int>(bookmarks_.size())) return {};
    db::TDataSet& ds = *DataSet();
    // Fills one cache row with the texts of all columns in a single visit to the record. The
    // fields are read inside the callback, while ReadRecordAt() has them on that record; columns
    // without a field keep an empty text.
    const auto fill = [this, &ds](int r, std::vector<QString>& texts) {
        texts.assign(fields_.size(), QString());
        ds.ReadRecordAt(bookmarks_[static_cast<std::size_t>(r)], [this, &texts] {
            for (std::size_t c = 0; c < fields_.size(); ++c)
                if (fields_[c]) texts[c] = QString::fromStdString(fields_[c]->AsString());
        });
    };
    return cache_->Row(record, static_cast<int>(bookmarks_.size()), fill)[static_cast<std::size_t>(column)];
}

// ---- QAbstractTableModel.

int TDBGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(bookmarks_.size()) + (insertRow_ >= 0 ? 1 : 0);
}

int TDBGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole:
            // Asked while the view paints: a record that cannot be read shows empty cells.
            try {
                return CellText(index.row(), index.column());
            } catch (const std::exception& e) {
                qWarning("%s", e.what());
                return QString();
            }
        case Qt::TextAlignmentRole: {
            const db::TField* f = ColumnField(index.column());
            if (f && db::IsNumericFieldType(f->DataType())) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
        default: return {};
    }
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= static_cast<int>(shown_.size())) return {};
        return shown_[static_cast<std::size_t>(section)].Title;
    }
    if (section != currentRow_ || !link_->Active()) return QString();
    switch (DataSet()->State()) {
        case db::dsEdit: return QStringLiteral("I");
        case db::dsInsert: return QStringLiteral("*");
        default: return QStringLiteral("▶");
    }
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // After Clear() this is null, so the test of field below also keeps DataSet() from being used
    // when there is no dataset.
    const db::TField* field = ColumnField(index.column());
    if (!readOnly_ && field && !field->ReadOnly && !field->Calculated() && DataSet()->CanModify())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the current row is accepted: the fields write to the dataset's active record, so text
    // for another row would land in the wrong one.
    if (role != Qt::EditRole || !index.isValid() || index.row() != currentRow_) return false;
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    db::TField* field = ColumnField(index.column());
    const QString text = value.toString();
    // An editor closed without a change starts no edit (no lock is taken).
    if (!link_->Editing() && InputText(*field, text) == field->AsString()) return true;
    if (!EditCurrent()) return false;
    // An error raised here passes to the caller. No dataChanged is emitted in this method;
    // FieldChanged() does that when the link reports the change.
    WriteInput(*field, text, shown_[static_cast<std::size_t>(index.column())].Title);
    return true;
}

}  // namespace lodgera::ui

// TDBGridModel: the rows and columns of a data grid, read from a dataset through a data
// link. One row per visible record (deleted and filtered-out records excluded) in the
// dataset's current order, plus the record being inserted; one column per entry of the
// column list, or, without a list, per field of the dataset in field order, titled with
// the field's name.
//
// What it keeps (memory stays flat in the table size beyond 8 bytes a visible record):
//  - the bookmark of every visible record, in order, from one filtered walk of the
//    dataset (TDataSet::GetBookmarks), taken again when the dataset's record set version
//    changes (open, post, delete, cancel, refresh, filter or order change); the rows are
//    then updated by the difference (rows removed and inserted between the common head
//    and tail), so that a post or a delete moves only the rows it concerns;
//  - the texts of a few blocks of rows around those asked for (the rows on screen), each
//    record read once by its bookmark (TDataSet::ReadRecordAt); dropped when the record
//    set changes. The dataset's current record is read from its active row, so that the
//    values being edited show as typed.
//
// The current row follows the dataset's current record (CurrentRowChanged); MoveToRow
// moves the dataset the other way, through its browse check.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/datasource.h"

namespace lodgera::ui {

class TDBGridRowCache;

// A column of the grid: its title, the field it shows and its width in pixels.
struct TDBGridColumn {
    QString Title;          // empty: the field's name
    std::string FieldName;  // a missing field shows empty cells
    int Width = -1;         // -1: wide enough for the field's text (its size) and the title
};

class TDBGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDBGridModel(QObject* parent = nullptr);
    ~TDBGridModel() override;
    TDBGridModel(const TDBGridModel&) = delete;
    TDBGridModel& operator=(const TDBGridModel&) = delete;

    db::TDataSource* DataSource() const;
    void SetDataSource(db::TDataSource* source);
    db::TDataSet* DataSet() const;

    // The column list; empty: the default columns, one per field.
    const std::vector<TDBGridColumn>& Columns() const { return columns_; }
    void SetColumns(std::vector<TDBGridColumn> columns);
    // The field of a shown column; null when the dataset lacks it or is closed.
    db::TField* ColumnField(int column) const;
    // The column's width: its own, or from the field's size in characters (charWidth
    // pixels each) and the title, whichever is wider.
    int ColumnWidth(int column, int charWidth) const;

    // Cells can be edited in place unless the grid is read-only, the field is read-only
    // or calculated, or the dataset may not be modified.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // The row of the dataset's current record (the new record while inserting); -1 when
    // the dataset is closed or shows no record.
    int CurrentRow() const { return currentRow_; }
    // Moves the dataset to the record of `row` (its browse check posts or cancels a pending
    // edit first). A row without a record of its own (the new one) changes nothing.
    void MoveToRow(int row);
    // Starts editing the current record through the data source (AutoEdit), as typing
    // into a cell does; true when the dataset is then editing or inserting.
    bool EditCurrent();
    // True while the model follows a change of the dataset (rows may come and go then);
    // a view must not move the dataset meanwhile.
    bool Updating() const { return updating_ > 0; }
    // Called when the dataset asks the bound controls for their pending values (before a
    // post): a cell editor still open hands its text over (setData). A refusal raised
    // here stops the post.
    std::function<void()> OnUpdateData;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display, edit and accessible text: the field's text as its field object formats it.
    // A record that cannot be read shows empty cells (the error is logged).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal: the column titles. Vertical: the record indicator of the current row
    // ("▶" browsing, "I" editing, "*" inserting), empty elsewhere.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typing into a cell of the current row: the dataset starts editing through the data
    // source (AutoEdit) and the text goes to the field; a text the field cannot take
    // raises the field's error and the record stays in editing. Posting is the dataset's
    // (moving to another row, a navigator, a window's command). A refused text's message
    // names the column's title; a number takes a decimal comma as well as a point.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The dataset's current record is now at `row` (-1: none).
    void CurrentRowChanged(int row);
    // The dataset's state changed (browse, edit, insert, closed).
    void StateChanged();

private:
    class TLink;
    friend class TLink;

    // Brings rows, columns and the current row in line with the dataset.
    void Sync();
    void Clear();
    void BuildFields();
    void ReloadBookmarks();
    void PlaceInsertRow();
    void RemoveInsertRow();
    void UpdateCurrentRow();
    void FieldChanged(db::TField* field);
    int RecordOfRow(int row) const;  // index into bookmarks_; -1 for the new record's row
    int RowOfRecord(int record) const;
    int FindRecord(std::int64_t bookmark, int guess) const;
    bool IsLiveRow(int row) const;  // read from the dataset's active row
    QString CellText(int row, int column) const;
    void EmitIndicator(int row);

    std::unique_ptr<TLink> link_;
    std::unique_ptr<TDBGridRowCache> cache_;
    std::vector<TDBGridColumn> columns_;
    std::vector<TDBGridColumn> shown_;       // the columns shown: the list or the defaults
    std::vector<db::TField*> fields_;        // by shown column
    std::vector<std::int64_t> bookmarks_;    // the visible records, in order
    std::uint64_t version_ = 0;              // the record set version of bookmarks_
    bool loaded_ = false;                    // bookmarks_ reflect an open dataset
    int insertRow_ = -1;                     // the new record's row while inserting
    int currentRow_ = -1;
    bool readOnly_ = false;
    int updating_ = 0;
    bool destroying_ = false;  // the link tells a model being destroyed nothing
};

}  // namespace lodgera::ui

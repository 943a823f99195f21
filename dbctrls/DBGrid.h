// TDBGrid: a data grid, a QTableView over a TDBGridModel bound to a data source.
//
// The current row and the dataset's current record follow each other: choosing a row
// (mouse, keys) moves the dataset there through its browse check, so a pending edit is
// posted or cancelled as the dataset decides; moving the dataset moves the row. A
// closed dataset shows no rows.
//
// Keys besides the view's own: with editing on, typing into a cell starts editing the
// record (AutoEdit of the data source), Enter hands the text to the field, Esc (in a cell
// editor or outside one) cancels the record's changes, Insert inserts a record;
// Ctrl+Delete deletes the current record, after the question DeleteQuestion() (Yes /
// No) when the option dgConfirmDelete is on and a dialogs service is set.
//
// A text that the field refuses is reported through the dialogs service (its message
// names the column's title); the editor stays open with the text, the record in editing,
// and the row where it is, until the text is corrected or the record's changes are
// cancelled (Esc, a navigator). When the record's editing ends (posted or cancelled from
// anywhere) an open editor closes and the cell shows the field's value.
#pragma once

#include <QPoint>
#include <QTableView>

#include <string>
#include <vector>

#include "db/datasource.h"
#include "db/set.h"
#include "dbctrls/ControlErrors.h"
#include "dbctrls/DBGridModel.h"
#include "dbctrls/DeleteQuestion.h"
#include "platform/dialogs.h"

namespace lodgera::ui {

enum TDBGridOption {
    dgEditing,       // cells are edited in place (else read-only)
    dgTitles,        // the column titles are shown
    dgIndicator,     // the record indicator column (the current row's state) is shown
    dgColumnResize,  // the user may resize the columns
    dgColLines,      // lines between columns and rows (either option shows the grid lines)
    dgRowLines,
    dgTabs,          // Tab moves between the columns
    dgRowSelect,     // whole rows are selected
    dgConfirmDelete, // Ctrl+Delete asks first
};
using TDBGridOptions = db::TSet<TDBGridOption>;

class TDBGrid : public QTableView, public TControlErrors {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    db::TDataSource* DataSource() const { return model_->DataSource(); }
    void SetDataSource(db::TDataSource* source);

    // The column list; empty (the default): one column per field, titled with its name.
    const std::vector<TDBGridColumn>& Columns() const { return model_->Columns(); }
    void SetColumns(std::vector<TDBGridColumn> columns);

    // Editing, titles, indicator, column resize, lines, tabs and delete confirmation.
    static TDBGridOptions DefaultOptions();
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);

    // The dialogs service (SetDialogs) also asks the question of Ctrl+Delete; without one
    // nothing is asked and errors are only logged.
    const std::string& DeleteQuestion() const { return deleteQuestion_; }
    void SetDeleteQuestion(std::string text) { deleteQuestion_ = std::move(text); }

    TDBGridModel& Model() const { return *model_; }

    // The width that shows every column whole: the frame, the record indicator, the
    // columns as they are now and a vertical scroll bar.
    int WholeWidth() const;

signals:
    // A double click on a row; the dataset stands on that row's record.
    void DoubleClicked();
    // The context menu is asked for (right mouse button, menu key) at this screen point;
    // a right click moves the current row first.
    void ContextMenuRequested(const QPoint& globalPos);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FollowDataSet(int row);
    void ApplyColumnWidths();
    void HandOverEditor();
    void EditingEnded();
    void CloseOpenEditor();
    void DeleteRecord();

    TDBGridModel* model_;
    TDBGridOptions options_;
    std::string deleteQuestion_ = DeleteRecordQuestion;
    bool following_ = false;  // the view is being moved to the dataset's row
    QPersistentModelIndex editIndex_;  // the cell of the open editor
    bool committing_ = false;          // an editor's text is being handed over
    bool refused_ = false;             // the open editor's text was refused
    QString refusedText_;              // ... this text, reported once
};

}  // namespace lodgera::ui

#include "dbctrls/DBGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QStyle>
#include <QStyledItemDelegate>

#include "dbctrls/DeleteQuestion.h"
#include "dbctrls/FieldInput.h"
#include "dbctrls/Reported.h"

namespace lodgera::ui {

namespace {

// The cell editor: a line edit that takes as many characters as the field holds; the
// first change typed into it starts editing the record, as typing into any bound input
// does (a record that cannot be edited, locked by another user, closes the editor).
class TCellDelegate final : public QStyledItemDelegate {
public:
    TCellDelegate(TDBGridModel& model, TDBGrid& grid, const std::function<platform::IDialogs*()>& dialogs)
        : QStyledItemDelegate(&grid), model_(model), dialogs_(dialogs) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (const db::TField* field = model_.ColumnField(index.column()))
            editor->setMaxLength(InputWidth(*field, static_cast<int>(model_.data(index).toString().size())));
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, editor] {
            if (!RunReported(dialogs_(), [this] { model_.EditCurrent(); }))
                emit const_cast<TCellDelegate*>(this)->closeEditor(editor, RevertModelCache);
        });
        return editor;
    }

    // The grid hands the editor's text over itself (TDBGrid::commitData).
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    // The text as the platform's grid draws it: 2 pixels in from the cell's edges and cut
    // off at the cell's edge rather than shortened with an ellipsis, so a date fills a
    // narrow column whole; the background, selection and focus are the style's.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text taken out the style draws everything but the text; left in, it would be
        // drawn twice.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
        const QPalette::ColorRole role = (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, role));
        painter->drawText(opt.rect.adjusted(2, 0, -2, 0), static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine, text);
        painter->restore();
    }

    // The record's changes reach an open editor, but never over text typed into it (the
    // first key typed starts the edit, which reads the record again).
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // setText resets the modified flag, so an editor filled from the model goes on taking new
        // values until the user types.
        if (const auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified()) return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    TDBGridModel& model_;
    std::function<platform::IDialogs*()> dialogs_;
};

}  // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new TDBGridModel(this)) {
    setModel(model_);
    setItemDelegate(new TCellDelegate(*model_, *this, [this] { return dialogs_; }));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("▶")) + 10);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(model_, &TDBGridModel::CurrentRowChanged, this, Guarded(dialogs_, this, &TDBGrid::FollowDataSet));
    model_->OnUpdateData = [this] { HandOverEditor(); };
    connect(model_, &TDBGridModel::StateChanged, this, Guarded(dialogs_, this, &TDBGrid::EditingEnded));
    connect(model_, &QAbstractItemModel::modelReset, this, Guarded(dialogs_, this, &TDBGrid::ApplyColumnWidths));
    SetOptions(DefaultOptions());
}

// Detaching can emit a reset and CurrentRowChanged(-1), which this grid's slots handle, so it is
// done while they still exist; the model, a child object, is deleted later.
TDBGrid::~TDBGrid() {
    // The model follows no dataset while the view goes.
    model_->SetDataSource(nullptr);
}

// Every option except dgRowSelect, so a single cell is selected.
TDBGridOptions TDBGrid::DefaultOptions() {
    return {dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete};
}

void TDBGrid::SetDataSource(db::TDataSource* source) { model_->SetDataSource(source); }

void TDBGrid::SetColumns(std::vector<TDBGridColumn> columns) { model_->SetColumns(std::move(columns)); }

void TDBGrid::SetOptions(TDBGridOptions options) {
    options_ = options;
    const bool editing = options.Contains(dgEditing);
    // Editing is switched in two places: the model drops the editable flag and refuses
    // EditCurrent, and the triggers below keep the view from opening an editor.
    model_->SetReadOnly(!editing);
    setEditTriggers(editing ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed
                            : QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setVisible(options.Contains(dgTitles));
    verticalHeader()->setVisible(options.Contains(dgIndicator));
    horizontalHeader()->setSectionResizeMode(options.Contains(dgColumnResize) ? QHeaderView::Interactive
                                                                              : QHeaderView::Fixed);
    setShowGrid(options.Contains(dgColLines) || options.Contains(dgRowLines));
    setTabKeyNavigation(options.Contains(dgTabs));
    setSelectionBehavior(options.Contains(dgRowSelect) ? QAbstractItemView::SelectRows
                                                       : QAbstractItemView::SelectItems);
    FollowDataSet(model_->CurrentRow());
}

// Runs after every model reset, which puts back widths the user has dragged; rows inserted or
// removed without a reset leave them alone.
void TDBGrid::ApplyColumnWidths() {
    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < model_->columnCount(); ++c) setColumnWidth(c, model_->ColumnWidth(c, charWidth));
}

int TDBGrid::WholeWidth() const {
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (verticalHeader()->isVisibleTo(this)) width += verticalHeader()->width();
    for (int c = 0; c < model_->columnCount(); ++c) width += columnWidth(c);
    return width;
}

void TDBGrid::FollowDataSet(int row) {
    following_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
    } else {
        const QModelIndex current = currentIndex();
        if (!current.isValid() || current.row() != row) {
            // The column is kept: from cell (4, 2) a dataset move to row 7 leads to (7, 2).
            // Without a current cell it is column 0.
            const int column = current.isValid() ? current.column() : 0;
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            // The selection model knows nothing of the view's selection behavior, so whole rows
            // must be asked for here.
            if (options_.Contains(dgRowSelect)) flags |= QItemSelectionModel::Rows;
            selectionModel()->setCurrentIndex(model_->index(row, column), flags);
            scrollTo(currentIndex());
        }
    }
    following_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);  // hands an open editor's text over
    if (following_ || model_->Updating() || !current.isValid() || current.row() == model_->CurrentRow()) return;
    // A refused text keeps its editor, and so its row.
    if (refused_ || !RunReported(dialogs_, [this, &current] { model_->MoveToRow(current.row()); })) {
        // The dataset stayed (a pending edit that could not be posted): so does the row.
        FollowDataSet(model_->CurrentRow());
        return;
    }
    if (currentIndex().row() != model_->CurrentRow()) FollowDataSet(model_->CurrentRow());
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && state() == QAbstractItemView::EditingState) {
        editIndex_ = index;
        refused_ = false;
    }
    return opened;
}

// The view's own hand-over (Enter, Tab, leaving the cell): a refusal is reported here.
void TDBGrid::commitData(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (committing_ || !line || !editIndex_.isValid()) return;
    // The same text again (the view takes the focus, then moves on): reported once.
    if (refused_ && line->text() == refusedText_) return;
    committing_ = true;
    refused_ = !RunReported(dialogs_, [this, line] { model_->setData(editIndex_, line->text()); });
    refusedText_ = refused_ ? line->text() : QString();
    committing_ = false;
}

// The dataset's hand-over before a post: a refusal stops the post.
void TDBGrid::HandOverEditor() {
    if (state() != QAbstractItemView::EditingState || !editIndex_.isValid()) return;
    auto* line = qobject_cast<QLineEdit*>(indexWidget(editIndex_));
    if (!line) return;
    refused_ = true;
    model_->setData(editIndex_, line->text());
    refused_ = false;
}

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        // Esc in the editor: the record's changes go, the grid browses again.
        refused_ = false;
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (db::TDataSet* ds = model_->DataSet(); ds && ds->Active())
            RunReported(dialogs_, [ds] { ds->Cancel(); });
        return;
    }
    if (committing_ || refused_) {
        // The text was refused (or its box is up): it stays to be corrected.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setFocus();
            line->selectAll();
        }
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// Posted or cancelled, from the grid or from anywhere else: an open editor has nothing
// left to hand over and shows the field's value no more.
void TDBGrid::EditingEnded() {
    const db::TDataSet* ds = model_->DataSet();
    const bool editing = ds && ds->Active() && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
    if (!editing && !committing_) CloseOpenEditor();
}

void TDBGrid::CloseOpenEditor() {
    refused_ = false;
    if (state() != QAbstractItemView::EditingState || !editIndex_.isValid()) return;
    if (QWidget* editor = indexWidget(editIndex_)) QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TDBGrid::DeleteRecord() {
    db::TDataSet* ds = model_->DataSet();
    if (!ds || !ds->Active() || !ds->CanModify()) return;
    // An empty dataset is let through only while a new record is being inserted.
    if (ds->State() != db::dsInsert && ds->IsEmpty()) return;
    if (!options_.Contains(dgConfirmDelete) || ConfirmRecordDelete(dialogs_, deleteQuestion_)) ds->Delete();
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    db::TDataSet* ds = model_->DataSet();
    const bool active = ds && ds->Active();
    const bool editing = options_.Contains(dgEditing);
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        RunReported(dialogs_, [this] { DeleteRecord(); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && active && editing &&
        ds->CanModify()) {
        RunReported(dialogs_, [ds] { ds->Insert(); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && active && editing &&
        (ds->State() == db::dsEdit || ds->State() == db::dsInsert)) {
        RunReported(dialogs_, [ds] { ds->Cancel(); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // A double click below the last row or beside the last column hits no cell and is not
    // reported.
    if (indexAt(event->position().toPoint()).isValid()) emit DoubleClicked();
}

void TDBGrid::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuRequested(event->globalPos());
    event->accept();
}

}  // namespace lodgera::ui

#include "dbctrls/DBGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "dbctrls/DeleteQuestion.h"
#include "platform/qt/guarded.h"

namespace lodgera::ui {

namespace {

// The cell editor: a line edit as long as a text field is wide; the first change typed
// into it starts editing the record, as typing into any bound input does.
class TCellDelegate final : public QStyledItemDelegate {
public:
    TCellDelegate(TDBGridModel& model, platform::IDialogs* const& dialogs, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), dialogs_(dialogs) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const db::TField* field = model_.ColumnField(index.column());
        if (field && field->DataType() == db::ftString && field->Size() > 0) editor->setMaxLength(field->Size());
        TDBGridModel* model = &model_;
        const QPersistentModelIndex cell(index);
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, model, editor, cell] {
            if (RunGuarded(dialogs_, [model] { model->EditCurrent(); })) return;
            // The record cannot be edited (locked by another user): the cell's text again.
            editor->setText(cell.data(Qt::EditRole).toString());
            editor->setModified(false);
        });
        return editor;
    }

    // The text as the platform's grid draws it: 2 pixels in from the cell's edges and cut
    // off at the cell's edge rather than shortened with an ellipsis, so a date fills a
    // narrow column whole; the background, selection and focus are the style's.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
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
        if (const auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified()) return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    TDBGridModel& model_;
    platform::IDialogs* const& dialogs_;  // the grid's
};

}  // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new TDBGridModel(this)) {
    setModel(model_);
    setItemDelegate(new TCellDelegate(*model_, dialogs_, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("▶")) + 10);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(model_, &TDBGridModel::CurrentRowChanged, this, Guarded(dialogs_, this, &TDBGrid::FollowDataSet));
    // Within a post: a text the field refuses ends the post with its error (the model
    // raises it when the request is done).
    connect(model_, &TDBGridModel::UpdateDataRequested, this, Guarded(dialogs_, this, &TDBGrid::CommitOpenEditor));
    connect(model_, &QAbstractItemModel::modelReset, this, Guarded(dialogs_, this, &TDBGrid::ApplyColumnWidths));
    SetOptions(DefaultOptions());
}

TDBGrid::~TDBGrid() {
    // The model follows no dataset while the view goes.
    model_->SetDataSource(nullptr);
}

TDBGridOptions TDBGrid::DefaultOptions() {
    return {dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete};
}

void TDBGrid::SetDataSource(db::TDataSource* source) { model_->SetDataSource(source); }

void TDBGrid::SetColumns(std::vector<TDBGridColumn> columns) { model_->SetColumns(std::move(columns)); }

void TDBGrid::SetOptions(TDBGridOptions options) {
    options_ = options;
    const bool editing = options.Contains(dgEditing);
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

void TDBGrid::ApplyColumnWidths() {
    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < model_->columnCount(); ++c) setColumnWidth(c, model_->ColumnWidth(c, charWidth));
}

void TDBGrid::FollowDataSet(int row) {
    following_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
    } else {
        const QModelIndex current = currentIndex();
        if (!current.isValid() || current.row() != row) {
            const int column = current.isValid() ? current.column() : 0;
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            if (options_.Contains(dgRowSelect)) flags |= QItemSelectionModel::Rows;
            selectionModel()->setCurrentIndex(model_->index(row, column), flags);
            scrollTo(currentIndex());
        }
    }
    following_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || model_->Updating() || !current.isValid() || current.row() == model_->CurrentRow()) return;
    // A dataset that stayed (a pending edit that could not be posted) keeps the row too.
    RunGuarded(dialogs_, [&] { model_->MoveToRow(current.row()); });
    if (currentIndex().row() != model_->CurrentRow()) FollowDataSet(model_->CurrentRow());
}

void TDBGrid::CommitOpenEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    // The view's own commit: a refused text is the post's error, not reported here.
    if (QWidget* editor = indexWidget(currentIndex())) QTableView::commitData(editor);
}

void TDBGrid::commitData(QWidget* editor) {
    QTableView::commitData(editor);
    if (std::exception_ptr refused = model_->TakeRefusal())
        RunGuarded(dialogs_, [&] { std::rethrow_exception(refused); });
}

void TDBGrid::DeleteRecord() {
    db::TDataSet* ds = model_->DataSet();
    if (!ds || !ds->Active() || !ds->CanModify()) return;
    if (ds->State() != db::dsInsert && ds->IsEmpty()) return;
    if (!options_.Contains(dgConfirmDelete) || ConfirmRecordDelete(dialogs_, deleteQuestion_)) ds->Delete();
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    db::TDataSet* ds = model_->DataSet();
    const bool active = ds && ds->Active();
    const bool editing = options_.Contains(dgEditing);
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        RunGuarded(dialogs_, [this] { DeleteRecord(); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && active && editing &&
        ds->CanModify()) {
        RunGuarded(dialogs_, [ds] { ds->Insert(); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && active && editing &&
        (ds->State() == db::dsEdit || ds->State() == db::dsInsert)) {
        RunGuarded(dialogs_, [ds] { ds->Cancel(); });
        event->accept();
        return;
    }
    // The view's keys move the current row (a post of the pending edit, reported when it fails).
    QTableView::keyPressEvent(event);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) emit DoubleClicked();
}

void TDBGrid::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuRequested(event->globalPos());
    event->accept();
}

}  // namespace lodgera::ui

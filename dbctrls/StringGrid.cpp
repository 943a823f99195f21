/*
 * Shows a scrollable table of texts with fixed rows and columns at the top and left, a rectangular
 * selection, and columns that can be sized with the mouse. The texts live in a model, and the
 * widths and heights in vectors that must keep the same counts as the model. The scroll bars hold
 * the scroll position in whole cells; the first shown column and row are derived from them.
 * Changes of counts and sizes end in SizeChanged, which brings selection and scrolling back into
 * range, while mouse and keys move the selection through MoveCurrent. Painting, hit testing and
 * the accessibility interfaces share the same cell geometry.
 */
#include "dbctrls/StringGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <mutex>

namespace lodgera::ui {

namespace {

constexpr int kLine = 1;          // grid line width after each cell
constexpr int kTextOffset = 2;    // text corner from the cell's corner
constexpr int kSizingMargin = 3;  // pixels either side of a column line that grab it

// ---------------------------------------------------------------------------------------
// Accessibility: the grid as a table, each cell an interface registered once and kept
// until the grid goes. Cells read the grid live and turn invalid when the grid shrinks.

class TGridAccessible;

class TCellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    bool isValid() const override { return grid_ && col_ < grid_->ColCount() && row_ < grid_->RowCount(); }
    QObject* object() const override { return nullptr; }
    // Goes through Qt's registry, so the cell holds no pointer to the table interface.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name || t == QAccessible::Value) return grid_->Cells(col_, row_);
        if (t == QAccessible::Description && grid_->CellDescription) return grid_->CellDescription(col_, row_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}  // no editing
    QRect rect() const override {
        if (!isValid()) return {};
        // CellRect is relative to the viewport, while accessibility wants screen coordinates. A
        // cell that is scrolled away has an empty rectangle, which must not be mapped to a
        // position.
        const QRect r = grid_->CellRect(col_, row_);
        return r.isEmpty() ? QRect() : QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        if (!isValid()) return QAccessible::Cell;
        // Rows are tested first, so a cell in the corner of fixed rows and fixed columns is a
        // column header.
        if (row_ < grid_->FixedRows()) return QAccessible::ColumnHeader;
        if (col_ < grid_->FixedCols()) return QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        s.readOnly = true;
        const bool fixed = col_ < grid_->FixedCols() || row_ < grid_->FixedRows();
        s.selectable = !fixed;
        s.selected = !fixed && isSelected();
        s.focusable = !fixed;
        s.focused = !fixed && grid_->hasFocus() && grid_->Col() == col_ && grid_->Row() == row_;
        // Covers cells scrolled away, cells past the viewport and cells of zero width or height.
        s.invisible = grid_->CellRect(col_, row_).isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return isValid() && grid_->Selection().Contains(col_, row_); }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Becomes null when the grid is destroyed, so a cell that a client still holds answers as
    // invalid instead of reading a dead widget.
    QPointer<TStringGrid> grid_;
    int col_;
    int row_;
};

class TGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TGridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~TGridAccessible() override {
        // The cells were registered with Qt, so they are released by their ids through Qt and not
        // with delete.
        for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    }

    TStringGrid* Grid() const { return static_cast<TStringGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        // Children are numbered row by row: with 5 columns, index 7 is row 1, column 2. The test
        // for cols also prevents a division by zero.
        const int cols = columnCount();
        return cols > 0 && index >= 0 ? cellAt(index / cols, index % cols) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // tableCellInterface() is not const in Qt, hence the cast. The result inverts child(): row
        // 1, column 2 of 5 columns gives 1 * 5 + 2 = 7.
        const auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        return cell ? cell->rowIndex() * columnCount() + cell->columnIndex() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        int col = -1, row = -1;
        const QPoint local = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
        return Grid()->MouseToCell(local, col, row) ? cellAt(row, col) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // The bounds come before the cache, because entries of cells cut off by a smaller grid
        // stay in it. They are used again if the grid grows back.
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        // The row fills the upper 32 bits and the column the lower ones: row 1, column 2 gives
        // 4294967296 + 2.
        const qint64 key = (qint64(row) << 32) | quint32(column);
        auto it = cells_.constFind(key);
        if (it != cells_.constEnd()) return QAccessible::accessibleInterface(*it);
        auto* cell = new TCellAccessible(Grid(), column, row);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> out;
        // When every column or row is fixed, the selection lies just outside the grid; cellAt then
        // returns null and the list stays empty.
        const TGridRect s = Grid()->Selection();
        for (int r = s.Top; r <= s.Bottom; ++r)
            for (int c = s.Left; c <= s.Right; ++c)
                if (QAccessibleInterface* cell = cellAt(r, c)) out << cell;
        return out;
    }
    QString columnDescription(int column) const override {
        // With several fixed rows the lowest one, next to the normal cells, describes the column.
        return Grid()->FixedRows() > 0 ? Grid()->Cells(column, Grid()->FixedRows() - 1) : QString();
    }
    QString rowDescription(int row) const override {
        return Grid()->FixedCols() > 0 ? Grid()->Cells(Grid()->FixedCols() - 1, row) : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Grid()->ColCount(); }
    int rowCount() const override { return Grid()->RowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}  // cells read the grid live

private:
    // Maps a packed row and column to the id of the registered cell. Mutable because the const
    // lookup in cellAt creates cells on first use.
    mutable QHash<qint64, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> TCellAccessible::columnHeaderCells() const {
    QList<QAccessibleInterface*> out;
    QAccessibleInterface* t = table();
    for (int r = 0; t && isValid() && r < grid_->FixedRows(); ++r) out << t->tableInterface()->cellAt(r, col_);
    return out;
}

QList<QAccessibleInterface*> TCellAccessible::rowHeaderCells() const {
    QList<QAccessibleInterface*> out;
    QAccessibleInterface* t = table();
    for (int c = 0; t && isValid() && c < grid_->FixedCols(); ++c) out << t->tableInterface()->cellAt(row_, c);
    return out;
}

QAccessibleInterface* GridAccessibleFactory(const QString& className, QObject* object) {
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // class derived from the grid is served too. Null leaves the object to other factories.
    if (className == QLatin1String(TStringGrid::staticMetaObject.className()) && object && object->isWidgetType()) {
        return new TGridAccessible(static_cast<TStringGrid*>(object));
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The model of cell texts.

int TStringGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
// A valid parent would be a cell, and cells have no children: the model is a flat table.
int TStringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    return Cell(index.column(), index.row());
}

// Returns a reference, so the result must not be kept across a Resize. Positions outside the table
// give a shared empty text. Cells are stored row by row, and the row is widened before the
// multiplication so that a large table does not overflow int.
const QString& TStringGridModel::Cell(int col, int row) const {
    static const QString empty;
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return empty;
    return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

// The caller must pass a position inside the table; nothing is checked here. An unchanged text
// emits no signal and so causes no repaint.
void TStringGridModel::SetCell(int col, int row, const QString& text) {
    QString& cell = cells_[static_cast<std::size_t>(row) * cols_ + col];
    if (cell == text) return;
    cell = text;
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void TStringGridModel::Resize(int cols, int rows) {
    if (cols == cols_ && rows == rows_) return;
    beginResetModel();
    // The row stride changes with the column count, so resizing the vector in place would shift
    // the texts. Going from 3 to 2 columns, the cell at column 1, row 1 moves from index 4 to
    // index 3. Texts outside the common part are dropped.
    std::vector<QString> cells(static_cast<std::size_t>(cols) * rows);
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[static_cast<std::size_t>(r) * cols + c] = std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
    cells_ = std::move(cells);
    cols_ = cols;
    rows_ = rows;
    endResetModel();
}

// ---------------------------------------------------------------------------------------
// The grid.

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    // The factory belongs to the whole process; installing it with each grid would only pile up
    // duplicates.
    static std::once_flag factory;
    std::call_once(factory, [] { QAccessible::installFactory(&GridAccessibleFactory); });
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);  // the sizing cursor over column lines
    viewport()->setBackgroundRole(QPalette::Base);
    // The model and both size vectors start with the same count, which the geometry code relies on
    // when it indexes them.
    model_.Resize(5, 5);
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    connect(&model_, &TStringGridModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::SetColCount(int count) {
    count = std::max(count, 1);
    // Existing columns keep their widths and new ones get the default. Vector, model and fixed
    // count must all be settled before SizeChanged, which computes positions from them.
    colWidths_.resize(count, defaultColWidth_);
    model_.Resize(count, RowCount());
    fixedCols_ = std::min(fixedCols_, count);
    SizeChanged();
}

void TStringGrid::SetRowCount(int count) {
    count = std::max(count, 1);
    rowHeights_.resize(count, defaultRowHeight_);
    model_.Resize(ColCount(), count);
    fixedRows_ = std::min(fixedRows_, count);
    SizeChanged();
}

void TStringGrid::SetFixedCols(int count) {
    fixedCols_ = std::clamp(count, 0, ColCount());
    SizeChanged();
}

void TStringGrid::SetFixedRows(int count) {
    fixedRows_ = std::clamp(count, 0, RowCount());
    SizeChanged();
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
    model_.SetCell(col, row, text);
}

void TStringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(width, 0);
    // Also overwrites widths set for single columns, so those have to be set after the default.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    SizeChanged();
}

void TStringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 0);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    SizeChanged();
}

int TStringGrid::ColWidths(int col) const {
    return col >= 0 && col < ColCount() ? colWidths_[col] : defaultColWidth_;
}

void TStringGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount()) return;
    // A column of width 0 shows no content but still takes the one pixel of its grid line.
    colWidths_[col] = std::max(width, 0);
    SizeChanged();
}

int TStringGrid::RowHeights(int row) const {
    return row >= 0 && row < RowCount() ? rowHeights_[row] : defaultRowHeight_;
}

void TStringGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= RowCount()) return;
    rowHeights_[row] = std::max(height, 0);
    SizeChanged();
}

// After any change of counts or sizes: the current cell, the anchor and the first shown
// cells back within the normal cells, the scroll bars to the new extent.
void TStringGrid::SizeChanged() {
    // Clamping here may move the selection, yet SelectionChanged is not emitted.
    anchor_ = ClampToNormal(anchor_);
    current_ = ClampToNormal(current_);
    UpdateScrollBars();
    updateGeometry();
    viewport()->update();
}

QPoint TStringGrid::ClampToNormal(QPoint cell) const {
    // With no normal cell left the first position after the fixed ones is kept.
    return {std::clamp(cell.x(), fixedCols_, std::max(fixedCols_, ColCount() - 1)),
            std::clamp(cell.y(), fixedRows_, std::max(fixedRows_, RowCount() - 1))};
}

TGridRect TStringGrid::Selection() const {
    // The anchor can lie on either side of the current cell, so each edge takes the smaller or
    // larger coordinate: anchor (3, 4) and current (1, 2) give columns 1 to 3 and rows 2 to 4,
    // both ends included.
    return {std::min(anchor_.x(), current_.x()), std::min(anchor_.y(), current_.y()),
            std::max(anchor_.x(), current_.x()), std::max(anchor_.y(), current_.y())};
}

void TStringGrid::SetSelection(TGridRect rect) {
    // The bottom right corner becomes the current cell. Unlike MoveCurrent, this ignores
    // RangeSelect and emits the signal even when nothing changed.
    anchor_ = ClampToNormal({rect.Left, rect.Top});
    current_ = ClampToNormal({rect.Right, rect.Bottom});
    ScrollInView(current_);
    viewport()->update();
    emit SelectionChanged();
}

void TStringGrid::MoveCurrent(QPoint cell, bool keepAnchor, bool scroll) {
    // Clamping first lets callers pass a position one step outside the grid, as the arrow keys do
    // at an edge; the comparison below then finds no change and stays silent.
    cell = ClampToNormal(cell);
    const QPoint anchor = keepAnchor && RangeSelect ? anchor_ : cell;
    if (cell == current_ && anchor == anchor_) return;
    current_ = cell;
    anchor_ = anchor;
    if (scroll) ScrollInView(current_);
    viewport()->update();
    emit SelectionChanged();
}

// --- Geometry.

int TStringGrid::FixedWidth() const {
    // Each column counts with its line: widths 30 and 50 give 31 + 51 = 82.
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c) w += colWidths_[c] + kLine;
    return w;
}

int TStringGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r) h += rowHeights_[r] + kLine;
    return h;
}

// The x of a column in the viewport, or -1 for one that does not exist or is scrolled off behind
// the fixed ones. With one fixed column of 20, the first shown column 3 and its width 50, column 4
// starts at 21 + 51 = 72. A column past the right edge still gets its position.
int TStringGrid::ColumnLeft(int col) const {
    if (col < 0 || col >= ColCount()) return -1;
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c) x += colWidths_[c] + kLine;
        return x;
    }
    if (col < leftCol_) return -1;
    x = FixedWidth();
    for (int c = leftCol_; c < col; ++c) x += colWidths_[c] + kLine;
    return x;
}

int TStringGrid::RowTop(int row) const {
    if (row < 0 || row >= RowCount()) return -1;
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r) y += rowHeights_[r] + kLine;
        return y;
    }
    if (row < topRow_) return -1;
    y = FixedHeight();
    for (int r = topRow_; r < row; ++r) y += rowHeights_[r] + kLine;
    return y;
}

QRect TStringGrid::CellRect(int col, int row) const {
    const int x = ColumnLeft(col), y = RowTop(row);
    // The rectangle is not cut to the viewport, so a partly visible cell reports its full size.
    // The grid line is not included.
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height()) return {};
    return {x, y, colWidths_[col], rowHeights_[row]};
}

bool TStringGrid::MouseToCell(QPoint pos, int& col, int& row) const {
    col = row = -1;
    if (pos.x() < 0 || pos.y() < 0) return false;
    // A cell owns the grid line after it.
    auto find = [](int p, int fixed, int first, int count, const std::vector<int>& sizes) {
        int edge = 0;
        for (int i = 0; i < fixed; ++i) {
            edge += sizes[i] + kLine;
            if (p < edge) return i;
        }
        // The edge runs on from the fixed cells straight to the first shown one, skipping those
        // scrolled off. After a fixed column of 20, x = 20 still hits it and x = 21 hits the first
        // shown column. The viewport's size is not checked, so a position beyond it can find a
        // cell during a drag.
        for (int i = first; i < count; ++i) {
            edge += sizes[i] + kLine;
            if (p < edge) return i;
        }
        return -1;
    };
    const int c = find(pos.x(), fixedCols_, leftCol_, ColCount(), colWidths_);
    const int r = find(pos.y(), fixedRows_, topRow_, RowCount(), rowHeights_);
    if (c < 0 || r < 0) return false;
    col = c;
    row = r;
    return true;
}

int TStringGrid::MaxLeftCol() const {
    // Counts from the last column back how many fit completely. With room for 110 pixels, 5
    // columns of 50 and one fixed, two fit (102), so column 3 is the furthest first column.
    const int room = viewport()->width() - FixedWidth();
    int used = 0, col = ColCount();
    while (col > fixedCols_ && used + colWidths_[col - 1] + kLine <= room) used += colWidths_[--col] + kLine;
    // When not even the last column fits, the loop takes none and col would lie past the end; the
    // last column is used instead. With no normal columns the result is the fixed count.
    return std::min(std::max(col, fixedCols_), std::max(fixedCols_, ColCount() - 1));
}

int TStringGrid::MaxTopRow() const {
    const int room = viewport()->height() - FixedHeight();
    int used = 0, row = RowCount();
    while (row > fixedRows_ && used + rowHeights_[row - 1] + kLine <= room) used += rowHeights_[--row] + kLine;
    return std::min(std::max(row, fixedRows_), std::max(fixedRows_, RowCount() - 1));
}

void TStringGrid::UpdateScrollBars() {
    horizontalScrollBar()->setRange(0, MaxLeftCol() - fixedCols_);
    // A page is the number of columns shown at the far end: 5 columns, one fixed and a furthest
    // first column of 3 give 5 - 1 - 2 = 2.
    horizontalScrollBar()->setPageStep(std::max(1, ColCount() - fixedCols_ - (MaxLeftCol() - fixedCols_)));
    verticalScrollBar()->setRange(0, MaxTopRow() - fixedRows_);
    verticalScrollBar()->setPageStep(std::max(1, RowCount() - fixedRows_ - (MaxTopRow() - fixedRows_)));
    // Read again here because scrollContentsBy runs only when a bar's value changes, while the
    // fixed count added to it may have changed alone.
    leftCol_ = fixedCols_ + horizontalScrollBar()->value();
    topRow_ = fixedRows_ + verticalScrollBar()->value();
}

void TStringGrid::SetLeftCol(int col) {
    // Sets only the bar; leftCol_ follows through scrollContentsBy, so the two cannot drift apart.
    // MaxLeftCol is never below the fixed count, as std::clamp requires.
    horizontalScrollBar()->setValue(std::clamp(col, fixedCols_, MaxLeftCol()) - fixedCols_);
}

void TStringGrid::SetTopRow(int row) {
    verticalScrollBar()->setValue(std::clamp(row, fixedRows_, MaxTopRow()) - fixedRows_);
}

// The pixel distances are ignored, since the bars count cells of varying size; the whole viewport
// is repainted.
void TStringGrid::scrollContentsBy(int, int) {
    leftCol_ = fixedCols_ + horizontalScrollBar()->value();
    topRow_ = fixedRows_ + verticalScrollBar()->value();
    viewport()->update();
}

void TStringGrid::ScrollInView(QPoint cell) {
    if (cell.x() < leftCol_) {
        SetLeftCol(cell.x());
    } else {
        // Move right until the cell's right edge is inside the viewport.
        int left = leftCol_;
        // Gives the cell's right edge as if `left` were the first shown column. With a viewport of
        // 150, a fixed part of 21 and columns taking 51 each, column 3 ends at 174 from column 1
        // and at 123 from column 2, so 2 is chosen. The search stops at the cell itself, so one
        // wider than the viewport shows its left part.
        auto right = [&] {
            int x = FixedWidth();
            for (int c = left; c <= cell.x() && c < ColCount(); ++c) x += colWidths_[c] + kLine;
            return x;
        };
        while (left < cell.x() && right() > viewport()->width()) ++left;
        if (left != leftCol_) SetLeftCol(left);
    }
    if (cell.y() < topRow_) {
        SetTopRow(cell.y());
    } else {
        int top = topRow_;
        auto bottom = [&] {
            int y = FixedHeight();
            for (int r = top; r <= cell.y() && r < RowCount(); ++r) y += rowHeights_[r] + kLine;
            return y;
        };
        while (top < cell.y() && bottom() > viewport()->height()) ++top;
        if (top != topRow_) SetTopRow(top);
    }
}

QSize TStringGrid::sizeHint() const {
    int w = 0, h = 0;
    for (int x : colWidths_) w += x + kLine;
    for (int y : rowHeights_) h += y + kLine;
    const int frame = 2 * frameWidth();
    // Asks for room for all cells, so the hint grows with each row and column.
    return {w + frame, h + frame + horizontalScrollBar()->sizeHint().height()};
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The room decides how many cells fit, and with it the furthest scroll position.
    UpdateScrollBars();
}

// --- Painting.

void TStringGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int width = viewport()->width(), height = viewport()->height();
    painter.fillRect(viewport()->rect(), palette().base());
    auto rows = [&](auto&& drawRow) {
        for (int r = 0; r < fixedRows_; ++r) drawRow(r);
        for (int r = topRow_; r < RowCount() && RowTop(r) < height; ++r) drawRow(r);
    };
    rows([&](int row) {
        const int y = RowTop(row);
        for (int c = 0; c < ColCount(); ++c) {
            // Jumps from the last fixed column to the first shown one; the columns between are
            // scrolled off and have no position.
            if (c >= fixedCols_ && c < leftCol_) c = leftCol_;
            const int x = ColumnLeft(c);
            if (x < 0 || x >= width) break;
            DrawOneCell(painter, c, row, QRect(x, y, colWidths_[c], rowHeights_[row]));
        }
    });
}

void TStringGrid::DrawOneCell(QPainter& painter, int col, int row, const QRect& rect) {
    TGridDrawState state;
    // Fixed rules out the other two states, so a header cell is never drawn as selected or
    // focused.
    state.Fixed = col < fixedCols_ || row < fixedRows_;
    state.Selected = !state.Fixed && Selection().Contains(col, row);
    state.Focused = !state.Fixed && hasFocus() && current_ == QPoint(col, row);
    const QPalette& pal = palette();
    const QColor background = state.Fixed ? pal.color(QPalette::Button)
                              : state.Selected ? pal.color(QPalette::Highlight)
                                               : pal.color(QPalette::Base);
    const QColor text = state.Fixed ? pal.color(QPalette::ButtonText)
                        : state.Selected ? pal.color(QPalette::HighlightedText)
                                         : pal.color(QPalette::Text);

    // Grid lines after the cell: right and bottom.
    if (state.Fixed ? FixedGridLines : GridLines) {
        painter.setPen(state.Fixed ? pal.color(QPalette::Dark) : pal.color(QPalette::Midlight).darker(115));
        // QRect::right() is the last pixel inside, so right() + 1 is the pixel the geometry
        // reserves for the line: a cell at 0 of width 50 ends at 49, its line is at 50 and the
        // next cell starts at 51.
        painter.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
        painter.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
    }
    painter.fillRect(rect, background);
    painter.setPen(text);
    painter.setFont(font());
    const QString& cellText = model_.Cell(col, row);
    if (!cellText.isEmpty()) {
        painter.save();
        // Without the clip a long text would run into the neighbouring cells.
        painter.setClipRect(rect);
        painter.drawText(rect.adjusted(kTextOffset, kTextOffset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         cellText);
        painter.restore();
    }

    // Handlers draw over the finished background and text, with the cell's background as the brush
    // already set. Saving and restoring keeps their pen, font or clip from reaching the next
    // cells. They must use the painter during the call.
    painter.save();
    painter.setBrush(background);
    emit DrawCell(col, row, rect, state, painter);
    painter.restore();

    // Drawn after the handlers so that their painting does not cover it.
    if (state.Focused) {
        painter.save();
        QPen focus(text, 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

// --- Mouse and keys.

int TStringGrid::SizingColumnAt(QPoint pos) const {
    // Columns can be grabbed only within the height of the fixed rows; without fixed rows there is
    // no place to size them.
    if (!ColSizing || pos.y() < 0 || pos.y() >= FixedHeight()) return -1;
    for (int c = 0; c < ColCount(); ++c) {
        const int x = ColumnLeft(c);
        if (x < 0) continue;
        const int line = x + colWidths_[c];
        // A line at x = 50 is grabbed from 47 to 53. Lines run from left to right, so the search
        // ends once one lies beyond that reach.
        if (std::abs(pos.x() - line) <= kSizingMargin) return c;
        if (line > pos.x() + kSizingMargin) break;
    }
    return -1;
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // Sizing is tried before the cell, because the grab margin overlaps the cells on both
        // sides of the line.
        if (const int sizing = SizingColumnAt(pos); sizing >= 0) {
            mouseState_ = TMouseState::Sizing;
            sizingCol_ = sizing;
            sizingOffset_ = ColumnLeft(sizing);
        } else {
            int col = -1, row = -1;
            // A cell shown only in part is taken where it is: scrolling it whole would put
            // another cell under the pointer.
            if (MouseToCell(pos, col, row) && col >= fixedCols_ && row >= fixedRows_) {
                MoveCurrent({col, row}, event->modifiers() & Qt::ShiftModifier, false);
                mouseState_ = TMouseState::Selecting;
            }
        }
    }
    // Emitted for every button and after the selection has moved, so handlers see the new current
    // cell.
    emit MouseDown(event->button(), event->modifiers(), pos);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (mouseState_) {
    case TMouseState::Sizing:
        // The new width is the pointer's distance from the column's left edge: an edge at 21 and a
        // pointer at 80 give 59. Left of the edge it would be negative, which SetColWidths turns
        // into 0.
        SetColWidths(sizingCol_, pos.x() - sizingOffset_);
        break;
    case TMouseState::Selecting: {
        // Beyond an edge the grid scrolls one cell toward the pointer and takes the last
        // cell shown there.
        const QRect area = viewport()->rect();
        QPoint cell = current_;
        int col = -1, row = -1;
        bool scroll = true;
        if (MouseToCell(pos, col, row)) {
            cell = {col, row};
            // Inside the normal cells a drag does not scroll, so a partly shown cell stays under
            // the pointer.
            scroll = !area.contains(pos) || pos.x() < FixedWidth() || pos.y() < FixedHeight();
        } else {
            // No cell was found, so the pointer may be past the last one. A step from the current
            // cell is enough, because MoveCurrent clamps it.
            if (pos.x() >= area.width()) cell.setX(current_.x() + 1);
            if (pos.y() >= area.height()) cell.setY(current_.y() + 1);
        }
        // Over the fixed cells MouseToCell finds a header, which cannot be selected; the normal
        // cell just before the first shown one replaces it, so the grid scrolls back by one.
        if (pos.x() < FixedWidth()) cell.setX(std::max(leftCol_ - 1, fixedCols_));
        if (pos.y() < FixedHeight()) cell.setY(std::max(topRow_ - 1, fixedRows_));
        MoveCurrent(cell, true, scroll);
        break;
    }
    case TMouseState::Normal:
        // Reached also with no button pressed, thanks to the mouse tracking set in the
        // constructor.
        viewport()->setCursor(SizingColumnAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        break;
    }
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button does not end a drag made with the left one.
    if (event->button() == Qt::LeftButton) mouseState_ = TMouseState::Normal;
    emit MouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    QPoint cell = current_;
    switch (event->key()) {
    case Qt::Key_Left: cell.rx() -= 1; break;
    case Qt::Key_Right: cell.rx() += 1; break;
    case Qt::Key_Up: cell.ry() -= 1; break;
    case Qt::Key_Down: cell.ry() += 1; break;
    case Qt::Key_Home: cell.setX(fixedCols_); break;
    case Qt::Key_End: cell.setX(ColCount() - 1); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // Steps past the edge are not checked in the cases above; MoveCurrent clamps them. Shift keeps
    // the anchor and so extends the selection.
    MoveCurrent(cell, event->modifiers() & Qt::ShiftModifier);
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focus frame depends on hasFocus(), so it has to be drawn anew on both gain and loss of
    // focus.
    viewport()->update();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace lodgera::ui

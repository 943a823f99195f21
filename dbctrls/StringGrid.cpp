#include "dbctrls/StringGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "dbctrls/StringGridAccessible.h"

namespace lodgera::ui {

namespace {

constexpr int kLine = 1;          // grid line width after each cell
constexpr int kTextOffset = 2;    // text corner from the cell's corner
constexpr int kSizingMargin = 3;  // pixels either side of a column line that grab it

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallStringGridAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);  // the sizing cursor over column lines
    viewport()->setBackgroundRole(QPalette::Base);
    model_.Resize(5, 5);
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    connect(&model_, &TStringGridModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::SetColCount(int count) {
    count = std::max(count, 1);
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
    return {std::min(anchor_.x(), current_.x()), std::min(anchor_.y(), current_.y()),
            std::max(anchor_.x(), current_.x()), std::max(anchor_.y(), current_.y())};
}

void TStringGrid::SetSelection(TGridRect rect) {
    anchor_ = ClampToNormal({rect.Left, rect.Top});
    current_ = ClampToNormal({rect.Right, rect.Bottom});
    ScrollInView(current_);
    viewport()->update();
    emit SelectionChanged();
}

void TStringGrid::MoveCurrent(QPoint cell, bool keepAnchor, bool scroll) {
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
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c) w += colWidths_[c] + kLine;
    return w;
}

int TStringGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r) h += rowHeights_[r] + kLine;
    return h;
}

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
    const int room = viewport()->width() - FixedWidth();
    int used = 0, col = ColCount();
    while (col > fixedCols_ && used + colWidths_[col - 1] + kLine <= room) used += colWidths_[--col] + kLine;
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
    horizontalScrollBar()->setPageStep(std::max(1, ColCount() - fixedCols_ - (MaxLeftCol() - fixedCols_)));
    verticalScrollBar()->setRange(0, MaxTopRow() - fixedRows_);
    verticalScrollBar()->setPageStep(std::max(1, RowCount() - fixedRows_ - (MaxTopRow() - fixedRows_)));
    leftCol_ = fixedCols_ + horizontalScrollBar()->value();
    topRow_ = fixedRows_ + verticalScrollBar()->value();
}

void TStringGrid::SetLeftCol(int col) {
    horizontalScrollBar()->setValue(std::clamp(col, fixedCols_, MaxLeftCol()) - fixedCols_);
}

void TStringGrid::SetTopRow(int row) {
    verticalScrollBar()->setValue(std::clamp(row, fixedRows_, MaxTopRow()) - fixedRows_);
}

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
    return {w + frame, h + frame + horizontalScrollBar()->sizeHint().height()};
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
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
            if (c >= fixedCols_ && c < leftCol_) c = leftCol_;
            const int x = ColumnLeft(c);
            if (x < 0 || x >= width) break;
            DrawOneCell(painter, c, row, QRect(x, y, colWidths_[c], rowHeights_[row]));
        }
    });
}

void TStringGrid::DrawOneCell(QPainter& painter, int col, int row, const QRect& rect) {
    TGridDrawState state;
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
        painter.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
        painter.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
    }
    painter.fillRect(rect, background);
    painter.setPen(text);
    painter.setFont(font());
    const QString& cellText = model_.Cell(col, row);
    if (!cellText.isEmpty()) {
        painter.save();
        painter.setClipRect(rect);
        painter.drawText(rect.adjusted(kTextOffset, kTextOffset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         cellText);
        painter.restore();
    }

    painter.save();
    painter.setBrush(background);
    emit DrawCell(col, row, rect, state, painter);
    painter.restore();

    if (state.Focused) {
        painter.save();
        QPen focus(text, 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

// --- Mouse and keys.

int TStringGrid::SizingColumnAt(QPoint pos) const {
    if (!ColSizing || pos.y() < 0 || pos.y() >= FixedHeight()) return -1;
    for (int c = 0; c < ColCount(); ++c) {
        const int x = ColumnLeft(c);
        if (x < 0) continue;
        const int line = x + colWidths_[c];
        if (std::abs(pos.x() - line) <= kSizingMargin) return c;
        if (line > pos.x() + kSizingMargin) break;
    }
    return -1;
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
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
    emit MouseDown(event->button(), event->modifiers(), pos);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    switch (mouseState_) {
    case TMouseState::Sizing:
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
            scroll = !area.contains(pos) || pos.x() < FixedWidth() || pos.y() < FixedHeight();
        } else {
            if (pos.x() >= area.width()) cell.setX(current_.x() + 1);
            if (pos.y() >= area.height()) cell.setY(current_.y() + 1);
        }
        if (pos.x() < FixedWidth()) cell.setX(std::max(leftCol_ - 1, fixedCols_));
        if (pos.y() < FixedHeight()) cell.setY(std::max(topRow_ - 1, fixedRows_));
        MoveCurrent(cell, true, scroll);
        break;
    }
    case TMouseState::Normal:
        viewport()->setCursor(SizingColumnAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        break;
    }
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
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
    MoveCurrent(cell, event->modifiers() & Qt::ShiftModifier);
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace lodgera::ui

// A grid of text cells painted by itself: a view over a table model of cell texts, with
// fixed (non-scrolling) leading rows and columns, individual column widths and row heights,
// grid lines, a rectangular range selection made by dragging or by code, columns the user
// may resize by dragging their line in the fixed rows, and no cell editing.
//
// Coordinates: a cell is (column, row), both from 0, fixed ones first. Pixel positions are
// in the viewport (the area inside the frame and scroll bars). A cell's rectangle excludes
// the one-pixel grid line after it, so columns are spaced width + 1 apart.
//
// Hooks for a window, all called synchronously:
//  - DrawCell after the grid has painted a cell in its standard way (background of its
//    state, text at +2,+2 clipped to the cell); the painter then has the grid's font, the
//    state's text colour as pen and background as brush, and is restored afterwards;
//  - MouseDown / MouseUp after the grid has handled a button (any button; only the left one
//    moves the current cell and the selection); MouseToCell tells the cell under a pixel.
//
// Accessibility: the grid answers as a table whose cells carry their texts (fixed cells as
// row and column headers), so screen readers can read the calendar; a cell's description is
// what the window's CellDescription hook says its place stands for (empty without one).
#pragma once

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace lodgera::ui {

// A rectangle of cells, Left <= Right and Top <= Bottom.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// How a cell is being drawn.
struct TGridDrawState {
    bool Selected = false;  // inside the selection
    bool Focused = false;   // the current cell of a focused grid
    bool Fixed = false;     // a fixed row or column
};

// The texts of the cells. Resizing keeps the texts of the cells that remain.
class TStringGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Empty text outside the cells.
    const QString& Cell(int col, int row) const;
    // REQUIRES: a cell of the model. Notifies only when the text changes.
    void SetCell(int col, int row, const QString& text);
    void Resize(int cols, int rows);

private:
    int cols_ = 0;
    int rows_ = 0;
    std::vector<QString> cells_;  // row by row
};

class TStringGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    TStringGridModel& Model() { return model_; }
    const TStringGridModel& Model() const { return model_; }

    // --- Size. Counts are at least 1; fixed counts are kept at most the counts.
    int ColCount() const { return model_.columnCount(); }
    void SetColCount(int count);
    int RowCount() const { return model_.rowCount(); }
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);

    // --- Cell texts (empty outside the grid; writes outside it are ignored).
    QString Cells(int col, int row) const { return model_.Cell(col, row); }
    void SetCells(int col, int row, const QString& text);

    // --- Column widths and row heights in pixels. Setting a default resets every column
    // (row) to it.
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);

    // --- Options.
    bool RangeSelect = true;        // dragging selects a rectangle
    bool ColSizing = false;         // the user may drag column lines in the fixed rows
    bool FixedGridLines = true;     // lines between fixed cells
    bool GridLines = true;          // lines between normal cells

    // --- Accessibility: the description of a cell, from its column and row.
    std::function<QString(int col, int row)> CellDescription;

    // --- Current cell and selection. The current cell is a corner of the selection; both
    // stay within the normal (non-fixed) cells. Initially the first normal cell.
    int Col() const { return current_.x(); }
    int Row() const { return current_.y(); }
    TGridRect Selection() const;
    // Sets the selection (anchor top-left, current cell bottom-right), kept within the
    // normal cells, and scrolls the current cell into view.
    void SetSelection(TGridRect rect);

    // --- Scrolling: the first normal column and row shown.
    int LeftCol() const { return leftCol_; }
    int TopRow() const { return topRow_; }
    void SetLeftCol(int col);
    void SetTopRow(int row);

    // --- Geometry in viewport pixels.
    // The cell under a position, or false (col and row then -1) when there is none.
    bool MouseToCell(QPoint pos, int& col, int& row) const;
    // The rectangle of a cell, empty when the cell is not shown.
    QRect CellRect(int col, int row) const;

signals:
    void DrawCell(int col, int row, const QRect& rect, lodgera::ui::TGridDrawState state, QPainter& canvas);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QSize sizeHint() const override;

private:
    enum class TMouseState { Normal, Selecting, Sizing };

    void DrawOneCell(QPainter& painter, int col, int row, const QRect& rect);
    // Left edges of the fixed columns then of the shown normal ones (and the row analogue).
    int ColumnLeft(int col) const;
    int RowTop(int row) const;
    int FixedWidth() const;
    int FixedHeight() const;
    // The largest first column (row) that still shows the last one whole.
    int MaxLeftCol() const;
    int MaxTopRow() const;
    void UpdateScrollBars();
    void SizeChanged();
    QPoint ClampToNormal(QPoint cell) const;
    // Scrolls the new current cell whole into view unless `scroll` is false.
    void MoveCurrent(QPoint cell, bool keepAnchor, bool scroll = true);
    void ScrollInView(QPoint cell);
    // The column whose right line lies within a few pixels of x in the fixed rows, or -1.
    int SizingColumnAt(QPoint pos) const;

    TStringGridModel model_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    QPoint anchor_{1, 1};
    QPoint current_{1, 1};
    int leftCol_ = 1;
    int topRow_ = 1;
    TMouseState mouseState_ = TMouseState::Normal;
    int sizingCol_ = -1;
    int sizingOffset_ = 0;
};

}  // namespace lodgera::ui

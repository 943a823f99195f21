/*
 * Holds the grid's texts in one vector, row after row, and serves them to Qt as display and
 * accessible text. Reading goes through Cell, which checks the bounds, and SetCell and Cell
 * compute a text's place from cols_. The vector and both sizes therefore change together, in
 * Resize, between the two reset signals.
 */
#include "dbctrls/StringGridModel.h"

#include <algorithm>

namespace lodgera::ui {

int TStringGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int TStringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    return Cell(index.column(), index.row());
}

const QString& TStringGridModel::Cell(int col, int row) const {
    // Static because the method returns a reference, which must outlive the call.
    static const QString empty;
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return empty;
    // With 4 columns, column 1 of row 2 is element 2 * 4 + 1 = 9.
    return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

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
    // A new width shifts the index of the cells after the first row, so texts are moved one by
    // one; added cells stay empty.
    std::vector<QString> cells(static_cast<std::size_t>(cols) * rows);
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[static_cast<std::size_t>(r) * cols + c] = std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
    cells_ = std::move(cells);
    cols_ = cols;
    rows_ = rows;
    endResetModel();
}

}  // namespace lodgera::ui

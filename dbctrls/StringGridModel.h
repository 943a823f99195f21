// The model of a string grid: the texts of its cells, as a table model (rows and columns
// as the grid's), so that the grid paints from it and accessibility tools read it.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace lodgera::ui {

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

}  // namespace lodgera::ui

// The grid as a table, each cell an interface registered once and kept until the grid goes.
// Cells read the grid live and turn invalid when the grid shrinks.
#include "dbctrls/StringGridAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <mutex>

#include "dbctrls/StringGrid.h"

namespace lodgera::ui {

namespace {

// Exposes a string grid to assistive technology through Qt's accessibility interfaces. The factory
// turns a grid widget into a table interface, which creates cell interfaces on demand and hands
// the same ones out on later requests. A cell holds only its position and a guarded pointer to the
// grid, finds its table again by querying the grid's interface, and takes text, geometry and state
// from the grid at each call. The installer has to run before a grid's interface is first queried,
// because Qt caches the interface it finds for an object.
class TGridAccessible;

class TCellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    // Only upper bounds are tested, since cellAt never creates a cell with a negative index. The
    // QPointer turns null when the grid is destroyed, so this check must come before any use of
    // grid_. A cell cut off by shrinking becomes valid again if the grid grows back over its
    // position.
    bool isValid() const override { return grid_ && col_ < grid_->ColCount() && row_ < grid_->RowCount(); }
    // A cell has no QObject behind it; Qt knows it by the id received at registration.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name || t == QAccessible::Value) return grid_->Cells(col_, row_);
        // The hook is tested first because calling an empty std::function throws.
        if (t == QAccessible::Description && grid_->CellDescription) return grid_->CellDescription(col_, row_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}  // no editing
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = grid_->CellRect(col_, row_);
        // CellRect works in viewport pixels, so the corner is mapped through the viewport and not
        // the grid, whose frame would shift it. A cell scrolled out of view gives a null
        // rectangle.
        return r.isEmpty() ? QRect() : QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        if (!isValid()) return QAccessible::Cell;
        // The row test comes first, so a corner cell fixed both ways counts as a column header.
        // With one fixed row and column, column 0 row 0 is a ColumnHeader and column 0 row 3 a
        // RowHeader.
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
        s.invisible = grid_->CellRect(col_, row_).isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast matters because the result travels as void*: the table cell base lies at a
        // different address than the first base, and a plain `this` would be read as the wrong
        // type.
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
    QPointer<TStringGrid> grid_;
    int col_;
    int row_;
};

class TGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TGridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~TGridAccessible() override {
        // Cells have no QObject whose destruction would make Qt drop them, so the table deletes
        // them by id, which also frees the interface objects.
        for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    }

    // The downcast holds because the constructor accepts nothing but a TStringGrid.
    TStringGrid* Grid() const { return static_cast<TStringGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    int childCount() const override { return rowCount() * columnCount(); }
    // Children are numbered row by row, fixed cells included: with 8 columns, index 19 is row 2,
    // column 3. An index past the last row is turned away by cellAt, and the test on cols prevents
    // a division by zero.
    QAccessibleInterface* child(int index) const override {
        const int cols = columnCount();
        return cols > 0 && index >= 0 ? cellAt(index / cols, index % cols) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The inverse of child: row 2, column 3 of 8 columns gives 2 * 8 + 3 = 19. The const_cast
        // is needed because tableCellInterface() is not a const method.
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
    // Takes row before column, as Qt's table interface does, while the grid and the cell
    // constructor take column first.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        // Row in the upper 32 bits, column in the lower, so a key does not depend on the column
        // count and stays correct when the grid is resized.
        const qint64 key = (qint64(row) << 32) | quint32(column);
        auto it = cells_.constFind(key);
        if (it != cells_.constEnd()) return QAccessible::accessibleInterface(*it);
        auto* cell = new TCellAccessible(Grid(), column, row);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    // Both bounds are inclusive: columns 1 to 3 and rows 2 to 3 give six cells. Asking for them,
    // or just for their count, creates and registers those not requested before.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> out;
        const TGridRect s = Grid()->Selection();
        for (int r = s.Top; r <= s.Bottom; ++r)
            for (int c = s.Left; c <= s.Right; ++c)
                if (QAccessibleInterface* cell = cellAt(r, c)) out << cell;
        return out;
    }
    QString columnDescription(int column) const override {
        // Uses the fixed row nearest the normal cells: with two fixed rows the text comes from row
        // 1.
        return Grid()->FixedRows() > 0 ? Grid()->Cells(column, Grid()->FixedRows() - 1) : QString();
    }
    QString rowDescription(int row) const override {
        return Grid()->FixedCols() > 0 ? Grid()->Cells(Grid()->FixedCols() - 1, row) : QString();
    }
    // Whole rows and columns are not reported as selected, even when the rectangle spans them; the
    // selection is told cell by cell.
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
    // Ids of the registered cells by position, mutable because the const cellAt fills it. Entries
    // stay when the grid shrinks, so a position that returns gets its former interface.
    mutable QHash<qint64, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> TCellAccessible::columnHeaderCells() const {
    QList<QAccessibleInterface*> out;
    QAccessibleInterface* t = table();
    // The table is looked up through the grid and is null once the grid is gone, hence the test on
    // t before the loop touches grid_.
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
    // Qt offers the class names of an object's inheritance chain in turn, so other widgets must
    // get nullptr to leave them to other factories. Taking the name from the meta object keeps its
    // namespace qualification right.
    if (className == QLatin1String(TStringGrid::staticMetaObject.className()) && object && object->isWidgetType()) {
        return new TGridAccessible(static_cast<TStringGrid*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallStringGridAccessibility() {
    static std::once_flag factory;
    std::call_once(factory, [] { QAccessible::installFactory(&GridAccessibleFactory); });
}

}  // namespace lodgera::ui

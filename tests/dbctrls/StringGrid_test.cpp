// The string grid: sizes, fixed cells, selection by mouse and by code, column sizing, the
// hooks, no editing, and the cells as accessibility tools read them.
#include <QAccessible>
#include <QPainter>
#include <QtTest>

#include "dbctrls/StringGrid.h"
#include "tests/common/qt_test_runner.h"

using lodgera::ui::TGridDrawState;
using lodgera::ui::TGridRect;
using lodgera::ui::TStringGrid;

// Drives a real, shown string grid through Qt Test and checks what callers, the user's mouse and
// keyboard, painting and accessibility tools get from it. A new 12 by 6 grid is built before each
// test and destroyed after it, so selection, sizes and texts do not carry over between tests. The
// expected rectangles and clicked points follow from the sizes set while building, so changing a
// size there shifts the numbers in many tests. Mouse events go to the viewport, because cell
// rectangles are in its coordinates. Tests that need scrolling rebuild the grid with more rows or
// columns.
class TStringGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TStringGrid> grid_;

    // A calendar-like grid: one fixed column 40 wide, two fixed rows, 18 x 16 cells.
    void Make(int cols = 12, int rows = 6) {
        // Assigning over an earlier grid destroys it, which lets a test call this again with other
        // counts after init has already built one.
        grid_ = std::make_unique<TStringGrid>();
        grid_->SetColCount(cols);
        grid_->SetRowCount(rows);
        grid_->SetFixedCols(1);
        grid_->SetFixedRows(2);
        grid_->SetDefaultColWidth(18);
        grid_->SetDefaultRowHeight(16);
        // The individual sizes must come after the default ones, since setting a default
        // overwrites the width of every column, as geometryOfCellsAndLines checks.
        grid_->SetRowHeights(1, 15);
        grid_->SetColWidths(0, 40);
        grid_->ColSizing = true;
        grid_->resize(400, 200);
        grid_->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
    }
    // Works only for a cell that is at least partly shown: CellRect is empty for one scrolled out
    // of view, and its centre then points nowhere useful.
    QPoint Centre(int col, int row) { return grid_->CellRect(col, row).center(); }

private slots:
    void init() { Make(); }
    void cleanup() { grid_.reset(); }

    void geometryOfCellsAndLines() {
        QCOMPARE(grid_->CellRect(0, 0), QRect(0, 0, 40, 16));
        QCOMPARE(grid_->CellRect(0, 1), QRect(0, 17, 40, 15));
        // Each column and row is followed by a line one pixel thick. Column 1 starts at 40 + 1 =
        // 41 and row 2 at 16 + 1 + 15 + 1 = 33. From there columns step by 18 + 1 = 19 and rows by
        // 16 + 1 = 17.
        QCOMPARE(grid_->CellRect(1, 2), QRect(41, 33, 18, 16));
        QCOMPARE(grid_->CellRect(2, 2), QRect(60, 33, 18, 16));
        int col = 0, row = 0;
        QVERIFY(grid_->MouseToCell({59, 48}, col, row));  // the line after cell (1, 2) is its own
        QCOMPARE(QPoint(col, row), QPoint(1, 2));
        // Twelve columns end near x = 250 and six rows near y = 100, so this point lies past the
        // last cell. A miss returns false and sets both outputs to -1.
        QVERIFY(!grid_->MouseToCell({399, 199}, col, row));
        QCOMPARE(QPoint(col, row), QPoint(-1, -1));
        // Default sizes reset individual ones.
        grid_->SetDefaultColWidth(20);
        QCOMPARE(grid_->ColWidths(0), 20);
    }

    void cellsKeepTheirTextsAcrossResizeAndIgnoreWritesOutside() {
        grid_->SetCells(3, 4, "x");
        grid_->SetCells(12, 0, "outside");
        grid_->SetCells(-1, 0, "outside");
        // Growing to 20 columns makes column 12 a real one, so its empty text below shows that the
        // earlier write was dropped and not kept for later.
        grid_->SetColCount(20);
        grid_->SetRowCount(8);
        QCOMPARE(grid_->Cells(3, 4), QString("x"));
        QCOMPARE(grid_->Cells(12, 0), QString());
        grid_->SetColCount(3);
        QCOMPARE(grid_->Cells(3, 4), QString());
        QCOMPARE(grid_->Model().columnCount(), 3);
        // With no normal row left the fixed rows stay.
        grid_->SetRowCount(2);
        QCOMPARE(grid_->FixedRows(), 2);
    }

    void initialSelectionIsTheFirstNormalCell() {
        // The rectangle's order is left, top, right, bottom, with both ends included, so a single
        // cell repeats its column and row. One fixed column and two fixed rows put the first
        // normal cell at (1, 2).
        QCOMPARE(grid_->Selection(), (TGridRect{1, 2, 1, 2}));
        QCOMPARE(grid_->Col(), 1);
        QCOMPARE(grid_->Row(), 2);
    }

    void dragSelectsARectangleInEitherDirection() {
        QWidget* vp = grid_->viewport();
        // The pressed cell (6, 4) becomes the anchor and stays one corner of the selection. The
        // cell under the pointer becomes the current one, so Col and Row end at (3, 3) although
        // the rectangle is stored with its smaller column and row first.
        QTest::mousePress(vp, Qt::LeftButton, {}, Centre(6, 4));
        QTest::mouseMove(vp, Centre(5, 3));
        QTest::mouseMove(vp, Centre(3, 3));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, Centre(3, 3));
        QCOMPARE(grid_->Selection(), (TGridRect{3, 3, 6, 4}));
        QCOMPARE(QPoint(grid_->Col(), grid_->Row()), QPoint(3, 3));

        // A right button press neither moves nor selects.
        QTest::mouseClick(vp, Qt::RightButton, {}, Centre(8, 5));
        QCOMPARE(grid_->Selection(), (TGridRect{3, 3, 6, 4}));
        // A press on a fixed cell leaves the selection.
        QTest::mouseClick(vp, Qt::LeftButton, {}, Centre(8, 1));
        QCOMPARE(grid_->Selection(), (TGridRect{3, 3, 6, 4}));
        // Shift extends from the anchor.
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, Centre(8, 5));
        QCOMPARE(grid_->Selection(), (TGridRect{6, 4, 8, 5}));
    }

    void selectionByCodeStaysWithinTheNormalCells() {
        // Normal cells are columns 1 to 11 and rows 2 to 5. Each side is clamped by itself, so -3
        // becomes 1 and 40 becomes 11, while the second call turns rows 0 to 9 into 2 to 5.
        grid_->SetSelection({-3, 2, 40, 2});
        QCOMPARE(grid_->Selection(), (TGridRect{1, 2, 11, 2}));
        grid_->SetSelection({4, 0, 5, 9});
        QCOMPARE(grid_->Selection(), (TGridRect{4, 2, 5, 5}));
    }

    void hooksGiveTheButtonAndTheCellUnderThePointer() {
        QList<QString> events;
        connect(grid_.get(), &TStringGrid::MouseDown, this, [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) {
            int c, r;
            grid_->MouseToCell(p, c, r);
            events << QString("down %1 %2,%3 sel %4").arg(int(b)).arg(c).arg(r).arg(grid_->Selection().Left);
        });
        connect(grid_.get(), &TStringGrid::MouseUp, this, [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) {
            int c, r;
            grid_->MouseToCell(p, c, r);
            events << QString("up %1 %2,%3").arg(int(b)).arg(c).arg(r);
        });
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, Centre(4, 3));
        // Cell (2, 1) is fixed and the button is the right one, yet both hooks still fire. The
        // selection's left column stays 4 from the click before.
        QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, Centre(2, 1));
        // The grid has moved its selection before the hook hears the press.
        QCOMPARE(events, (QList<QString>{"down 1 4,3 sel 4", "up 1 4,3", "down 2 2,1 sel 4", "up 2 2,1"}));
    }

    void drawHookGetsEveryShownCellWithItsRectangleAndState() {
        grid_->SetSelection({2, 3, 3, 3});
        QHash<QPoint, QPair<QRect, TGridDrawState>> seen;
        connect(grid_.get(), &TStringGrid::DrawCell, this,
                [&](int c, int r, const QRect& rect, TGridDrawState s, QPainter& canvas) {
                    // Keyed by cell, so a cell painted twice counts once and the size checked
                    // below is the number of different cells drawn.
                    seen.insert({c, r}, {rect, s});
                    if (c == 5 && r == 4) canvas.fillRect(rect, QColor(255, 0, 0));
                });
        const QImage image = grid_->viewport()->grab().toImage();
        QCOMPARE(seen.size(), 12 * 6);
        QCOMPARE(seen[QPoint(1, 2)].first, QRect(41, 33, 18, 16));
        QVERIFY(seen[QPoint(0, 3)].second.Fixed);
        QVERIFY(seen[QPoint(4, 1)].second.Fixed);
        QVERIFY(!seen[QPoint(4, 3)].second.Fixed);
        QVERIFY(seen[QPoint(2, 3)].second.Selected);
        QVERIFY(!seen[QPoint(4, 3)].second.Selected);
        QCOMPARE(image.pixelColor(Centre(5, 4)), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(Centre(2, 3)), grid_->palette().color(QPalette::Highlight));
        QCOMPARE(image.pixelColor(Centre(4, 3)), grid_->palette().color(QPalette::Base));
    }

    void userResizesAColumnByItsLineInTheFixedRows() {
        // QRect::right() is the last pixel inside the cell, here 77, so one more lands on the line
        // at 78. Dragging it 12 pixels widens the column from 18 to 30.
        const int line = grid_->CellRect(2, 0).right() + 1;
        QWidget* vp = grid_->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, {line, 8});
        QTest::mouseMove(vp, {line + 12, 8});
        QTest::mouseRelease(vp, Qt::LeftButton, {}, {line + 12, 8});
        QCOMPARE(grid_->ColWidths(2), 30);
        QCOMPARE(grid_->Selection(), (TGridRect{1, 2, 1, 2}));
        // The same drag among normal cells selects instead.
        QTest::mousePress(vp, Qt::LeftButton, {}, {line + 12, 40});
        QTest::mouseRelease(vp, Qt::LeftButton, {}, {line + 12, 40});
        QCOMPARE(grid_->ColWidths(2), 30);
    }

    void keysMoveButNeverEdit() {
        grid_->setFocus();
        // The text goes into the current cell, the one that typing would change if the grid had an
        // editor.
        grid_->SetCells(1, 2, "A");
        QTest::keyClicks(grid_.get(), "zz");
        QCOMPARE(grid_->Cells(1, 2), QString("A"));
        QTest::keyClick(grid_.get(), Qt::Key_Right);
        QTest::keyClick(grid_.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid_->Selection(), (TGridRect{2, 2, 2, 3}));
    }

    void scrollingKeepsFixedCellsAndShowsTheCurrentOne() {
        Make(41, 20);
        // 41 columns need about 800 pixels and 20 rows about 340, more than the window's 400 by
        // 200, so selecting the last cell has to scroll both ways.
        grid_->SetSelection({40, 19, 40, 19});
        QVERIFY(grid_->LeftCol() > 1);
        QVERIFY(grid_->TopRow() > 2);
        QVERIFY(!grid_->CellRect(40, 19).isEmpty());
        QVERIFY(grid_->CellRect(1, 2).isEmpty());
        QCOMPARE(grid_->CellRect(0, 0), QRect(0, 0, 40, 16));
        int col, row;
        // The point is just past the fixed column and fixed rows, which end before x = 41 and y =
        // 33, so it must fall in the first scrolled column and row.
        QVERIFY(grid_->MouseToCell({45, 40}, col, row));
        QCOMPARE(QPoint(col, row), QPoint(grid_->LeftCol(), grid_->TopRow()));
    }

    // A press on the row shown only in part selects that row where it is, and a drag
    // along it stays in it; dragging beyond the edge scrolls.
    void pressOnAPartlyShownRowDoesNotScrollIt() {
        Make(12, 20);
        int col = -1, row = -1;
        const QPoint bottom(60, grid_->viewport()->height() - 3);
        QVERIFY(grid_->MouseToCell(bottom, col, row));
        // Makes sure the row really is cut off by the viewport's edge. With other row heights or
        // another window size it might fit exactly, and the checks below would prove nothing.
        QVERIFY(grid_->CellRect(col, row).bottom() >= grid_->viewport()->height());  // cut
        QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, bottom);
        QCOMPARE(grid_->TopRow(), 2);
        QTest::mouseMove(grid_->viewport(), bottom + QPoint(40, 0));
        QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, bottom + QPoint(40, 0));
        QCOMPARE(grid_->TopRow(), 2);
        QCOMPARE(grid_->Selection().Top, row);
        QCOMPARE(grid_->Selection().Bottom, row);

        QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, bottom);
        // The pointer ends 27 pixels below the viewport's height, which is what makes the grid
        // scroll, unlike the sideways drag above.
        QTest::mouseMove(grid_->viewport(), bottom + QPoint(0, 30));
        QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, bottom + QPoint(0, 30));
        QVERIFY(grid_->TopRow() > 2);
    }

    void accessibilityToolsReadTheCells() {
        grid_->SetCells(0, 1, "IZBY");
        grid_->SetCells(0, 2, "101");
        grid_->SetCells(3, 1, "17");
        grid_->SetCells(3, 2, "H");
        grid_->SetSelection({3, 2, 4, 2});
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid_.get());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface* table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->columnCount(), 12);
        // Accessibility tables take the row first, the reverse of the grid's own order, so this is
        // Cells(3, 2).
        QAccessibleInterface* cell = table->cellAt(2, 3);
        QCOMPARE(cell->text(QAccessible::Name), QString("H"));
        QCOMPARE(cell->role(), QAccessible::Cell);
        QVERIFY(cell->state().selected);
        QCOMPARE(cell, table->cellAt(2, 3));  // one interface per cell
        // Cell (row 1, column 0) lies in both a fixed row and the fixed column, and the fixed row
        // decides its role.
        QCOMPARE(table->cellAt(1, 0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(table->cellAt(2, 0)->role(), QAccessible::RowHeader);
        QCOMPARE(cell->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name), QString("101"));
        // Header lists hold one entry for each fixed row or column, counted from 0, so value(1) is
        // the second fixed row's text.
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(1)->text(QAccessible::Name), QString("17"));
        QCOMPARE(table->selectedCellCount(), 2);
        // Children are numbered row by row over all cells, fixed ones included: 2 * 12 + 3 = 27.
        QCOMPARE(iface->indexOfChild(cell), 2 * 12 + 3);
        QVERIFY(!table->cellAt(6, 0));
        // A cell of a shrunk grid turns invalid instead of reading past the cells.
        grid_->SetRowCount(2);
        // A tool may still hold the interface after its row has gone, so the object must stay
        // usable and answer with an invalid state and empty text.
        QVERIFY(!cell->isValid());
        QCOMPARE(cell->text(QAccessible::Name), QString());
    }
};

LODGERA_QT_TEST(TStringGridTest);
#include "StringGrid_test.moc"

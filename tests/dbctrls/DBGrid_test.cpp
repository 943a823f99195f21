// The data grid over a real guest book of 10,000 records: rows follow the filter and the
// dataset's changes, the current row and the current record follow each other, cells
// edit in place, and the cells are readable by accessibility tools.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "dbctrls/DBGrid.h"
#include "platform/fake_dialogs.h"
#include "tables_fixture.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;
using namespace lodgera::ui;

namespace {

// Drives a TDBGrid from both ends, by mouse and keys on the grid and by calls on the dataset, and
// checks that model rows, current row, dataset state and stored text agree. The filtered tests see
// 10 guests out of every 50, so row r shows guest (r / 10) * 50 + r % 10 as long as nothing was
// changed: row 13 is guest 53. Guest n is physical record n + 1. The table is filled once in
// initTestCase and copied for each test, so changes do not carry over. Tests call OpenGrid, or
// open and bind the table themselves, before looking at rows.
constexpr int Guests = 10000;
// Arrivals on the first ten days of January: guests 0-9, 50-59, ... (2,000 records).
const char* const TenDays = "DTOS(D_OD)<'20160111'";

// Asks the model and not the painted view, so rows that are scrolled out of sight can be checked
// as well.
QString Text(const TDBGrid& grid, int row, int column) {
    return grid.model()->data(grid.model()->index(row, column)).toString();
}

}  // namespace

// The pointers are declared in order of dependence: the grid uses the source, the source the
// dataset, the dataset the files. Destruction and cleanup both run the other way.
class TDBGridTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir master_;  // the filled guest book, copied for each test
    std::unique_ptr<test::TTables> tables_;
    std::unique_ptr<storage::TDbf> guests_;
    std::unique_ptr<db::TDataSource> source_;
    std::unique_ptr<TDBGrid> grid_;

    // A grid of 300 x 200 pixels on the filtered guest book, shown.
    void OpenGrid(TDBGridOptions options = TDBGrid::DefaultOptions()) {
        // DTOS writes a date as year, month and day in digits, so comparing the texts compares the
        // dates. Guests arrive on day n % 50 + 1 of the period, hence ten of each fifty pass.
        guests_->SetFilter(TenDays);
        guests_->SetFiltered(true);
        guests_->Open();
        grid_->SetOptions(options);
        grid_->SetColumns({{"Priezvisko", "PRIEZVISKO", 88}, {"Meno", "MENO", -1}, {"Príchod", "D_OD", 70}});
        grid_->SetDataSource(source_.get());
        // Far too small for 2,000 rows, so tests that go to distant rows depend on scrolling.
        grid_->resize(300, 200);
        grid_->show();
        grid_->activateWindow();
        // Key events and the focus of cell editors need an active window.
        QVERIFY(QTest::qWaitForWindowActive(grid_.get()));
    }
    QString CurrentSurname() const { return QString::fromStdString(guests_->FieldByName("PRIEZVISKO").AsString()); }
    // Scrolls first, because a row out of view has no place in the viewport to click on. The
    // cell's rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the grid.
    void ClickRow(int row, int column = 0) {
        grid_->scrollTo(grid_->model()->index(row, column));
        const QRect cell = grid_->visualRect(grid_->model()->index(row, column));
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
    }

private slots:
    // Runs once before all tests; copying the finished file is cheaper than adding 10,000 records
    // for each of them.
    void initTestCase() {
        test::TTables tables;
        auto t = tables.Table("HOSTIA.DBF", "fill");
        t->Open();
        test::FillGuests(*t, Guests);
        // Closed before the copy, so that the file is complete when it is read.
        t->Close();
        // Kept in master_ because the tables here are local to this function.
        QVERIFY(QFile::copy(QString::fromStdString(tables.Folder() + "HOSTIA.DBF"), master_.filePath("HOSTIA.DBF")));
    }

    // Leaves the table closed, so that a test can choose its filter, or none, before opening.
    void init() {
        tables_ = std::make_unique<test::TTables>();
        const QString copy = QString::fromStdString(tables_->Folder() + "HOSTIA.DBF");
        // QFile::copy does not overwrite, so a file already standing there has to go first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(master_.filePath("HOSTIA.DBF"), copy));
        guests_ = tables_->Table("HOSTIA.DBF", "THostia");
        source_ = std::make_unique<db::TDataSource>(guests_.get());
        grid_ = std::make_unique<TDBGrid>();
    }

    // The grid goes first, while the source and dataset it is bound to still exist.
    void cleanup() {
        grid_.reset();
        source_.reset();
        guests_.reset();
        tables_.reset();
    }

    void rowsAreTheFilteredRecordsWithTheFieldTexts() {
        OpenGrid();
        QCOMPARE(grid_->model()->rowCount(), 2000);
        QCOMPARE(grid_->model()->columnCount(), 3);
        QCOMPARE(grid_->model()->headerData(2, Qt::Horizontal).toString(), QString("Príchod"));
        QCOMPARE(Text(*grid_, 0, 0), QString("HOST00000"));
        QCOMPARE(Text(*grid_, 10, 0), QString("HOST00050"));
        // Row 1999 is the last of 200 groups of ten: 199 * 50 + 9 = 9959.
        QCOMPARE(Text(*grid_, 1999, 0), QString("HOST09959"));
        QCOMPARE(Text(*grid_, 1999, 1), QString("Jan"));
        // Row 13 is guest 53, and 53 % 50 = 3 puts the arrival on the fourth day.
        QCOMPARE(Text(*grid_, 13, 2), QString("4.1.2016"));
        QCOMPARE(grid_->columnWidth(0), 88);
        QCOMPARE(grid_->currentIndex().row(), 0);

        // A deleted record is no row either.
        guests_->SetRecNo(2);
        // Record numbers start at 1, so record 2 is HOST00001, and row 1 then shows HOST00002.
        guests_->Delete();
        QCOMPARE(grid_->model()->rowCount(), 1999);
        QCOMPARE(Text(*grid_, 1, 0), QString("HOST00002"));

        guests_->SetFilter("DTOS(D_OD)='20160101'");
        // One arrival day has 10,000 / 50 = 200 guests. The deleted guest arrived on the second
        // day, so none is missing here.
        QCOMPARE(grid_->model()->rowCount(), 200);
        QCOMPARE(Text(*grid_, 199, 0), QString("HOST09950"));
        guests_->SetFiltered(false);
        // Without the filter the deleted record is still hidden: 9,999 rows, the last with index
        // 9,998.
        QCOMPARE(grid_->model()->rowCount(), Guests - 1);
        QCOMPARE(Text(*grid_, Guests - 2, 0), QString("HOST09999"));
    }

    void withoutAColumnListEveryFieldIsAColumnTitledWithItsName() {
        guests_->Open();
        grid_->SetDataSource(source_.get());
        QCOMPARE(grid_->model()->columnCount(), 13);
        QCOMPARE(grid_->model()->headerData(0, Qt::Horizontal).toString(), QString("PRIEZVISKO"));
        QCOMPARE(grid_->model()->headerData(12, Qt::Horizontal).toString(), QString("D_DO"));
        // No filter is set, so row 3 is guest 3, and column 12 is the last of the 13 fields.
        QCOMPARE(Text(*grid_, 3, 12), QString("5.1.2016"));
        QCOMPARE(grid_->model()->rowCount(), Guests);
    }

    void aClosedDatasetShowsNoRows() {
        OpenGrid();
        // The filter stays set on the closed dataset, so opening it again brings back the same
        // 2,000 rows.
        guests_->Close();
        QCOMPARE(grid_->model()->rowCount(), 0);
        QCOMPARE(grid_->model()->columnCount(), 3);  // the titles of the column list stay
        QVERIFY(!grid_->currentIndex().isValid());
        guests_->Open();
        QCOMPARE(grid_->model()->rowCount(), 2000);
        QCOMPARE(grid_->currentIndex().row(), 0);

        // With no column list the columns come from the dataset's fields, and a closed dataset
        // offers none.
        grid_->SetColumns({});
        guests_->Close();
        QCOMPARE(grid_->model()->columnCount(), 0);
    }

    void rowsFollowPostDeleteInsertAndCancel() {
        OpenGrid();
        ClickRow(3);
        QCOMPARE(CurrentSurname(), QString("HOST00003"));

        // A post changes the row's text; one that leaves the filter removes the row.
        guests_->Edit();
        guests_->FieldByName("PRIEZVISKO").SetAsString("NOVAK");
        QCOMPARE(Text(*grid_, 3, 0), QString("NOVAK"));  // the record being edited, as typed
        guests_->Post();
        QCOMPARE(Text(*grid_, 3, 0), QString("NOVAK"));
        QCOMPARE(grid_->model()->rowCount(), 2000);
        guests_->Edit();
        // The 20th lies outside the ten days of the filter, so the post takes the record out of
        // view although it is still stored.
        guests_->FieldByName("D_OD").SetAsString("20.1.2016");
        guests_->Post();
        QCOMPARE(grid_->model()->rowCount(), 1999);
        QCOMPARE(Text(*grid_, 3, 0), QString("HOST00004"));

        // Delete removes the current row; the next record becomes current.
        guests_->Delete();
        // HOST00004 had moved up to row 3 and is now deleted, so the count drops again and
        // HOST00005 takes its row.
        QCOMPARE(grid_->model()->rowCount(), 1998);
        QCOMPARE(Text(*grid_, 3, 0), QString("HOST00005"));
        QCOMPARE(grid_->currentIndex().row(), 3);
        QCOMPARE(CurrentSurname(), QString("HOST00005"));

        // Insert shows an empty row before the current one; cancel removes it.
        guests_->Insert();
        // The new record counts as a row before it is posted, and the rows from the current one on
        // shift down by one.
        QCOMPARE(grid_->model()->rowCount(), 1999);
        QCOMPARE(grid_->currentIndex().row(), 3);
        QCOMPARE(Text(*grid_, 3, 0), QString());
        QCOMPARE(Text(*grid_, 4, 0), QString("HOST00005"));
        // The row header marks a new record with an asterisk.
        QCOMPARE(grid_->model()->headerData(3, Qt::Vertical).toString(), QString("*"));
        guests_->Cancel();
        QCOMPARE(grid_->model()->rowCount(), 1998);
        QCOMPARE(Text(*grid_, 3, 0), QString("HOST00005"));
        QCOMPARE(grid_->currentIndex().row(), 3);

        // Append shows the new record last; posted, it stays there (the end of the file).
        guests_->Append();
        QCOMPARE(grid_->model()->rowCount(), 1999);
        QCOMPARE(grid_->currentIndex().row(), 1998);
        guests_->FieldByName("PRIEZVISKO").SetAsString("NOVY");
        // Has to be a date within the filter, or the posted record would vanish from the grid.
        guests_->FieldByName("D_OD").SetAsString("2.1.2016");
        QCOMPARE(Text(*grid_, 1998, 0), QString("NOVY"));
        guests_->Post();
        QCOMPARE(grid_->model()->rowCount(), 1999);
        QCOMPARE(Text(*grid_, 1998, 0), QString("NOVY"));
        QCOMPARE(Text(*grid_, 1998, 2), QString("2.1.2016"));
        QCOMPARE(grid_->currentIndex().row(), 1998);
        // Physical place 10,001: the deleted record and the one outside the filter still take up
        // their places in the file.
        QCOMPARE(test::StoredText(*tables_, "HOSTIA.DBF", Guests + 1, "PRIEZVISKO"), std::string("NOVY"));
    }

    void theCurrentRowAndTheCurrentRecordFollowEachOther() {
        OpenGrid({dgTitles, dgIndicator, dgRowSelect});
        // A click on the second column: whichever cell is hit, its row becomes current.
        ClickRow(5, 1);
        QCOMPARE(CurrentSurname(), QString("HOST00005"));
        QCOMPARE(grid_->model()->headerData(5, Qt::Vertical).toString(), QString("▶"));
        QTest::keyClick(grid_.get(), Qt::Key_Down);
        QCOMPARE(CurrentSurname(), QString("HOST00006"));
        // Ctrl+End must take the dataset along to its last visible record, not just scroll the
        // view.
        QTest::keyClick(grid_.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(CurrentSurname(), QString("HOST09959"));
        QCOMPARE(grid_->currentIndex().row(), 1999);

        guests_->First();
        QCOMPARE(grid_->currentIndex().row(), 0);
        // The move counts visible records only: 12 steps from the first reach row 12, which is
        // guest 52.
        guests_->MoveBy(12);
        QCOMPARE(grid_->currentIndex().row(), 12);
        QVERIFY(grid_->selectionModel()->isRowSelected(12, {}));
        QVERIFY(guests_->Locate("PRIEZVISKO", db::TVariant("HOST05001"), {}));
        // Guest 5001 is the second of group 100, so its row is 100 * 10 + 1 = 1001.
        QCOMPARE(grid_->currentIndex().row(), 1001);
        const QRect shown = grid_->viewport()->rect();
        QVERIFY(shown.intersects(grid_->visualRect(grid_->currentIndex())));  // scrolled into view
        guests_->Last();
        QCOMPARE(grid_->currentIndex().row(), 1999);
    }

    void movingTheRowSettlesAPendingEditAsTheDatasetDecides() {
        OpenGrid();
        ClickRow(2);
        guests_->Edit();
        // A changed field makes the edit worth keeping, so the click on another row posts it.
        guests_->FieldByName("MENO").SetAsString("Peter");
        ClickRow(7);
        QCOMPARE(guests_->State(), db::dsBrowse);
        QCOMPARE(CurrentSurname(), QString("HOST00007"));
        // Row 2 is guest 2, stored as record 3; reading the file shows that the change got there.
        QCOMPARE(test::StoredText(*tables_, "HOSTIA.DBF", 3, "MENO"), std::string("Peter"));
        QCOMPARE(Text(*grid_, 2, 1), QString("Peter"));

        guests_->Insert();  // nothing typed: cancelled by the move
        ClickRow(0);
        QCOMPARE(guests_->State(), db::dsBrowse);
        // The blank row is gone again and the count is back to that before the insert.
        QCOMPARE(grid_->model()->rowCount(), 2000);
        QCOMPARE(CurrentSurname(), QString("HOST00000"));
    }

    void typingIntoACellEditsTheRecordAndMovingOnPostsIt() {
        OpenGrid();
        ClickRow(4, 1);
        // The key goes to the grid, not to an editor: it opens one and becomes its first letter,
        // replacing "Jan".
        QTest::keyClicks(grid_.get(), "A");
        QCOMPARE(guests_->State(), db::dsEdit);  // the first key started the edit
        QCOMPARE(grid_->model()->headerData(4, Qt::Vertical).toString(), QString("I"));
        // The grid does not hand out its cell editor; the test finds it as the widget that has the
        // focus.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "b");
        QCOMPARE(editor->text(), QString("Ab"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view takes the editor's text when the key is done
        QCOMPARE(guests_->FieldByName("MENO").AsString(), std::string("Ab"));
        QCOMPARE(guests_->State(), db::dsEdit);  // the record is posted when the row is left
        // Enter has closed the editor, so this key goes to the grid, and leaving the row posts the
        // record.
        QTest::keyClick(grid_.get(), Qt::Key_Down);
        QCOMPARE(guests_->State(), db::dsBrowse);
        QCOMPARE(test::StoredText(*tables_, "HOSTIA.DBF", 5, "MENO"), std::string("Ab"));
        QCOMPARE(Text(*grid_, 4, 1), QString("Ab"));

        // A date that is no date: the field's error (the application's error box), and the
        // record stays in editing. (What the editor's Enter hands over, given directly:
        // an exception thrown through Qt's event delivery is for the application object.)
        ClickRow(6, 2);
        QVERIFY_THROWS_EXCEPTION(std::exception, grid_->model()->setData(grid_->model()->index(6, 2), "x"));
        // The refused value leaves the dataset in editing, so the record has to be cancelled
        // before the test goes on.
        QCOMPARE(guests_->State(), db::dsEdit);
        guests_->Cancel();
        // Guest 6, record 7, keeps its arrival on the seventh day.
        QCOMPARE(test::StoredText(*tables_, "HOSTIA.DBF", 7, "D_OD"), std::string("7.1.2016"));

        // Esc outside a cell editor drops the record's changes.
        ClickRow(8, 1);
        guests_->Edit();
        guests_->FieldByName("MENO").SetAsString("Zmena");
        // Sent to the grid with no editor open, so it acts on the whole record and not on one
        // cell's text.
        QTest::keyClick(grid_.get(), Qt::Key_Escape);
        QCOMPARE(guests_->State(), db::dsBrowse);
        QCOMPARE(Text(*grid_, 8, 1), QString("Jan"));
    }

    // A refused text keeps its editor and its row (moving on reports it, once), until Esc
    // drops the record's changes; the grid then edits and posts again.
    void aRefusedCellKeepsItsRowUntilEscDropsTheChanges() {
        platform::TFakeDialogs dialogs;
        OpenGrid();
        grid_->SetDialogs(&dialogs);
        ClickRow(3, 2);
        QTest::keyClicks(grid_.get(), "x");
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // Down in the editor first hands over the text and then moves; as the text is refused, the
        // move does not happen.
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(dialogs.Calls().size(), std::size_t(1));
        // The message names the column by its title, not by the field name D_OD.
        QCOMPARE(dialogs.Calls()[0].Text, std::string("„x“ nie je platný dátum. Opravte pole „Príchod“."));
        QCOMPARE(grid_->currentIndex().row(), 3);
        QCOMPARE(CurrentSurname(), QString("HOST00003"));
        QCOMPARE(guests_->State(), db::dsEdit);
        // The very same editor still has the focus, so the user can go on correcting the text in
        // it.
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), editor);
        // Esc in the editor of the refused cell ends the editing of the record too, not just that
        // of the cell.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(guests_->State(), db::dsBrowse);
        QCOMPARE(Text(*grid_, 3, 2), QString("4.1.2016"));

        ClickRow(3, 1);
        QTest::keyClicks(grid_.get(), "E");
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The same key with an acceptable text posts and moves down, with no further report.
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(grid_->currentIndex().row(), 4);
        QCOMPARE(dialogs.Calls().size(), std::size_t(1));
        QCOMPARE(test::StoredText(*tables_, "HOSTIA.DBF", 4, "MENO"), std::string("E"));
    }

    void readOnlyCellsTakeNoTyping() {
        // These options let a row be chosen but leave its cells without the editable flag, so
        // typing does not start an edit.
        OpenGrid({dgTitles, dgIndicator, dgRowSelect, dgConfirmDelete});
        ClickRow(1);
        QTest::keyClicks(grid_.get(), "Q");
        QCOMPARE(guests_->State(), db::dsBrowse);
        QVERIFY(!(grid_->model()->flags(grid_->model()->index(1, 0)) & Qt::ItemIsEditable));
        // The Insert key must not start a new record in such a grid either.
        QTest::keyClick(grid_.get(), Qt::Key_Insert);
        QCOMPARE(guests_->State(), db::dsBrowse);
    }

    void ctrlDeleteAsksFirst() {
        platform::TFakeDialogs dialogs;
        OpenGrid();
        grid_->SetDialogs(&dialogs);
        ClickRow(1);
        // Queued before the key is pressed, because the question is asked and answered while the
        // key is being handled.
        dialogs.QueueAnswer(platform::TModalResult::mrNo);
        QTest::keyClick(grid_.get(), Qt::Key_Delete, Qt::ControlModifier);
        // After a "no" the record is still there.
        QCOMPARE(grid_->model()->rowCount(), 2000);
        QCOMPARE(dialogs.Calls().size(), std::size_t(1));
        // The guest book's own delete question, word for word.
        QCOMPARE(dialogs.Calls()[0].Text, std::string("Zmazať záznam ?"));
        QCOMPARE(dialogs.Calls()[0].Caption, std::string("Potvrď zmazanie"));
        QCOMPARE(dialogs.Calls()[0].Icon, platform::TMsgDlgType::Warning);
        QCOMPARE(dialogs.Calls()[0].Buttons, platform::mbYes | platform::mbNo);
        dialogs.QueueAnswer(platform::TModalResult::mrYes);
        QTest::keyClick(grid_.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid_->model()->rowCount(), 1999);
        // HOST00001 was deleted, and the next record takes both its row and the current position.
        QCOMPARE(Text(*grid_, 1, 0), QString("HOST00002"));
        QCOMPARE(CurrentSurname(), QString("HOST00002"));
    }

    void doubleClickAndContextMenuReachTheWindow() {
        OpenGrid({dgTitles, dgRowSelect});
        QSignalSpy doubleClicks(grid_.get(), &TDBGrid::DoubleClicked);
        QSignalSpy menus(grid_.get(), &TDBGrid::ContextMenuRequested);
        const QRect cell = grid_->visualRect(grid_->model()->index(2, 0));
        // A double click both chooses the row and reaches the window as a signal.
        QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(doubleClicks.count(), 1);
        QCOMPARE(CurrentSurname(), QString("HOST00002"));
        const QRect other = grid_->visualRect(grid_->model()->index(4, 0));
        QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, other.center());
        // The right click of QTest delivers only mouse events, so the context menu event that a
        // window system would add is sent by hand.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, other.center(), grid_->viewport()->mapToGlobal(other.center()));
        QApplication::sendEvent(grid_->viewport(), &menu);
        QCOMPARE(menus.count(), 1);
        QCOMPARE(CurrentSurname(), QString("HOST00004"));  // the right click chose the row
    }

    void cellsAreReadableByAccessibilityTools() {
        OpenGrid();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid_.get());
        QVERIFY(table);
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        // The accessible table has the full 2,000 rows, not only those the small window shows.
        QCOMPARE(cells->rowCount(), 2000);
        QCOMPARE(cells->columnCount(), 3);
        QCOMPARE(cells->cellAt(10, 0)->text(QAccessible::Name), QString("HOST00050"));
        QCOMPARE(cells->cellAt(13, 2)->text(QAccessible::Name), QString("4.1.2016"));
        QCOMPARE(cells->columnDescription(1), QString("Meno"));
    }

    void rowsComeInIndexOrderAndAPostedRecordMovesToItsPlace() {
        auto reserve = tables_->Table("RESERVE.DBF", "TReserve");
        // The key is text, the date as digits followed by the room, so text order is date order
        // and the room decides within a day. The index is defined and chosen before the table is
        // opened.
        reserve->IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {storage::ixExpression});
        reserve->SetIndexName("D_OD");
        reserve->Open();
        const auto add = [&](const char* from, const char* room, const char* name) {
            reserve->Append();
            reserve->FieldByName("D_OD").SetAsString(from);
            reserve->FieldByName("IZBA").SetAsString(room);
            reserve->FieldByName("PRIEZVISKO").SetAsString(name);
            reserve->Post();
        };
        // Added out of date order; the index puts the 1st, 3rd and 5th of March in the order A, B,
        // C.
        add("5.3.2016", "1", "C");
        add("1.3.2016", "2", "A");
        add("3.3.2016", "1", "B");
        db::TDataSource source(reserve.get());
        grid_->SetColumns({{"Od", "D_OD", -1}, {"IZBA", "IZBA", 51}, {"Meno", "PRIEZVISKO", 106}});
        grid_->SetDataSource(&source);
        // Joins the names of all rows into one text, with "_" for a blank row so that an unposted
        // record can be seen.
        const auto names = [&] {
            QString out;
            for (int r = 0; r < grid_->model()->rowCount(); ++r) out += Text(*grid_, r, 2).isEmpty() ? "_" : Text(*grid_, r, 2);
            return out;
        };
        QCOMPARE(names(), QString("ABC"));
        QVERIFY(reserve->Locate("PRIEZVISKO", db::TVariant("B"), {}));
        QCOMPARE(grid_->currentIndex().row(), 1);

        reserve->Insert();  // shown before the current record ...
        QCOMPARE(names(), QString("A_BC"));
        QCOMPARE(grid_->currentIndex().row(), 1);
        // The 10th sorts after the 5th because DTOS writes both days with two digits, so D ends up
        // last.
        reserve->FieldByName("D_OD").SetAsString("10.3.2016");
        reserve->FieldByName("PRIEZVISKO").SetAsString("D");
        reserve->Post();  // ... and, posted, at its place in the index
        QCOMPARE(names(), QString("ABCD"));
        QCOMPARE(grid_->currentIndex().row(), 3);

        QVERIFY(reserve->Locate("PRIEZVISKO", db::TVariant("A"), {}));
        reserve->Edit();
        // Moves A from the 1st to the 4th, between B on the 3rd and C on the 5th; the current row
        // goes along with it from 0 to 1.
        reserve->FieldByName("D_OD").SetAsString("4.3.2016");
        reserve->Post();
        QCOMPARE(names(), QString("BACD"));
        QCOMPARE(grid_->currentIndex().row(), 1);
        QCOMPARE(Text(*grid_, 1, 0), QString("4.3.2016"));
        // The grid lives on until cleanup, while this source and its table end with the function,
        // so the grid is detached first.
        grid_->SetDataSource(nullptr);
    }

    void aNewRecordInAnEmptyListIsTheOnlyRow() {
        // No guest has this surname, so the list is empty though the table is not.
        guests_->SetFilter("PRIEZVISKO='NIKTO'");
        guests_->SetFiltered(true);
        guests_->Open();
        grid_->SetDataSource(source_.get());
        QCOMPARE(grid_->model()->rowCount(), 0);
        guests_->Insert();
        QCOMPARE(grid_->model()->rowCount(), 1);
        QCOMPARE(grid_->currentIndex().row(), 0);
        // The new record must match the filter, or its row would disappear when posted.
        guests_->FieldByName("PRIEZVISKO").SetAsString("NIKTO");
        guests_->Post();
        QCOMPARE(grid_->model()->rowCount(), 1);
        // No column list was set, so column 0 is the first field, PRIEZVISKO.
        QCOMPARE(Text(*grid_, 0, 0), QString("NIKTO"));
    }
};

LODGERA_QT_TEST(TDBGridTest);
#include "DBGrid_test.moc"

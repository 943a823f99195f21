// The reservation window over real tables with a fake clock and fake dialogs: the period,
// the calendar's cells, its colours on a grabbed image, the mouse through QTest, and the
// editing commands.
#include <QAccessible>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "ReservationTables.h"
#include "TableBytes.h"
#include "datamodule/LodgeraDM.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/StringGrid.h"
#include "platform/clock.h"
#include "platform/fake_dialogs.h"
#include "reservations/Reserve.h"
#include "storage/dataset/dbf.h"
#include "tests/common/qt_test_runner.h"
#include "tools/tablelayouts.h"

using namespace lodgera;
using platform::EncodeDate;
using platform::TDateTime;
using platform::TFakeDialogs;
using platform::TModalResult;
using ui::TGridRect;
using ui::TStringGrid;

namespace {

using fixtures::TStayRow;

// Shorthand for a day of May 2015, the month most tests show. That month's calendar begins on 27
// April in column 1, so 1 May stands in column 5 and a day's column is the day plus 4: 10 May is
// column 14, 20 May column 24. The column numbers in the tests below come from this sum.
TDateTime May(int day) { return EncodeDate(2015, 5, day); }

}  // namespace

// A test writes its rooms and stays into real table files, opens the window with Show and then
// works it by mouse, keys or dataset calls. Results are read back from the grid, the dataset, a
// grabbed image, the recorded dialogs or the files themselves. Dates are given as days but clicks
// as columns and rows, so a change in the grid's layout moves most of the expected numbers.
class TReserveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The data module and the window use this same object, which is why answers queued and calls
    // read here after Show take effect. It is declared before both so that it is destroyed after
    // them.
    TFakeDialogs dialogs_;
    platform::TFakeClock clock_;
    // The window is built over *dm_, so the data module has to outlive it. Both the order of
    // declaration here and the order of the resets in cleanup keep to that.
    std::unique_ptr<ui::TDM> dm_;
    std::unique_ptr<ui::TReserveForm> form_;

    // Ends in a slash because file names are appended to it directly, as in Folder() +
    // "RESERVE.DBF".
    std::string Folder() const { return dir_.path().toStdString() + "/"; }

    // The number beside a room is its capacity, which the window shows as "(3 lôžka)" for {"102",
    // 3}. Rooms take the grid rows from 2 down, below the two fixed rows.
    void AddRooms(std::initializer_list<std::pair<const char*, int>> rooms) { fixtures::AddRooms(Folder(), rooms); }
    // A row holds arrival, departure, room and surname, then optionally paid and price; a row that
    // leaves out paid is drawn as unpaid. A departure of 0 means none was stored. Called again
    // after Show, it plays another program writing to the same table.
    void AddStays(std::initializer_list<TStayRow> stays) { fixtures::AddStays(Folder(), stays); }
    // Rows a test wants in the first picture have to be added before this call. The QVERIFY checks
    // leave only this helper when they fail, not the test that called it.
    void Show(TDateTime today) {
        // Dates count in days, so 0.4 puts the clock at 09:36. With a time of day in it, a test
        // that expects a plain date, such as D_ZAPIS equal to May(20), also checks that the time
        // is dropped.
        clock_.Set(today + 0.4);
        dm_ = std::make_unique<ui::TDM>(clock_, dialogs_, Folder());
        form_ = std::make_unique<ui::TReserveForm>(*dm_, dialogs_);
        // Wide enough for a whole month without scrolling: the room column takes 40 pixels and the
        // 40 day columns of May take 18 each. The tests click and sample cells by their
        // rectangles, which works only for cells in view.
        form_->resize(1000, 700);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // Key presses and the focus checks need an active window; being exposed on the screen is
        // not enough for QApplication::focusWidget to name one of its boxes.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    // findChild gives null for a name it does not find and the result is dereferenced here, as in
    // the helpers below, so the object names must match the window's exactly.
    TStringGrid& Grid() { return *form_->findChild<TStringGrid*>("Grid"); }
    QComboBox& Period() { return *form_->findChild<QComboBox*>("cbObdobie"); }
    QString Label(const char* name) { return form_->findChild<QLabel*>(name)->text(); }
    QPushButton& Button(const char* name) { return *form_->findChild<QPushButton*>(name); }
    // Column first, then row, as in the grid itself. Cells below takes the row first, then the
    // range of columns.
    QString Cell(int col, int row) { return Grid().Cells(col, row); }
    // The texts of a room row from one column to another.
    QString Cells(int row, int from, int to) {
        // An empty cell becomes "_", so gaps stay visible and positions can be counted. In the day
        // row a cell may hold two characters, so there the string is longer than the number of
        // cells.
        QString s;
        for (int c = from; c <= to; ++c) s += Cell(c, row).isEmpty() ? QStringLiteral("_") : Cell(c, row);
        return s;
    }
    // The point is in viewport coordinates. Mouse events therefore go to the viewport and Picture
    // grabs the viewport, so that one point serves both.
    QPoint Centre(int col, int row) { return Grid().CellRect(col, row).center(); }
    // Samples a single pixel. Letters are drawn from the cell's top left corner, so the centre
    // normally shows the background; a glyph reaching the centre would give its own colour
    // instead.
    QColor Colour(const QImage& image, int col, int row) { return image.pixelColor(Centre(col, row)); }
    QImage Picture() { return Grid().viewport()->grab().toImage(); }
    // Reads the dataset's current record, and during an edit or insert the values being edited,
    // not what the file holds. Stored looks at the file.
    std::string Current(const char* field) { return dm_->TReserve.FieldByName(field).AsString(); }
    // The reservations in the table file, as another program reads them.
    int Stored() {
        // A separate read-only dataset, opened afresh for each count. A reservation still waiting
        // in the editor's insert is therefore not counted, and rows added by AddStays after Show
        // are.
        storage::TDbf t("reader");
        t.SetFilePath(Folder());
        t.SetTableName("RESERVE.DBF");
        t.ReadOnly = true;
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next()) ++n;
        return n;
    }
    // Types a text over an editor box's text and leaves the box with Tab.
    void TypeInto(const char* name, const QString& text) {
        // The text is typed key by key, so it passes through the same editing path as a user's.
        // Tab then moves the focus away, and the tests look at the results, such as the number of
        // nights, only after that.
        auto* edit = form_->findChild<QLineEdit*>(name);
        edit->setFocus();
        edit->selectAll();
        // keyClicks with an empty text sends no key at all and would leave the selected old text
        // in place; Delete removes it.
        if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
        else QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Press and release fall in the same cell, so the handlers for both run: the table moves to a
    // reservation and the selection shrinks to this one cell.
    void Press(int col, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Grid().viewport(), button, {}, Centre(col, row));
    }
    // The points are a column and a row, not pixels. The corners may come in either order; the
    // release handling is expected to sort them into a proper rectangle.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(Grid().viewport(), Qt::LeftButton, {}, Centre(from.x(), from.y()));
        QTest::mouseMove(Grid().viewport(), Centre(to.x(), to.y()));
        QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, {}, Centre(to.x(), to.y()));
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand. The check before it stops a missing item, index -1, from
    // clearing the box.
    void Choose(const QString& item) {
        const int i = Period().findText(item);
        QVERIFY2(i >= 0, qPrintable(item));
        Period().setCurrentIndex(i);
        emit Period().activated(i);
    }
    // Dark pixels of a cell: more in a bold character than in the same one drawn normally.
    static int Ink(const QImage& image, const QRect& rect) {
        // A pixel counts when its grey value is below 128. The number means something only against
        // the same rectangle of another image drawn in the same font and size.
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
        return n;
    }

private slots:
    // Runs before each test and each data row. The temporary folder belongs to the test object and
    // is shared by all of them, so it is emptied here, or rows of an earlier test would show up in
    // the next.
    void init() {
        QVERIFY(dir_.isValid());
        // removeRecursively deletes the folder itself along with its contents, so it has to be
        // made again before tables can be created in it.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        // Has to come before AddRooms and AddStays, which put their rows into tables in this
        // folder.
        tables::CreateMissingTables(Folder());
        // The dialog object also lives across tests. Many tests compare the number of calls or
        // read the first one, so the list must start empty.
        dialogs_.ClearCalls();
    }
    // The window goes first because it works on the data module. Both are gone before init next
    // removes the folder holding the table files.
    void cleanup() {
        form_.reset();
        dm_.reset();
    }

    // Pins what is fixed at design time: captions with their shortcut letters, object names, sizes
    // and the popup's entries. Other tests find widgets by these names, so a rename shows up here
    // as well.
    void windowComponentsAndCaptions() {
        AddRooms({{"101", 2}});
        Show(May(20));
        QCOMPARE(form_->windowTitle(), QString("Rezervácie"));
        QCOMPARE(form_->font().pixelSize(), 11);
        QCOMPARE(Label("Label1"), QString("Obdobie"));
        QVERIFY(form_->findChild<QLabel*>("Label2")->font().bold());
        QCOMPARE(Label("Label2"), QString("Rezervácia"));
        QCOMPARE(Label("LabelOD"), QString("OD"));
        QCOMPARE(Label("LabelDO"), QString("DO"));
        QCOMPARE(Label("LabelIZBA"), QString("č.Izby"));
        QCOMPARE(Label("LabelKapacita"), QString("Kapacita"));
        QCOMPARE(Period().accessibleName(), QString("Obdobie"));
        QVERIFY(Period().isEditable());
        // The calendar shows every day when the window has the room, and takes no more.
        QVERIFY(!Grid().CellRect(Grid().ColCount() - 1, 2).isEmpty());
        // The width must equal the size hint, so extra space in a wide window goes to the other
        // controls and not to an empty strip beside the last day.
        QCOMPARE(Grid().width(), static_cast<QWidget&>(Grid()).sizeHint().width());
        for (auto [name, caption] : {std::pair{"BitBtnKoniec", "K&oniec"}, {"BitBtnNova", "&Nová"},
                                     {"BitBtnZmaz", "Z&maž"}, {"BitBtnTlac", "&Tlač"}, {"BitBtnZapis", "&Zapíš"},
                                     {"BitBtnNezapis", "N&ezapíš"}}) {
            QCOMPARE(Button(name).text(), QString::fromUtf8(caption));
        }
        QVERIFY(!Button("BitBtnTlac").isEnabled());
        QVERIFY(form_->findChild<QWidget*>("GroupBox1"));
        QStringList items;
        // Separators carry no useful text, so they are written as "-" and their place in the menu
        // is compared too.
        for (QAction* a : form_->findChild<QMenu*>("popupReserve")->actions()) items << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(items, (QStringList{"Ďalšia izba", "Zmaž", "-", "Do Knihy hostí"}));

        // The grid as designed: fixed cells, sizes; the room column and its title.
        QCOMPARE(Grid().FixedCols(), 1);
        // Row 0 carries the months and row 1 the days; the rooms begin at row 2.
        QCOMPARE(Grid().FixedRows(), 2);
        QCOMPARE(Grid().ColWidths(0), 40);
        QCOMPARE(Grid().ColWidths(3), 18);
        QCOMPARE(Grid().RowHeights(1), 15);
        QCOMPARE(Grid().RowHeights(2), 16);
        QCOMPARE(Cell(0, 1), QString("IZBY"));
        QCOMPARE(Cell(0, 2), QString("101"));

        // Escape presses "K&oniec", which closes the window.
        QTest::keyClick(&Grid(), Qt::Key_Escape);
        // Nothing is being edited here, so the window closes at once. With a pending edit the same
        // key asks first, see closingWithAPendingEditAsksToSave.
        QVERIFY(!form_->isVisible());
    }

    // With today on 20 May 2015 the box runs from February 2015 to April 2016: three months back,
    // the current month and eleven ahead, which makes 15 items.
    void periodBoxFromThreeMonthsBackWithTheCurrentMonthChosen() {
        AddRooms({{"101", 2}});
        Show(May(20));
        QCOMPARE(Period().count(), 15);
        QCOMPARE(Period().itemText(0), QString("02/2015"));
        QCOMPARE(Period().itemText(14), QString("04/2016"));
        QCOMPARE(Period().currentText(), QString("05/2015"));
        QCOMPARE(form_->PeriodMonth(), 5);
        QCOMPARE(form_->PeriodYear(), 2015);
        QCOMPARE(form_->PeriodEnd(), May(31));

        // Filled once: a second showing keeps the items and the choice.
        Choose("07/2015");
        form_->hide();
        form_->show();
        QCOMPARE(Period().count(), 15);
        QCOMPARE(Period().currentText(), QString("07/2015"));
    }

    // On 31 August the list runs one month further than on 20 May: three months back, the current
    // one and twelve ahead, 16 items from 05/2015 to 08/2016. The day of the month therefore
    // matters to the length of the list.
    void periodBoxOnThe31stHoldsSixteenItems() {
        AddRooms({{"101", 2}});
        Show(EncodeDate(2015, 8, 31));
        QCOMPARE(Period().count(), 16);
        QCOMPARE(Period().itemText(0), QString("05/2015"));
        QCOMPARE(Period().itemText(15), QString("08/2016"));
        QCOMPARE(Period().currentText(), QString("08/2015"));
    }

    // The box is editable, but only picking an item changes the period. The text typed here
    // matches an existing item and is confirmed with Return, and May still has to stay.
    void typedTextChoosesNoPeriod() {
        AddRooms({{"101", 2}});
        Show(May(20));
        Period().setFocus();
        Period().lineEdit()->selectAll();
        QTest::keyClicks(&Period(), "07/2015");
        QTest::keyClick(&Period(), Qt::Key_Return);
        QCOMPARE(form_->PeriodMonth(), 5);
        // July has 31 days too and would also give 41 columns, so it is the month checked above
        // that tells the two periods apart.
        QCOMPARE(Grid().ColCount(), 41);
        // An arrow key chooses the next item.
        Period().lineEdit()->clear();
        // "zz" matches no item, so the arrow key has to step from the item still chosen, 05/2015,
        // to 06/2015 and not from the typed text.
        QTest::keyClicks(&Period(), "zz");
        QTest::keyClick(&Period(), Qt::Key_Down);
        QCOMPARE(form_->PeriodMonth(), 6);
    }

    // The shown days are the month with four days before it and five after it. Together with the
    // room column that is the length of the month plus 10.
    void columnsAndHeaderRowsOfAMonth() {
        AddRooms({{"101", 2}});
        Show(May(20));
        QCOMPARE(Grid().ColCount(), 41);  // 31 days + 10
        QCOMPARE(form_->ColToDate(1), EncodeDate(2015, 4, 27));
        QCOMPARE(form_->ColToDate(5), May(1));
        // 0.75 is 18:00 on 31 May; the time is dropped and the column stays that of the day, 31 +
        // 4 = 35.
        QCOMPARE(form_->DateToCol(May(31) + 0.75), 35);
        // The month number stands only in the first day column and at the first of a month:
        // April's 4 in column 1, then May's 5 in column 5.
        QCOMPARE(Cells(0, 1, 6), QString("4___5_"));
        // The day row reads 27, 28, 29, 30, 1, 2 here, joined without gaps because none of these
        // cells is empty.
        QCOMPARE(Cells(1, 1, 6), QString("272829301") + "2");
        QCOMPARE(Cell(36, 0), QString("6"));
        QCOMPARE(Cell(40, 1), QString("5"));

        Choose("02/2015");
        // 1 + 4 + 28 + 5 columns. 28 to 31 January take columns 1 to 4, February columns 5 to 32
        // and 1 to 5 March columns 33 to 37.
        QCOMPARE(Grid().ColCount(), 38);  // 28 days + 10
        QCOMPARE(Cell(1, 0), QString("1"));
        QCOMPARE(Cell(1, 1), QString("28"));
        QCOMPARE(Cell(5, 0), QString("2"));
        QCOMPARE(Cell(33, 0), QString("3"));
        QCOMPARE(Cell(37, 1), QString("5"));
    }

    // A stay belongs to the period when it arrives no later than the last shown day, 5 June, and
    // departs no earlier than the first, 27 April. The extra days around the month count as shown,
    // so stays lying wholly in them are expected too.
    void periodFilterSelectsEveryStayTouchingTheShownDays() {
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{EncodeDate(2015, 4, 1), EncodeDate(2015, 7, 1), "101", "Dlhý", true},   // spans the month
                  {EncodeDate(2015, 4, 27), EncodeDate(2015, 4, 29), "102", "Pred"},      // extra days before
                  {EncodeDate(2015, 6, 3), EncodeDate(2015, 6, 9), "102", "Po"},          // extra days after
                  {EncodeDate(2015, 4, 20), EncodeDate(2015, 4, 26), "102", "Skôr"},      // not shown
                  {EncodeDate(2015, 6, 6), EncodeDate(2015, 6, 8), "101", "Neskôr"},      // not shown
                  {May(18), 0, "102", "Bez"},                           // no departure: its arrival day
                  {EncodeDate(2015, 4, 10), 0, "102", "Dávno"}});      // not shown
        Show(May(20));
        // A missing departure reads as 18991230, day zero of the date type, and would fail the
        // test against 27 April. The second branch catches it and compares the arrival instead, so
        // "Bez" of 18 May passes and "Dávno" of 10 April does not.
        QCOMPARE(dm_->TReserve.Filter(), std::string("DTOS(d_od)<='20150605' and (DTOS(d_do)>='20150427' or "
                                                     "(DTOS(d_do)='18991230' and DTOS(d_od)>='20150427'))"));
        QVERIFY(dm_->TReserve.Filtered());
        // "Bez" has no departure and takes one cell: 18 May, column 22.
        QCOMPARE(Cells(3, 21, 23), QString("_b_"));
        QAbstractItemModel* list = form_->findChild<ui::TDBGrid*>("DBGridReserve")->model();
        // Four of the seven stays remain, in order of arrival: Dlhý, Pred, Bez, Po. That puts Bez
        // at row 2 of the list, where its missing departure must show as empty and not as a date
        // in 1899.
        QCOMPARE(list->rowCount(), 4);
        QCOMPARE(list->data(list->index(2, 3)).toString(), QString("Bez"));
        QCOMPARE(list->data(list->index(2, 1)).toString(), QString());
        // The spanning stay: its characters counted from its arrival on 1 April.
        QCOMPARE(Cells(2, 1, 40), QString(40, QChar('.')));
        // "Pred" covers 27 to 29 April, three days in columns 1 to 3, so the fourth letter of the
        // name has no cell.
        QCOMPARE(Cells(3, 1, 5), QString("pre__"));
        // "Po" arrives on 3 June in column 38. Two letters and one dot fit up to column 40; the
        // rest of the stay, until 9 June, lies beyond the grid.
        QCOMPARE(Cells(3, 36, 40), QString("__po."));
    }

    // A stay fills one cell for each day from arrival to departure, both included, so its cells
    // are its nights plus one. The surname is spread over them one character to a cell, in
    // capitals when paid and small when not, and dots fill what is left.
    void surnameLettersByPaymentThenDots() {
        AddRooms({{"101", 2}, {"102", 3}, {"103", 4}, {"104", 1}});
        AddStays({{May(10), May(12), "101", "Hora", true},
                  {May(10), May(12), "102", "Hora", false},
                  {May(3), May(9), "103", "Ek", false},
                  {May(20), May(23), "104", "Šťastný", false}});
        Show(May(20));
        // 10 to 12 May are columns 14 to 16: three cells for a name of four letters, so the last
        // letter is cut off.
        QCOMPARE(Cells(2, 13, 17), QString("_HOR_"));
        QCOMPARE(Cells(3, 13, 17), QString("_hor_"));
        QCOMPARE(Cells(4, 7, 13), QString("ek.....")); // six nights: seven cells
        QCOMPARE(Cells(5, 24, 28), QString("Šťas_"));   // whole characters; Š and ť keep their case
    }

    // Stays are drawn in index order, by arrival, and a later one writes over an earlier one. The
    // rows are added with Druhy first, so order of entry would give a different picture.
    void overwriteByIndexOrderAndTheChangeOverDay() {
        AddRooms({{"101", 2}});
        AddStays({{May(12), May(15), "101", "Druhy"},
                  {May(10), May(12), "101", "Prvy"},
                  {May(20), May(22), "101", "Xa"},
                  {May(21), May(21), "101", "Yb"}});
        Show(May(20));
        // Prvy writes "prv" into columns 14 to 16, then Druhy writes "druh" into 16 to 19. On 12
        // May the "v" gives way to the "d".
        QCOMPARE(Cells(2, 14, 19), QString("prdruh"));  // 12 May: the arriving stay's first letter
        // Xa writes "xa." into columns 24 to 26 and Yb, arriving and leaving on 21 May, puts its
        // "y" over the middle one.
        QCOMPARE(Cells(2, 24, 26), QString("xy."));      // the later arrival overwrites
    }

    // A stay whose room is unknown or blank has no row to go to. It has to be skipped, without
    // ending up in the first or last room's row.
    void roomsNoRowCarriesAreNotDrawn() {
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{May(10), May(12), "999", "Iny"}, {May(10), May(12), "", "Bez"}});
        Show(May(20));
        // -1 is the answer for a room without a row; callers have to check for it before using the
        // result as a grid row.
        QCOMPARE(form_->RowOfRoom("999"), -1);
        QCOMPARE(form_->RowOfRoom("102"), 3);
        QCOMPARE(Cells(3, 13, 17), QString("_____"));
        QCOMPARE(Cells(2, 13, 17), QString("_____"));
    }

    // With no rooms the grid keeps exactly its two fixed rows, and the one stay in the table has
    // no row to be drawn in. The filling must cope with both.
    void noRoomsLeavesTheFixedRowsOnly() {
        AddStays({{May(10), May(12), "101", "Hora"}});
        Show(May(20));
        QCOMPARE(Grid().RowCount(), 2);
        QCOMPARE(Grid().FixedRows(), 2);
        QCOMPARE(Cell(0, 1), QString("IZBY"));
    }

    // FillCalendar reads the reservations through the same dataset the list and the editor are
    // bound to. It has to come back to the record it started from, and the bound controls must not
    // follow it through the records.
    void fillingKeepsTheRecordPositionAndTheControlsQuiet() {
        AddRooms({{"101", 2}});
        AddStays({{May(2), May(3), "101", "A"}, {May(4), May(5), "101", "B"}, {May(6), May(7), "101", "C"}});
        Show(May(20));
        // Moves to the third record, so that neither a stop at the start nor one at the second
        // record could pass as a restored position.
        dm_->TReserve.Next();
        dm_->TReserve.Next();
        QCOMPARE(Current("PRIEZVISKO"), std::string("C"));
        int changes = 0;
        dm_->DSReserve.OnDataChange = [&](db::TDataSource&, db::TField*) { ++changes; };
        form_->FillCalendar();
        QCOMPARE(Current("PRIEZVISKO"), std::string("C"));
        QVERIFY(changes <= 1);  // told once when the walk is over, never record by record
        // The handler refers to the local counter, so it is removed before the test returns;
        // closing the window and the data module later could otherwise call it.
        dm_->DSReserve.OnDataChange = nullptr;
    }

    // Sets the order of the backgrounds for room cells: the selection covers today and Sundays,
    // today's column is yellow in each room's row, and the fixed rows keep the button colour.
    void coloursOfTodaySundaysSelectionAndFixedCells() {
        AddRooms({{"101", 2}, {"102", 3}});
        Show(May(20));  // a Wednesday; Sundays 3, 10, 17, 24, 31 May
        const QColor yellow(255, 255, 0), sky(166, 202, 240);
        const QColor base = Grid().palette().color(QPalette::Base);
        const QColor button = Grid().palette().color(QPalette::Button);
        QImage image = Picture();
        QCOMPARE(Colour(image, 24, 2), yellow);
        QCOMPARE(Colour(image, 24, 3), yellow);
        QCOMPARE(Colour(image, 14, 2), sky);
        QCOMPARE(Colour(image, 35, 3), sky);
        QCOMPARE(Colour(image, 23, 2), base);
        QCOMPARE(Colour(image, 24, 0), button);  // fixed rows are never coloured
        QCOMPARE(Colour(image, 14, 1), button);

        // A selection over a Sunday and today shows the selection colour.
        Drag({13, 2}, {25, 2});
        // The selection spans 9 to 21 May in room 101 only. It takes in the Sunday in column 14
        // and today in column 24, while today's cell in the row below stays yellow.
        image = Picture();
        const QColor highlight = Grid().palette().color(QPalette::Highlight);
        QCOMPARE(Colour(image, 14, 2), highlight);
        QCOMPARE(Colour(image, 24, 2), highlight);
        QCOMPARE(Colour(image, 24, 3), yellow);

        // Today outside the shown columns: no yellow column.
        Choose("08/2015");
        image = Picture();
        // August shows 28 July to 5 September, so 20 May has no column; no cell of the first room
        // may be yellow, whatever column number today would work out to.
        for (int col = 1; col < Grid().ColCount(); ++col) QVERIFY(Colour(image, col, 2) != yellow);
    }

    void todayOnASundayIsYellow() {
        AddRooms({{"101", 2}});
        Show(May(17));
        // 17 May is both today and a Sunday and has to take today's yellow. The following Sunday,
        // column 28, shows that Sundays are still coloured.
        QCOMPARE(Colour(Picture(), 21, 2), QColor(255, 255, 0));
        QCOMPARE(Colour(Picture(), 28, 2), QColor(166, 202, 240));
    }

    // The weight follows from the text in the cell, not from the payment: a cell is bold when it
    // holds no letter from a to z. Paid names are bold because they are in capitals, but so are an
    // accented letter, a hyphen or a dot of an unpaid stay.
    void boldWhenTheTextHasNoSmallBasicLetter() {
        AddRooms({{"101", 2}, {"102", 3}, {"103", 4}});
        // On 5 and 6 May, columns 9 and 10, the rows hold the same two letters paid and unpaid,
        // then two characters that have no small basic form.
        AddStays({{May(5), May(6), "101", "Hh", true}, {May(5), May(6), "102", "hh", false},
                  {May(5), May(6), "103", "Ľ-", false}});
        Show(May(20));
        QCOMPARE(Cells(2, 9, 10), QString("HH"));
        QCOMPARE(Cells(3, 9, 10), QString("hh"));
        QCOMPARE(Cells(4, 9, 10), QString("Ľ-"));
        // The same texts in a plain grid of the same font, drawn normally.
        TStringGrid plain;
        // Font, sizes and fixed cells repeat those of the window's grid, so that a cell has the
        // same rectangle in both images and its ink can be compared directly.
        plain.setFont(Grid().font());
        plain.SetColCount(Grid().ColCount());
        plain.SetRowCount(Grid().RowCount());
        plain.SetFixedCols(1);
        plain.SetFixedRows(2);
        plain.SetDefaultColWidth(18);
        plain.SetDefaultRowHeight(16);
        plain.SetRowHeights(1, 15);
        plain.SetColWidths(0, 40);
        plain.resize(Grid().size());
        // The window draws the text over the grid's own text; the reference does the same.
        connect(&plain, &TStringGrid::DrawCell, this, [&](int c, int r, const QRect& rect, ui::TGridDrawState s, QPainter& p) {
            // A smoothed glyph drawn twice comes out darker than one drawn once. Without this
            // second drawing the window's text would have more ink even where it is not bold.
            if (!s.Fixed) p.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, plain.Cells(c, r));
        });
        plain.show();
        // Both grids get the same selection, away from columns 9 and 10. A highlighted background
        // in one image would change the count of dark pixels.
        plain.SetSelection({1, 5, 1, 5});
        Grid().SetSelection({1, 5, 1, 5});
        for (int row = 2; row <= 4; ++row)
            for (int col = 9; col <= 10; ++col) plain.SetCells(col, row, Cell(col, row));
        const QImage normal = plain.viewport()->grab().toImage();
        const QImage drawn = Picture();
        // Compares by a strict "more than": a normally drawn cell has to give no more ink than the
        // reference, so the two grids must match closely for the unpaid row to pass.
        auto bolder = [&](int col, int row) {
            const QRect r = Grid().CellRect(col, row);
            return Ink(drawn, r) > Ink(normal, r);
        };
        QVERIFY(bolder(9, 2));   // paid H
        QVERIFY(!bolder(9, 3));  // unpaid h
        QVERIFY(bolder(9, 4));   // Ľ: not a basic letter, bold although unpaid
        QVERIFY(bolder(10, 4));  // hyphen
    }

    // A press looks first for a stay of that room on that day. When there is none, it takes the
    // first arrival on or after the day in whatever room, and past the last arrival it takes the
    // last reservation.
    void pressMovesTheTableToTheReservationUnderThePointer() {
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{May(10), May(12), "101", "Prvy"},
                  {May(12), May(15), "101", "Druhy"},
                  {May(11), May(13), "102", "Treti"},
                  {May(25), May(27), "102", "Posledny"}});
        Show(May(20));
        Press(15, 3);  // 11 May, room 102
        QCOMPARE(Current("PRIEZVISKO"), std::string("Treti"));
        Press(16, 2);  // the change-over day shows the arriving stay's letter
        QCOMPARE(Current("PRIEZVISKO"), std::string("Druhy"));
        Press(18, 2, Qt::RightButton);  // any button
        QCOMPARE(Current("PRIEZVISKO"), std::string("Druhy"));
        // Column 20 is 16 May, free in room 101. The next arrival is on 25 May in room 102, so the
        // table leaves the pressed room's row.
        Press(20, 2);  // a free day: the first arrival on or after it
        QCOMPARE(Current("PRIEZVISKO"), std::string("Posledny"));
        Press(33, 3);  // a free day after the last arrival: the last reservation
        QCOMPARE(Current("PRIEZVISKO"), std::string("Posledny"));
        // Moves the table back to Prvy. Without it the next check would already hold from the
        // press before and prove nothing.
        Press(15, 2);
        Press(16, 1);  // the day row: room "IZBY" carries nothing; the last reservation
        QCOMPARE(Current("PRIEZVISKO"), std::string("Posledny"));
        Press(3, 0);  // an empty cell of the month row acts as a free day (29 April)
        QCOMPARE(Current("PRIEZVISKO"), std::string("Prvy"));
    }

    // Where stays of a room overlap, the later one in index order writes the cell: a press
    // there gets that one, and the delete question names it.
    void pressGetsTheStayWhoseLetterTheCellShows_data() {
        // The letter alone would not tell whose cell it is: columns 15 and 17 both show "r", the
        // first from Prvy and the second from Druhy. The delete question names the reservation the
        // table really stands on.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("question");
        const QString prvy = "Zrušiť rezerváciu ?\nPrvy Ján (10.5.2015 – 13.5.2015), izba 101";
        const QString druhy = "Zrušiť rezerváciu ?\nDruhy Ján (12.5.2015 – 14.5.2015), izba 101";
        const QString treti = "Zrušiť rezerváciu ?\nTreti Ján (14.5.2015 – 16.5.2015), izba 101";
        QTest::newRow("only the earlier") << 15 << "r" << prvy;
        QTest::newRow("overlap, first day") << 16 << "d" << druhy;
        QTest::newRow("overlap, last day") << 17 << "r" << druhy;
        QTest::newRow("change-over") << 18 << "t" << treti;
        // Without a departure the stay counts as its arrival day alone, and the question prints
        // that day as both dates.
        QTest::newRow("no departure") << 24 << "b" << "Zrušiť rezerváciu ?\nBez Ján (20.5.2015 – 20.5.2015), izba 101";
    }
    void pressGetsTheStayWhoseLetterTheCellShows() {
        QFETCH(int, col);
        QFETCH(QString, letter);
        QFETCH(QString, question);
        AddRooms({{"101", 2}});
        AddStays({{May(10), May(13), "101", "Prvy"},
                  {May(12), May(14), "101", "Druhy"},
                  {May(14), May(16), "101", "Treti"},
                  {May(20), 0, "101", "Bez"}});
        Show(May(20));
        QCOMPARE(Cell(col, 2), letter);
        Press(col, 2);
        // The answer is queued before the click because the dialog is asked for and answered
        // within it. "No" leaves the four stays in the table, which the count below confirms.
        dialogs_.QueueAnswer(TModalResult::mrNo);
        QTest::mouseClick(&Button("BitBtnZmaz"), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(dialogs_.Calls().back().Text), question);
        QCOMPARE(Stored(), 4);
    }

    // The labels and the selection are brought up to date when the button is released. Dragging
    // backwards or upwards has to give the same sorted rectangle as dragging forwards.
    void releaseShowsTheSelectionRoomAndCapacity() {
        AddRooms({{"101", 2}, {"102", 3}});
        Show(May(20));
        Drag({12, 3}, {8, 3});  // right to left
        QCOMPARE(Grid().Selection(), (TGridRect{8, 3, 12, 3}));
        // The two labels hold the grid's column numbers, not days of the month: column 8 is 4 May
        // and column 12 is 8 May.
        QCOMPARE(Label("LabelOD"), QString("8"));
        QCOMPARE(Label("LabelDO"), QString("12"));
        QCOMPARE(Label("LabelIZBA"), QString("102"));
        QCOMPARE(Label("LabelKapacita"), QString("(3 lôžka)"));
        // A selection over several rooms counts as its top row, whichever corner the drag began
        // at. The opposite drag below must name the same room.
        Drag({8, 2}, {12, 3});  // two rooms: the top one
        QCOMPARE(Label("LabelIZBA"), QString("101"));
        QCOMPARE(Label("LabelKapacita"), QString("(2 lôžka)"));
        Drag({12, 3}, {8, 2});
        QCOMPARE(Grid().Selection(), (TGridRect{8, 2, 12, 3}));
        QCOMPARE(Label("LabelIZBA"), QString("101"));
    }

    void newReservationFromTheSelection() {
        AddRooms({{"101", 2}, {"102", 3}});
        Show(May(20));
        // Drawn upwards from room 102 to room 101 over columns 10 to 12, which are 6 to 8 May.
        Drag({10, 3}, {12, 2});
        QTest::mouseClick(&Button("BitBtnNova"), Qt::LeftButton);
        QCOMPARE(dm_->TReserve.State(), db::dsInsert);
        QCOMPARE(dm_->TReserve.FieldByName("D_OD").AsDateTime(), May(6));
        QCOMPARE(dm_->TReserve.FieldByName("D_DO").AsDateTime(), May(8));
        QCOMPARE(Current("IZBA"), std::string("101"));  // the upper room
        // The date of entry is today's date without the clock's 09:36.
        QCOMPARE(dm_->TReserve.FieldByName("D_ZAPIS").AsDateTime(), May(20));
        // The cursor goes straight to the surname, as the selection has already supplied the dates
        // and the room.
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("DBePRIEZVISKO"));
        dm_->TReserve.FieldByName("PRIEZVISKO").SetAsString("Nova");
        QCOMPARE(Cells(2, 10, 12), QString("___"));  // not shown before it is saved
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        QCOMPARE(dm_->TReserve.State(), db::dsBrowse);
        QCOMPARE(Cells(2, 10, 12), QString("nov"));
        QVERIFY(dialogs_.Calls().empty());
    }

    // A single cell gives arrival and departure on the same day. The nights are then 0, while a
    // missing departure shows as blank, see nightsFollowTheEditedDates.
    void newAfterASingleClickIsADayWithoutNights() {
        AddRooms({{"101", 2}});
        Show(May(20));
        Press(20, 2);
        QTest::mouseClick(&Button("BitBtnNova"), Qt::LeftButton);
        QCOMPARE(dm_->TReserve.FieldByName("D_OD").AsDateTime(), May(16));
        QCOMPARE(dm_->TReserve.FieldByName("D_DO").AsDateTime(), May(16));
        QCOMPARE(dm_->TReserve.FieldByName("NOCI").AsInteger(), 0);
    }

    void newInTheFirstDayColumnCopiesTheCurrentReservation() {
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{EncodeDate(2015, 4, 20), May(3), "102", "Skor"}});
        Show(May(20));
        // Before any choice the selection lies in the first day column; the current
        // reservation began before the shown columns, so its selection begins there.
        QTest::mouseClick(&Button("BitBtnNova"), Qt::LeftButton);
        // Arrival on 20 April is cut to column 1 and departure on 3 May is column 7. The new
        // reservation takes its days from this selection, so it begins on 27 April and not on the
        // stored 20 April.
        QCOMPARE(Grid().Selection(), (TGridRect{1, 3, 7, 3}));
        QCOMPARE(dm_->TReserve.FieldByName("D_OD").AsDateTime(), EncodeDate(2015, 4, 27));
        QCOMPARE(dm_->TReserve.FieldByName("D_DO").AsDateTime(), May(3));
        QCOMPARE(Current("IZBA"), std::string("102"));
        QTest::mouseClick(&Button("BitBtnNezapis"), Qt::LeftButton);
        QCOMPARE(dm_->TReserve.State(), db::dsBrowse);
        // Discarding the insert must leave the table with the one reservation it had.
        QCOMPARE(dm_->TReserve.RecordCount(), 1);
    }

    void saveAndDiscardOnlyWhileWriting() {
        AddRooms({{"101", 2}});
        AddStays({{May(10), May(12), "101", "Hora"}});
        Show(May(20));
        // With no edit under way both buttons have to do nothing: the dataset stays in browse and
        // no error comes up.
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        QTest::mouseClick(&Button("BitBtnNezapis"), Qt::LeftButton);
        QCOMPARE(dm_->TReserve.State(), db::dsBrowse);
        dm_->TReserve.Edit();
        dm_->TReserve.FieldByName("PRIEZVISKO").SetAsString("Kos");
        QTest::mouseClick(&Button("BitBtnNezapis"), Qt::LeftButton);
        QCOMPARE(Current("PRIEZVISKO"), std::string("Hora"));
        QCOMPARE(Cells(2, 14, 16), QString("hor"));
    }

    // A program that takes no locks deletes the reservation being edited: "Zapíš" is
    // refused with the typed surname kept and nothing written into the deleted record;
    // "Nová" then starts a reservation from the editor's values, days and room included.
    void aReservationDeletedBehindTheEditorIsNeverWritten() {
        AddRooms({{"101", 2}, {"102", 3}});
        // The stay is paid and has a price, so that it can be seen later whether "Nová" carries
        // over the fields that were not touched as well.
        AddStays({{May(10), May(12), "101", "Hora", true, 120}});
        Show(May(20));
        Press(14, 2);  // selects 10 May alone
        QLineEdit* surname = form_->findChild<QLineEdit*>("DBePRIEZVISKO");
        surname->setFocus();
        surname->selectAll();
        QTest::keyClicks(surname, "Kos");
        QCOMPARE(dm_->TReserve.State(), db::dsEdit);
        const std::string table = Folder() + "RESERVE.DBF";
        fixtures::DeletePastTheLocks(table, 1);
        // Taken after the deletion, so it includes the mark of a deleted record. Comparing the
        // same bytes after both attempts to save shows that neither wrote into that record.
        const std::string deleted = fixtures::StoredRecord(table, 1);
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        QCOMPARE(dialogs_.Calls().size(), std::size_t{1});
        QCOMPARE(dialogs_.Calls()[0].Icon, platform::TMsgDlgType::Error);
        QCOMPARE(dialogs_.Calls()[0].Text,
                 std::string("Túto rezerváciu medzitým zmazal iný používateľ, zmeny sa nezapísali. Uložíte ich ako "
                             "novú rezerváciu tlačidlom „Nová“ alebo ich zahodíte tlačidlom „Nezapíš“."));
        // The refusal leaves the edit open; returning to browse would throw away the typed
        // surname.
        QCOMPARE(dm_->TReserve.State(), db::dsEdit);
        QCOMPARE(surname->text(), QString("Kos"));
        QCOMPARE(fixtures::StoredRecord(table, 1), deleted);

        // Here the values come from the open editor. The selection covers 10 May alone, so a
        // departure on 12 May can only have come from the edited record.
        QTest::mouseClick(&Button("BitBtnNova"), Qt::LeftButton);
        QCOMPARE(dm_->TReserve.State(), db::dsInsert);
        QCOMPARE(surname->text(), QString("Kos"));
        QCOMPARE(dm_->TReserve.FieldByName("D_OD").AsDateTime(), May(10));
        QCOMPARE(dm_->TReserve.FieldByName("D_DO").AsDateTime(), May(12));  // not the selection's day
        QCOMPARE(Current("IZBA"), std::string("101"));
        QCOMPARE(dm_->TReserve.FieldByName("CENA").AsFloat(), 120.0);
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        QCOMPARE(dm_->TReserve.State(), db::dsBrowse);
        QCOMPARE(Cells(2, 14, 16), QString("KOS"));  // paid, as the deleted one
        QCOMPARE(fixtures::StoredRecord(table, 1), deleted);
        // Still one dialog. The new stay has the same room and days as the deleted one, so a
        // second call would mean the deleted record was taken for a clash.
        QCOMPARE(dialogs_.Calls().size(), std::size_t{1});
    }

    void deleteAsksFirst() {
        AddRooms({{"101", 2}});
        AddStays({{May(10), May(12), "101", "Hora"}});
        Show(May(20));
        dialogs_.QueueAnswer(TModalResult::mrNo);
        QTest::mouseClick(&Button("BitBtnZmaz"), Qt::LeftButton);
        QCOMPARE(dialogs_.Calls().size(), std::size_t{1});
        // A reference into the recorded calls, read before the next dialog adds another entry.
        const TFakeDialogs::TCall& call = dialogs_.Calls()[0];
        QCOMPARE(call.Text, std::string("Zrušiť rezerváciu ?\nHora Ján (10.5.2015 – 12.5.2015), izba 101"));
        QCOMPARE(call.Caption, std::string("Zmaž"));
        QCOMPARE(call.Icon, platform::TMsgDlgType::Warning);
        QCOMPARE(call.Buttons, platform::TMsgDlgButtons(platform::mbYes | platform::mbNo));
        QCOMPARE(Cells(2, 14, 16), QString("hor"));

        dialogs_.QueueAnswer(TModalResult::mrYes);
        // The popup entry has to ask and delete just as the button does.
        form_->findChild<QAction*>("Zmaz1")->trigger();
        QCOMPARE(Cells(2, 14, 16), QString("___"));
        QVERIFY(dm_->TReserve.IsEmpty());

        // On an empty list the question names nobody and still comes first (the dataset's own error that
        // follows is not raised here: an exception crossing Qt's signal emission leaks its
        // sender guard, which the leak check of the sanitizer build reports).
        dialogs_.QueueAnswer(TModalResult::mrNo);
        form_->findChild<QAction*>("Zmaz1")->trigger();
        QCOMPARE(dialogs_.Calls().size(), std::size_t{3});
        QCOMPARE(dialogs_.Calls().back().Text, std::string("Zrušiť rezerváciu ?"));
    }

    // The price includes the tax: 120 splits into a base of 100,00 and a tax of 20,00, a fifth of
    // the base. The hint is worked out when the mouse moves over the box, and a right click shows
    // the hint as it then stands.
    void taxHintAtThePointerAndInABoxOnARightClick() {
        AddRooms({{"101", 2}});
        AddStays({{May(10), May(12), "101", "Hora", false, 120}, {May(14), May(15), "101", "Nula", false, 0}});
        Show(May(20));
        QWidget* price = form_->findChild<QWidget*>("DBeCENA");
        QTest::mouseClick(price, Qt::RightButton);  // before any movement the hint is empty
        QCOMPARE(dialogs_.Calls().back().Text, std::string());
        QTest::mouseMove(price, QPoint(5, 5));
        // Qt shows a tooltip only after a delay, so the check is repeated until it appears or the
        // time runs out.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("Základ=100,00, DPH=20,00"));
        QTest::mouseClick(price, Qt::RightButton);
        QCOMPARE(dialogs_.Calls().back().Kind, TFakeDialogs::TKind::ShowMessage);
        QCOMPARE(dialogs_.Calls().back().Text, std::string("Základ=100,00, DPH=20,00"));
        const std::size_t calls = dialogs_.Calls().size();
        QTest::mouseClick(price, Qt::LeftButton);
        QCOMPARE(dialogs_.Calls().size(), calls);

        // Moving to the next record does not in itself renew the hint; the mouse movement after it
        // does. It goes to another point so that there is a movement to handle.
        dm_->TReserve.Next();
        QTest::mouseMove(price, QPoint(6, 6));
        QCOMPARE(price->toolTip(), QString("Základ=0,00, DPH=0,00"));
    }

    // A day is overbooked when two stays of a room claim it, except when one leaves on the day the
    // other arrives. 13 May counts, although Prvy leaves then, because Druhy arrived the day
    // before.
    void overbookedCellsAreMarkedAndNamed() {
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{May(10), May(13), "101", "Prvy"},
                  {May(12), May(14), "101", "Druhy"},
                  {May(14), May(16), "101", "Treti"},
                  {May(10), May(11), "102", "Iny"}});
        Show(May(20));
        const QColor red(255, 168, 168);
        QImage image = Picture();
        // Characters still follow the overwrite rule; 12 and 13 May are claimed twice,
        // 14 May is a change-over.
        QCOMPARE(Cells(2, 14, 20), QString("prdrtre"));
        // Samples two pixels in from the bottom right corner, clear of the letter drawn at the top
        // left.
        auto at = [&](int col, int row) { return image.pixelColor(Grid().CellRect(col, row).bottomRight() + QPoint(-2, -2)); };
        QCOMPARE(at(16, 2), red);
        QCOMPARE(at(17, 2), red);
        QVERIFY(at(15, 2) != red);
        // Column 18 is 14 May, when Druhy leaves and Treti arrives. Both stays include the day,
        // but a change-over must not be marked.
        QVERIFY(at(18, 2) != red);
        QVERIFY(at(14, 3) != red);

        // The tooltip event is sent directly, with the point given in viewport and in screen
        // coordinates, so the test need not hover and wait for Qt to ask.
        QHelpEvent help(QEvent::ToolTip, Centre(17, 2), Grid().viewport()->mapToGlobal(Centre(17, 2)));
        QApplication::sendEvent(Grid().viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("Izba 101 je v tento deň rezervovaná viackrát:\n"
                                           "Prvy Ján (10.5.2015 – 13.5.2015)\nDruhy Ján (12.5.2015 – 14.5.2015)"));

        // A selected overbooked cell shows the selection colour.
        Drag({16, 2}, {17, 2});
        QCOMPARE(Picture().pixelColor(Grid().CellRect(16, 2).bottomRight() + QPoint(-2, -2)),
                 Grid().palette().color(QPalette::Highlight));
    }

    // Saving has to compare the reservation with what the table holds at that moment, not with
    // what the window last drew. The clash is a question and not a refusal: "Yes" saves the
    // overlapping stay.
    void aClashIsAskedBeforeItIsSaved() {
        AddRooms({{"101", 2}});
        AddStays({{May(10), May(13), "101", "Prvy"}});
        Show(May(20));
        // Another workstation books the room after the window was built.
        AddStays({{May(20), May(25), "101", "Cudzi"}});
        Drag({16, 2}, {26, 2});  // 12 to 22 May
        QTest::mouseClick(&Button("BitBtnNova"), Qt::LeftButton);
        dm_->TReserve.FieldByName("PRIEZVISKO").SetAsString("Novy");
        dialogs_.QueueAnswer(TModalResult::mrNo);
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        QCOMPARE(dialogs_.Calls().size(), std::size_t{1});
        const TFakeDialogs::TCall& call = dialogs_.Calls()[0];
        QCOMPARE(call.Kind, TFakeDialogs::TKind::MessageBox);
        // Each line begins with the days the two stays share, from the later arrival to the
        // earlier departure. For 12 to 22 May against Prvy, 10 to 13 May, that is 12 to 13 May;
        // against Cudzi it is 20 to 22 May.
        QCOMPARE(call.Text, std::string("Izba 101 je už rezervovaná:\n"
                                        "12.5.2015 – 13.5.2015: Prvy Ján (10.5.2015 – 13.5.2015)\n"
                                        "20.5.2015 – 22.5.2015: Cudzi Ján (20.5.2015 – 25.5.2015)\n"
                                        "Zapísať rezerváciu aj tak?"));
        QCOMPARE(call.Caption, std::string("Zapíš"));
        QCOMPARE(call.Icon, platform::TMsgDlgType::Warning);
        QCOMPARE(call.Buttons, platform::TMsgDlgButtons(platform::mbYes | platform::mbNo));
        // No: back in the editor, nothing saved.
        QCOMPARE(dm_->TReserve.State(), db::dsInsert);
        QCOMPARE(Current("PRIEZVISKO"), std::string("Novy"));
        QCOMPARE(Stored(), 2);
        // Prvy keeps its four cells, and neither the refused save nor the open editor has drawn
        // anything over them.
        QCOMPARE(Cells(2, 14, 18), QString("prvy_"));

        dialogs_.QueueAnswer(TModalResult::mrYes);
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        // The earlier "No" is not remembered, so the second attempt asks again.
        QCOMPARE(dialogs_.Calls().size(), std::size_t{2});
        QCOMPARE(dm_->TReserve.State(), db::dsBrowse);
        QCOMPARE(Stored(), 3);
        // Saving rebuilds the calendar: Novy arrives later than Prvy and takes over columns 16 and
        // 17, where "v" and "y" stood.
        QCOMPARE(Cells(2, 16, 18), QString("nov"));

        // A change-over is no clash.
        dialogs_.ClearCalls();
        // Cudzi leaves on 25 May, the day this stay arrives, so it is saved without a question. It
        // also shows that a blank surname does not stop a save.
        Drag({29, 2}, {31, 2});  // 25 to 27 May
        QTest::mouseClick(&Button("BitBtnNova"), Qt::LeftButton);
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        QVERIFY(dialogs_.Calls().empty());
        QCOMPARE(Stored(), 4);
    }

    // A reservation without dates or room, or departing before it arrives, stays in the
    // editor unsaved, whether "&Zapíš" or a press on the calendar would save it.
    void savingRefusesAStayThatCannotBe_data() {
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<QString>("departure");
        QTest::addColumn<bool>("room");
        QTest::addColumn<QString>("message");  // empty: saved
        // The box that must have the focus after the refusal, so that the user lands on the value
        // to correct.
        QTest::addColumn<QString>("focus");
        QTest::newRow("no arrival") << "" << "12.5.2015" << true << "Zadajte dátum príchodu (Termín od)." << "DBeD_OD";
        QTest::newRow("no departure") << "10.5.2015" << "" << true << "Zadajte dátum odchodu (do)." << "DBeD_DO";
        QTest::newRow("departure before arrival")
            << "12.5.2015" << "10.5.2015" << true << "Dátum odchodu je pred dátumom príchodu. Opravte termín."
            << "DBeD_DO";
        QTest::newRow("no room") << "10.5.2015" << "12.5.2015" << false << "Vyberte izbu." << "DBlcIZBA";
        // Equal dates are accepted: the departure may not come before the arrival, but a stay
        // without nights can be saved.
        QTest::newRow("same day") << "12.5.2015" << "12.5.2015" << true << "" << "";
    }
    void savingRefusesAStayThatCannotBe() {
        QFETCH(QString, arrival);
        QFETCH(QString, departure);
        QFETCH(bool, room);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{May(10), May(12), "102", "Hora"}});
        Show(May(20));
        // Starts an insert with the current customer's surname and a blank room; the dates are
        // then typed in below. The room starts out blank, which the "no room" row depends on.
        form_->findChild<QAction*>("DalsiaIzba1")->trigger();  // the same customer, no room yet
        TypeInto("DBeD_OD", arrival);
        TypeInto("DBeD_DO", departure);
        // Room 101 is free, while 102 holds Hora on these days, so a clash question cannot mix
        // with the messages checked here.
        if (room) {
            auto* izba = form_->findChild<QComboBox*>("DBlcIZBA");
            izba->setFocus();
            QTest::keyClick(izba, Qt::Key_Down);  // the first room
            QCOMPARE(izba->currentText(), QString("101"));
        }
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY(dialogs_.Calls().empty());
            QCOMPARE(dm_->TReserve.State(), db::dsBrowse);
            QCOMPARE(Stored(), 2);
            // 12 May is column 16 and the "h" comes from the copied surname Hora. A same-day stay
            // fills one cell.
            QCOMPARE(Cells(2, 15, 17), QString("_h_"));
            return;
        }
        QCOMPARE(dialogs_.Calls().size(), std::size_t{1});
        QCOMPARE(dialogs_.Calls()[0].Icon, platform::TMsgDlgType::Error);
        QCOMPARE(QString::fromStdString(dialogs_.Calls()[0].Text), message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(dm_->TReserve.State(), db::dsInsert);
        QCOMPARE(Stored(), 1);
        // A press on the calendar, which would save it on the way, is refused the same way.
        Press(20, 2);
        QCOMPARE(dialogs_.Calls().size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(dialogs_.Calls()[1].Text), message);
        QCOMPARE(dm_->TReserve.State(), db::dsInsert);
        QCOMPARE(Stored(), 1);
    }

    // The nights are worked out from the dates in the editor, before anything is saved: 10 to 15
    // May gives 5, and moving the arrival to 11 May gives 4.
    void nightsFollowTheEditedDates() {
        AddRooms({{"101", 2}});
        AddStays({{May(10), May(12), "101", "Hora"}, {May(20), 0, "101", "Bez"}});
        Show(May(20));
        QCOMPARE(Label("DBtNOCI"), QString("2"));
        TypeInto("DBeD_DO", "15.5.2015");
        QCOMPARE(dm_->TReserve.State(), db::dsEdit);
        QCOMPARE(Label("DBtNOCI"), QString("5"));
        TypeInto("DBeD_OD", "11.5.2015");
        QCOMPARE(Label("DBtNOCI"), QString("4"));
        QCOMPARE(Stored(), 2);
        QTest::mouseClick(&Button("BitBtnNezapis"), Qt::LeftButton);
        // Discarding brings back the stored dates, and the nights have to follow them back to 2.
        QCOMPARE(Label("DBtNOCI"), QString("2"));

        // Stored without a departure (by another program): no nights until one is typed.
        Press(24, 2);
        QCOMPARE(Current("PRIEZVISKO"), std::string("Bez"));
        // Blank, not 0: a stay without a departure has no known number of nights, unlike one that
        // leaves on the day it arrives.
        QCOMPARE(Label("DBtNOCI"), QString());
        TypeInto("DBeD_DO", "23.5.2015");
        QCOMPARE(Label("DBtNOCI"), QString("3"));
        TypeInto("DBeD_DO", "");
        QCOMPARE(Label("DBtNOCI"), QString());
        QTest::mouseClick(&Button("BitBtnNezapis"), Qt::LeftButton);
    }

    // Built again (what choosing the shown window from the menu does), the window keeps the
    // current reservation, found by its record among what other programs added, and
    // selects its days; once another program deleted it, the first one is current and
    // selected.
    void showingCurrentDataAgainKeepsTheCurrentReservation() {
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{May(10), May(12), "101", "Prvy"}, {May(14), May(16), "102", "Druhy"}});
        Show(May(20));
        Press(19, 3);  // 15 May, room 102
        AddStays({{May(8), May(9), "102", "Skor"}});  // first in index order now
        form_->ShowCurrentData();
        // 8 and 9 May are columns 12 and 13. The stay written by the other program appears,
        // although it now comes before the current one in index order.
        QCOMPARE(Cells(3, 12, 13), QString("sk"));
        QCOMPARE(form_->findChild<QLineEdit*>("DBePRIEZVISKO")->text(), QString("Druhy"));
        QCOMPARE(Grid().Selection(), (TGridRect{18, 3, 20, 3}));
        // The question names the reservation the dataset stands on, so it shows that the editor,
        // the selection and the table agree on Druhy.
        dialogs_.QueueAnswer(TModalResult::mrNo);
        QTest::mouseClick(&Button("BitBtnZmaz"), Qt::LeftButton);
        QCOMPARE(dialogs_.Calls().back().Text,
                 std::string("Zrušiť rezerváciu ?\nDruhy Ján (14.5.2015 – 16.5.2015), izba 102"));

        // Record 2 is Druhy by its place in the file, in the order the stays were added. In index
        // order it is now the last of the three.
        fixtures::DeletePastTheLocks(Folder() + "RESERVE.DBF", 2);
        form_->ShowCurrentData();
        QCOMPARE(Cells(3, 18, 20), QString("___"));
        // The record that was kept is gone, so the first in index order becomes current: Skor,
        // which arrived on 8 May, with its two days selected.
        QCOMPARE(form_->findChild<QLineEdit*>("DBePRIEZVISKO")->text(), QString("Skor"));
        QCOMPARE(Grid().Selection(), (TGridRect{12, 3, 13, 3}));
    }

    void listColumnsDoubleClickAndPopup() {
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{EncodeDate(2015, 4, 20), May(3), "102", "Skor"}, {May(10), May(12), "101", "Hora"}});
        Show(May(20));
        auto* list = form_->findChild<ui::TDBGrid*>("DBGridReserve");
        QVERIFY(list);
        QAbstractItemModel* model = list->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Od", "Do", "IZBA", "Meno"}));
        QCOMPARE(list->columnWidth(2), 51);
        QCOMPARE(list->columnWidth(3), 106);
        QCOMPARE(model->data(model->index(1, 3)).toString(), QString("Hora"));
        // Dates are shown as day, month and year without leading zeros, the same form the tests
        // type into the editor.
        QCOMPARE(model->data(model->index(0, 0)).toString(), QString("20.4.2015"));

        // A double click selects the reservation's days; one that arrives before the shown
        // columns begins at the first day column.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(1, 3)).center());
        QCOMPARE(Grid().Selection(), (TGridRect{14, 2, 16, 2}));
        // This stay arrives on 20 April, before the grid's first day, so its selection is cut to
        // column 1 and runs to 3 May in column 7.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(0, 3)).center());
        QCOMPARE(Grid().Selection(), (TGridRect{1, 3, 7, 3}));

        auto* popup = form_->findChild<QMenu*>("popupReserve");
        const QPoint at = list->visualRect(model->index(1, 1)).center();
        // The mouse calls of QTest do not make a context-menu event, so one is built by hand. The
        // menu has to open without blocking, because sendEvent must return before its visibility
        // is checked.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &menu);
        QTRY_VERIFY(popup->isVisible());
        popup->close();
    }

    void editorShowsAndEditsTheCurrentReservation() {
        AddRooms({{"101", 2}, {"102", 3}});
        AddStays({{May(10), May(12), "101", "Hora", true, 120}});
        Show(May(20));
        // Reads the shown text by the kind of widget behind the name. A missing name or another
        // kind gives "?", which fails the comparison and does not crash.
        auto text = [&](const char* name) {
            QWidget* w = form_->findChild<QWidget*>(name);
            if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
            if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
            if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
            return QString("?");
        };
        QCOMPARE(text("DBePRIEZVISKO"), QString("Hora"));
        QCOMPARE(text("DBeD_OD"), QString("10.5.2015"));
        QCOMPARE(text("DBtNOCI"), QString("2"));
        QCOMPARE(text("DBlcIZBA"), QString("101"));
        QCOMPARE(text("DBeCENA"), QString("120"));
        // The stays written by the fixture have no date of entry, and a missing date must show as
        // blank.
        QCOMPARE(text("DBtD_ZAPIS"), QString());
        QVERIFY(form_->findChild<QCheckBox*>("DBcbZAPLATENE")->isChecked());
        QCOMPARE(form_->findChild<QCheckBox*>("DBcbZAPLATENE")->text(), QString("Zaplatená"));
        QCOMPARE(form_->findChild<QWidget*>("DBeOP")->accessibleName(), QString("OP"));
        QCOMPARE(form_->findChild<QWidget*>("DBeN2")->accessibleName(), QString("Deti 14r"));
        auto* stat = form_->findChild<QComboBox*>("DBcbSTAT");
        QCOMPARE(stat->count(), 2);
        QCOMPARE(stat->itemText(1), QString("ČR"));
        auto* board = form_->findChild<QGroupBox*>("DBrgSTRAVA");
        QStringList captions;
        for (QRadioButton* r : board->findChildren<QRadioButton*>()) captions << r->text();
        // Sorted because findChildren makes no promise about matching the order on the screen;
        // only the set of captions is compared here.
        captions.sort();
        QCOMPARE(captions, (QStringList{"Plná penzia", "Polopenzia", "Raňajky", "Žiadna"}));

        // Typing starts editing; the board stores its digit, the check box its word.
        QLineEdit* surname = form_->findChild<QLineEdit*>("DBePRIEZVISKO");
        surname->setFocus();
        surname->selectAll();
        QTest::keyClicks(surname, "Kos");
        QCOMPARE(dm_->TReserve.State(), db::dsEdit);
        for (QRadioButton* r : board->findChildren<QRadioButton*>()) {
            // Clicks 8 pixels in from the left, on the button's circle. The centre of a stretched
            // button can lie beyond its text, where a click does nothing. The check box below is
            // clicked the same way.
            if (r->text() == "Polopenzia") QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
        }
        auto* paid = form_->findChild<QCheckBox*>("DBcbZAPLATENE");
        QTest::mouseClick(paid, Qt::LeftButton, {}, QPoint(8, paid->height() / 2));
        QTest::mouseClick(&Button("BitBtnZapis"), Qt::LeftButton);
        QCOMPARE(Current("PRIEZVISKO"), std::string("Kos"));
        // The two controls store different things: the board a digit as text, the check box the
        // word "False" or "True".
        QCOMPARE(Current("STRAVA"), std::string("2"));
        QCOMPARE(Current("ZAPLATENE"), std::string("False"));
        QCOMPARE(Cells(2, 14, 16), QString("kos"));  // saved: the calendar is rebuilt, unpaid
    }

    // Esc (and "K&oniec") with a changed reservation asks "Uložiť zmeny?" first.
    void closingWithAPendingEditAsksToSave() {
        // Covers the three answers, the box closed without one and a save that fails. The window
        // may close only when the edit is over, either saved or discarded; in the other cases it
        // stays open with the edit as it was.
        const struct {
            TModalResult answer;
            const char* arrival;  // typed over the arrival; null: left as it is
            bool closed;
            const char* stored;   // the surname in the table afterwards
            db::TDataSetState state;
            bool error;
        } cases[] = {
            {TModalResult::mrYes, nullptr, true, "Kos", db::dsBrowse, false},
            {TModalResult::mrNo, nullptr, true, "Hora", db::dsBrowse, false},
            {TModalResult::mrCancel, nullptr, false, "Hora", db::dsEdit, false},
            {TModalResult::mrNone, nullptr, false, "Hora", db::dsEdit, false},  // the box closed
            {TModalResult::mrYes, "40.5.2015", false, "Hora", db::dsEdit, true},  // the save fails
        };
        for (const auto& c : cases) {
            // QtTest calls init and cleanup around the whole slot, not around the passes of this
            // loop, so they are called here to give each case fresh tables and a new window.
            cleanup();
            init();
            AddRooms({{"101", 2}});
            AddStays({{May(10), May(12), "101", "Hora"}});
            Show(May(20));
            auto* surname = form_->findChild<QLineEdit*>("DBePRIEZVISKO");
            surname->setFocus();
            surname->selectAll();
            QTest::keyClicks(surname, "Kos");
            if (c.arrival) {
                auto* arrival = form_->findChild<QLineEdit*>("DBeD_OD");
                arrival->setFocus();
                arrival->selectAll();
                // "40.5.2015" is no date. The box is not left, so the text is first judged when
                // "Yes" tries to save it.
                QTest::keyClicks(arrival, c.arrival);
            }
            dialogs_.QueueAnswer(c.answer);
            // Sent to the box being typed in, so the key has to make its way from there to the
            // window's "K&oniec".
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!dialogs_.Calls().empty());
            const TFakeDialogs::TCall& question = dialogs_.Calls()[0];
            QCOMPARE(question.Text, std::string("Uložiť zmeny?"));
            QCOMPARE(question.Buttons, platform::TMsgDlgButtons(platform::mbYes | platform::mbNo | platform::mbCancel));
            QCOMPARE(form_->isVisible(), !c.closed);
            QCOMPARE(dm_->TReserve.State(), c.state);
            // An error box may follow the question only in the case where the save fails. The size
            // is tested first, so entry 1 is read only when it exists.
            QCOMPARE(dialogs_.Calls().size() > 1 && dialogs_.Calls()[1].Icon == platform::TMsgDlgType::Error, c.error);
            if (!c.closed) QCOMPARE(surname->text(), QString("Kos"));  // what was typed stays
            // Ends an edit that is still open. Without it Current would give the typed "Kos" and
            // not the surname kept in the table.
            dm_->TReserve.Cancel();
            QCOMPARE(Current("PRIEZVISKO"), std::string(c.stored));
        }
    }

    // Esc on an open drop-down list closes only the list, also while editing.
    void escapeOnAnOpenListClosesOnlyTheList() {
        AddRooms({{"101", 2}, {"102", 2}});
        AddStays({{May(10), May(12), "101", "Hora"}});
        Show(May(20));
        // With an edit under way, an Escape that got through to the window would bring up the save
        // question, so the empty list of dialogs shows that the key stopped at the drop-down list.
        dm_->TReserve.Edit();
        // One box is bound to the edited record and the other is the period box, which has nothing
        // to do with the table; both must keep the key to themselves.
        for (const char* name : {"DBlcIZBA", "cbObdobie"}) {
            auto* combo = form_->findChild<QComboBox*>(name);
            combo->setFocus();
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
            QTest::keyClick(combo->view(), Qt::Key_Escape);
            QTRY_VERIFY(!combo->view()->isVisible());
            QVERIFY(form_->isVisible());
            QVERIFY(dialogs_.Calls().empty());
        }
        QCOMPARE(dm_->TReserve.State(), db::dsEdit);
    }

    void accessibleCalendarCells() {
        AddRooms({{"101", 2}});
        AddStays({{May(10), May(12), "101", "Hora", true}});
        Show(May(20));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&Grid());
        QVERIFY(iface && iface->tableInterface());
        // Qt's table interface takes the row first and then the column, the reverse of Cells: row
        // 2 and column 14 are room 101 on 10 May.
        QCOMPARE(iface->tableInterface()->cellAt(2, 14)->text(QAccessible::Name), QString("H"));
        QCOMPARE(iface->tableInterface()->cellAt(2, 0)->text(QAccessible::Name), QString("101"));
        // The description tells the room and the day of a cell.
        QCOMPARE(iface->tableInterface()->cellAt(2, 14)->text(QAccessible::Description), QString("Izba 101, 10.5.2015"));
        QCOMPARE(iface->tableInterface()->cellAt(2, 1)->text(QAccessible::Description), QString("Izba 101, 27.4.2015"));
        QCOMPARE(iface->tableInterface()->cellAt(2, 0)->text(QAccessible::Description), QString("Izba 101"));
        // A cell of the day row has no room, so its description is the full date alone, where the
        // cell itself shows just the day number.
        QCOMPARE(iface->tableInterface()->cellAt(1, 14)->text(QAccessible::Description), QString("10.5.2015"));
    }
};

// The test class is declared in a .cpp with Q_OBJECT, so the output of moc has to be included
// after it, as the next line does; without that the class's meta-object would be missing when
// linking.
LODGERA_QT_TEST(TReserveTest);
#include "Reserve_test.moc"

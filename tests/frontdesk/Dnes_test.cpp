// The day's window ("Dnes") in the running program over real tables with a fake clock:
// its three lists on a change-over day, the mark of unpaid departures on a grabbed image,
// the day arrows, the commands on a row, refreshing after changes elsewhere, and today's
// counts on the main window.
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QtTest>

#include "ReservationTables.h"
#include "app/Application.h"
#include "app/DockHost.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "datamodule/LodgeraDM.h"
#include "dbctrls/StringGrid.h"
#include "frontdesk/DayListModel.h"
#include "frontdesk/Dnes.h"
#include "guestbook/Hostia.h"
#include "platform/clock.h"
#include "platform/fake_clipboard.h"
#include "platform/fake_dialogs.h"
#include "reservations/Reserve.h"
#include "tests/common/ShellApplication.h"
#include "tests/common/qt_test_runner.h"
#include "tools/tablelayouts.h"

using namespace lodgera;
using fixtures::TStayRow;
using platform::EncodeDate;
using platform::TDateTime;

namespace {

TDateTime June(int day) { return EncodeDate(2026, 6, day); }

}  // namespace

class TDnesTest : public QObject {
    Q_OBJECT

    platform::TFakeDialogs dialogs_;
    platform::TFakeClock clock_{June(4) + 0.4};  // Thursday 4 June 2026
    platform::TFakeClipboard clipboard_;
    std::unique_ptr<QTemporaryDir> tables_;
    std::unique_ptr<ui::TApplicationObjects> objects_;

    std::string Folder() const { return tables_->path().toStdString() + "/"; }
    ui::TLodgera1Form& Main() { return *objects_->Lodgera1Form; }
    ui::TDnesForm& Dnes() { return *objects_->DnesForm; }
    void Trigger(const char* action) { Main().findChild<QAction*>(action)->trigger(); }
    QTableView& List(const char* name) { return *Dnes().findChild<QTableView*>(name); }
    QPushButton& Button(const char* name) { return *Dnes().findChild<QPushButton*>(name); }
    QString Title(const char* name) { return Dnes().findChild<QLabel*>(name)->text(); }
    // Each row's cells joined by "|".
    QStringList Rows(const char* list) {
        const QAbstractItemModel& m = *List(list).model();
        QStringList rows;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m.columnCount(); ++c) cells << m.index(r, c).data().toString();
            rows << cells.join('|');
        }
        return rows;
    }
    // Room and guest of each row.
    QStringList Guests(const char* list) {
        QStringList guests;
        for (const QString& row : Rows(list)) guests << row.section('|', 0, 1);
        return guests;
    }
    QRect RowRect(const char* list, int row) {
        const QTableView& v = List(list);
        return v.visualRect(v.model()->index(row, ui::TDayListModel::colHost));
    }
    void ClickRow(const char* list, int row) {
        QTest::mouseClick(List(list).viewport(), Qt::LeftButton, {}, RowRect(list, row).center());
    }
    QWidget& DayBox() { return *Dnes().findChild<QWidget*>("deDen"); }
    QString DayText() { return DayBox().property("text").toString(); }
    // Types over the whole date box and finishes with `finish` (Enter, or Tab to leave it).
    void TypeDay(const QString& text, Qt::Key finish = Qt::Key_Return) {
        DayBox().setFocus();
        QTest::keyClick(&DayBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&DayBox(), text);
        QTest::keyClick(&DayBox(), finish);
    }
    QWidget* TopAtCentre() {
        ui::TDockHost* client = Main().ClientArea();
        QWidget* w = client->childAt(client->rect().center());
        while (w && w->parentWidget() != client) w = w->parentWidget();
        return w;
    }
    QString Counts() {
        return QTextDocumentFragment::fromHtml(Main().findChild<QLabel*>("LabelDnes")->text()).toPlainText();
    }
    // A reservation's stored field, as another program reads it.
    std::string Stored(const char* surname, const char* field) {
        storage::TDbf t("reader");
        t.SetFilePath(Folder());
        t.SetTableName("RESERVE.DBF");
        t.ReadOnly = true;
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("PRIEZVISKO").AsString() == surname) return t.FieldByName(field).AsString();
        return {};
    }

private slots:
    // Thursday 4 June is a change-over day: room 101 changes guests, room 103 has a stay of
    // no nights beside a departure; room 9 sorts before 102.
    void init() {
        dialogs_ = platform::TFakeDialogs();
        clock_.Set(June(4) + 0.4);
        tables_ = std::make_unique<QTemporaryDir>();
        tables::CreateMissingTables(Folder());
        fixtures::AddRooms(Folder(), {{"9", 2}, {"101", 3}, {"102", 2}, {"103", 2}});
        fixtures::AddStays(Folder(), {
                                         {EncodeDate(2026, 5, 28), June(1), "101", "Fero"},
                                         {June(1), June(4), "101", "Adam", false, 120, 2},
                                         {June(1), June(4), "103", "Gábor", true, 90, 1},
                                         {June(2), June(7), "102", "Cibuľa", false, 500, 2},
                                         {June(3), June(5), "9", "Hron", true, 40, 1},
                                         {June(4), June(6), "101", "Bystrá", true, 150, 2, 1, 0, "1"},
                                         {June(4), June(4), "103", "Dlhý", false, 0, 1},
                                         {June(7), June(9), "102", "Ernest", false, 60, 1},
                                     });
        objects_ = ui::StartUp(*ui::App(), {dialogs_, clock_, clipboard_, Folder()});
        Main().resize(900, 700);
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    }
    void cleanup() {
        objects_.reset();
        tables_.reset();
    }

    void changeOverDayListsArrivalsDeparturesAndStaying() {
        QTest::mouseClick(Main().findChild<QToolButton*>("tbDnes"), Qt::LeftButton);
        QCOMPARE(TopAtCentre(), &Dnes());
        QCOMPARE(DayText(), QString("4.6.2026"));
        QCOMPARE(Dnes().findChild<QLabel*>("LabelDen")->text(), QString("štvrtok"));

        QCOMPARE(Rows("gridPrichody"), (QStringList{"101|Bystrá Ján|2|2|1|Raňajky|áno|150,00",
                                                    "103|Dlhý Ján|0|1|0||nie|0,00"}));
        QCOMPARE(Guests("gridOdchody"), (QStringList{"101|Adam Ján", "103|Gábor Ján", "103|Dlhý Ján"}));
        QCOMPARE(Guests("gridUbytovani"), (QStringList{"9|Hron Ján", "102|Cibuľa Ján"}));
        QCOMPARE(Title("LabelPrichody"), QString("Príchody (2)"));
        QCOMPARE(Title("LabelOdchody"), QString("Odchody (3, nezaplatené 2)"));
        QCOMPARE(Title("LabelUbytovani"), QString("Ubytovaní (2)"));
        const QStringList headers{"Izba", "Hosť", "Noci", "Dospelí", "Deti", "Strava", "Zaplatená", "Cena"};
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(List("gridPrichody").model()->headerData(c, Qt::Horizontal).toString(), headers[c]);

        // The unpaid departures (Adam, Dlhý) stand on the warning colour; the paid one and
        // an unpaid arrival do not.
        const QImage departures = List("gridOdchody").viewport()->grab().toImage();
        const auto background = [&](const QImage& image, const QRect& cell) {
            return image.pixelColor(cell.right() - 3, cell.center().y());
        };
        QCOMPARE(background(departures, RowRect("gridOdchody", 0)), ui::TDayListModel::UnpaidColour());
        QVERIFY(background(departures, RowRect("gridOdchody", 1)) != ui::TDayListModel::UnpaidColour());
        QCOMPARE(background(departures, RowRect("gridOdchody", 2)), ui::TDayListModel::UnpaidColour());
        const QImage arrivals = List("gridPrichody").viewport()->grab().toImage();
        QVERIFY(background(arrivals, RowRect("gridPrichody", 1)) != ui::TDayListModel::UnpaidColour());

        // Nothing chosen: no command.
        for (const char* b : {"BitBtnDoKnihy", "BitBtnZaplatena", "BitBtnVKalendari"}) QVERIFY(!Button(b).isEnabled());
        QVERIFY(dialogs_.Calls().empty());
    }

    void arrowsChooseTheDayBeforeAndAfterAndTheCommandShowsToday() {
        Trigger("Dnes1");
        QTest::mouseClick(Dnes().findChild<QToolButton*>("BitBtnDalsi"), Qt::LeftButton);
        QCOMPARE(DayText(), QString("5.6.2026"));
        QCOMPARE(Dnes().findChild<QLabel*>("LabelDen")->text(), QString("piatok"));
        QCOMPARE(Guests("gridPrichody"), QStringList{});
        QCOMPARE(Guests("gridOdchody"), QStringList{"9|Hron Ján"});
        QCOMPARE(Guests("gridUbytovani"), (QStringList{"101|Bystrá Ján", "102|Cibuľa Ján"}));
        QCOMPARE(Title("LabelOdchody"), QString("Odchody (1)"));

        QTest::mouseClick(Dnes().findChild<QToolButton*>("BitBtnPred"), Qt::LeftButton);
        QTest::mouseClick(Dnes().findChild<QToolButton*>("BitBtnPred"), Qt::LeftButton);
        QCOMPARE(DayText(), QString("3.6.2026"));
        QCOMPARE(Guests("gridPrichody"), QStringList{"9|Hron Ján"});
        QCOMPARE(Guests("gridOdchody"), QStringList{});
        QCOMPARE(Guests("gridUbytovani"), (QStringList{"101|Adam Ján", "102|Cibuľa Ján", "103|Gábor Ján"}));

        // A day chosen in the date box; the command goes back to today.
        TypeDay("7.6.2026");
        QCOMPARE(Guests("gridPrichody"), QStringList{"102|Ernest Ján"});
        QCOMPARE(Guests("gridOdchody"), QStringList{"102|Cibuľa Ján"});
        Trigger("Dnes1");
        QCOMPARE(DayText(), QString("4.6.2026"));
        QCOMPARE(Rows("gridPrichody").size(), 2);
    }

    // A day typed into the date box is taken when the typing is finished, in any form the
    // short date format reads; a text that is no day is refused (the error box shows the
    // conversion's message, in Slovak once translations are installed) and the day shown stays.
    void aDayTypedIntoTheDateBoxIsShown() {
        Trigger("Dnes1");
        struct TCase {
            const char* Typed;
            Qt::Key Finish;
            const char* Shown;
            const char* Message;
        };
        const TCase cases[] = {
            {"5.6.2026", Qt::Key_Return, "5.6.2026", nullptr},
            {"07.06.2026", Qt::Key_Tab, "7.6.2026", nullptr},
            {"3", Qt::Key_Return, "3.6.2026", nullptr},  // a day of the month shown
            {"31.6.2026", Qt::Key_Return, "3.6.2026", "Invalid date"},
            {"x", Qt::Key_Tab, "3.6.2026", "\"x\" is not a valid date format"},
        };
        for (const TCase& c : cases) {
            dialogs_.ClearCalls();
            TypeDay(QString::fromUtf8(c.Typed), c.Finish);
            QCOMPARE(DayText(), QString(c.Shown));
            QCOMPARE(dialogs_.Calls().size(), std::size_t{c.Message ? 1u : 0u});
            if (c.Message) QCOMPARE(QString::fromStdString(dialogs_.Calls()[0].Text), QString::fromUtf8(c.Message));
        }
        // The lists are the last day taken's, 3 June.
        QCOMPARE(Dnes().findChild<QLabel*>("LabelDen")->text(), QString("streda"));
        QCOMPARE(Guests("gridPrichody"), QStringList{"9|Hron Ján"});

        // F4 opens the calendar on the day shown; the day picked there is taken.
        QTest::keyClick(&DayBox(), Qt::Key_F4);
        auto* calendar = DayBox().findChild<QCalendarWidget*>("Kalendar");
        QVERIFY(calendar && calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2026, 6, 3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(DayText(), QString("4.6.2026"));
        QCOMPARE(Rows("gridPrichody").size(), 2);
    }

    void zaplatenaMarksTheChosenReservationPaid() {
        Trigger("Dnes1");
        ClickRow("gridOdchody", 0);  // Adam, unpaid
        QVERIFY(Button("BitBtnZaplatena").isEnabled());
        QVERIFY(Button("BitBtnDoKnihy").isEnabled());
        QTest::mouseClick(&Button("BitBtnZaplatena"), Qt::LeftButton);
        QVERIFY(dialogs_.Calls().empty());
        QCOMPARE(Stored("Adam", "ZAPLATENE"), std::string("True"));
        QCOMPARE(Rows("gridOdchody")[0].section('|', 6, 6), QString("áno"));
        QCOMPARE(Title("LabelOdchody"), QString("Odchody (3, nezaplatené 1)"));
        // The row stays chosen; a paid one cannot be paid again.
        QCOMPARE(List("gridOdchody").selectionModel()->selectedRows().value(0).row(), 0);
        QVERIFY(!Button("BitBtnZaplatena").isEnabled());
        QVERIFY(Button("BitBtnVKalendari").isEnabled());
        // Choosing in another list clears this one's choice.
        ClickRow("gridUbytovani", 1);
        QVERIFY(List("gridOdchody").selectionModel()->selectedRows().isEmpty());
        QVERIFY(Button("BitBtnZaplatena").isEnabled());
    }

    // The guest book comes forward with the copy in its editing box.
    void doKnihyHostiCopiesTheReservationIntoTheGuestBook() {
        Trigger("Dnes1");
        ClickRow("gridPrichody", 0);  // Bystrá
        QTest::mouseClick(&Button("BitBtnDoKnihy"), Qt::LeftButton);
        QVERIFY(dialogs_.Calls().empty());
        QCOMPARE(Main().ClientArea()->Front(), objects_->HostiaForm);
        storage::TDbf& guests = objects_->DM->THostia;
        QCOMPARE(guests.State(), db::dsInsert);
        QCOMPARE(guests.FieldByName("PRIEZVISKO").AsString(), std::string("BYSTRÁ"));
        QCOMPARE(guests.FieldByName("MENO").AsString(), std::string("Ján"));
        QCOMPARE(guests.FieldByName("D_OD").AsDateTime(), June(4));
        QCOMPARE(guests.FieldByName("D_DO").AsDateTime(), June(6));
    }

    // The reservation window in front with the reservation current and its days selected,
    // also in a month the period box did not offer.
    void vKalendariShowsTheReservationInTheCalendar() {
        Trigger("Dnes1");
        ClickRow("gridUbytovani", 1);  // Cibuľa, room 102, 2 to 7 June
        QTest::mouseClick(&Button("BitBtnVKalendari"), Qt::LeftButton);
        ui::TReserveForm& reserve = *objects_->ReserveForm;
        QCOMPARE(TopAtCentre(), &reserve);
        QCOMPARE(reserve.findChild<QComboBox*>("cbObdobie")->currentText(), QString("06/2026"));
        QCOMPARE(objects_->DM->TReserve.FieldByName("PRIEZVISKO").AsString(), std::string("Cibuľa"));
        const ui::TGridRect selection = reserve.findChild<ui::TStringGrid*>("Grid")->Selection();
        QCOMPARE(selection, (ui::TGridRect{reserve.DateToCol(June(2)), reserve.RowOfRoom("102"),
                                           reserve.DateToCol(June(7)), reserve.RowOfRoom("102")}));

        fixtures::AddStays(Folder(), {{EncodeDate(2028, 3, 10), EncodeDate(2028, 3, 12), "103", "Neskorý"}});
        Trigger("Dnes1");
        TypeDay("10.3.2028");
        ClickRow("gridPrichody", 0);
        QTest::mouseClick(&Button("BitBtnVKalendari"), Qt::LeftButton);
        auto* period = reserve.findChild<QComboBox*>("cbObdobie");
        QCOMPARE(period->currentText(), QString("03/2028"));
        QCOMPARE(period->currentIndex(), period->count() - 1);  // after the months offered
        QCOMPARE(objects_->DM->TReserve.FieldByName("PRIEZVISKO").AsString(), std::string("Neskorý"));
    }

    // F5 reads another workstation's booking; a change made in the reservation window shows
    // when that window closes and the day's lists are in front again.
    void listsFollowChangesMadeElsewhere() {
        Trigger("Dnes1");
        fixtures::AddStays(Folder(), {{June(4), June(5), "102", "Nový", false, 30, 1}});
        QCOMPARE(Rows("gridPrichody").size(), 2);
        List("gridPrichody").setFocus();
        QTest::keyClick(&List("gridPrichody"), Qt::Key_F5);
        QCOMPARE(Guests("gridPrichody"), (QStringList{"101|Bystrá Ján", "102|Nový Ján", "103|Dlhý Ján"}));

        Trigger("Rezervcie1");
        storage::TDbf& reservations = objects_->DM->TReserve;
        QVERIFY(reservations.Locate("PRIEZVISKO", db::TVariant(std::string("Cibuľa")), {}));
        reservations.Edit();
        reservations.FieldByName("ZAPLATENE").SetAsBoolean(true);
        reservations.Post();
        QTest::mouseClick(objects_->ReserveForm->findChild<QPushButton*>("BitBtnKoniec"), Qt::LeftButton);
        QCOMPARE(TopAtCentre(), &Dnes());
        QCOMPARE(Rows("gridUbytovani")[1].section('|', 1, 1), QString("Cibuľa Ján"));
        QCOMPARE(Rows("gridUbytovani")[1].section('|', 6, 6), QString("áno"));
        QVERIFY(dialogs_.Calls().empty());
    }

    // Another program's copy without the production index: the day is read in the order
    // of the file, and nothing is written to the table.
    void aTableWithoutItsIndexIsReadWhole() {
        objects_.reset();
        fixtures::AddStays(Folder(), {{June(3), June(6), "9", "Neskorší"}});  // after a later arrival
        QVERIFY(QFile::remove(QString::fromStdString(Folder() + "RESERVE.MDX")));
        QFile table(QString::fromStdString(Folder() + "RESERVE.DBF"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QByteArray before = table.readAll();
        table.close();
        objects_ = ui::StartUp(*ui::App(), {dialogs_, clock_, clipboard_, Folder()});
        QCOMPARE(Counts(), QString("Dnes 4.6.2026: príchody 2, odchody 3, ubytovaní 3"));
        Trigger("Dnes1");
        QCOMPARE(Guests("gridOdchody"), (QStringList{"101|Adam Ján", "103|Gábor Ján", "103|Dlhý Ján"}));
        QCOMPARE(Guests("gridUbytovani"), (QStringList{"9|Hron Ján", "9|Neskorší Ján", "102|Cibuľa Ján"}));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QCOMPARE(table.readAll(), before);
        QVERIFY(dialogs_.Calls().empty());
    }

    void mainWindowShowsTodaysCountsWithALinkToTheDay() {
        QCOMPARE(Counts(), QString("Dnes 4.6.2026: príchody 2, odchody 3, ubytovaní 2"));
        emit Main().findChild<QLabel*>("LabelDnes")->linkActivated("dnes");
        QCOMPARE(TopAtCentre(), &Dnes());
        fixtures::AddStays(Folder(), {{June(4), June(5), "102", "Nový"}});
        QTest::mouseClick(&Button("BitBtnKoniec"), Qt::LeftButton);
        QVERIFY(!Main().ClientArea()->Front());  // the picture and the counts again
        QCOMPARE(Counts(), QString("Dnes 4.6.2026: príchody 3, odchody 3, ubytovaní 2"));
        QVERIFY(dialogs_.Calls().empty());
    }
};

LODGERA_QT_TEST(TDnesTest, MakeShellApplication);

#include "Dnes_test.moc"

// The statement windows on small real tables with a fake clock: the figures they show for
// the chosen year, the tax rate typed once and kept in the settings, and their printouts'
// figures read back from PDF.
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "datamodule/LodgeraDM.h"
#include "pdf_words.h"
#include "platform/clock.h"
#include "platform/fake_dialogs.h"
#include "platform/filedialogs.h"
#include "statistics/DanZaUbytovanie.h"
#include "statistics/Obsadenost.h"
#include "statistics/StatisticsSettings.h"
#include "tests/common/qt_test_runner.h"
#include "tools/tablelayouts.h"

using namespace lodgera;
using platform::EncodeDate;

// Drives the tax and occupancy windows the way a user does: child widgets are found by object
// name, keys and clicks are sent to them, and the grid, message boxes, settings and PDF are
// compared with figures worked out by hand. Before each test, init clears the settings, makes the
// tables in a new temporary folder, builds the data module on it and writes the same few guests,
// rooms and reservations. The forms are made in the test bodies, after those records exist. The
// fake clock decides the year a window opens with, and the fake dialogs record messages instead of
// showing them.
class StatementWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings_;
    // Has to outlive dm_, which works on the files in this folder; the declaration order and
    // cleanup both see to that.
    std::unique_ptr<QTemporaryDir> dir_;
    // 15 June 2026 gives the year 2026 preset in the windows and the date printed on the tax PDF.
    // The fraction puts the clock inside the day, so the date is not a whole number.
    platform::TFakeClock clock_{EncodeDate(2026, 6, 15) + 0.4};
    platform::TFakeDialogs dialogs_;
    platform::TFakeFileDialogs files_;
    std::unique_ptr<ui::TDM> dm_;

    std::string Folder() const { return dir_->path().toStdString() + "/"; }

    // Appends the records to a table that must already exist. Each value is given as text, so
    // dates are written as day.month.year and the field converts them.
    void Write(const char* table, const std::vector<std::vector<std::pair<const char*, std::string>>>& records) {
        storage::TDbf t("writer");
        t.SetFilePath(Folder());
        t.SetTableName(table);
        // DTOS writes a date as yyyymmdd, so the keys sort by arrival and then by room: room 1
        // from 3.1.2026 gets 20260103 followed by 1.
        if (std::string(table) == "RESERVE.DBF") t.IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {storage::ixExpression});
        t.Open();
        for (const auto& record : records) {
            t.Append();
            for (const auto& [field, text] : record) t.FieldByName(field).SetAsString(text);
            t.Post();
        }
    }
    // A cell without an item reads as an empty text, so a whole row can be compared, its number of
    // columns included.
    static QStringList Row(QTableWidget* grid, int row) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) cells << (grid->item(row, c) ? grid->item(row, c)->text() : "");
        return cells;
    }
    // The words on the line of the page's first word `first`, left to right.
    static QString LineOf(const printing::test::TPdfText& text, const char* first) {
        const printing::test::TPdfWord* start = nullptr;
        for (const auto& w : text.Words)
            if (w.Text == first && !start) start = &w;
        // An absent word gives an empty line, so the caller's comparison fails with a readable
        // difference.
        if (!start) return {};
        std::vector<const printing::test::TPdfWord*> line;
        // A word belongs to the line when this height lies between its top and bottom, so words of
        // slightly different height still match while the rows above and below do not.
        const double middle = (start->YMin + start->YMax) / 2;
        for (const auto& w : text.Words)
            if (w.Page == start->Page && w.YMin < middle && w.YMax > middle) line.push_back(&w);
        // The words may be stored in another order than they appear on the page.
        std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->XMin < b->XMin; });
        QStringList words;
        for (const auto* w : line) words << QString::fromStdString(w->Text);
        return words.join(' ');
    }
    // Selecting the old text first makes the typed keys replace it; Return ends the edit as a user
    // would.
    static void TypeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private slots:
    // Has to run before the first QSettings object is made, since setPath does not affect existing
    // ones. The tests then leave the user's own settings alone.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path()); }

    void init() {
        // The settings folder is shared by all tests; a rate of 1,50 left by one would turn the
        // 0,00 amounts of another into sums.
        QSettings("Lodgera", "Lodgera").clear();
        dir_ = std::make_unique<QTemporaryDir>();
        tables::CreateMissingTables(Folder());
        // Empties the list of recorded calls, which two tests compare with exactly one.
        dialogs_ = platform::TFakeDialogs();
        dm_ = std::make_unique<ui::TDM>(clock_, dialogs_, Folder());
        // An adult over the end of January, a guest who turns 18 the day after leaving,
        // and one of the year before.
        Write("HOSTIA.DBF", {{{"PRIEZVISKO", "DOSPELÝ"}, {"D_NAR", "5.5.1970"}, {"D_OD", "30.1.2026"}, {"D_DO", "2.2.2026"}},
                             {{"PRIEZVISKO", "MLADÝ"}, {"D_NAR", "3.2.2008"}, {"D_OD", "30.1.2026"}, {"D_DO", "2.2.2026"}},
                             {{"PRIEZVISKO", "MINULÝ"}, {"D_NAR", "5.5.1970"}, {"D_OD", "3.3.2025"}, {"D_DO", "5.3.2025"}}});
        Write("IZBY.DBF", {{{"IZBA", "1"}, {"KAPACITA", "2"}}, {{"IZBA", "2"}, {"KAPACITA", "3"}}});
        Write("RESERVE.DBF", {{{"IZBA", "1"}, {"D_OD", "1.1.2026"}, {"D_DO", "4.1.2026"}, {"CENA", "90"}},
                              {{"IZBA", "1"}, {"D_OD", "3.1.2026"}, {"D_DO", "5.1.2026"}, {"CENA", "40"}},
                              {{"IZBA", "2"}, {"D_OD", "30.1.2026"}, {"D_DO", "2.2.2026"}, {"CENA", "300"}}});
    }

    void cleanup() {
        // The data module goes first, because resetting dir_ deletes the folder under it.
        dm_.reset();
        dir_.reset();
    }

    void taxWindowSplitsTheMonthsAndCountsTheAdultsOnly() {
        ui::TDanZaUbytovanieForm form(*dm_, dialogs_);
        form.show();
        auto* grid = form.findChild<QTableWidget*>("Grid");
        QCOMPARE(form.findChild<QSpinBox*>("seRok")->value(), 2026);
        QCOMPARE(grid->rowCount(), 13);
        // Two guests with the nights of 30 and 31 January make 4 nights. The younger one turns 18
        // on 3 February, after leaving, so one guest and 2 nights are taxed.
        QCOMPARE(Row(grid, 0), (QStringList{"január", "2", "1", "4", "2", "0,00"}));
        QCOMPARE(Row(grid, 1), (QStringList{"február", "2", "1", "2", "1", "0,00"}));
        // The nights of the months add up, 4 + 2, but a guest staying over the month's end counts
        // once: 2 guests, not 4.
        QCOMPARE(Row(grid, 12), (QStringList{"Spolu", "2", "1", "6", "3", "0,00"}));
        // The year before: only the guest of March 2025.
        auto* year = form.findChild<QSpinBox*>("seRok");
        // The down key steps the year to 2025, and the same grid must refill without any button.
        year->setFocus();
        QTest::keyClick(year, Qt::Key_Down);
        QCOMPARE(Row(grid, 2), (QStringList{"marec", "1", "1", "2", "2", "0,00"}));
        // January's zeros show that the figures of 2026 were replaced, not added to.
        QCOMPARE(Row(grid, 0), (QStringList{"január", "0", "0", "0", "0", "0,00"}));
    }

    void rateIsTypedOnceAndKept() {
        {
            // This form is gone before the second one is made, so the rate and name can reach that
            // one only through what was kept.
            ui::TDanZaUbytovanieForm form(*dm_, dialogs_);
            form.show();
            TypeInto(form.findChild<QLineEdit*>("edSadzba"), "1,5");
            QCOMPARE(form.findChild<QLineEdit*>("edSadzba")->text(), QString("1,50"));
            // 3 taxed nights in the year at 1,50 make 4,50.
            QCOMPARE(Row(form.findChild<QTableWidget*>("Grid"), 12).last(), QString("4,50"));
            TypeInto(form.findChild<QLineEdit*>("edNazov"), "Pod Lipou");
            // A text that is no sum is refused and the kept rate shown again.
            TypeInto(form.findChild<QLineEdit*>("edSadzba"), "1,505");
            QCOMPARE(dialogs_.Calls().size(), std::size_t{1});
            QCOMPARE(QString::fromStdString(dialogs_.Calls()[0].Text),
                     QString("Sadzba musí byť suma v eurách, napríklad 1,50."));
            QCOMPARE(form.findChild<QLineEdit*>("edSadzba")->text(), QString("1,50"));
        }
        // The rate is kept as whole cents, and the refused text has not touched it.
        QCOMPARE(QSettings("Lodgera", "Lodgera").value("Tax/RateCentsPerNight").toLongLong(), 150LL);
        ui::TDanZaUbytovanieForm again(*dm_, dialogs_);
        again.show();
        QCOMPARE(again.findChild<QLineEdit*>("edSadzba")->text(), QString("1,50"));
        QCOMPARE(again.findChild<QLineEdit*>("edNazov")->text(), QString("Pod Lipou"));
        // January's 2 taxed nights at 1,50: the kept rate is used in the figures at opening, not
        // just shown in its field.
        QCOMPARE(Row(again.findChild<QTableWidget*>("Grid"), 0).last(), QString("3,00"));
    }

    // Opened from the main window, each stays above it: a dialog-type window, transient of
    // the main window, so the window manager keeps it in front also when a message box of
    // the main window (the refused rate, "Tlačiť na tlačiareň ?") closes.
    void statementWindowsStayAboveTheMainWindow() {
        QWidget main;
        main.resize(600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Declared after main, so the windows are destroyed first. In the other order main would
        // delete its children and the unique_ptrs would delete them again.
        std::unique_ptr<ui::TStatementWindow> windows[] = {std::make_unique<ui::TDanZaUbytovanieForm>(*dm_, dialogs_, &main),
                                                          std::make_unique<ui::TObsadenostForm>(*dm_, dialogs_, &main)};
        for (const auto& window : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            // The tax window alone has this field. The refused "x" raises the one message counted
            // at the end, and the checks below run after it.
            if (auto* rate = window->findChild<QLineEdit*>("edSadzba")) TypeInto(rate, "x");
            QCOMPARE(window->windowHandle()->type(), Qt::Dialog);
            QCOMPARE(window->windowHandle()->transientParent(), main.windowHandle());
            QVERIFY(!window->isModal());
            QVERIFY(window->isVisible());
        }
        QCOMPARE(dialogs_.Calls().size(), std::size_t{1});
    }

    void taxPdfHoldsTheHouseThePeriodAndTheFigures() {
        statistics::SetGuestHouseName("Penzión Pod Lipou");
        // Set before the form is made. At 120 cents the taxed nights 2, 1 and 3 give the 2,40,
        // 1,20 and 3,60 expected below.
        statistics::SetTaxRateCents(120);
        ui::TDanZaUbytovanieForm form(*dm_, dialogs_);
        form.SetFileDialogs(files_);
        form.show();
        const std::string pdf = Folder() + "tax.pdf";
        // Queued before the click, because the button's handler asks for the file name while the
        // click is being handled.
        files_.QueueFileName(pdf);
        QTest::mouseClick(form.findChild<QPushButton*>("BitBtnPdf"), Qt::LeftButton);
        const printing::test::TPdfText text = printing::test::ReadPdf(pdf);
        QCOMPARE(text.Pages, 1);
        const QString page = QString::fromStdString(text.PageText(1));
        for (const char* expected : {"Daň za ubytovanie Penzión Pod Lipou Obdobie: 1.1.2026 – 31.12.2026",
                                     "Sadzba dane: 1,20 € za osobu a noc", "Vyhotovené: 15.6.2026"})
            QVERIFY2(page.contains(QString::fromUtf8(expected)), qPrintable(page));
        QCOMPARE(LineOf(text, "január"), QString("január 2 1 4 2 2,40"));
        QCOMPARE(LineOf(text, "február"), QString::fromUtf8("február 2 1 2 1 1,20"));
        QCOMPARE(LineOf(text, "Spolu"), QString("Spolu 2 1 6 3 3,60"));
    }

    void occupancyCountsARoomOnceANightAndSpreadsThePrice() {
        ui::TObsadenostForm form(*dm_, dialogs_);
        form.SetFileDialogs(files_);
        form.show();
        // January has 2 rooms × 31 nights = 62 to sell. 6 sold are 9,7 per cent, and the price is
        // 90 + 40 + 200 = 330.
        auto* grid = form.findChild<QTableWidget*>("Grid");
        // Room 1: nights of 1 to 4 January (3 January claimed twice); room 2: 30 and 31
        // January, 1 February; 300 spread over its three nights.
        QCOMPARE(Row(grid, 0), (QStringList{"január", "62", "6", "9,7", "330,00"}));
        // 2 × 28 = 56 nights; 1 of 56 is 1,79 per cent, shown as 1,8. One night's third of 300 is
        // 100.
        QCOMPARE(Row(grid, 1), (QStringList{"február", "56", "1", "1,8", "100,00"}));
        // 2 × 365 = 730 nights, of which 7 are 0,96 per cent, shown as 1,0. The share is worked
        // out from the totals, not averaged over the months.
        QCOMPARE(Row(grid, 12), (QStringList{"Spolu", "730", "7", "1,0", "430,00"}));
        // The chart shows January's bar in the bars' blue.
        const QImage chart = form.findChild<QWidget*>("Chart")->grab().toImage();
        // Counts pixels of exactly this colour; blended edge pixels do not match. The low limit
        // proves that a bar is drawn, not how high it is.
        int blue = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x) blue += chart.pixelColor(x, y) == QColor(0x40, 0x78, 0xB0);
        QVERIFY(blue > 20);

        const std::string pdf = Folder() + "occupancy.pdf";
        files_.QueueFileName(pdf);
        QTest::mouseClick(form.findChild<QPushButton*>("BitBtnPdf"), Qt::LeftButton);
        const printing::test::TPdfText text = printing::test::ReadPdf(pdf);
        const QString page = QString::fromStdString(text.PageText(1));
        QVERIFY2(page.contains(QString::fromUtf8("Obsadenosť Obdobie: 1.1.2026 – 31.12.2026 Izby: 2")), qPrintable(page));
        // The chart's month labels on one line, January's bar labelled with its rounded per cent.
        QCOMPARE(LineOf(text, "feb"), QString::fromUtf8("jan feb mar apr máj jún júl aug sep okt nov dec"));
        QVERIFY2(page.contains("10 %"), qPrintable(page));
        QCOMPARE(LineOf(text, "január"), QString::fromUtf8("január 62 6 9,7 330,00"));
        QCOMPARE(LineOf(text, "Spolu"), QString("Spolu 730 7 1,0 430,00"));
    }
};

// The class has Q_OBJECT in a .cpp file, so the generated .moc has to be included after it.
LODGERA_QT_TEST(StatementWindowsTest);
#include "statement_windows_test.moc"

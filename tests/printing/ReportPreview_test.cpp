// "Tlač" of the guest book window: the question, printing, and the preview window with
// its zoom, find, save, open, PDF, print and close (QtTest, offscreen, fake services).
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QToolBar>
#include <QWindow>
#include <QtTest>
#include <algorithm>

#include "guestbook_fixture.h"
#include "pdf_words.h"
#include "printer_fixture.h"
#include "platform/fake_dialogs.h"
#include "printing/Calibration.h"
#include "printing/HostiaPrinting.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;
using namespace lodgera::printing;
using namespace lodgera::printing::test;

// Goes from the guest book's print commands to what comes out: pages on the fake printer, PDF
// files read back, and pixels of the preview. Answers, texts and file names are queued in the
// fakes before the action that asks for them, since the action uses them at once.
class ReportPreviewTest : public QObject {
    Q_OBJECT

private:
    // Reports take 2 April 2016 as the present, whatever the day of the run.
    platform::TFakeClock clock_{platform::EncodeDate(2016, 4, 2)};

    // Answers null when the preview has no action of that name, which one test uses to prove that
    // an action is absent.
    static QAction* Action(QWidget* preview, const char* name) {
        return preview->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Finds the label by the start of its text, as it is not looked up by name. The answer is
    // empty when no label shows a page number.
    static QString PageLabel(QWidget* preview) {
        for (QLabel* label : preview->findChildren<QLabel*>())
            if (label->text().startsWith("Strana")) return label->text();
        return {};
    }
    // Counts exact matches only. Pixels blended at the edges of letters do not count, so callers
    // compare with a lower bound and not with a fixed number.
    static int CountColour(const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour) ++n;
        return n;
    }

    // The preview of a report of 30 guests, shown.
    static QPointer<report::TReportPreview> ShowPreview(TGuestBook& book, platform::TFakeDialogs& dialogs,
                                                        platform::TFakeFileDialogs& files, QWidget* parent,
                                                        const platform::TFakeClock& clock) {
        // The answer No is queued before the print command, which asks its question on the way; No
        // leads to the preview. The pointer turns null by itself once the preview is deleted. The
        // result of the wait is dropped, so callers check the pointer.
        book.Add(MakeGuests(30));
        dialogs.QueueAnswer(platform::TModalResult::mrNo);
        QPointer<report::TReportPreview> preview = TlacKnihyHosti(book.Hostia(), {dialogs, files, clock}, parent);
        if (preview) (void)QTest::qWaitForWindowExposed(preview);
        return preview;
    }
    // The width of the white page across the middle of the picture.
    static int PageWidth(const QImage& image) {
        // Takes the distance from the first to the last white pixel of the middle row, both
        // included, so text in between does no harm. With white from 10 to 589 the width is 580.
        // Without any white pixel it is 0.
        const int y = image.height() / 2;
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == Qt::white) {
                if (left < 0) left = x;
                right = x;
            }
        return left < 0 ? 0 : right - left + 1;
    }

private slots:
    void YesPrintsEveryPageWithoutPreview() {
        // Starts from an empty record, so the document counted below can only come from this test.
        platform::TFakePrinter& fake = ResetFakePrinter();
        TGuestBook book;
        book.Add(MakeGuests(30));
        platform::TFakeDialogs dialogs;
        platform::TFakeFileDialogs files;
        dialogs.QueueAnswer(platform::TModalResult::mrYes);
        const auto preview = TlacKnihyHosti(book.Hostia(), {dialogs, files, clock_});
        // After Yes no window is made, and the command answers a null pointer.
        QVERIFY(preview.isNull());
        QCOMPARE(dialogs.Calls().size(), size_t(1));
        const platform::TFakeDialogs::TCall& call = dialogs.Calls()[0];
        QCOMPARE(call.Text, std::string("Tlačiť na tlačiareň ?"));
        QCOMPARE(call.Caption, std::string("Tlač"));
        QCOMPARE(call.Icon, platform::TMsgDlgType::Confirmation);
        QCOMPARE(call.Buttons, platform::TMsgDlgButtons(platform::mbYes | platform::mbNo));
        QCOMPARE(fake.Documents().size(), size_t(1));
        // The 30 guests need at least two pages, so printing only the first one would show.
        QVERIFY(fake.Documents()[0].Pages.size() >= 2);
        QVERIFY(fake.Documents()[0].Ended);
    }

    void NoOpensThePreviewWithZoomFindSaveOpenPrintAndClose() {
        platform::TFakePrinter& fake = ResetFakePrinter();
        TGuestBook book;
        book.Add(MakeGuests(30));
        platform::TFakeDialogs dialogs;
        platform::TFakeFileDialogs files;
        dialogs.QueueAnswer(platform::TModalResult::mrNo);
        QPointer<report::TReportPreview> preview = TlacKnihyHosti(book.Hostia(), {dialogs, files, clock_});
        QVERIFY(!preview.isNull());
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QVERIFY(fake.Documents().empty());
        // The number of pages is kept as the measure for the steps below: the reopened report, the
        // PDF and the printed document must all have as many.
        const int pages = static_cast<int>(preview->Report().Pages.size());
        QVERIFY(pages >= 2);
        QCOMPARE(PageLabel(preview), QString("Strana 1 / %1").arg(pages));
        QVERIFY(!Action(preview, "actDesign"));

        // Zoom: percentages from the box, and fitting the whole page into the view.
        auto* zoom = preview->findChild<QComboBox*>();
        QVERIFY(zoom);
        // The signal is emitted by hand, because setting the index from code does not emit
        // activated. The numbers 4, 6 and 0 are positions in the box, so they change when an entry
        // is put before them.
        emit zoom->activated(4);  // "100 %"
        QCOMPARE(preview->Zoom(), 1.0);
        emit zoom->activated(6);  // "200 %"
        QCOMPARE(preview->Zoom(), 2.0);
        emit zoom->activated(0);  // "Celá strana"
        QVERIFY(preview->Zoom() < 1.0);
        // The other direction: a zoom set from code must show in the box.
        preview->SetZoomPercent(150);
        QCOMPARE(zoom->currentText(), QString("150 %"));

        // Find: the hits of the first page with them, highlighted (the current one in its
        // own colour); then hit by hit to the next page.
        dialogs.QueueInput(std::string("hlavná 2"));
        // The action asks for the text through the dialogs service, which answers with the queued
        // "hlavná 2".
        Action(preview, "actFind")->trigger();
        QCOMPARE(preview->HitPage(), 1);
        const std::vector<int> hits = preview->Hits(1);
        QVERIFY(!hits.empty());  // "Hlavná 2", "Hlavná 20" ... letter case ignored
        QCOMPARE(preview->HitItem(), hits[0]);
        QApplication::processEvents();
        const QImage found = preview->grab().toImage();
        // The two colours are counted together, because a page with a single hit shows only the
        // colour of the current one.
        QVERIFY(CountColour(found, QColor(255, 230, 0)) + CountColour(found, QColor(255, 160, 0)) > 50);
        // The current hit is the first of the page. With three hits, two steps reach the last one
        // and the third step leaves the page, so as many steps as hits must end on a later page.
        for (std::size_t i = 0; i < hits.size(); ++i) Action(preview, "actFindNext")->trigger();
        QVERIFY(preview->HitPage() > 1);
        QVERIFY(preview->VisibleRect().contains(preview->ItemRect(preview->HitPage(), preview->HitItem())));
        QCOMPARE(preview->CurrentPage(), preview->HitPage());

        // Save the built report, open it back, save as PDF, print.
        const std::string saved = book.TempFile("kniha.lrp");
        files.QueueFileName(saved);
        // The same name is queued once for saving and once more for opening, as each action takes
        // one.
        Action(preview, "actSave")->trigger();
        files.QueueFileName(saved);
        Action(preview, "actOpen")->trigger();
        QCOMPARE(static_cast<int>(preview->Report().Pages.size()), pages);
        const std::string pdf = book.TempFile("kniha.pdf");
        files.QueueFileName(pdf);
        Action(preview, "actPdf")->trigger();
        // Counts the pages in the written file and not in the report it was made from.
        QCOMPARE(ReadPdf(pdf).Pages, pages);
        Action(preview, "actPrint")->trigger();
        QCOMPARE(fake.Documents().size(), size_t(1));
        QCOMPARE(static_cast<int>(fake.Documents()[0].Pages.size()), pages);

        // A file that is not a saved report: the message, and the report stays.
        const std::string junk = book.TempFile("junk.lrp");
        QFile f(QString::fromStdString(junk));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("junk");
        // Closing writes the bytes out before the preview opens the file.
        f.close();
        files.QueueFileName(junk);
        Action(preview, "actOpen")->trigger();
        QCOMPARE(dialogs.Calls().back().Text, "Súbor \"" + junk + "\" nie je uložená zostava.");
        QCOMPARE(static_cast<int>(preview->Report().Pages.size()), pages);

        Action(preview, "actClose")->trigger();
        // The window is deleted by a later event, so the test waits for the pointer to turn null.
        QTRY_VERIFY(preview.isNull());  // deleted when closed
    }

    void PreviewOpensAtTheWidthOfItsViewAboveItsWindow() {
        ResetFakePrinter();
        // The main window is shown first, because its native window, which the preview is compared
        // with below, exists only from then on.
        QWidget main;
        main.resize(600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TGuestBook book;
        platform::TFakeDialogs dialogs;
        platform::TFakeFileDialogs files;
        QPointer<report::TReportPreview> preview = ShowPreview(book, dialogs, files, &main, clock_);
        QVERIFY(!preview.isNull());
        QApplication::processEvents();
        // "Šírka strany" from the start: the page fills the view's width but the gaps.
        const int view = preview->VisibleRect().width();
        // The 30 pixels are the room left for the gaps: in a view of 570 the page must be at least
        // 540 wide.
        QVERIFY2(PageWidth(preview->grab().toImage()) >= view - 30,
                 qPrintable(QString("page %1 px in a view of %2 px").arg(PageWidth(preview->grab().toImage())).arg(view)));
        // Fitting to the width is a lasting setting and not a zoom worked out once, so the page
        // has to follow the new size. The view's width is asked for again for that reason.
        preview->resize(700, 800);
        QApplication::processEvents();
        QVERIFY(PageWidth(preview->grab().toImage()) >= preview->VisibleRect().width() - 30);
        // A dialog window, a transient of the window it was opened from: the window manager
        // keeps it above that window, also when a message box of it closes.
        QCOMPARE(preview->windowHandle()->type(), Qt::Dialog);
        QCOMPARE(preview->windowHandle()->transientParent(), main.windowHandle());
        // Being a dialog window must not block the main window, where the user can go on working.
        QVERIFY(!preview->isModal());
        preview->close();
    }

    void FindScrollsToEachHit() {
        ResetFakePrinter();
        TGuestBook book;
        platform::TFakeDialogs dialogs;
        platform::TFakeFileDialogs files;
        QPointer<report::TReportPreview> preview = ShowPreview(book, dialogs, files, nullptr, clock_);
        QVERIFY(!preview.isNull());
        // At 200 % less of a page fits into the view, so reaching the hits takes scrolling.
        preview->SetZoomPercent(200);
        QApplication::processEvents();
        // Every guest's nights: hits all down each page.
        dialogs.QueueInput(std::string("prenocovaní:"));
        Action(preview, "actFind")->trigger();
        int total = 0;
        // Pages are numbered from 1, so the loop includes the last number.
        for (int p = 1; p <= static_cast<int>(preview->Report().Pages.size()); ++p)
            total += static_cast<int>(preview->Hits(p).size());
        QCOMPARE(total, 30 + 1);  // each guest's nights, and the summary's total
        std::vector<std::pair<int, int>> visited;
        // Notes the current hit before stepping on. After 31 rounds there have been 31 steps, one
        // more than is needed to reach the last hit, so the search must have come round to the
        // first.
        for (int i = 0; i < total; ++i) {
            visited.emplace_back(preview->HitPage(), preview->HitItem());
            QApplication::processEvents();
            // The current hit is in sight, in its colour.
            QVERIFY2(preview->VisibleRect().contains(preview->ItemRect(preview->HitPage(), preview->HitItem())),
                     qPrintable(QString("hit %1 on page %2").arg(i + 1).arg(preview->HitPage())));
            QVERIFY(CountColour(preview->grab().toImage(), QColor(255, 160, 0)) > 20);
            Action(preview, "actFindNext")->trigger();
        }
        // Each hit once, in order; then the first again.
        QVERIFY(std::is_sorted(visited.begin(), visited.end()));
        // The list is sorted by page and then by item. Together with no equal neighbours, that
        // means no hit came twice, so the 31 entries are the 31 hits counted above.
        QCOMPARE(std::adjacent_find(visited.begin(), visited.end()), visited.end());
        QCOMPARE(std::make_pair(preview->HitPage(), preview->HitItem()), visited.front());
        preview->close();
    }

    void SavedNamesGetTheirSuffix() {
        ResetFakePrinter();
        TGuestBook book;
        platform::TFakeDialogs dialogs;
        platform::TFakeFileDialogs files;
        QPointer<report::TReportPreview> preview = ShowPreview(book, dialogs, files, nullptr, clock_);
        QVERIFY(!preview.isNull());
        const auto exists = [&](const char* name) { return QFileInfo::exists(QString::fromStdString(book.TempFile(name))); };
        files.QueueFileName(book.TempFile("kniha"));
        Action(preview, "actSave")->trigger();
        files.QueueFileName(book.TempFile("kniha"));
        Action(preview, "actPdf")->trigger();
        // A suffix in capitals counts as present, so no second one is added.
        files.QueueFileName(book.TempFile("INA.PDF"));
        Action(preview, "actPdf")->trigger();
        QVERIFY(exists("kniha.lrp"));
        QVERIFY(exists("kniha.pdf"));
        QVERIFY(exists("INA.PDF"));
        QVERIFY(!exists("kniha"));
        QVERIFY(!exists("INA.PDF.pdf"));
        QCOMPARE(ReadPdf(book.TempFile("kniha.pdf")).Pages, static_cast<int>(preview->Report().Pages.size()));
        // "Otvoriť" lists *.lrp: the saved report opens.
        files.QueueFileName(book.TempFile("kniha.lrp"));
        Action(preview, "actOpen")->trigger();
        QCOMPARE(files.Calls().back().Filter, std::string("Zostava Lodgera (*.lrp)"));
        QCOMPARE(dialogs.Calls().size(), std::size_t(1));  // only "Tlačiť na tlačiareň ?": no error
        // Kept so that the question asked below can be counted as exactly one more call.
        const std::size_t calls = dialogs.Calls().size();

        // The completed name is another file than the dialog asked about: kept on No.
        QFile::resize(QString::fromStdString(book.TempFile("kniha.pdf")), 5);
        dialogs.QueueAnswer(platform::TModalResult::mrNo);
        files.QueueFileName(book.TempFile("kniha"));
        Action(preview, "actPdf")->trigger();
        // Exactly one question was asked, although the name that was picked had no suffix and
        // named no existing file.
        QCOMPARE(dialogs.Calls().size(), calls + 1);
        QCOMPARE(dialogs.Calls().back().Text, "Súbor \"" + book.TempFile("kniha.pdf") + "\" už existuje. Prepísať ho?");
        QCOMPARE(QFileInfo(QString::fromStdString(book.TempFile("kniha.pdf"))).size(), qint64(5));
        dialogs.QueueAnswer(platform::TModalResult::mrYes);
        files.QueueFileName(book.TempFile("kniha"));
        Action(preview, "actPdf")->trigger();
        QVERIFY(QFileInfo(QString::fromStdString(book.TempFile("kniha.pdf"))).size() > 1000);
        preview->close();
    }

    void RegistrationFormUsesTheCalibrationOfItsPrinter() {
        platform::TFakePrinter& fake = ResetFakePrinter();
        // The calibration is kept under the printer's name, so the name is set before anything is
        // printed or edited.
        fake.SetName("Kancelaria");
        TGuestBook book;
        TGuest g;
        g.Priezvisko = "NOVÁK";
        g.DOd = platform::EncodeDate(2016, 3, 4);
        book.Add({g});
        TlacHlaseniePobytu(book.Hostia());
        QCOMPARE(fake.Documents().back().Pages[0][0].X, 1559);  // 66 mm, no offset kept

        platform::TFakeDialogs dialogs;
        // The first input is the shift to the right, the second the vertical one. The decimal
        // comma is accepted, and a negative second value moves the print up.
        dialogs.QueueInput(std::string("1,5"));
        dialogs.QueueInput(std::string("-2"));
        QVERIFY(EditCalibration(dialogs));
        QCOMPARE(dialogs.Calls()[0].Text, std::string("Posun vpravo (mm)"));
        QCOMPARE(dialogs.Calls()[0].Initial, std::string("0"));
        TlacHlaseniePobytu(book.Hostia());
        const auto& first = fake.Documents().back().Pages[0][0];
        // The positions fit 600 dots to the inch: 66 mm are 1559.06 dots, and with 1.5 mm more
        // they are 1594.5, or 1559 + 35. The 2 mm upwards are 47.2 dots, taken off as 47.
        QCOMPARE(first.X, 1559 + 35);
        QCOMPARE(first.Y, 732 - 47);
        // Another printer keeps its own (none).
        QCOMPARE(LoadCalibration("Iná").X, 0.0);

        dialogs.QueueInput(std::string("abc"));
        dialogs.QueueInput(std::string("0"));
        // Input that is not a number is refused with a message box, and the 1.5 stored before must
        // stay.
        QVERIFY(!EditCalibration(dialogs));
        QCOMPARE(dialogs.Calls().back().Kind, platform::TFakeDialogs::TKind::MessageBox);
        QCOMPARE(LoadCalibration("Kancelaria").X, 1.5);

        // The test page: the grid's lines, the eight boxes and their captions.
        TlacKalibracnejStrany();
        const auto& page = fake.Documents().back().Pages.at(0);
        int lines = 0;
        QStringList texts;
        for (const auto& op : page) {
            // Whatever is not a line is taken as text, and only its string is kept.
            if (op.Kind == platform::TFakePrinter::TOpKind::Line) ++lines;
            else texts << QString::fromStdString(op.Text);
        }
        // One line for each millimetre of an A4 page, 210 across and 297 down, and four sides for
        // each of the eight boxes make 539. It is a lower bound, so further lines do no harm.
        QVERIFY(lines >= 210 + 297 + 32);
        QVERIFY(texts.contains("Príchod"));
        QVERIFY(texts.contains("Doklad"));
        // Puts back a zero shift, because the calibration is stored under the printer's name and
        // not in an object that ends with the test.
        SaveCalibration("Kancelaria", {});
    }

    void RegistrationFormToPdfAsksForTheFile() {
        TGuestBook book;
        TGuest g;
        g.Priezvisko = "NOVÁK";
        book.Add({g});
        platform::TFakeFileDialogs files;
        // No file name is queued, which the fake treats as a cancelled dialog, and the command
        // answers false.
        QVERIFY(!HlaseniePobytuDoPdf(book.Hostia(), files));  // cancelled
        const std::string path = book.TempFile("form.pdf");
        files.QueueFileName(path);
        QVERIFY(HlaseniePobytuDoPdf(book.Hostia(), files));
        QCOMPARE(files.Calls().back().Caption, std::string("Hlásenie pobytu do PDF"));
        // One guest gives a form of a single page, read back from the file the user named.
        QCOMPARE(ReadPdf(path).Pages, 1);
    }
};

LODGERA_QT_TEST(ReportPreviewTest);
#include "ReportPreview_test.moc"

// Errors of the guest book's commands and of its inputs' handlers reach the error box of
// the dialogs service, and the window goes on working. The application object is a plain
// QApplication: nothing catches an error that unwinds through Qt's event delivery.
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "GuestBookFixture.h"
#include "guestbook/Hostia.h"
#include "platform/fake_clipboard.h"
#include "tests/common/qt_test_runner.h"
#include "ui/Pictures.h"

using namespace lodgera;

class TGuardedTest : public QObject {
    Q_OBJECT

private slots:
    void anErrorOfACommandOrAnInputIsReportedAndTheWindowGoesOn() {
        const platform::TDateTime today = platform::EncodeDate(2016, 3, 9);
        fixtures::TGuestBookTables tables(today);
        tables.AddGuests({{{"PRIEZVISKO", "NOVÁK"}, {"MENO", "Ján"}, {"D_OD", "8.3.2016"}, {"D_DO", "10.3.2016"}}});
        platform::TFakeClipboard clipboard;
        const ui::TImageList images = ui::MakeImageList1();
        ui::THostiaForm form(*tables.dm, tables.dialogs, clipboard, images);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        storage::TDbf& guests = tables.dm->THostia;
        QCOMPARE(guests.RecordCount(), 1);

        // Another user edits the guest: the record is locked.
        storage::TDbf other("other");
        other.SetFilePath(tables.Folder());
        other.SetTableName("HOSTIA.DBF");
        other.Open();
        other.Edit();

        // A command: "Oprav".
        auto* oprav = form.findChild<QToolButton*>("tbOprav");
        QVERIFY(oprav);
        QTest::mouseClick(oprav, Qt::LeftButton);
        QCOMPARE(tables.dialogs.Calls().size(), std::size_t{1});
        QCOMPARE(tables.dialogs.Calls()[0].Icon, platform::TMsgDlgType::Error);
        QCOMPARE(tables.dialogs.Calls()[0].Text, std::string("Record locked."));
        QCOMPARE(guests.State(), db::dsBrowse);

        // An input's key handler: typing starts editing, which fails the same way; the
        // input shows the stored name.
        auto* meno = form.findChild<QLineEdit*>("DBeMENO");
        QVERIFY(meno);
        meno->setFocus();
        QTest::keyClicks(meno, "X");
        QCOMPARE(tables.dialogs.Calls().size(), std::size_t{2});
        QCOMPARE(tables.dialogs.Calls()[1].Text, std::string("Record locked."));
        QCOMPARE(meno->text(), QString("Ján"));
        QCOMPARE(guests.State(), db::dsBrowse);

        // The other user is done: both work again.
        other.Cancel();
        QTest::keyClicks(meno, "X");
        QCOMPARE(guests.State(), db::dsEdit);
        QCOMPARE(meno->text(), QString("JánX"));
        guests.Cancel();
        QTest::mouseClick(oprav, Qt::LeftButton);
        QCOMPARE(guests.State(), db::dsEdit);
        QCOMPARE(tables.dialogs.Calls().size(), std::size_t{2});
        guests.Cancel();
    }
};

LODGERA_QT_TEST(TGuardedTest, [](int& argc, char** argv) { return std::make_unique<QApplication>(argc, argv); });

#include "guarded_test.moc"

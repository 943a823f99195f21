// The list dialog of the Qt dialogs service: its rows, the first chosen at the start,
// the keys and buttons that choose or cancel.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/Application.h"
#include "platform/qt/qt_dialogs.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;

// Drives real modal dialogs. The calls under test return only when their dialog closes, so each
// test first plants a timer whose handler works on the dialog, and must close it, from within the
// dialog's own event loop.
class TQtDialogsTest : public QObject {
    Q_OBJECT

    platform::TChoiceList List() const {
        return {{"Dátum", "Stav"}, {{"15.6.2016 10:30:01", "overená"}, {"15.6.2016 10:30:00", "poškodená"}}};
    }

    // Runs `act` on the list dialog once it is shown; answers what ChooseRow returned.
    std::optional<std::size_t> Choose(const std::function<void(QDialog&, QTreeWidget&)>& act,
                                      const platform::TChoiceList& list) {
        // Becomes true only at the end of the timer's handler. A failed QVERIFY inside a lambda
        // leaves just that lambda, so the flag tells Choose whether the handler got as far as the
        // dialog.
        bool acted = false;
        // Planted before ChooseRow, which blocks. The timer of 0 ms fires once the dialog's event
        // loop runs, while the captured locals are still alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* rows = dialog->findChild<QTreeWidget*>("Rows");
            QVERIFY(rows);
            act(*dialog, *rows);
            acted = true;
        });
        platform::TQtDialogs dialogs;
        const std::optional<std::size_t> row = dialogs.ChooseRow("Obnovenie z priečinka", "Zálohy:", list, "Obnoviť");
        // qFail records the failure but does not leave the function, so the caller still gets a
        // row to compare.
        if (!acted) QTest::qFail("the dialog was not shown", __FILE__, __LINE__);
        return row;
    }

private slots:
    void listShowsTheRowsAndTheChosenRowIsAnswered() {
        const auto row = Choose(
            [](QDialog& dialog, QTreeWidget& rows) {
                QCOMPARE(dialog.windowTitle(), QString("Obnovenie z priečinka"));
                QCOMPARE(dialog.findChild<QLabel*>()->text(), QString("Zálohy:"));
                QCOMPARE(rows.headerItem()->text(0), QString("Dátum"));
                QCOMPARE(rows.headerItem()->text(1), QString("Stav"));
                QCOMPARE(rows.topLevelItemCount(), 2);
                QCOMPARE(rows.topLevelItem(1)->text(1), QString("poškodená"));
                // The first row is current without any key. One press of Down moves to the second,
                // so the expected answer is index 1, which the starting choice alone could not
                // give.
                QCOMPARE(rows.currentItem(), rows.topLevelItem(0));
                QTest::keyClick(&rows, Qt::Key_Down);
                auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                QCOMPARE(ok->text(), QString("Obnoviť"));
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            List());
        QCOMPARE(row, std::optional<std::size_t>(1));
    }

    void escapeCancelsAndAnEmptyListChoosesNothing() {
        QCOMPARE(Choose([](QDialog& dialog, QTreeWidget&) { QTest::keyClick(&dialog, Qt::Key_Escape); }, List()),
                 std::nullopt);
        const auto row = Choose(
            [](QDialog& dialog, QTreeWidget&) {
                auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                // With a header but no rows there is nothing to choose, so OK is disabled. The
                // dialog has to be rejected by hand, or ChooseRow would not return.
                QVERIFY(!ok->isEnabled());
                dialog.reject();
            },
            {{"Disk"}, {}});
        QCOMPARE(row, std::nullopt);
    }

    // A box belongs to the window the user works in, not always to the main window: a
    // window manager then keeps that window above the main window when the box closes.
    void aBoxBelongsToTheActiveWindow() {
        QWidget main, statement;
        main.show();
        statement.show();
        QVERIFY(QTest::qWaitForWindowExposed(&statement));
        platform::TQtDialogs dialogs;
        dialogs.SetParent(&main);
        // The parent set above stays the main window in both rounds. In the first round the other
        // window is active, and it has to win over that parent.
        for (QWidget* active : {&statement, &main}) {
            QApplication::setActiveWindow(active);
            // Activation may arrive only through later events, so the test waits for it before it
            // opens the box.
            QTRY_COMPARE(QApplication::activeWindow(), active);
            QWidget* owner = nullptr;
            QTimer::singleShot(0, [&] {
                auto* box = QApplication::activeModalWidget();
                QVERIFY(box);
                // The owner is noted while the box is open. Return then presses the default
                // button, which closes the box and lets MessageBox return.
                owner = box->parentWidget();
                QTest::keyClick(box, Qt::Key_Return);
            });
            dialogs.MessageBox("Sadzba musí byť suma v eurách.", "Daň za ubytovanie", platform::TMsgDlgType::Error,
                               platform::mbOK);
            QCOMPARE(owner, active);
        }
    }
};

LODGERA_QT_TEST(TQtDialogsTest, [](int& argc, char** argv) { return std::make_unique<ui::TApplication>(argc, argv); });

#include "qt_dialogs_test.moc"

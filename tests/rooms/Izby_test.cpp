// The rooms dialog over real tables: its layout, the table opened whenever it is shown
// (also after a backup closed it), editing through the grid and the navigator, and a
// deleted room hidden at once but kept in the file until old data are deleted.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/Application.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "datamodule/LodgeraDM.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBNavigator.h"
#include "platform/fake_clipboard.h"
#include "platform/fake_dialogs.h"
#include "platform/fake_drives.h"
#include "rooms/Izby.h"
#include "tests/common/ShellApplication.h"
#include "tests/common/qt_test_runner.h"
#include "tools/demodata.h"
#include "tools/tablelayouts.h"

using namespace lodgera;
using platform::TFakeDialogs;
using platform::TModalResult;
using ui::TNavigateBtn;

namespace {

// Record slots of a table file, deleted ones included: header bytes 4..7, little-endian.
quint32 SlotCount(const QString& path) {
    QFile f(path);
    // A file that cannot be opened, like one with a header shorter than 8 bytes, counts as 0
    // slots, so a caller expecting 7 or 8 fails its comparison.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray h = f.read(8);
    if (h.size() < 8) return 0;
    // Each byte goes through quint8 because plain char may be signed: 0xC8 would otherwise become
    // negative and set all the higher bits. The last byte is widened to quint32 so that shifting
    // it by 24 cannot reach an int's sign bit. Bytes 2C 01 00 00 give 44 + 256 = 300.
    return quint8(h[4]) | quint8(h[5]) << 8 | quint8(h[6]) << 16 | quint32(quint8(h[7])) << 24;
}

}  // namespace

// Every test runs on its own folder of demo tables and its own set of application objects, both
// built in init() and dropped in cleanup(). The helpers dereference those objects, so they work
// only between the two.
class TIzbyTest : public QObject {
    Q_OBJECT

    TFakeDialogs dialogs_;
    platform::TFakeClipboard clipboard_;
    // A fixed moment, so the demo tables are filled for the same day whenever the tests run.
    platform::TFakeClock clock_{platform::EncodeDate(2026, 6, 15) + 0.5};
    QTemporaryDir settings_;
    std::unique_ptr<QTemporaryDir> dir_;
    platform::TFakeDrives drives_;
    // Declared last and therefore destroyed first, before the fakes that StartUp() was given.
    std::unique_ptr<ui::TApplicationObjects> objects_;

    QString Tables() const { return dir_->path() + "/tables/"; }
    ui::TDM& DM() { return *objects_->DM; }
    ui::TIzbyForm& Izby() { return *objects_->IzbyForm; }
    // The lookup goes by object name, so renaming the grid in the form breaks every helper that
    // works through it; the navigator below is found the same way.
    ui::TDBGrid& Grid() { return *Izby().findChild<ui::TDBGrid*>("DBGrid1"); }
    ui::TDBNavigator& Navigator() { return *Izby().findChild<ui::TDBNavigator*>("DBNavigator1"); }
    // Reads the text the grid displays, not the stored value, so a price comes back formatted, as
    // in "29,5".
    QString Cell(int row, int column) { return Grid().model()->data(Grid().model()->index(row, column)).toString(); }
    QStringList Rooms() {
        QStringList rooms;
        for (int row = 0; row < Grid().model()->rowCount(); ++row) rooms << Cell(row, 0);
        return rooms;
    }

    // Triggers a main form action by its object name. The slots run inside trigger(), so whatever
    // the action does has happened by the time this returns. A failed check leaves only this
    // helper; the calling test goes on.
    void Choose(const char* action) {
        auto* a = objects_->Lodgera1Form->findChild<QAction*>(action);
        QVERIFY2(a, action);
        a->trigger();
    }
    void ShowRooms() {
        // open() returns at once, so the test body can go on to drive the dialog; the menu route
        // blocks until the dialog is closed.
        Izby().open();
        QVERIFY(QTest::qWaitForWindowExposed(&Izby()));
    }
    void ClickCell(int row, int column) {
        // visualRect() is in viewport coordinates, which is why the click is sent to the viewport
        // and not to the grid itself.
        const QRect cell = Grid().visualRect(Grid().model()->index(row, column));
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Typing into a cell: the first key opens the cell's editor, the rest go into it.
    QLineEdit* TypeIntoCell(int row, int column, const QString& text) {
        ClickCell(row, column);
        QTest::keyClicks(&Grid(), text.left(1));
        // The editor is recognised by having taken the focus. If no line edit has it, the result
        // is null and the remaining keys are not sent, so callers check the pointer first.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) QTest::keyClicks(editor, text.mid(1));
        return editor;
    }
    // Reads a field through a second, read-only table on the same file, so it sees what was really
    // written and not what the grid holds. An unknown room gives -1, which matches none of the
    // prices expected here.
    double Stored(const char* room, const char* field) {
        storage::TDbf t("check");
        t.SetFilePath(Tables().toStdString());
        t.SetTableName("IZBY.DBF");
        t.ReadOnly = true;
        t.Open();
        if (!t.Locate("IZBA", db::TVariant(std::string(room)), {})) return -1;
        return t.FieldByName(field).AsFloat();
    }
    void ClickButton(TNavigateBtn button) {
        QToolButton* b = Navigator().Button(button);
        // A disabled button would ignore the click without a trace, so that is caught here.
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    // setPath() affects only QSettings objects created later, so it runs once, before the first
    // init() starts the application.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path()); }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir().mkpath(Tables());
        tables::CreateMissingTables(Tables().toStdString());
        tables::FillDemoTables(Tables().toStdString(), clock_.Today());
        QDir().mkpath(dir_->path() + "/stick");
        drives_.Add('E', platform::TDriveType::Removable, (dir_->path() + "/stick").toStdString());
        // A new fake drops the calls and queued answers of the previous test or data row; some
        // tests compare the number of calls exactly.
        dialogs_ = TFakeDialogs();
        objects_ = ui::StartUp(*ui::App(), {.Dialogs = dialogs_,
                                              .Clock = clock_,
                                              .Clipboard = clipboard_,
                                              .TablesFolder = Tables().toStdString(),
                                              .Drives = &drives_});
    }

    void cleanup() {
        // The application objects work on tables inside the folder, so they must go before the
        // folder is deleted.
        objects_.reset();
        dir_.reset();
    }

    void layoutAndModalShowFromTheMenu() {
        bool checked = false;
        // The timer is set before the menu action because that action blocks. It fires in the
        // event loop the modal dialog runs, checks the dialog from inside and closes it, which
        // lets the action return.
        QTimer::singleShot(0, this, [&] {
            checked = true;
            QCOMPARE(QApplication::activeModalWidget(), &Izby());
            QCOMPARE(Izby().windowTitle(), QString("Izby"));
            QCOMPARE(Izby().size(), QSize(384, 153));
            QCOMPARE(Izby().minimumSize(), Izby().maximumSize());  // not resizable
            const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
            // The distance is the horizontal plus the vertical offset; 2 pixels leave room for
            // rounding when sizes are odd.
            QVERIFY((Izby().frameGeometry().center() - screenCentre).manhattanLength() <= 2);
            QCOMPARE(Grid().geometry(), QRect(8, 8, 273, 137));
            QCOMPARE(Navigator().geometry(), QRect(296, 8, 72, 137));
            QCOMPARE(Grid().font().pixelSize(), 11);

            QStringList titles;
            for (int c = 0; c < Grid().model()->columnCount(); ++c)
                titles << Grid().model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(titles, (QStringList{"IZBA", "KAPACITA", "CENA1", "CENA2"}));
            QCOMPARE(Grid().model()->rowCount(), 8);

            // Insert, delete, edit, post, cancel from top to bottom, filling the height.
            QList<QToolButton*> shown;
            // findChildren() also returns hidden buttons and promises no screen order, hence the
            // filter and the sort by y.
            for (QToolButton* b : Navigator().findChildren<QToolButton*>())
                if (b->isVisible()) shown << b;
            std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
            const QList<QToolButton*> expected{Navigator().Button(ui::nbInsert), Navigator().Button(ui::nbDelete),
                                               Navigator().Button(ui::nbEdit), Navigator().Button(ui::nbPost),
                                               Navigator().Button(ui::nbCancel)};
            QCOMPARE(shown, expected);
            // bottom() is y + height - 1, so a button ending exactly at the navigator's height of
            // 137 gives 136; one pixel less is accepted too.
            QVERIFY(shown.last()->geometry().bottom() >= 137 - 2);
            // Buttons that take no focus leave it in the cell editor when clicked, so using the
            // navigator does not by itself move the user out of a cell.
            for (QToolButton* b : shown) QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            Izby().close();
        });
        Choose("Izby1");  // returns when the dialog closes
        QVERIFY(checked);
        QVERIFY(DM().TIzby.Active());  // left open
    }

    void showingAfterABackupOpensTheRoomsAgain() {
        ShowRooms();
        QCOMPARE(Grid().model()->rowCount(), 8);
        Izby().close();
        // The answer is queued before the action, because the question is asked while Choose() is
        // still running.
        dialogs_.QueueAnswer(TModalResult::mrYes);
        Choose("Zalohovanie1");
        QVERIFY(!DM().TIzby.Active());
        QCOMPARE(Grid().model()->rowCount(), 0);
        ShowRooms();
        QVERIFY(DM().TIzby.Active());
        QCOMPARE(Grid().model()->rowCount(), 8);
        // The first grid row is compared with the table's own first record, which shows that the
        // grid displays the reopened table and not old rows.
        QCOMPARE(Cell(0, 0), QString::fromStdString([&] {
                     DM().TIzby.First();
                     return DM().TIzby.FieldByName("IZBA").AsString();
                 }()));
    }

    void aDeletedRoomDisappearsButStaysInTheFileUntilOldDataAreDeleted() {
        ShowRooms();
        const QStringList before = Rooms();
        ClickCell(2, 0);
        const QString room = Cell(2, 0);
        dialogs_.QueueAnswer(TModalResult::mrYes);
        ClickButton(ui::nbDelete);
        QCOMPARE(dialogs_.Calls().back().Text, std::string("Zmazať záznam ?"));
        // The expected list is the earlier one without row 2, so the check also covers the order
        // and presence of the other rooms.
        QStringList after = before;
        after.removeAt(2);
        QCOMPARE(Rooms(), after);
        QCOMPARE(SlotCount(Tables() + "IZBY.DBF"), 8u);  // only marked deleted
        Izby().close();

        Choose("Mazaniestarychdat1");  // both questions cancelled: the rooms are packed
        // The grid already showed 7 rooms; only now does the file drop from 8 slots to 7.
        QCOMPARE(SlotCount(Tables() + "IZBY.DBF"), 7u);
        ShowRooms();
        QCOMPARE(Rooms(), after);
        QVERIFY(!Rooms().contains(room));
    }

    // A value the field refuses is reported with the column's title and stays in its cell
    // editor; Esc there, or the navigator's cancel, drops the record's changes, and later
    // edits, with a decimal comma or point, are saved.
    void aRefusedValueIsDiscardedAndLaterEditsAreSaved_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("byNavigator");
        // Columns count from 0: 1 is KAPACITA, 2 is CENA1 and 3 is CENA2.
        QTest::newRow("not a whole number, Esc") << 1 << "-" << "„-“ nie je celé číslo. Opravte pole „KAPACITA“." << false;
        QTest::newRow("not a number, cancel") << 2 << "1e" << "„1e“ nie je číslo. Opravte pole „CENA1“." << true;
        // The text itself is 8 characters, as many as "99999,99", so it can be typed in full; the
        // value is refused because two decimals leave room for only five digits before the comma.
        QTest::newRow("too wide, Esc")
            << 3 << "12345678" << "Číslo „12345678“ sa do poľa „CENA2“ nezmestí: pole berie čísla od -9999,99 do 99999,99."
            << false;
    }
    void aRefusedValueIsDiscardedAndLaterEditsAreSaved() {
        QFETCH(int, column);
        QFETCH(QString, refused);
        QFETCH(QString, message);
        QFETCH(bool, byNavigator);
        ShowRooms();
        const QString before = Cell(0, column);
        QLineEdit* editor = TypeIntoCell(0, column, refused);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets events queued by the Return key run before the outcome is checked.
        QCoreApplication::processEvents();
        QCOMPARE(dialogs_.Calls().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(dialogs_.Calls()[0].Text), message);
        QCOMPARE(DM().TIzby.State(), db::dsEdit);
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), editor);  // kept to be corrected
        QCOMPARE(editor->text(), refused);

        if (byNavigator) ClickButton(ui::nbCancel);
        else QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(DM().TIzby.State(), db::dsBrowse);
        QCOMPARE(Cell(0, column), before);
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));  // the editor closed

        // Row 1 is used so that these edits do not touch the record whose changes were dropped;
        // its name is the key for reading the file back.
        const std::string room = Cell(1, 0).toStdString();
        editor = TypeIntoCell(1, 2, "29,50");
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);  // on to CENA2
        QCoreApplication::processEvents();
        editor = TypeIntoCell(1, 3, "31.25");
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        ClickButton(ui::nbPost);
        // Still the one call from the refused value, so the later edits raised no message.
        QCOMPARE(dialogs_.Calls().size(), std::size_t(1));
        QCOMPARE(DM().TIzby.State(), db::dsBrowse);
        QCOMPARE(Cell(1, 2), QString("29,5"));
        QCOMPARE(Stored(room.c_str(), "CENA1"), 29.5);
        QCOMPARE(Stored(room.c_str(), "CENA2"), 31.25);
    }

    // A number cell takes as many characters as its field holds.
    void aNumberCellTakesAtMostItsFieldsWidth() {
        ShowRooms();
        QLineEdit* editor = TypeIntoCell(0, 1, "123");
        QVERIFY(editor);
        // "1" opens the editor, "2" fits and "3" is dropped while typing, so no message is needed.
        QCOMPARE(editor->text(), QString("12"));
        QTest::keyClick(editor, Qt::Key_Return);
        ClickButton(ui::nbPost);
        QVERIFY(dialogs_.Calls().empty());
        QCOMPARE(Cell(0, 1), QString("12"));
    }

    void roomsAreEditedInTheGridAndPostedByTheNavigator() {
        ShowRooms();
        QVERIFY(!Navigator().Button(ui::nbPost)->isEnabled());
        ClickCell(0, 1);
        QTest::keyClicks(&Grid(), "6");  // typing starts editing
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // Leaving the cell editor does not save the record: post, disabled before the edit, is now
        // enabled and still has to be clicked.
        QVERIFY(Navigator().Button(ui::nbPost)->isEnabled());
        ClickButton(ui::nbPost);
        QCOMPARE(Cell(0, 1), QString("6"));

        ClickButton(ui::nbInsert);
        // The new row's position is taken from the grid instead of being assumed.
        const int row = Grid().currentIndex().row();
        ClickCell(row, 0);
        QTest::keyClicks(&Grid(), "9");
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "A");
        QTest::keyClick(editor, Qt::Key_Return);
        ClickButton(ui::nbPost);
        QCOMPARE(Grid().model()->rowCount(), 9);
        Izby().close();

        storage::TDbf t("check");
        t.SetFilePath(Tables().toStdString());
        t.SetTableName("IZBY.DBF");
        t.ReadOnly = true;
        t.Open();
        // A freshly opened table stands on its first record, the one edited as grid row 0, so this
        // must be read before Locate() moves away.
        QCOMPARE(t.FieldByName("KAPACITA").AsInteger(), 6);
        QVERIFY(t.Locate("IZBA", db::TVariant(std::string("9A")), {}));
    }
};

LODGERA_QT_TEST(TIzbyTest, MakeShellApplication);

#include "Izby_test.moc"

// The main window: start-up, docking, close confirmation, About box, menu and tool bar.
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "app/Application.h"
#include "app/DockHost.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "datamodule/LodgeraDM.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBNavigator.h"
#include "dbctrls/StringGrid.h"
#include "frontdesk/Dnes.h"
#include "guestbook/Hostia.h"
#include "maintenance/BackupSettings.h"
#include "platform/clock.h"
#include "platform/fake_clipboard.h"
#include "platform/fake_dialogs.h"
#include "platform/fake_printer.h"
#include "platform/qt/qt_dialogs.h"
#include "printing/Calibration.h"
#include "platform/formatsettings.h"
#include "reservations/Reserve.h"
#include "rooms/Izby.h"
#include "tests/common/ShellApplication.h"
#include "tests/common/qt_test_runner.h"
#include "tools/demodata.h"
#include "tools/tablelayouts.h"

using namespace lodgera;
using platform::TFakeDialogs;
using platform::TModalResult;

namespace {

// Many child widgets have no object name; the class name then still tells a reader of the failure
// roughly where to look.
QString NameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The room a control gives its caption, and the caption as shown (access letters without
// their ampersand); false for a control that shows no caption.
bool CaptionRoom(QWidget* w, QRect& room, QString& caption) {
    QStyleOptionButton option;
    // Copies the widget's state, font and rectangle into the option, from which the style works
    // out the room for the text.
    option.initFrom(w);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // Wrapped text has no single width to compare, and a picture has no caption, so such
        // labels are left out.
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) return false;
        caption = label->text();
        const int m = label->margin();
        // The margin of a label lies inside its contents rectangle and is not available to the
        // text.
        room = label->contentsRect().adjusted(m, m, -m, -m);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        caption = check->text();
        // The style takes off the indicator and the spacing beside it, so the caption is measured
        // against what remains.
        room = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        caption = radio->text();
        room = w->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w);
    } else if (auto* push = qobject_cast<QPushButton*>(w)) {
        caption = push->text();
        room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w);
    } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
        // A button that shows its icon is passed over. One that has no icon falls back on its
        // text, whatever its style says.
        if (tool->toolButtonStyle() != Qt::ToolButtonTextOnly && !tool->icon().isNull()) return false;
        caption = tool->text();
        room = tool->contentsRect();
    } else {
        return false;
    }
    // An ampersand followed by another one is kept and the second is dropped, so "&Systém" gives
    // "Systém" and "A && B" gives "A & B".
    caption.remove(QRegularExpression("&(?!&)"));
    return !caption.isEmpty();
}

// Keeps the overlap check to widgets the user can see as things of their own. Plain container
// widgets are left out, since they may share space with their neighbours without covering
// anything.
bool IsControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QToolBar*>(w) || qobject_cast<const QStatusBar*>(w) || qobject_cast<const QMenuBar*>(w);
}

// What the user sees cut or covered in a window as it is laid out now: captions of labels,
// buttons, check boxes and radio buttons wider or higher than the room their control gives
// them, and sibling controls that overlap. Widgets under `skip` are left out.
QStringList Misfits(QWidget* window, const QList<QWidget*>& skip = {}) {
    QStringList faults;
    // The window under test is never skipped through the list, even if it is named there. Hidden
    // widgets are skipped because their geometry may be out of date and nobody sees them.
    const auto skipped = [&](const QWidget* w) {
        for (const QWidget* s : skip)
            if (s != window && (s == w || s->isAncestorOf(w))) return true;
        return !w->isVisible();
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren does not return the window itself; it is added so that its direct children are
    // compared with each other as well.
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (skipped(w)) continue;
        QRect room;
        QString caption;
        if (w != window && CaptionRoom(w, room, caption)) {
            const QFontMetrics fm(w->font());
            // Captions are measured as a single line in the widget's own font, after the access
            // letter's ampersand is gone.
            if (fm.horizontalAdvance(caption) > room.width() || fm.height() > room.height())
                faults << QString("%1 \"%2\" needs %3 x %4, has %5 x %6")
                              .arg(NameOf(w), caption)
                              .arg(fm.horizontalAdvance(caption))
                              .arg(fm.height())
                              .arg(room.width())
                              .arg(room.height());
        }
        QList<QWidget*> siblings;
        for (QObject* child : w->children()) {
            auto* c = qobject_cast<QWidget*>(child);
            // Geometry is relative to the parent, so only children of the same parent can be
            // compared. A child that is a window of its own has screen coordinates and does not
            // belong here.
            if (c && !c->isWindow() && !skipped(c) && IsControl(c)) siblings << c;
        }
        // Starting j after i reports each pair once and never compares a control with itself.
        for (int i = 0; i < siblings.size(); ++i)
            for (int j = i + 1; j < siblings.size(); ++j)
                if (siblings[i]->geometry().intersects(siblings[j]->geometry()))
                    faults << NameOf(siblings[i]) + " overlaps " + NameOf(siblings[j]) + " in " + NameOf(w);
    }
    return faults;
}

}  // namespace

// Each test slot gets a freshly started program: init clears the settings and calls Start, and
// cleanup destroys it. Slots that need several runs call these themselves. The table folder and
// the fake printer are shared by the whole class, so records saved by one slot are still there for
// the next, and counts are compared with a value read beforehand.
class TLodgera1Test : public QObject {
    Q_OBJECT

    TFakeDialogs dialogs_;
    // Not owned: the platform holds the printer once initTestCase has handed it over.
    platform::TFakePrinter* printer_ = nullptr;  // the application's printer
    // The day stands still, so what the windows show does not depend on the day of the run.
    platform::TFakeClock clock_{42433};
    platform::TFakeClipboard clipboard_;
    QTemporaryDir tables_;  // the windows shown open their tables here
    QTemporaryDir settings_;
    // Declared last and therefore destroyed first, while the dialogs, clock, clipboard and folders
    // given to StartUp still exist.
    std::unique_ptr<ui::TApplicationObjects> objects_;

    ui::TLodgera1Form& Main() { return *objects_->Lodgera1Form; }
    // Runs a menu command by its object name. The call returns when the command is done, so
    // answers to its boxes must be queued before, and a timer must be set before a command that
    // opens a modal window. An unknown name fails the test but returns only from this helper.
    void Trigger(const char* action) {
        auto* a = Main().findChild<QAction*>(action);
        QVERIFY2(a, action);
        a->trigger();
    }
    // The window on top at the middle of the picture.
    QWidget* TopAtCentre() {
        ui::TDockHost* client = Main().ClientArea();
        // childAt gives the innermost widget at that point. The loop climbs to the direct child of
        // the client area, which is a docked window or the picture itself.
        QWidget* w = client->childAt(client->findChild<QLabel*>("Image1")->geometry().center());
        while (w && w->parentWidget() != client) w = w->parentWidget();
        return w;
    }

    // The Alt+letter keys that act in a window, each with the captions that carry it: the
    // access letters of its visible, enabled buttons, group boxes, buddied labels and menu
    // bar items (what Qt's shortcut map matches).
    static QMap<QString, QStringList> AccessKeys(QWidget* window) {
        QMap<QString, QStringList> keys;
        const auto add = [&](const QString& caption) {
            // The sequence is empty for a caption without an access letter, so such captions leave
            // no entry.
            const QKeySequence key = QKeySequence::mnemonic(caption);
            if (!key.isEmpty()) keys[key.toString()] << caption;
        };
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Menus and statement windows are children of the main window too, but live in windows
            // of their own, where their keys do not compete. Hidden and disabled widgets are left
            // out because their keys do nothing.
            if (w->window() != window || !w->isVisible() || !w->isEnabled()) continue;
            if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
            else if (auto* box = qobject_cast<QGroupBox*>(w)) add(box->title());
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) add(label->text());
            else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
                for (QAction* a : bar->actions())
                    if (a->isVisible() && a->isEnabled()) add(a->text());
            }
        }
        return keys;
    }
    static QStringList Clashes(const QMap<QString, QStringList>& keys) {
        QStringList clashes;
        // A key with two or more captions is a clash; the result names the key and the captions
        // that share it.
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            if (it->size() > 1) clashes << it.key() + ": " + it->join(" / ");
        return clashes;
    }
    // No key twice in the window, and at least the keys expected there.
    static void CheckAccessKeys(QWidget* window, const char* state, const QStringList& expected) {
        // A failed check leaves only this helper, so the calling test carries on with its next
        // state. The state's name is put into the message to tell the calls apart.
        const QMap<QString, QStringList> keys = AccessKeys(window);
        const QStringList clashes = Clashes(keys);
        QVERIFY2(clashes.isEmpty(), qPrintable(QString(state) + ": " + clashes.join("; ")));
        for (const QString& key : expected) QVERIFY2(keys.contains(key), qPrintable(QString(state) + ": " + key));
    }
    // Qt owns the interface and keeps it with the widget, so callers must not delete it.
    static QAccessibleInterface* Accessible(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

private slots:
    void initTestCase() {
        // Settings of the test's own, so that no run of the program or of another test
        // places its windows.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        auto printer = std::make_unique<platform::TFakePrinter>();
        // Taken before the move, after which the unique_ptr is empty.
        printer_ = printer.get();
        platform::SetPrinter(std::move(printer));
    }

    void init() {
        // Without this the main window would open at the place remembered from an earlier slot.
        QSettings("Lodgera", "Lodgera").clear();
        Start(tables_.path());
    }
    // A run of the program over the tables of the folder.
    void Start(const QString& tables) {
        // The fake is assigned anew, which also empties the list of recorded calls, so the counts
        // in each slot begin at zero.
        dialogs_ = TFakeDialogs();  // no answer left over from a test before
        ui::SetOfferBackupAtClose(false);  // the backup offered at closing is tested with the backups
        // The printer lives as long as the class, and its documents would otherwise add up over
        // the slots.
        printer_->ClearDocuments();
        // The tables have to exist before StartUp opens them. Those already in the folder keep
        // their records.
        tables::CreateMissingTables(tables.toStdString());
        objects_ = ui::StartUp(*ui::App(), {dialogs_, clock_, clipboard_, tables.toStdString()});
        // Sizes, focus and visibility can be relied on once the window system has shown the
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    }
    void cleanup() { objects_.reset(); }

    void startUpCreatesEveryObjectInOrderAndShowsOnlyTheMainWindow() {
        const std::vector<std::string> order{"DM", "Lodgera1Form", "HostiaForm", "IzbyForm", "ReserveForm", "DnesForm"};
        // The order matters to the objects: the data module comes first because the windows work
        // on its tables.
        QCOMPARE(objects_->CreationOrder, order);
        QVERIFY(Main().isVisible());
        QVERIFY(!objects_->HostiaForm->isVisible());
        QVERIFY(!objects_->IzbyForm->isVisible());
        QVERIFY(!objects_->ReserveForm->isVisible());
        QCOMPARE(ui::App()->HintHidePause(), 3500);
        QCOMPARE(platform::FormatSettings().ShortDateFormat, std::string("d.m.yyyy"));
        QCOMPARE(platform::FormatSettings().DateSeparator, '.');
        // A start over empty tables must not bring up a message box.
        QVERIFY(dialogs_.Calls().empty());
    }

    void mainWindowLayout() {
        QCOMPARE(Main().windowTitle(), QString("Lodgera"));
        // The design's client area (tool bar included) at least.
        QVERIFY(Main().height() - Main().menuBar()->height() - Main().statusBar()->height() >= 488);
        QVERIFY(Main().width() >= 676);
        QCOMPARE(objects_->HostiaForm->windowTitle(), QString("Kniha hostí"));
        QCOMPARE(objects_->ReserveForm->windowTitle(), QString("Rezervácie"));
        QCOMPARE(objects_->IzbyForm->windowTitle(), QString("Izby"));

        QCOMPARE(Main().ImageList1().Count(), 7);
        QCOMPARE(Main().ImageList1().Picture(0).size(), QSize(16, 16));
        QCOMPARE(Main().ImageList2().Count(), 4);
        QCOMPARE(Main().ImageList2().Picture(2).size(), QSize(32, 32));

        struct { const char* name; const char* hint; } buttons[] = {
            {"tbHostia", "Kniha hostí"}, {"tbRezervacie", "Rezervácie"}, {"tbDnes", "Dnes"}, {"tbKoniec", "Koniec aplikácie"}};
        for (const auto& b : buttons) {
            auto* button = Main().findChild<QToolButton*>(b.name);
            // Checked before use, because the comparisons below would otherwise go through a null
            // pointer.
            QVERIFY2(button, b.name);
            QCOMPARE(button->toolTip(), QString::fromUtf8(b.hint));
            QCOMPARE(button->size(), QSize(39, 38));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY(!button->icon().isNull());
        }
        QCOMPARE(Main().findChild<QWidget*>("ToolButton3")->width(), 10);

        auto* label = Main().findChild<QLabel*>("Label1");
        auto* image = Main().findChild<QLabel*>("Image1");
        QCOMPARE(label->text(), QString("Aplikácia  Lodgera"));
        QVERIFY(label->font().bold());
        QCOMPARE(image->pixmap().size(), QSize(227, 170));
        // Anchored to the left, right and bottom: centred, same distance to the bottom.
        ui::TDockHost* client = Main().ClientArea();
        // Measured before the resize, so that the comparison holds for any start size.
        const int bottomGap = client->height() - label->geometry().bottom();
        Main().resize(900, 700);
        // The layout follows the new size through events, which have to be handled before
        // positions are read.
        QCoreApplication::processEvents();
        QCOMPARE(client->height() - label->geometry().bottom(), bottomGap);
        QCOMPARE(label->geometry().center().x(), client->rect().center().x());
        QCOMPARE(image->geometry().center().x(), client->rect().center().x());
    }

    void menuTree() {
        QStringList bar;
        // Object name and caption are compared together with their order, so a renamed, moved or
        // relabelled command shows in one comparison. The names matter because Trigger looks
        // commands up by them.
        for (QAction* a : Main().menuBar()->actions()) bar << a->objectName() + "=" + a->text();
        QCOMPARE(bar, (QStringList{"Knihahost1=Kniha &hostí", "Rezervcie1=&Rezervácie", "Dnes1=&Dnes", "System1=&Systém",
                                   "Koniec1=&Koniec"}));
        QMenu* system = Main().findChild<QAction*>("System1")->menu();
        QVERIFY(system);
        QStringList items;
        // A separator has no caption worth comparing and is written as a dash.
        for (QAction* a : system->actions()) items << a->objectName() + "=" + (a->isSeparator() ? "-" : a->text());
        QCOMPARE(items, (QStringList{"Izby1=&Izby", "N1=-", "Zalohovanie1=&Zálohovanie na disk(etu)",
                                     "Obnovenie1=Obnovenie zo zálohy",
                                     "Zalohovaniedopriecinka1=Zálohovanie do priečinka…",
                                     "Obnoveniezpriecinka1=Obnovenie z priečinka…",
                                     "Ponukatzalohu1=Ponúkať zálohu pri ukončení",
                                     "Mazaniestarychdat1=Mazanie starých dát",
                                     "N3=-", "Kalibraciatlaciarne1=&Kalibrácia tlačiarne",
                                     "Kalibracnastrana1=&Tlač kalibračnej strany", "N4=-",
                                     "Danzaubytovanie1=&Daň za ubytovanie", "Obsadenost1=&Obsadenosť", "N2=-",
                                     "Oaplikaci1=O aplikácií"}));
    }

    void calibrationFromTheSystemMenu() {
        // The shift asked for in millimetres and kept for the printer; the test page printed
        // on that printer, on A4.
        dialogs_.QueueInput(std::string("1,5"));
        // Two inputs are queued, the shift to the right and then the shift down. The first uses
        // the decimal comma: "1,5" must be stored as 1.5.
        dialogs_.QueueInput(std::string("-2"));
        Trigger("Kalibraciatlaciarne1");
        QCOMPARE(dialogs_.Calls().size(), size_t{2});
        QCOMPARE(dialogs_.Calls()[0].Caption, std::string("Kalibrácia tlačiarne"));
        QCOMPARE(dialogs_.Calls()[1].Text, std::string("Posun nadol (mm)"));
        // The calibration is looked up by the printer's name, so another printer would have one of
        // its own.
        QCOMPARE(printing::LoadCalibration(printer_->PrinterName()).X, 1.5);
        QCOMPARE(printing::LoadCalibration(printer_->PrinterName()).Y, -2.0);
        Trigger("Kalibracnastrana1");
        QCOMPARE(printer_->Documents().size(), size_t{1});
        QCOMPARE(printer_->Documents()[0].Title, std::string("Kalibracia"));
        QVERIFY(printer_->Documents()[0].Ended);
        // Puts the default back, so that later prints on this printer are not shifted.
        printing::SaveCalibration(printer_->PrinterName(), {});
        // Without a printer the refusal is shown, and the program goes on.
        printer_->SetInstalled(false);
        Trigger("Kalibracnastrana1");
        QCOMPARE(dialogs_.Calls().back().Text, std::string(platform::SNoDefaultPrinter));
        QCOMPARE(dialogs_.Calls().back().Icon, platform::TMsgDlgType::Error);
        // The printer is shared by all slots and Start does not reset this setting.
        printer_->SetInstalled(true);
    }

    void dialogTitlesGetNoApplicationName() {
        // Qt appends the application's display name to every window title once one is set;
        // unset, it follows the application's name.
        const QString name = QCoreApplication::applicationName();
        // While no display name has been set, Qt returns the application name for it. Seeing
        // "probe" come back therefore shows that the program sets none.
        QCoreApplication::setApplicationName("probe");
        const QString display = QGuiApplication::applicationDisplayName();
        // Restored before the comparisons, because a failing one leaves the slot at once and the
        // later slots would run under the changed name.
        QCoreApplication::setApplicationName(name);
        QCOMPARE(display, QString("probe"));
        QCOMPARE(Main().windowTitle(), QString("Lodgera"));
    }

    void statementWindowsOpenFromTheSystemMenuOnceEach() {
        for (const char* name : {"Danzaubytovanie1", "Obsadenost1"}) {
            Trigger(name);
            // The second call must bring up the window that is already there, and the count below
            // would be 2 if it opened another.
            Trigger(name);
        }
        for (const char* window : {"DanZaUbytovanieForm", "ObsadenostForm"}) {
            const QList<QWidget*> found = Main().findChildren<QWidget*>(window);
            QCOMPARE(found.size(), 1);
            QVERIFY(found[0]->isVisible());
            // The statement windows are children of the main window yet stand on their own, so
            // they cover nothing in the client area.
            QVERIFY(found[0]->isWindow());
        }
        QCOMPARE(TopAtCentre()->objectName(), QString("Image1"));  // nothing docked
    }

    void dockingBothWindowsLastShownOnTop() {
        QCOMPARE(TopAtCentre()->objectName(), QString("Image1"));  // nothing docked yet
        Trigger("Knihahost1");
        QVERIFY(objects_->HostiaForm->isVisible());
        QCOMPARE(objects_->HostiaForm->parentWidget(), Main().ClientArea());
        // A docked window fills the whole client area and so hides the picture and any window
        // docked before it.
        QCOMPARE(objects_->HostiaForm->geometry(), Main().ClientArea()->rect());
        QCOMPARE(TopAtCentre(), objects_->HostiaForm);

        // The tool button is used here in place of the menu, so both ways of opening a window are
        // covered.
        QTest::mouseClick(Main().findChild<QToolButton*>("tbRezervacie"), Qt::LeftButton);
        QVERIFY(objects_->ReserveForm->isVisible());
        // The window behind is covered but not closed, which is why it can come to the front
        // again.
        QVERIFY(objects_->HostiaForm->isVisible());
        QCOMPARE(TopAtCentre(), objects_->ReserveForm);

        const QSize size = Main().size();
        Trigger("Knihahost1");
        QCOMPARE(TopAtCentre(), objects_->HostiaForm);
        QCOMPARE(Main().size(), size);  // the host keeps its size

        // Closing a docked window hides it; the picture shows again when none is left.
        objects_->HostiaForm->close();
        QCOMPARE(TopAtCentre(), objects_->ReserveForm);
        // Closing the last docked window must leave the main window open.
        objects_->ReserveForm->close();
        QCOMPARE(TopAtCentre()->objectName(), QString("Image1"));
        QVERIFY(!objects_->ReserveForm->isVisible());
        QVERIFY(Main().isVisible());
    }

    // Each state of the main window: one key, one command.
    void oneAccessKeyOneCommandInEveryState() {
        const QStringList menu{"Alt+H", "Alt+R", "Alt+D", "Alt+S", "Alt+K"};
        // The guest book and the reservations both use Alt+Z, Alt+E, Alt+N and Alt+O. There is no
        // clash as long as the window behind does not count as visible and enabled.
        const QStringList guests = menu + QStringList{"Alt+Z", "Alt+E", "Alt+N", "Alt+F", "Alt+T", "Alt+U", "Alt+O"};
        const QStringList reservations = menu + QStringList{"Alt+O", "Alt+N", "Alt+M", "Alt+Z", "Alt+E"};
        CheckAccessKeys(&Main(), "main window", menu);
        Trigger("Knihahost1");
        CheckAccessKeys(&Main(), "guest book", guests);
        // The panel adds controls to the window in front, so its captions must not repeat a letter
        // already in use there.
        objects_->HostiaForm->findChild<QAbstractButton*>("BitBtnFilter")->click();
        QVERIFY(objects_->HostiaForm->findChild<QWidget*>("FilterPanel1")->isVisible());
        CheckAccessKeys(&Main(), "filter panel", guests);
        Trigger("Rezervcie1");  // over the guest book
        // Both windows are docked now. A button of the covered guest book that still took its key
        // would appear here as a clash.
        CheckAccessKeys(&Main(), "reservations over the guest book", reservations);
        Trigger("Knihahost1");
        CheckAccessKeys(&Main(), "guest book over the reservations", guests);
        objects_->HostiaForm->close();
        CheckAccessKeys(&Main(), "reservations", reservations);
        Trigger("Dnes1");  // over the reservations
        CheckAccessKeys(&Main(), "day", menu + QStringList{"Alt+E", "Alt+O"});

        // The statement windows, each a window of its own.
        for (const char* name : {"Danzaubytovanie1", "Obsadenost1"}) Trigger(name);
        for (const char* window : {"DanZaUbytovanieForm", "ObsadenostForm"}) {
            QWidget* statement = Main().findChild<QWidget*>(window);
            QVERIFY2(statement && statement->isVisible(), window);
            // No particular keys are expected; the call checks for clashes alone.
            CheckAccessKeys(statement, window, {});
            statement->close();
        }

        // Set before the command because the rooms dialog runs its own event loop and Trigger does
        // not return until it closes. The timer fires inside that loop, checks the dialog and
        // closes it.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                CheckAccessKeys(modal, "rooms dialog", {});
                modal->close();
            }
        });
        Trigger("Izby1");

        // Within each drop-down and popup menu, one letter to an item.
        for (QMenu* m : Main().findChildren<QMenu*>()) {
            // A letter may be used again in another menu, since one drop-down answers at a time,
            // so the map starts empty for each menu.
            QMap<QString, QStringList> keys;
            for (QAction* a : m->actions()) {
                const QKeySequence key = QKeySequence::mnemonic(a->text());
                if (a->isVisible() && !key.isEmpty()) keys[key.toString()] << a->text();
            }
            QVERIFY2(Clashes(keys).isEmpty(), qPrintable(m->objectName() + ": " + Clashes(keys).join("; ")));
        }
    }

    // A real Alt+letter press runs its command at once (a key that two commands share would
    // only move the focus); among them every key moved off a clash.
    void accessKeysRunTheirCommandAtTheFirstPress() {
        // The rows with Alt+E ask for a pending record, as that button discards an edit and needs
        // one to act on.
        const struct {
            std::vector<const char*> shown;  // the windows docked, in this order
            Qt::Key key;
            const char* target;  // the button or menu item the key presses
            bool pending;        // a new record in the window in front first
        } cases[] = {
            {{"Knihahost1"}, Qt::Key_N, "BitBtnNovy", false},
            {{"Knihahost1"}, Qt::Key_Z, "BitBtnZapis", false},
            {{"Knihahost1"}, Qt::Key_E, "BitBtnNezapis", true},
            {{"Knihahost1"}, Qt::Key_U, "BitBtnSum", false},
            {{"Knihahost1"}, Qt::Key_O, "BitBtnKoniec", false},
            {{"Knihahost1"}, Qt::Key_K, "Koniec1", false},
            {{"Rezervcie1"}, Qt::Key_N, "BitBtnNova", false},
            {{"Rezervcie1"}, Qt::Key_Z, "BitBtnZapis", false},
            {{"Rezervcie1"}, Qt::Key_E, "BitBtnNezapis", true},
            {{"Rezervcie1"}, Qt::Key_M, "BitBtnZmaz", false},
            {{"Rezervcie1"}, Qt::Key_O, "BitBtnKoniec", false},
            {{"Rezervcie1"}, Qt::Key_K, "Koniec1", false},
            {{"Dnes1"}, Qt::Key_O, "BitBtnKoniec", false},
            {{"Dnes1"}, Qt::Key_K, "Koniec1", false},
            {{"Knihahost1", "Rezervcie1"}, Qt::Key_O, "BitBtnKoniec", false},  // not the guest book's
            {{"Rezervcie1", "Knihahost1"}, Qt::Key_E, "BitBtnNezapis", true},
        };
        for (const auto& c : cases) {
            cleanup();
            // Every row starts the program afresh, so no window, edit or question is carried over
            // from the row before.
            init();
            for (const char* window : c.shown) Trigger(window);
            QWidget* front = Main().ClientArea()->Front();
            QVERIFY(front);
            if (c.pending) {
                // The record is appended to the table of the window in front, the one whose button
                // will be pressed.
                storage::TDbf& table = front == objects_->HostiaForm ? objects_->DM->THostia : objects_->DM->TReserve;
                table.Append();
            }
            Main().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&Main()));
            // The two docked windows use the same object names for their buttons, so the button is
            // searched for in the front window only. The exit command is an action of the main
            // window.
            QObject* target = std::string_view(c.target) == "Koniec1" ? static_cast<QObject*>(Main().findChild<QAction*>(c.target))
                                                                      : front->findChild<QAbstractButton*>(c.target);
            QVERIFY2(target, c.target);
            // An action announces itself with triggered and a button with clicked, so the spy
            // needs the signal that fits the target.
            QSignalSpy pressed(target, qobject_cast<QAction*>(target) ? SIGNAL(triggered(bool)) : SIGNAL(clicked(bool)));
            QWidget* focus = QApplication::focusWidget();
            // Keys go to the widget with the focus, as they would from a keyboard, or to the main
            // window when nothing has it.
            QTest::keyClick(focus ? focus : &Main(), c.key, Qt::AltModifier);
            const QString what = QString(c.target) + " Alt+" + QKeySequence(c.key).toString();
            QTRY_VERIFY2(pressed.count() == 1, qPrintable(what));
            QTest::qWait(150);  // nothing more comes of the one press
            QVERIFY2(pressed.count() == 1, qPrintable(what));
        }
        // The moved keys did their work: the edit discarded, the window closed.
        cleanup();
        init();
        Trigger("Knihahost1");
        // Leaves an unsaved record for Alt+E to discard; the table must then be browsing again.
        objects_->DM->THostia.Append();
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        QTest::keyClick(&Main(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(objects_->DM->THostia.State(), db::dsBrowse);
        QTest::keyClick(&Main(), Qt::Key_U, Qt::AltModifier);
        // The single call is the box that Alt+U brings up. Discarding the edit with Alt+E has
        // therefore asked nothing.
        QTRY_COMPARE(dialogs_.Calls().size(), size_t{1});
        QTest::keyClick(&Main(), Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!objects_->HostiaForm->isVisible());
        // The menu's "&Systém" opens its drop-down.
        QMenu* system = Main().findChild<QAction*>("System1")->menu();
        QTest::keyClick(&Main(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(system->isVisible());
        // An open drop-down would take the input meant for whatever comes next.
        system->close();
    }

    // What a screen reader hears: picture buttons by their hints, inputs and combo boxes by
    // their captions, and only the docked window in front.
    void readersHearCaptionsAndOnlyTheWindowInFront() {
        struct TNamed {
            QWidget* window;
            const char* object;
            const char* name;
        };
        ui::THostiaForm* hostia = objects_->HostiaForm;
        ui::TReserveForm* reserve = objects_->ReserveForm;
        Trigger("Knihahost1");
        // Docked second, so the reservations are in front and the guest book lies covered for the
        // checks at the end.
        Trigger("Rezervcie1");
        // These names are written out because the general checks below could not tell a wrong
        // caption from the right one.
        const TNamed named[] = {
            {&Main(), "tbHostia", "Kniha hostí"},
            {&Main(), "tbRezervacie", "Rezervácie"},
            {&Main(), "tbKoniec", "Koniec aplikácie"},
            {hostia, "spPRIEZVISKO", "Hľadaj hosťa podľa priezviska"},
            {hostia, "spD_NAR", "Hľadaj hosťa podľa dátumu narodenia"},
            {hostia, "spOP", "Hľadaj hosťa podľa č.OP/Pasu"},
            {hostia, "DBcbSTAT", "Štát"},
            {reserve, "cbObdobie", "Obdobie"},
            {reserve, "DBlcIZBA", "Izba"},
            {reserve, "DBcbSTAT", "Štát"},
            {reserve, "DBePRIEZVISKO", "Priezvisko"},
            {reserve, "DBeMENO", "Meno"},
            {reserve, "GroupBoxZakaznik", "Zákazník"},
        };
        for (const TNamed& n : named) {
            QWidget* w = n.window->findChild<QWidget*>(n.object);
            QVERIFY2(w, n.object);
            QCOMPARE(Accessible(w)->text(QAccessible::Name), QString::fromUtf8(n.name));
        }
        // Every picture button by its hint; every input and combo box by a caption, not by
        // what it holds (the period box holds the month chosen).
        for (QWidget* window : {static_cast<QWidget*>(&Main()), static_cast<QWidget*>(objects_->IzbyForm)}) {
            for (QToolButton* b : window->findChildren<QToolButton*>()) {
                // Buttons without a hint, which Qt may add inside other widgets, have nothing to
                // be compared with.
                if (b->toolTip().isEmpty()) continue;
                QCOMPARE(Accessible(b)->text(QAccessible::Name), b->toolTip());
            }
        }
        // Makes sure that the loop above had navigator buttons to look at in the rooms dialog and
        // did not pass for lack of them.
        QVERIFY(!objects_->IzbyForm->findChild<ui::TDBNavigator*>()->findChildren<QToolButton*>().isEmpty());
        for (QWidget* window : {static_cast<QWidget*>(hostia), static_cast<QWidget*>(reserve),
                                static_cast<QWidget*>(objects_->DnesForm)}) {
            for (QWidget* w : window->findChildren<QWidget*>()) {
                // The text box inside a combo or spin box is read as part of it.
                const bool box = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
                const bool inner = qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget());
                // Goes on with combo boxes, spin boxes and line edits that stand alone; the rest,
                // including the edit inside a box, is passed over.
                if (!box && (!qobject_cast<QLineEdit*>(w) || inner)) continue;
                const QString name = Accessible(w)->text(QAccessible::Name);
                const QString value = Accessible(w)->text(QAccessible::Value);
                QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
                // An empty value says nothing and is accepted. Otherwise a name equal to the value
                // would mean that the reader hears the content twice and the caption not at all.
                QVERIFY2(value.isEmpty() || name != value, qPrintable(w->objectName() + ": " + name));
            }
        }
        QCOMPARE(Accessible(reserve->findChild<QComboBox*>("cbObdobie"))->text(QAccessible::Value),
                 reserve->findChild<QComboBox*>("cbObdobie")->currentText());

        // The guest book lies behind the reservations: not showing, nothing in it to read.
        const auto covered = [&](QWidget* w) { return Accessible(w)->state().invisible; };
        QCOMPARE(Accessible(hostia)->text(QAccessible::Name), QString("Kniha hostí"));
        QVERIFY(covered(hostia));
        // With no children reported, a reader cannot wander into controls that the user does not
        // see.
        QCOMPARE(Accessible(hostia)->childCount(), 0);
        QVERIFY(!covered(reserve));
        QVERIFY(Accessible(reserve)->childCount() > 0);
        Trigger("Knihahost1");
        QVERIFY(!covered(hostia));
        QVERIFY(Accessible(hostia)->childCount() > 0);
        QVERIFY(covered(reserve));
        hostia->close();
        // Closing the window in front uncovers the one behind, which must become readable again
        // without being chosen.
        QVERIFY(!covered(reserve));
        QVERIFY(covered(hostia));  // hidden
    }

    void closeAskedAndNoKeepsEverything() {
        Trigger("Knihahost1");
        // Queued before the command, because the question is asked and answered while Trigger
        // runs.
        dialogs_.QueueAnswer(TModalResult::mrNo);
        Trigger("Koniec1");
        QVERIFY(Main().isVisible());
        QVERIFY(objects_->HostiaForm->isVisible());
        QCOMPARE(dialogs_.Calls().size(), size_t{1});
        const auto& call = dialogs_.Calls()[0];
        QCOMPARE(call.Text, std::string("Skutočne ukončiť program?"));
        QCOMPARE(call.Icon, platform::TMsgDlgType::Information);
        QCOMPARE(call.Buttons, platform::TMsgDlgButtons(platform::mbYes | platform::mbNo));

        // A box closed without an answer keeps the program running too.
        QVERIFY(!Main().close());
        // No answer was queued for this question, so the fake returns as if the box had been
        // dismissed, and that must count as a refusal.
        QVERIFY(Main().isVisible());

        dialogs_.QueueAnswer(TModalResult::mrYes);
        QTest::mouseClick(Main().findChild<QToolButton*>("tbKoniec"), Qt::LeftButton);
        QVERIFY(!Main().isVisible());
        // Three attempts to close, one question each: refused, dismissed and accepted.
        QCOMPARE(dialogs_.Calls().size(), size_t{3});
    }

    // Closing the program with a changed guest: "Uložiť zmeny?" first, then the close
    // question; Cancel keeps the program without the second question.
    void closingTheProgramSettlesAPendingEditFirst() {
        const struct {
            // The answers to the two questions in the order they are asked. In the Cancel row the
            // second answer is queued but stays unused, which the list of questions confirms.
            TModalResult save, quit;
            std::vector<std::string> asked;
            bool running;
            db::TDataSetState state;
        } cases[] = {
            {TModalResult::mrYes, TModalResult::mrYes, {"Uložiť zmeny?", "Skutočne ukončiť program?"}, false, db::dsBrowse},
            {TModalResult::mrNo, TModalResult::mrNo, {"Uložiť zmeny?", "Skutočne ukončiť program?"}, true, db::dsBrowse},
            {TModalResult::mrCancel, TModalResult::mrYes, {"Uložiť zmeny?"}, true, db::dsInsert},
        };
        for (const auto& c : cases) {
            cleanup();
            init();
            Trigger("Knihahost1");
            // Read again for each row, since the record saved in the first row stays in the shared
            // folder.
            const std::int64_t before = objects_->DM->THostia.RecordCount();
            objects_->DM->THostia.Append();
            objects_->DM->THostia.FieldByName("PRIEZVISKO").SetAsString("NOVÝ");  // a stay that may be saved
            dialogs_.QueueAnswer(c.save);
            dialogs_.QueueAnswer(c.quit);
            Trigger("Koniec1");
            std::vector<std::string> asked;
            // The texts are collected in the order of the calls, so the comparison covers which
            // questions were asked and in what sequence.
            for (const auto& call : dialogs_.Calls()) asked.push_back(call.Text);
            QCOMPARE(asked, c.asked);
            QCOMPARE(Main().isVisible(), c.running);
            QCOMPARE(objects_->DM->THostia.State(), c.state);
            // Saving adds one record. After Cancel the new record is still being edited and is not
            // yet part of the count.
            QCOMPARE(objects_->DM->THostia.RecordCount(), before + (c.save == TModalResult::mrYes ? 1 : 0));
        }
    }

    // Choosing the other window asks about the edit of the one in front; Cancel stays.
    void choosingAnotherWindowSettlesThePendingEdit() {
        Trigger("Knihahost1");
        const std::int64_t before = objects_->DM->THostia.RecordCount();
        objects_->DM->THostia.Append();
        dialogs_.QueueAnswer(TModalResult::mrCancel);
        Trigger("Rezervcie1");
        QCOMPARE(dialogs_.Calls().size(), size_t{1});
        QCOMPARE(dialogs_.Calls()[0].Text, std::string("Uložiť zmeny?"));
        // Cancel must leave everything as it was: the same window in front and the new record
        // still open.
        QCOMPARE(TopAtCentre(), objects_->HostiaForm);
        QCOMPARE(objects_->DM->THostia.State(), db::dsInsert);

        dialogs_.QueueAnswer(TModalResult::mrNo);
        QTest::mouseClick(Main().findChild<QToolButton*>("tbRezervacie"), Qt::LeftButton);
        QCOMPARE(TopAtCentre(), objects_->ReserveForm);
        QCOMPARE(objects_->DM->THostia.State(), db::dsBrowse);
        // The discarded record never reached the table.
        QCOMPARE(objects_->DM->THostia.RecordCount(), before);
        // One question for each attempt to switch; a second box in either of them would show here.
        QCOMPARE(dialogs_.Calls().size(), size_t{2});
    }

    // A window chosen again while it is shown lists what other programs wrote meanwhile.
    void choosingAShownWindowAgainShowsCurrentData() {
        // The reservations end up in front and the guest book behind, so the two commands below
        // cover choosing the front window again and bringing one back from behind.
        Trigger("Knihahost1");
        Trigger("Rezervcie1");
        auto* guests = objects_->HostiaForm->findChild<ui::TDBGrid*>("DBgHostia");
        auto* reservations = objects_->ReserveForm->findChild<ui::TDBGrid*>("DBGridReserve");
        const int guestRows = guests->model()->rowCount();
        const int reservationRows = reservations->model()->rowCount();
        for (const char* table : {"HOSTIA.DBF", "RESERVE.DBF"}) {
            // A second table object on the same file plays the other program. Its writes go past
            // the data module, so the grids learn of them only by reading again.
            storage::TDbf other("other");
            other.SetFilePath(tables_.path().toStdString());
            other.SetTableName(table);
            other.Open();
            other.Append();
            other.FieldByName("PRIEZVISKO").SetAsString("INÝ");
            // A stay from today to tomorrow falls within what both windows list at the start; one
            // from a distant month might not show up in the row counts.
            other.FieldByName("D_OD").SetAsDateTime(clock_.Today());
            other.FieldByName("D_DO").SetAsDateTime(clock_.Today() + 1);
            other.Post();
        }
        Trigger("Rezervcie1");
        QCOMPARE(reservations->model()->rowCount(), reservationRows + 1);
        Trigger("Knihahost1");
        QCOMPARE(guests->model()->rowCount(), guestRows + 1);
        // Nothing was being edited, so reading the tables again must not ask about changes.
        QVERIFY(dialogs_.Calls().empty());
    }

    void noQuestionWhileTerminating() {
        // Terminate closes the main window without going through the question that closing by hand
        // asks.
        ui::App()->Terminate();
        QVERIFY(!Main().isVisible());
        QVERIFY(dialogs_.Calls().empty());
    }

    void aboutBox() {
        Trigger("Oaplikaci1");
        QCOMPARE(dialogs_.Calls().size(), size_t{1});
        const auto& call = dialogs_.Calls()[0];
        QCOMPARE(call.Caption, std::string("O aplikácií"));
        QCOMPARE(call.Text, std::string("Aplikácia Lodgera\r\nVerzia: 1.2"));
        QCOMPARE(call.Icon, platform::TMsgDlgType::Information);
        QCOMPARE(call.Buttons, platform::TMsgDlgButtons(platform::mbOK));
    }

    void roomsDialogIsModal() {
        bool wasModal = false;
        // The dialog blocks Trigger until it closes, so the timer that looks at it and closes it
        // has to be set first.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The result is kept in a variable and checked after Trigger returns. A failing check
            // inside the lambda could leave before the dialog is closed and block the test.
            wasModal = modal == objects_->IzbyForm;
            if (modal) modal->close();
        });
        Trigger("Izby1");
        QVERIFY(wasModal);
        QVERIFY(!objects_->IzbyForm->isVisible());
    }

    void hintStaysForTheHintHidePause() {
        auto* button = Main().findChild<QToolButton*>("tbHostia");
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        // The help event is sent straight to the button, which saves waiting for the mouse to rest
        // on it.
        QApplication::sendEvent(button, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("Kniha hostí"));
        // The tip hides itself by its own timer: the only one armed is set to the pause (Qt's
        // own would be ten seconds), and running it out takes the tip down.
        QWidget* tip = nullptr;
        // The tip is a top-level window that Qt creates itself, so it is recognised by the object
        // name Qt gives it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "qtooltip_label" && w->isVisible()) tip = w;
        QVERIFY(tip);
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(tip);
        QCOMPARE(timers.size(), 1);
        // The same pause of 3500 milliseconds that the start-up test reads from HintHidePause.
        QCOMPARE(timers[0].interval, 3500);
        QTest::qWait(0);
        QVERIFY(QToolTip::isVisible());
        // Sends the timer's event by hand, so the test need not wait out three and a half seconds.
        QTimerEvent expired(timers[0].timerId);
        QApplication::sendEvent(tip, &expired);
        QVERIFY(!QToolTip::isVisible());
    }

    // The start size shows the docked windows whole on the screen; the window comes back
    // where it was closed; on a screen smaller than its windows need it starts maximised.
    void startsWhereItWasOrWhereItsWindowsFit() {
        // The screen comes from MakeDeskApplication when the offscreen platform is used, large
        // enough for the window to start unmaximised.
        const QRect screen = Main().screen()->availableGeometry();
        QVERIFY(!Main().isMaximized());
        QVERIFY(screen.contains(Main().geometry()));
        // The window starts near the middle; the 40 pixels leave room for its frame and for
        // rounding.
        QVERIFY((Main().geometry().center() - screen.center()).manhattanLength() <= 40);
        const QSize client = Main().ClientArea()->size();
        // The client area has to hold the wider guest book and the reservations at their smallest
        // height.
        QVERIFY(client.width() >= objects_->HostiaForm->sizeHint().width());
        QVERIFY(client.height() >= objects_->ReserveForm->minimumSizeHint().height());

        // Neither the start position nor the start size, so that finding it again cannot be a
        // coincidence.
        const QRect chosen(QPoint(100, 120), Main().size() + QSize(60, 40));
        Main().setGeometry(chosen);
        QTRY_COMPARE(Main().geometry(), chosen);
        dialogs_.QueueAnswer(TModalResult::mrYes);
        // The window is closed by its own command here, as a user would, and the place it had is
        // then remembered.
        Trigger("Koniec1");
        QVERIFY(!Main().isVisible());
        cleanup();
        // Start is called directly because init would clear the settings that are being tested.
        Start(tables_.path());
        QCOMPARE(Main().geometry(), chosen);

        // Removes the remembered place, so the last part starts from the default placement.
        QSettings("Lodgera", "Lodgera").clear();
        cleanup();
        Start(tables_.path());
        Main().hide();
        // PlaceOn takes the screen's area as an argument, which lets the small screen be tried
        // without a second platform set-up.
        Main().PlaceOn(QRect(0, 0, 800, 600));
        QVERIFY(Main().windowState() & Qt::WindowMaximized);
    }

    // Every caption fits and no control covers another, in every window, at the start size
    // and at 1024 x 768: the guest book (its filter panel open too), the reservations over
    // the eight rooms of the demo guest house, the day's lists, the rooms dialog, the
    // statements.
    void everyCaptionFitsAtTheStartSizeAndAt1024x768() {
        QTemporaryDir demo;
        // A folder of its own keeps the demo guests out of the tables the other slots count.
        tables::CreateMissingTables(demo.path().toStdString());
        tables::FillDemoTables(demo.path().toStdString(), clock_.Today());
        cleanup();
        // The tables are chosen at start-up, so the running program has to be replaced by one over
        // the demo folder.
        Start(demo.path());
        Trigger("Knihahost1");
        Trigger("Rezervcie1");
        auto* calendar = objects_->ReserveForm->findChild<ui::TStringGrid*>("Grid");
        QCOMPARE(calendar->RowCount(), 2 + 8);
        QVERIFY(!calendar->CellRect(1, calendar->RowCount() - 1).isEmpty());  // every room shown
        // Read before the loop, which changes the size.
        const QSize start = Main().size();
        QWidget* hostia = objects_->HostiaForm;
        QWidget* reserve = objects_->ReserveForm;
        QWidget* dnes = objects_->DnesForm;
        for (const QSize size : {start, QSize(1024, 768)}) {
            Main().resize(size);
            QTRY_COMPARE(Main().size(), size);
            // The docked windows are left out here and measured one at a time below, each while it
            // is in front and laid out.
            QStringList faults = Misfits(&Main(), {hostia, reserve, dnes});
            Trigger("Dnes1");
            // Lets the layout settle before anything is measured; until then the sizes belong to
            // the state before.
            QCoreApplication::processEvents();
            faults << Misfits(dnes);
            Trigger("Knihahost1");
            QCoreApplication::processEvents();
            faults << Misfits(hostia);
            auto* filter = hostia->findChild<QPushButton*>("BitBtnFilter");
            filter->click();
            QCoreApplication::processEvents();
            faults << Misfits(hostia->findChild<QWidget*>("FilterPanel1"));
            // Closes the panel again, so that the guest book is measured without it at the next
            // size.
            filter->click();
            Trigger("Rezervcie1");
            QCoreApplication::processEvents();
            faults << Misfits(reserve);
            const QSize wanted = reserve->findChild<QWidget*>("DBGridReserve")->minimumSize();
            // Misfits looks at captions and overlaps and would not notice a grid squeezed below
            // its minimum, so its width is checked here.
            QVERIFY(reserve->findChild<QWidget*>("DBGridReserve")->width() >= wanted.width());
            // The size is put in front of each fault, as the same control may fit at one size and
            // not at the other.
            for (QString& f : faults) f = QString("%1x%2: ").arg(size.width()).arg(size.height()) + f;
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        }
        // Shown without its menu command, which would block in the modal loop while the dialog is
        // measured.
        objects_->IzbyForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(objects_->IzbyForm));
        QStringList faults = Misfits(objects_->IzbyForm);
        objects_->IzbyForm->close();
        // The statements of the "Systém" menu, as they open.
        for (const char* action : {"Danzaubytovanie1", "Obsadenost1"}) {
            Trigger(action);
            int shown = 0;
            for (QWidget* w : Main().findChildren<QWidget*>()) {
                // The statement is found by being a visible window of its own, with menus left out
                // because they are such windows too. The rooms dialog was closed above and does
                // not count.
                if (!w->isWindow() || !w->isVisible() || qobject_cast<QMenu*>(w)) continue;
                QVERIFY(QTest::qWaitForWindowExposed(w));
                faults << Misfits(w);
                w->close();
                ++shown;
            }
            // Without this count a command that opened nothing would pass unnoticed.
            QCOMPARE(shown, 1);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Input and message boxes are wide enough for their titles beside the title bar's
    // icon and buttons.
    void boxesShowTheirWholeTitle() {
        // The real Qt dialogs are used, since the fake ones have no width to measure.
        platform::TQtDialogs dialogs;
        int width = 0, title = 0;
        // Runs inside the box's own event loop, takes its width and the width of its title in
        // bold, and closes it so that the call can return. Both results are overwritten by the
        // next box.
        const auto measure = [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            width = box->width();
            QFont font = box->font();
            font.setBold(true);
            title = QFontMetrics(font).horizontalAdvance(box->windowTitle());
            box->close();
        };
        QTimer::singleShot(0, measure);
        // A box closed without confirming returns no value, hence the negation.
        QVERIFY(!dialogs.InputQuery("Kalibrácia tlačiarne", "Posun vpravo (mm)", "0"));
        // The 100 pixels stand for what the title bar needs beside the text.
        QVERIFY2(width >= title + 100, qPrintable(QString("%1 for a title of %2").arg(width).arg(title)));
        QTimer::singleShot(0, measure);
        dialogs.MessageBox("Zmazať záznam ?", "Potvrď zmazanie", platform::TMsgDlgType::Warning,
                           platform::mbYes | platform::mbNo);
        QVERIFY2(width >= title + 100, qPrintable(QString("%1 for a title of %2").arg(width).arg(title)));
    }

    void uncaughtErrorsReachTheErrorBox() {
        // The exception is thrown from a timer, outside any command, so no code of a window is
        // there to catch it. The application has to turn it into an error box and keep running.
        QTimer::singleShot(0, &Main(), [] { throw std::runtime_error("Record locked."); });
        // Waiting here runs the event loop in which the timer fires.
        QTRY_COMPARE(dialogs_.Calls().size(), size_t{1});
        QCOMPARE(dialogs_.Calls()[0].Text, std::string("Record locked."));
        QCOMPARE(dialogs_.Calls()[0].Icon, platform::TMsgDlgType::Error);
        QVERIFY(Main().isVisible());
    }
};

// The desk's screen of 1280 x 1024 instead of the offscreen platform's 800 x 600.
std::unique_ptr<QApplication> MakeDeskApplication(int& argc, char** argv) {
    // Static, so the folder with the configuration outlives this function and lasts as long as the
    // process.
    static QTemporaryDir screen;
    QFile config(screen.filePath("screen.json"));
    // Without the file there is no desk screen to test on, and the caller gets no application.
    if (!config.open(QIODevice::WriteOnly)) return nullptr;
    config.write(R"({"screens": [{"name": "Desk", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Closing writes the buffered text to disk before Qt opens the file.
    config.close();
    // The platform is chosen while the application object is being built, so the variable must be
    // changed before that. Any other platform, and an offscreen setting that already has
    // arguments, is left as it is.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    return MakeShellApplication(argc, argv);
}

LODGERA_QT_TEST(TLodgera1Test, MakeDeskApplication);

#include "Lodgera1_test.moc"

// The guest book window over real tables, docked in the main window as the program does:
// what it lists when shown, its editing commands and keys, upper-case inputs, the filter
// panel, the quick look-up buttons, the summary message, "Kópia" and "Do schránky".
// Clock, dialogs and clipboard are fakes.
#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "GuestBookFixture.h"
#include "app/Application.h"
#include "app/DockHost.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "dbctrls/DBComboBox.h"
#include "dbctrls/DBEdit.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/MaskEdit.h"
#include "guestbook/Hostia.h"
#include "platform/convert.h"
#include "platform/fake_clipboard.h"
#include "platform/qt/qt_clipboard.h"
#include "TableBytes.h"
#include "printer_fixture.h"
#include "reservations/Reserve.h"
#include "storage/dataset/dbf.h"
#include "tests/common/ShellApplication.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;
using platform::EncodeDate;
using platform::TFakeDialogs;
using platform::TModalResult;

namespace {

// Field values and stored texts come back as std::string; fromStdString reads them as UTF-8, so
// letters such as "Ž" compare equal to the QString the widgets show.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Key presses of a text, letters beyond Latin-1 included.
void KeyClicks(QWidget* widget, const QString& text) {
    // QTest::keyClicks narrows each character to Latin-1, which would lose "ď" or "ľ". Here the
    // key code is only the capital's code point, and the QString passed along carries the real
    // character that the input inserts.
    for (const QChar c : text) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
    }
}

}  // namespace

// A test calls Start or StartWithFiveGuests first, which builds the tables on disk, starts the
// application objects on them and shows the window. It then drives the window by widget name and
// checks three places that can differ: the widgets, the dataset behind them (Guests()) and the
// file (Stored, StoredRecord). Form(), Guests() and Dialogs() dereference what Start made, so they
// are valid only between Start and cleanup().
class THostiaTest : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::TGuestBookTables> tables_;
    // This one fake serves the whole run, as cleanup() does not replace it. The count of two
    // writes in clipboardWithAndWithoutFirstName therefore relies on no other test copying through
    // it.
    platform::TFakeClipboard clipboard_;
    std::unique_ptr<ui::TApplicationObjects> objects_;

    // The tables first (with the guests), then start-up and the window shown on `today`.
    void Start(platform::TDateTime today, std::initializer_list<fixtures::TGuestFields> guests = {},
               bool showGuestBook = true) {
        // Assigning here destroys an earlier fixture while objects_ would still refer to its
        // dialogs and clock, so a test that starts twice has to call cleanup() in between, as
        // closingWithAPendingEditAsksToSave does.
        tables_ = std::make_unique<fixtures::TGuestBookTables>(today);
        if (guests.size() > 0) tables_->AddGuests(guests);
        // The program works on the fixture's own dialogs and clock, not on copies: an answer
        // queued or a clock set after this call takes effect in the running window.
        objects_ = ui::StartUp(*ui::App(), {tables_->dialogs, tables_->clock, clipboard_, tables_->Folder()});
        if (showGuestBook) ShowGuestBook();
    }
    // QVERIFY returns only from the function it stands in. A failure here marks the test as
    // failed, but the calling test goes on with its next statement.
    void ShowGuestBook() {
        auto* action = objects_->Lodgera1Form->findChild<QAction*>("Knihahost1");
        QVERIFY(action);
        action->trigger();
        objects_->Lodgera1Form->activateWindow();
        // Activation arrives through the event loop, so it has to be waited for; the checks of
        // focusWidget() and the typed keys depend on an active window.
        QVERIFY(QTest::qWaitForWindowActive(objects_->Lodgera1Form.get()));
        QVERIFY(Form().isVisible());
    }

    ui::THostiaForm& Form() { return *objects_->HostiaForm; }
    // The docked window on top at the middle of the main window's client area.
    QWidget* TopAtCentre() {
        // childAt gives the deepest visible child at the point, perhaps a grid's viewport, so the
        // loop climbs until the parent is the client area itself. The result is the docked window
        // in front, or null when nothing lies at the centre.
        ui::TDockHost* client = objects_->Lodgera1Form->ClientArea();
        QWidget* w = client->childAt(client->rect().center());
        while (w && w->parentWidget() != client) w = w->parentWidget();
        return w;
    }
    TFakeDialogs& Dialogs() { return tables_->dialogs; }
    storage::TDbf& Guests() { return objects_->DM->THostia; }
    template <class T = QWidget>
    T* Find(const char* name) {
        // findChild searches the whole subtree by object name and also requires the type T. A
        // wrong name or type ends the whole run with the name in the message, which is easier to
        // trace than a null pointer used later.
        T* w = Form().findChild<T*>(name);
        if (!w) qFatal("no %s", name);
        return w;
    }
    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    // The text goes in at the cursor and nothing is cleared first: "x" typed into "Ján" gives
    // "Jánx". Use Retype to replace the content.
    void Type(const char* name, const QString& text) {
        QWidget* input = Find(name);
        input->setFocus();
        KeyClicks(input, text);
    }
    QString Text(const char* name) {
        // The combo box is tried with plain findChild, since Find would end the run for the names
        // that are not combo boxes. Any other name must belong to a TMaskEdit or a class derived
        // from it.
        if (auto* combo = Form().findChild<ui::TDBComboBox*>(name)) return combo->currentText();
        return Find<ui::TMaskEdit>(name)->Text();
    }
    ui::TDBGrid& Grid() { return *Find<ui::TDBGrid>("DBgHostia"); }
    // The texts of one grid column, top to bottom.
    QStringList Column(int column) {
        // The texts are read from the grid's model, so they follow the dataset's current filter
        // and include a row that is being inserted and not yet saved.
        QStringList texts;
        QAbstractItemModel* m = Grid().model();
        for (int row = 0; row < m->rowCount(); ++row) texts << m->data(m->index(row, column)).toString();
        return texts;
    }
    QStringList Surnames() { return Column(0); }
    // The scrolling has to come first: visualRect is in viewport coordinates and changes when the
    // grid scrolls. The row counts the listed guests from 0 and is not a record number.
    QPoint RowCentre(int row) {
        const QModelIndex cell = Grid().model()->index(row, 0);
        Grid().scrollTo(cell);
        return Grid().visualRect(cell).center();
    }
    void ClickRow(int row) { QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, RowCentre(row)); }
    // A right click on a row, then an item of the popup menu that it opened.
    void PopupItem(int row, const char* action) {
        const QPoint at = RowCentre(row);
        // The click makes the row current. A mouse click sent by QTest brings no context menu
        // event with it, so that event is built and sent separately, with the position both in the
        // viewport and on the screen.
        QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, Grid().viewport()->mapToGlobal(at));
        QApplication::sendEvent(Grid().viewport(), &request);
        auto* menu = Find<QMenu>("popupHostia");
        QTRY_VERIFY(menu->isVisible());
        // Triggering the action directly does not close the menu as a user's choice would, so it
        // is closed explicitly before the test goes on.
        Find<QAction>(action)->trigger();
        menu->close();
    }
    // Types over the whole text of an input, as a user who selects it first.
    void Retype(const char* name, const QString& text) {
        QWidget* input = Find(name);
        input->setFocus();
        // Ctrl+A selects the old text, and the first typed character replaces it. This matters for
        // inputs that are filled already, such as the departure date of a new record.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        KeyClicks(input, text);
    }
    // A masked date's text without the blanks of its empty positions.
    QString DateText(const char* name) { return Text(name).remove(' '); }
    int CurrentRow() { return Grid().Model().CurrentRow(); }
    // The error box of the application (the last dialog shown), or empty.
    std::string LastError() {
        // The search runs from the newest call back and passes over dialogs with other icons, so a
        // question asked after an error does not hide it. An old error also stays findable for the
        // rest of the test: an empty result means that none was shown since Start, not merely that
        // the last step went well.
        for (auto it = Dialogs().Calls().rbegin(); it != Dialogs().Calls().rend(); ++it)
            if (it->Icon == platform::TMsgDlgType::Error) return it->Text;
        return {};
    }

    // The name is joined without a separator, so Folder() has to end with one.
    std::string Table() { return tables_->Folder() + "HOSTIA.DBF"; }
    // Guest record n deleted by another user of the table (through a dataset of its own).
    void DeleteAsAnotherUser(int n) {
        // A second dataset on the same file acts as the other user, without a filter. The number
        // is the position in the file and earlier deletions do not shift it: KOVÁČ is still record
        // 3 after record 1 was deleted.
        storage::TDbf t("other");
        t.SetTableName("HOSTIA.DBF");
        t.SetFilePath(tables_->Folder());
        t.Open();
        t.SetRecNo(n);
        t.Delete();
    }

    // Five stays: NOVÁK, hidden by the default filter, and Nováková share the document
    // number EA123 at file positions 2 and 5; ULICA numbers them.
    void StartWithFiveGuests() {
        // On 15 March the default filter starts at 1.3.2016, so HORVÁTH is just inside and NOVÁK
        // (1.1.2016) is outside. Grid rows 0, 1, 2 and 3 are therefore records 1, 3, 4 and 5. Many
        // tests use both numberings, so a guest added or moved here changes their expected rows.
        Start(EncodeDate(2016, 3, 15),
              {{{"PRIEZVISKO", "HORVÁTH"}, {"ULICA", "1"}, {"D_OD", "1.3.2016"}, {"MENO", "Ján"}},
               {{"PRIEZVISKO", "NOVÁK"}, {"ULICA", "2"}, {"D_OD", "1.1.2016"}, {"MENO", "Peter"},
                {"D_NAR", "4.3.1970"}, {"OP", "EA123"}, {"MESTO", "NITRA"}, {"STAT", "SVK"}},
               {{"PRIEZVISKO", "KOVÁČ"}, {"ULICA", "3"}, {"D_OD", "2.3.2016"}, {"OP", "AB1"}},
               {{"PRIEZVISKO", "O'NEIL"}, {"ULICA", "4"}, {"D_OD", "3.3.2016"}, {"OP", "X' OR 'A'='A"}},
               {{"PRIEZVISKO", "Nováková"}, {"ULICA", "5"}, {"D_OD", "4.3.2016"}, {"OP", "EA123"},
                {"MESTO", "DOLNÝ \"KUBÍN\""}}});
    }

private slots:
    void cleanup() {
        // QtTest runs this after every test function. The application objects go first because
        // they use the fixture's dialogs, clock and table files; the opposite order would leave
        // them with dangling references. Resetting pointers that are null already does nothing, so
        // tests without a Start are fine too.
        objects_.reset();
        tables_.reset();
    }

    void layoutCaptionsAndNames() {
        Start(EncodeDate(2016, 3, 15));
        QCOMPARE(Form().windowTitle(), QString("Kniha hostí"));
        QCOMPARE(Form().geometry(), objects_->Lodgera1Form->ClientArea()->rect());
        const char* tools[][2] = {{"tbNovy", "Nový"}, {"tbOprav", "Oprav"}, {"tbZmaz", "Zmaž"},
                                  {"tbTlac", "Tlač"}, {"tbKoniec", "Koniec"}};
        for (const auto& t : tools) {
            auto* b = Find<QToolButton>(t[0]);
            QCOMPARE(b->toolTip(), QString::fromUtf8(t[1]));
            QVERIFY(!b->icon().isNull());
        }
        QStringList titles;
        for (int c = 0; c < Grid().model()->columnCount(); ++c)
            titles << Grid().model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Priezvisko", "Meno", "Dátum nar.", "OP", "MESTO"}));
        QCOMPARE(Grid().columnWidth(0), 88);
        QVERIFY(Grid().columnWidth(2) >= 60 && Grid().columnWidth(2) <= 68);
        QCOMPARE(Grid().selectionBehavior(), QAbstractItemView::SelectRows);
        // Rows are selected whole and cannot be edited in the grid, so changes to a guest go
        // through the inputs of the editing box.
        QVERIFY(Grid().Options().Contains(ui::dgConfirmDelete));
        QVERIFY(!Grid().Options().Contains(ui::dgEditing));

        QStringList menu;
        for (QAction* a : Find<QMenu>("popupHostia")->actions()) menu << a->text();
        QCOMPARE(menu, (QStringList{"Kópia", "Tlač", "Do schránky"}));
        // This item is not among the three direct entries of the popup menu checked above, so it
        // is looked up by name in the whole window.
        QCOMPARE(Find<QAction>("mnuTlacHlaseniePobytu")->text(), QString("Hlásenie pobytu"));

        const char* buttons[][2] = {{"BitBtnNovy", "&Nový"},   {"BitBtnFilter", "&Filter"}, {"BitBtnTlac", "&Tlač"},
                                    {"BitBtnSum", "S&umár"},   {"BitBtnKoniec", "K&oniec"}, {"BitBtnZapis", "&Zapíš"},
                                    {"BitBtnNezapis", "N&ezapíš"}, {"btnFilter", "Filtruj!"}};
        for (const auto& b : buttons) QCOMPARE(Find<QAbstractButton>(b[0])->text(), QString::fromUtf8(b[1]));

        // Every input carries its label's caption, and the label is its buddy.
        const char* inputs[][2] = {
            {"DBePRIEZVISKO", "Priezvisko"}, {"DBeMENO", "Meno"},         {"DBeULICA", "Ulica"},
            {"DBeD_OD", "Dátum príchodu"},   {"DBeD_NAR", "Dátum nar."},  {"DBeMESTO", "Mesto"},
            {"DBeD_DO", "Dátum odchodu"},    {"DBeOP", "č.OP/Pasu"},       {"DBcbSTAT", "Štát"},
            {"DBeMIESTO_NAR", "Miesto nar."}, {"DBeTELEFON", "Telefón"},   {"DBeEMAIL", "E-mail"},
            {"DBePOZNAMKA", "Poznámka"},     {"fePRIEZVISKO", "Priezvisko"}, {"feD_NAR", "Dátum nar."},
            {"feOP", "č.OP/Pasu"},           {"feMESTO", "Mesto"},         {"feD_OD", "Obdobie"}};
        for (const auto& in : inputs) {
            QWidget* w = Find(in[0]);
            QCOMPARE(w->accessibleName(), QString::fromUtf8(in[1]));
            bool buddied = false;
            // The buddy link is stored on the label, not on the input, so all labels have to be
            // searched for one that points to this widget.
            for (QLabel* l : Form().findChildren<QLabel*>()) buddied = buddied || l->buddy() == w;
            QVERIFY2(buddied, in[0]);
        }
        QCOMPARE(Find<ui::TDBEdit>("DBeD_NAR")->EditMask(), QString("90/90/0099;1;_"));
        // An empty date input does not read as an empty string but as ten characters, blanks
        // around two dots. The tests that empty a date input or look up by an empty one depend on
        // this exact text.
        QCOMPARE(Find<ui::TMaskEdit>("feD_OD")->Text(), QString("  .  .    "));
        QVERIFY(!Find("FilterPanel1")->isVisible());
        // The grid grows with the window, in width too; the editing box stays at the bottom.
        QWidget* box = Find("gbHostia");
        const int width = Grid().width();
        // The distance from the box's lower edge to the window's is compared before and after the
        // resize, as the box's own position changes with the height.
        const int boxGap = Form().height() - box->geometry().bottom();
        objects_->Lodgera1Form->resize(objects_->Lodgera1Form->size() + QSize(200, 150));
        // Layouts are recomputed through posted events; without processing them the sizes below
        // would still be the old ones.
        QCoreApplication::processEvents();
        QCOMPARE(Grid().width(), width + 200);
        QCOMPARE(Form().height() - box->geometry().bottom(), boxGap);
        // The button may be nested in other containers, so its left edge is mapped to window
        // coordinates; the check is that it begins inside the window's width.
        QCOMPARE(Form().width() - Find("BitBtnKoniec")->mapTo(&Form(), QPoint(0, 0)).x() > 0, true);
    }

    void defaultFilterOnTheTenthAndTheEleventh() {
        // On the 10th the list still reaches back to the first day of the previous month,
        // 1.2.2016. The dates stand on both sides of that limit: 31.1. is left out and 1.2. is
        // listed.
        Start(EncodeDate(2016, 3, 10), {{{"PRIEZVISKO", "JANUÁR"}, {"D_OD", "31.1.2016"}},
                                        {{"PRIEZVISKO", "FEBRUÁR"}, {"D_OD", "1.2.2016"}},
                                        {{"PRIEZVISKO", "APRÍL"}, {"D_OD", "1.4.2016"}},
                                        {{"PRIEZVISKO", "MAREC"}, {"D_OD", "1.3.2016"}}});
        QCOMPARE(Surnames(), (QStringList{"FEBRUÁR", "APRÍL", "MAREC"}));  // file order, future included
        QCOMPARE(CurrentRow(), 0);
        // dtos gives year, month and day as eight digits, so comparing the strings orders them by
        // date.
        QCOMPARE(Form().DefaultFilter(), std::string("dtos(D_OD)>='20160201'"));

        Click("tbKoniec");
        QVERIFY(!Form().isVisible());
        QCOMPARE(Guests().Filter(), std::string("dtos(D_OD)>='20160201'"));  // closing changes nothing
        // The fraction is a time of day, 0.4 of a day being 9:36, and must not affect the limit.
        // From the 11th the list starts at the current month, so FEBRUÁR drops out, but only once
        // the window is shown again.
        tables_->clock.Set(EncodeDate(2016, 3, 11) + 0.4);
        ShowGuestBook();
        QCOMPARE(Surnames(), (QStringList{"APRÍL", "MAREC"}));
    }

    void saveAndDiscardWhileBrowsingDoNothing() {
        StartWithFiveGuests();
        const QStringList before = Surnames();
        Click("BitBtnZapis");
        Click("BitBtnNezapis");
        QCOMPARE(Guests().State(), db::dsBrowse);
        QCOMPARE(Surnames(), before);
        QVERIFY(Dialogs().Calls().empty());
    }

    void newRecordSavedWithCapitals() {
        StartWithFiveGuests();
        Click("tbNovy");
        QCOMPARE(Guests().State(), db::dsInsert);
        QCOMPARE(Form().focusWidget(), Find("DBePRIEZVISKO"));
        // A new stay is proposed from today to tomorrow by the fake clock.
        QCOMPARE(Text("DBeD_OD"), QString("15.3.2016"));
        QCOMPARE(Text("DBeD_DO"), QString("16.3.2016"));
        Type("DBePRIEZVISKO", "ďurčanský");
        Type("DBeMENO", "ľubomír");
        Type("DBeOP", "ea12ž");
        Type("DBeMESTO", "žilina");
        Type("DBcbSTAT", "svk");
        // The capitals are there already while typing, before anything is saved. The first name is
        // the exception among the fields typed here: it is stored as "ľubomír", just as it was
        // entered.
        QCOMPARE(Text("DBePRIEZVISKO"), QString("ĎURČANSKÝ"));
        Click("BitBtnZapis");
        QCOMPARE(Guests().State(), db::dsBrowse);
        QCOMPARE(Surnames().last(), QString("ĎURČANSKÝ"));
        QCOMPARE(Q(Guests().FieldByName("MENO").AsString()), QString("ľubomír"));
        QCOMPARE(Q(Guests().FieldByName("OP").AsString()), QString("EA12Ž"));
        QCOMPARE(Q(Guests().FieldByName("MESTO").AsString()), QString("ŽILINA"));
        QCOMPARE(Q(Guests().FieldByName("STAT").AsString()), QString("SVK"));
        // The state's one item completes typed text; free text stays possible.
        Click("tbOprav");
        // The record just saved holds "SVK", so the text is cleared first; the typed "c" is then
        // completed to "CZE" from the list, with capitals.
        Find<ui::TDBComboBox>("DBcbSTAT")->clearEditText();
        Type("DBcbSTAT", "c");
        QCOMPARE(Text("DBcbSTAT"), QString("CZE"));
    }

    // "&Zapíš" on a stay that cannot be says what to correct, keeps the record in editing
    // with the focus in that input, and writes nothing. A two-digit year of birth that this
    // century would put after today is of the last one.
    void saveRefusesAStayThatCannotBe() {
        StartWithFiveGuests();  // on 15.3.2016
        const QStringList listed = Surnames();
        Click("tbNovy");
        struct TStep {
            const char* input;
            const char* typed;    // over the whole text
            const char* refusal;  // null: "&Zapíš" is not pressed yet
            const char* focus;    // the input to correct
        };
        // The steps build on one unsaved record, so each refusal can only come from the newest
        // value. With only a first name the surname is missing; a departure on the 14th precedes
        // the arrival on the 15th, while the 15th is accepted; a birth date of 16.3.2016 is one
        // day after today.
        const TStep steps[] = {
            {"DBeMENO", "Eva", "Zadajte priezvisko hosťa.", "DBePRIEZVISKO"},
            {"DBePRIEZVISKO", "hora", nullptr, nullptr},
            {"DBeD_DO", "14.3.2016", "Dátum odchodu je pred dátumom príchodu. Opravte dátumy pobytu.", "DBeD_DO"},
            {"DBeD_DO", "15.3.2016", nullptr, nullptr},  // leaving on the day of arrival
            {"DBeD_NAR", "16032016", "Dátum narodenia nemôže byť v budúcnosti. Opravte ho.", "DBeD_NAR"},
        };
        for (const TStep& step : steps) {
            Retype(step.input, QString::fromUtf8(step.typed));
            if (!step.refusal) continue;
            Click("BitBtnZapis");
            QCOMPARE(LastError(), std::string(step.refusal));
            QCOMPARE(Guests().State(), db::dsInsert);
            QCOMPARE(Form().focusWidget(), Find(step.focus));
            // Four guests are listed and the unsaved one makes five. A refused save must neither
            // drop that row nor add another.
            QCOMPARE(Surnames().size(), listed.size() + 1);  // the row being inserted
        }
        // The file holds five records, NOVÁK included, which the list hides. The same number after
        // three refusals shows that nothing was written.
        QCOMPARE(tables_->Stored("PRIEZVISKO").size(), std::size_t{5});

        // Year 16 read as 2016 would give 16.3.2016, a day after today, so it becomes 1916. The
        // input shows the month with two digits, while the stored value reads back as "16.3.1916".
        Retype("DBeD_NAR", "160316");
        Click("BitBtnZapis");
        QCOMPARE(Guests().State(), db::dsBrowse);
        QCOMPARE(Surnames(), listed + QStringList{"HORA"});
        QCOMPARE(DateText("DBeD_NAR"), QString("16.03.1916"));
        QCOMPARE(Q(tables_->Stored("D_NAR").back()), QString("16.3.1916"));
    }

    // "Do Knihy hostí" in the reservation window brings the guest book forward, under its
    // own list, with the copy in the editing box in the guest book's capitals, unsaved; a
    // second copy of the saved stay only finds it.
    void reservationCopiedIntoTheGuestBookInFront() {
        Start(EncodeDate(2016, 3, 15), {{{"PRIEZVISKO", "HORVÁTH"}, {"D_OD", "1.3.2016"}}}, false);
        {
            // The reservation is written through a dataset of its own, whose scope ends before the
            // reservation window is opened, so the program finds a finished record.
            storage::TDbf r("writer");
            r.SetTableName("RESERVE.DBF");
            r.SetFilePath(tables_->Folder());
            r.IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {storage::ixExpression});
            r.Open();
            r.Append();
            const fixtures::TGuestFields stay{{"D_OD", "14.3.2016"}, {"D_DO", "17.3.2016"}, {"IZBA", "1"},
                                              {"PRIEZVISKO", "Hora"},   {"MENO", "Eva"},       {"MESTO", "Košice"},
                                              {"OP", "eb1"}};
            for (const auto& [field, text] : stay) r.FieldByName(field).SetAsString(text);
            r.Post();
        }
        objects_->Lodgera1Form->findChild<QAction*>("Rezervcie1")->trigger();
        auto* toGuestBook = objects_->ReserveForm->findChild<QAction*>("DoKnihyhosti1");
        QVERIFY(toGuestBook);
        toGuestBook->trigger();
        QCOMPARE(TopAtCentre(), &Form());
        QCOMPARE(Guests().State(), db::dsInsert);
        QCOMPARE(Guests().Filter(), Form().DefaultFilter());
        QCOMPARE(Surnames(), (QStringList{"HORVÁTH", "HORA"}));
        QCOMPARE(Text("DBePRIEZVISKO"), QString("HORA"));
        QCOMPARE(Text("DBeMENO"), QString("Eva"));
        QCOMPARE(Text("DBeMESTO"), QString("KOŠICE"));
        QCOMPARE(Text("DBeOP"), QString("EB1"));
        QCOMPARE(Text("DBeD_OD"), QString("14.3.2016"));
        QCOMPARE(Form().focusWidget(), Find("DBePRIEZVISKO"));
        // The copy exists only in the editing box and as an unsaved row of the grid: the file
        // still has just HORVÁTH.
        QCOMPARE(tables_->Stored("PRIEZVISKO").size(), std::size_t{1});

        // Once saved, the stay is recognised on the second copy: the dataset stays in browsing,
        // row 1 (HORA) becomes current and the file keeps two records.
        Click("BitBtnZapis");
        objects_->Lodgera1Form->findChild<QAction*>("Rezervcie1")->trigger();
        toGuestBook->trigger();
        QCOMPARE(TopAtCentre(), &Form());
        QCOMPARE(Guests().State(), db::dsBrowse);
        QCOMPARE(CurrentRow(), 1);
        QCOMPARE(tables_->Stored("PRIEZVISKO"), (std::vector<std::string>{"HORVÁTH", "HORA"}));
        QVERIFY(LastError().empty());

        // A changed reservation is asked about first; Cancel stays there and copies nothing.
        objects_->Lodgera1Form->findChild<QAction*>("Rezervcie1")->trigger();
        objects_->DM->TReserve.Edit();
        objects_->DM->TReserve.FieldByName("MENO").SetAsString("Ema");
        // The answer has to be queued before the command, because the question is asked and
        // answered within trigger().
        Dialogs().QueueAnswer(TModalResult::mrCancel);
        toGuestBook->trigger();
        QCOMPARE(Dialogs().Calls().back().Text, std::string("Uložiť zmeny?"));
        QCOMPARE(TopAtCentre(), objects_->ReserveForm);
        QCOMPARE(objects_->DM->TReserve.State(), db::dsEdit);
        QCOMPARE(Guests().State(), db::dsBrowse);
        QCOMPARE(tables_->Stored("PRIEZVISKO").size(), std::size_t{2});
    }

    // Chosen again from the menu, the guest book lists what other users changed and keeps
    // the current guest; when another user deleted it, the list and the editing box both
    // stand on the guest that followed it.
    void choosingTheGuestBookAgainKeepsTheCurrentGuest() {
        StartWithFiveGuests();
        ClickRow(2);  // O'NEIL
        // The guest is added to the file behind the window's back, so it appears in the list only
        // after the window is chosen again.
        tables_->AddGuests({{{"PRIEZVISKO", "NOVÝ"}, {"D_OD", "5.3.2016"}}});
        ShowGuestBook();
        QCOMPARE(Surnames(), (QStringList{"HORVÁTH", "KOVÁČ", "O'NEIL", "Nováková", "NOVÝ"}));
        QCOMPARE(CurrentRow(), 2);
        QCOMPARE(Text("DBePRIEZVISKO"), QString("O'NEIL"));
        // Record 4 is O'NEIL, the current guest in row 2. After the refresh row 2 holds Nováková,
        // and the editing box must show her too, or typed changes would seem to belong to a guest
        // no longer there.
        DeleteAsAnotherUser(4);
        ShowGuestBook();
        QCOMPARE(Surnames(), (QStringList{"HORVÁTH", "KOVÁČ", "Nováková", "NOVÝ"}));
        QCOMPARE(CurrentRow(), 2);
        QCOMPARE(Text("DBePRIEZVISKO"), QString("Nováková"));
    }

    void editOnAnEmptyListStartsANewRecord() {
        // The only stay is from 2010 and the default filter hides it, so the table has a record
        // while the list has none.
        Start(EncodeDate(2016, 3, 15), {{{"PRIEZVISKO", "STARÝ"}, {"D_OD", "1.1.2010"}}});
        QVERIFY(Surnames().isEmpty());
        Click("tbOprav");
        QCOMPARE(Guests().State(), db::dsInsert);
        QCOMPARE(Form().focusWidget(), Find("DBePRIEZVISKO"));
        QCOMPARE(Text("DBeD_OD"), QString("15.3.2016"));
    }

    void typingStartsEditingAndEscDiscards() {
        StartWithFiveGuests();
        Type("DBeMENO", "x");
        QCOMPARE(Guests().State(), db::dsEdit);
        QCOMPARE(Text("DBeMENO"), QString("Jánx"));
        QTest::keyClick(Find("DBeMENO"), Qt::Key_Escape);
        QVERIFY(Dialogs().Calls().empty());  // an explicit discard: no question
        QCOMPARE(Guests().State(), db::dsBrowse);
        QCOMPARE(Text("DBeMENO"), QString("Ján"));
        QCOMPARE(Q(Guests().FieldByName("MENO").AsString()), QString("Ján"));
    }

    // Another program deletes the guest the window shows. With the edit under way (its lock
    // taken) a program that writes past the lock: "Zapíš" is refused, the typed values
    // stay, "Nový" saves them as a new guest, and the deleted record is not written. A guest
    // deleted before the edit starts is refused at "Oprav", and "Nový" starts from it.
    void aGuestDeletedBehindTheWindowIsNeverWritten() {
        StartWithFiveGuests();
        Type("DBeMENO", "x");  // HORVÁTH, record 1
        QCOMPARE(Guests().State(), db::dsEdit);
        fixtures::DeletePastTheLocks(Table(), 1);
        // The bytes are taken after the foreign deletion. Comparing with them later, even after
        // the new record is saved, shows that the program did not write to the deleted record at
        // all, neither the values nor the deletion mark.
        const std::string deleted = fixtures::StoredRecord(Table(), 1);
        Click("BitBtnZapis");
        QCOMPARE(LastError(), std::string("Tento záznam medzitým zmazal iný používateľ, zmeny sa nezapísali. Uložíte "
                                          "ich ako nový záznam tlačidlom „Nový“ alebo ich zahodíte tlačidlom „Nezapíš“."));
        QCOMPARE(Guests().State(), db::dsEdit);
        QCOMPARE(Text("DBeMENO"), QString("Jánx"));
        QCOMPARE(fixtures::StoredRecord(Table(), 1), deleted);
        // From a refused edit "Nový" carries over what the inputs hold, the original arrival of
        // 1.3.2016 included, instead of proposing today's date. The saved guest is a new record at
        // the end of the file, so HORVÁTH moves from the first row to the last.
        Click("tbNovy");
        QCOMPARE(Guests().State(), db::dsInsert);
        QCOMPARE(Text("DBePRIEZVISKO"), QString("HORVÁTH"));
        QCOMPARE(Text("DBeMENO"), QString("Jánx"));
        QCOMPARE(Text("DBeD_OD"), QString("1.3.2016"));
        Click("BitBtnZapis");
        QCOMPARE(Guests().State(), db::dsBrowse);
        QCOMPARE(Surnames(), (QStringList{"KOVÁČ", "O'NEIL", "Nováková", "HORVÁTH"}));
        QCOMPARE(Q(Guests().FieldByName("MENO").AsString()), QString("Jánx"));
        QCOMPARE(fixtures::StoredRecord(Table(), 1), deleted);

        ClickRow(0);
        DeleteAsAnotherUser(3);  // KOVÁČ
        const std::string kovac = fixtures::StoredRecord(Table(), 3);
        // Here the record was deleted before any edit, so no typed values are at risk: the dataset
        // stays in browsing, and "Nový" starts from the values still shown.
        Click("tbOprav");
        QCOMPARE(LastError(), std::string("Tento záznam medzitým zmazal iný používateľ, opraviť ho už nemožno. Jeho "
                                          "údaje uložíte ako nový záznam tlačidlom „Nový“."));
        QCOMPARE(Guests().State(), db::dsBrowse);
        Click("tbNovy");
        QCOMPARE(Guests().State(), db::dsInsert);
        QCOMPARE(Text("DBePRIEZVISKO"), QString("KOVÁČ"));
        QCOMPARE(Text("DBeOP"), QString("AB1"));
        // Discarding leaves neither the copy nor the deleted KOVÁČ in the list, and record 3 keeps
        // its bytes.
        Click("BitBtnNezapis");
        QCOMPARE(Surnames(), (QStringList{"O'NEIL", "Nováková", "HORVÁTH"}));
        QCOMPARE(fixtures::StoredRecord(Table(), 3), kovac);
    }

    // "K&oniec" and the tool bar's "Koniec" with a changed guest ask "Uložiť zmeny?" first.
    void closingWithAPendingEditAsksToSave() {
        const struct {
            const char* button;
            TModalResult answer;
            bool closed;
            const char* stored;  // the first name in the table afterwards
            db::TDataSetState state;
        } cases[] = {
            {"BitBtnKoniec", TModalResult::mrYes, true, "Jánx", db::dsBrowse},
            {"tbKoniec", TModalResult::mrNo, true, "Ján", db::dsBrowse},
            {"BitBtnKoniec", TModalResult::mrCancel, false, "Ján", db::dsEdit},
        };
        for (const auto& c : cases) {
            // QtTest cleans up only between test functions, so each case of the loop does it
            // itself to begin with fresh tables and an empty list of dialogs.
            cleanup();
            StartWithFiveGuests();
            Type("DBeMENO", "x");
            Dialogs().QueueAnswer(c.answer);
            Click(c.button);
            QCOMPARE(Dialogs().Calls().size(), size_t{1});
            QCOMPARE(Dialogs().Calls()[0].Text, std::string("Uložiť zmeny?"));
            QCOMPARE(Dialogs().Calls()[0].Caption, std::string("Kniha hostí"));
            QCOMPARE(Form().isVisible(), !c.closed);
            QCOMPARE(Guests().State(), c.state);
            if (!c.closed) QCOMPARE(Text("DBeMENO"), QString("Jánx"));
            // After "Cancel" the edit is still open and has to be dropped, so that the next line
            // reads the stored "Ján" and not the typed "Jánx". After the other two answers the
            // dataset is browsing already.
            Guests().Cancel();
            QCOMPARE(Q(Guests().FieldByName("MENO").AsString()), QString::fromUtf8(c.stored));
        }
    }

    // With the guest table closed (a maintenance command, or a reopening that failed) the
    // printing commands open it again, or say why they cannot.
    void printingReopensAClosedGuestTableOrSaysWhy() {
        // The fake printer is reached through a shared function and not through the fixture, so it
        // is reset here; otherwise documents printed by earlier tests would be counted.
        platform::TFakePrinter& printer = printing::test::ResetFakePrinter();
        StartWithFiveGuests();
        objects_->DM->CloseAllTables();
        PopupItem(0, "mnuTlacHlaseniePobytu");
        QVERIFY(Guests().Active());
        QCOMPARE(printer.Documents().size(), std::size_t{1});

        objects_->DM->CloseAllTables();
        const QString file = Q(tables_->Folder()) + "HOSTIA.DBF";
        // With the file renamed the table cannot be reopened. The message has to name HOSTIA.DBF,
        // and the document count at the end stays at one because the failed command printed
        // nothing.
        QVERIFY(QFile::rename(file, file + ".away"));
        Click("BitBtnTlac");
        QVERIFY(!LastError().empty());
        QVERIFY2(LastError().find("HOSTIA.DBF") != std::string::npos, LastError().c_str());
        QVERIFY(QFile::rename(file + ".away", file));
        QCOMPARE(printer.Documents().size(), std::size_t{1});
    }

    // Esc on the open list of the state closes the list and keeps the edit.
    void escapeOnAnOpenListOnlyClosesIt() {
        StartWithFiveGuests();
        Type("DBeMENO", "x");
        auto* stat = Find<ui::TDBComboBox>("DBcbSTAT");
        stat->setFocus();
        stat->showPopup();
        QTRY_VERIFY(stat->view()->isVisible());
        // The key goes to the list itself, which has the keyboard while it is open. If the form
        // handled the same key as well, the edit would be discarded.
        QTest::keyClick(stat->view(), Qt::Key_Escape);
        QTRY_VERIFY(!stat->view()->isVisible());
        QCOMPARE(Guests().State(), db::dsEdit);
        QCOMPARE(Text("DBeMENO"), QString("Jánx"));
    }

    void deleteAsksAndAnInsertionIsOnlyDiscarded() {
        StartWithFiveGuests();
        Dialogs().QueueAnswer(TModalResult::mrNo);
        Click("tbZmaz");
        QCOMPARE(Dialogs().Calls().size(), size_t{1});
        const auto& call = Dialogs().Calls()[0];
        QCOMPARE(call.Text, std::string("Zmazať záznam ?"));
        QCOMPARE(call.Caption, std::string("Potvrď zmazanie"));
        QCOMPARE(call.Icon, platform::TMsgDlgType::Warning);
        QCOMPARE(call.Buttons, platform::TMsgDlgButtons(platform::mbYes | platform::mbNo));
        QCOMPARE(Surnames().size(), 4);

        Click("tbNovy");
        Type("DBePRIEZVISKO", "NOVÝ");
        // Even with "Yes" as the answer, "Zmaž" during an insertion only drops the unsaved row;
        // the four listed guests stay, the current one among them.
        Dialogs().QueueAnswer(TModalResult::mrYes);
        Click("tbZmaz");
        QCOMPARE(Guests().State(), db::dsBrowse);
        QCOMPARE(Surnames(), (QStringList{"HORVÁTH", "KOVÁČ", "O'NEIL", "Nováková"}));

        ClickRow(0);
        Dialogs().QueueAnswer(TModalResult::mrYes);
        Click("tbZmaz");
        QCOMPARE(Surnames(), (QStringList{"KOVÁČ", "O'NEIL", "Nováková"}));
    }

    void deleteOnAnEmptyListDeletesNothing() {
        Start(EncodeDate(2016, 3, 15), {{{"PRIEZVISKO", "STARÝ"}, {"D_OD", "1.1.2010"}}});
        // The answer "Yes" is ready, so a refusal cannot be mistaken for a user who declined.
        Dialogs().QueueAnswer(TModalResult::mrYes);
        Click("tbZmaz");
        QVERIFY(!LastError().empty());
        // Without the filter the hidden record shows again, which proves that the command did not
        // delete a guest the user could not see.
        Guests().SetFilter("");
        QCOMPARE(Surnames(), QStringList{"STARÝ"});
    }

    void filterPanelCriteriaInOrder() {
        StartWithFiveGuests();
        QWidget* panel = Find("FilterPanel1");
        Click("BitBtnFilter");
        QVERIFY(panel->isVisible());
        QCOMPARE(Form().focusWidget(), Find("fePRIEZVISKO"));
        Click("BitBtnFilter");
        QVERIFY(!panel->isVisible());

        struct TStep {
            const char* input;
            const char* typed;
            QStringList listed;
        };
        // Each step types into one more input of a higher precedence: it alone decides.
        const TStep steps[] = {
            {"feD_OD", "01032016", {"HORVÁTH", "KOVÁČ", "O'NEIL", "Nováková"}},
            {"feMESTO", "nit", {"NOVÁK"}},
            {"feOP", "AB1", {"KOVÁČ"}},
            {"feD_NAR", "04031970", {"NOVÁK"}},
            {"fePRIEZVISKO", "hor", {"HORVÁTH"}},
        };
        // The inputs keep their texts from step to step, so the earlier criteria are still filled
        // in when a stronger one is added. "nit" lists NOVÁK although the stay of 1.1.2016 lies
        // outside both the typed period and the default filter: the criteria replace each other
        // and are not combined.
        for (const TStep& s : steps) {
            Click("BitBtnFilter");
            Type(s.input, QString::fromUtf8(s.typed));
            Click("btnFilter");
            QVERIFY(!panel->isVisible());
            QCOMPARE(Surnames(), s.listed);
        }
        QCOMPARE(Text("fePRIEZVISKO"), QString("HOR"));
        // The star makes it a search by the beginning of the surname, so "hor" finds HORVÁTH.
        QCOMPARE(Guests().Filter(), std::string("priezvisko='HOR*'"));
        // The period's "to" date was filled with today, visibly; the inputs keep their texts.
        QCOMPARE(DateText("feD_DO"), QString("15.03.2016"));
        QCOMPARE(Text("feOP"), QString("AB1"));
    }

    // Enter in an input of the panel runs "Filtruj!", also in a date input.
    void enterInThePanelFilters() {
        StartWithFiveGuests();
        QWidget* panel = Find("FilterPanel1");
        Click("BitBtnFilter");
        Type("feOP", "AB1");
        QTest::keyClick(Find("feOP"), Qt::Key_Return);
        QVERIFY(!panel->isVisible());
        QCOMPARE(Surnames(), QStringList{"KOVÁČ"});

        // The document number would otherwise stay in the panel; clearing it leaves the birth date
        // as the only criterion.
        Find<ui::TMaskEdit>("feOP")->clear();
        Click("BitBtnFilter");
        Type("feD_NAR", "04031970");
        // The main Enter key and the one on the numeric keypad are different key codes in Qt, so
        // each is tried once.
        QTest::keyClick(Find("feD_NAR"), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!panel->isVisible());
        QCOMPARE(Surnames(), QStringList{"NOVÁK"});
    }

    void emptyPanelRestoresTheDefaultFilter() {
        StartWithFiveGuests();
        Click("BitBtnFilter");
        Type("feOP", "AB1");
        Click("btnFilter");
        QCOMPARE(Surnames(), QStringList{"KOVÁČ"});
        Click("BitBtnFilter");
        Find<ui::TMaskEdit>("feOP")->clear();
        Click("btnFilter");
        QCOMPARE(Guests().Filter(), Form().DefaultFilter());
        QCOMPARE(Surnames(), (QStringList{"HORVÁTH", "KOVÁČ", "O'NEIL", "Nováková"}));
    }

    void badDateOrTextLeavesPanelAndFilter() {
        StartWithFiveGuests();
        const std::string filter = Guests().Filter();
        Click("BitBtnFilter");
        // Only day and month are typed, 31.02. with no year. The refusal leaves the panel open for
        // correction and the list's filter as it was.
        Type("feD_NAR", "3102");
        Click("btnFilter");
        QVERIFY(!LastError().empty());
        QVERIFY(Find("FilterPanel1")->isVisible());
        QCOMPARE(Guests().Filter(), filter);

        // The bad date has to go first, or it would cause the next error and the text would not be
        // tested. The text holds both kinds of quotes, which the search refuses with its own
        // message.
        Find<ui::TMaskEdit>("feD_NAR")->SetText(QString("  .  .    "));
        Find<ui::TMaskEdit>("feOP")->SetText(QString("A'B\"C"));
        Click("btnFilter");
        QCOMPARE(LastError(), std::string("Hľadaný text nesmie obsahovať súčasne apostrof (') aj úvodzovky (\")."));
        QVERIFY(Find("FilterPanel1")->isVisible());
        QCOMPARE(Guests().Filter(), filter);
    }

    // Typed quotes stay inside their value: O'Neil, a double quote, and a text that
    // would rewrite the expression find exactly the records that hold them.
    void quotesInTypedTextAreValues() {
        StartWithFiveGuests();
        const struct {
            const char* input;
            const char* typed;
            QStringList listed;
        } cases[] = {
            {"fePRIEZVISKO", "o'n", {"O'NEIL"}},
            {"fePRIEZVISKO", "X' or 'A'='A", {}},
            {"feOP", "x' or 'a'='a", {"O'NEIL"}},
            {"feMESTO", "dolný \"k", {"Nováková"}},
            // Typographic quotes count as the plain ones.
            {"fePRIEZVISKO", "o’n", {"O'NEIL"}},
            {"fePRIEZVISKO", "o‘n", {"O'NEIL"}},
            {"feOP", "x‚ or ’a’=’a", {"O'NEIL"}},
            {"feMESTO", "dolný „k", {"Nováková"}},
            {"feMESTO", "dolný “kubín”", {"Nováková"}},
        };
        for (const auto& c : cases) {
            // The panel keeps its texts and a surname outranks the other criteria, so one left
            // from the previous case would decide the result.
            Find<ui::TMaskEdit>("fePRIEZVISKO")->clear();
            Find<ui::TMaskEdit>("feOP")->clear();
            Find<ui::TMaskEdit>("feMESTO")->clear();
            Click("BitBtnFilter");
            Type(c.input, QString::fromUtf8(c.typed));
            Click("btnFilter");
            // LastError looks back over the whole test, so this also fails if an earlier case
            // showed an error.
            QVERIFY2(LastError().empty(), LastError().c_str());
            QCOMPARE(Surnames(), c.listed);
        }
    }

    // Each press copies the first match at or after the counter's file position; the
    // input keeps its text, since both matches hold the same document number.
    void lookupWalksTheWholeTableIgnoringFilterAndCase() {
        StartWithFiveGuests();
        QCOMPARE(Surnames(), (QStringList{"HORVÁTH", "KOVÁČ", "O'NEIL", "Nováková"}));  // NOVÁK is hidden
        Retype("DBeOP", "ea123");  // editing HORVÁTH: the look-up overwrites it
        QStringList copied;
        // ULICA holds the record's position, so it tells which match was copied. Counting from 1,
        // presses one and two find record 2, presses three to five find record 5, and the sixth
        // starts again at record 2. NOVÁK is found although the filter hides it.
        for (int i = 0; i < 6; ++i) {
            Click("spOP");
            copied << Text("DBeULICA");
        }
        QCOMPARE(copied, (QStringList{"2", "2", "5", "5", "5", "2"}));
        // The look-up fills the record that was being edited and does not start another. It brings
        // the person's data, while the arrival stays HORVÁTH's 1.3.2016.
        QCOMPARE(Guests().State(), db::dsEdit);
        QCOMPARE(Text("DBePRIEZVISKO"), QString("NOVÁK"));
        QCOMPARE(Text("DBeMENO"), QString("Peter"));
        QCOMPARE(DateText("DBeD_NAR"), QString("04.03.1970"));
        QCOMPARE(Text("DBeD_OD"), QString("1.3.2016"));  // the stay dates stay
        Click("BitBtnNezapis");

        // Letter case is ignored: the capitals typed find "Nováková".
        Retype("DBePRIEZVISKO", "nováková");
        Click("spPRIEZVISKO");
        QCOMPARE(Text("DBeULICA"), QString("5"));
        Click("BitBtnNezapis");

        // From browsing: a new record with the found guest and today's stay.
        Find<ui::TDBEdit>("DBeOP")->SetText("AB1");
        // This time no edit is under way, so the look-up itself starts a new record, with a stay
        // from today to tomorrow.
        Click("spOP");
        QCOMPARE(Guests().State(), db::dsInsert);
        QCOMPARE(Text("DBePRIEZVISKO"), QString("KOVÁČ"));
        QCOMPARE(Text("DBeD_OD"), QString("15.3.2016"));
        QCOMPARE(Text("DBeD_DO"), QString("16.3.2016"));
        QVERIFY(LastError().empty());
    }

    void lookupByAnEmptyDateShowsTheError() {
        StartWithFiveGuests();
        Click("spD_NAR");
        QCOMPARE(LastError(), std::string("\"  .  .    \" is not a valid date format"));
        QCOMPARE(Guests().State(), db::dsBrowse);
        // The empty date is refused while the search is prepared; neither an open query nor a
        // changed guest may remain after the error.
        QVERIFY(!objects_->DM->Query.Active());
    }

    void summaryMessageAndPositionKept() {
        // The stays last 4, 4 and 1 nights, 9 in all. Guest a turns 18 on the day of departure,
        // 5.3.2016, and b one day later, so a is taxed and b is not. Guest c has no date of birth
        // and counts as taxed. That gives 2 guests and 4 + 1 = 5 nights.
        Start(EncodeDate(2016, 3, 15),
              {{{"ULICA", "a"}, {"D_NAR", "5.3.1998"}, {"D_OD", "1.3.2016"}, {"D_DO", "5.3.2016"}},
               {{"ULICA", "b"}, {"D_NAR", "6.3.1998"}, {"D_OD", "1.3.2016"}, {"D_DO", "5.3.2016"}},
               {{"ULICA", "c"}, {"D_OD", "2.3.2016"}, {"D_DO", "3.3.2016"}}});
        // The second guest is made current because a summary that went through the list and
        // returned to its start would go unnoticed from the first row.
        Guests().Next();
        Click("BitBtnSum");
        QCOMPARE(Dialogs().Calls().size(), size_t{1});
        QCOMPARE(Dialogs().Calls()[0].Kind, TFakeDialogs::TKind::ShowMessage);
        QCOMPARE(Dialogs().Calls()[0].Text, std::string("Počet všetkých hostí: 3\r\n"
                                                         "Počet hostí podliehajúcich dani: 2\r\n"
                                                         "Počet prenocovaní: 9\r\n"
                                                         "Počet prenocovaní podliehajúcich dani: 5"));
        QCOMPARE(CurrentRow(), 1);
        QCOMPARE(Text("DBeULICA"), QString("b"));
    }

    void summaryOfAnEmptyList() {
        Start(EncodeDate(2016, 3, 15), {{{"PRIEZVISKO", "STARÝ"}, {"D_OD", "1.1.2010"}}});
        Click("BitBtnSum");
        QCOMPARE(Dialogs().Calls().at(0).Text, std::string("Počet všetkých hostí: 0\r\n"
                                                           "Počet hostí podliehajúcich dani: 0\r\n"
                                                           "Počet prenocovaní: 0\r\n"
                                                           "Počet prenocovaní podliehajúcich dani: 0"));
        QVERIFY(Surnames().isEmpty());
    }

    void copyWhileBrowsingAndWhileEditing() {
        StartWithFiveGuests();
        PopupItem(1, "mnuCopy");  // KOVÁČ
        QCOMPARE(Guests().State(), db::dsInsert);
        // The copy is appended after the four listed guests, so it is row 4. It takes the person's
        // data but not the stay, which is proposed anew from today.
        QCOMPARE(CurrentRow(), 4);
        QCOMPARE(Text("DBePRIEZVISKO"), QString("KOVÁČ"));
        QCOMPARE(Text("DBeOP"), QString("AB1"));
        QCOMPARE(Text("DBeD_OD"), QString("15.3.2016"));
        QCOMPARE(Text("DBeD_DO"), QString("16.3.2016"));
        QCOMPARE(Text("DBeMENO"), QString());
        Click("BitBtnZapis");
        QCOMPARE(Surnames(), (QStringList{"HORVÁTH", "KOVÁČ", "O'NEIL", "Nováková", "KOVÁČ"}));

        ClickRow(0);
        Type("DBeMENO", "X");
        // The popup is opened on the row being edited, so the click itself does not leave the
        // record. During an edit "Kópia" does nothing: there is no sixth row and the typed "JánX"
        // stays.
        PopupItem(0, "mnuCopy");
        QCOMPARE(Guests().State(), db::dsEdit);
        QCOMPARE(Surnames().size(), 5);
        QCOMPARE(Text("DBeMENO"), QString("JánX"));
        QCOMPARE(Text("DBePRIEZVISKO"), QString("HORVÁTH"));
    }

    void clipboardWithAndWithoutFirstName() {
        StartWithFiveGuests();
        // HORVÁTH has no town among the five guests, so one is stored first to have all three
        // lines of the address filled.
        Guests().Edit();
        Guests().FieldByName("MESTO").SetAsString("KOŠICE");
        Guests().Post();
        PopupItem(0, "mnuToClipboard");
        QCOMPARE(clipboard_.Text(), std::string("Ján HORVÁTH\r\n1\r\nKOŠICE"));
        QCOMPARE(Guests().State(), db::dsBrowse);
        PopupItem(1, "mnuToClipboard");
        // Missing parts leave their separators: the blank before the surname stays when there is
        // no first name, and the line for the town is there but empty.
        QCOMPARE(clipboard_.Text(), std::string(" KOVÁČ\r\n3\r\n"));
        QCOMPARE(clipboard_.Writes(), 2);
    }

    void printingCommandsReachThePrinter() {
        platform::TFakePrinter& printer = printing::test::ResetFakePrinter();
        StartWithFiveGuests();
        PopupItem(0, "mnuTlacHlaseniePobytu");
        QCOMPARE(printer.Documents().size(), std::size_t{1});
        QCOMPARE(printer.Documents()[0].Title, std::string("Hlasenie pobytu"));
        bool surname = false;
        // The printed page is a list of drawing operations, so the surname is searched among their
        // texts wherever it stands on the first page.
        for (const auto& op : printer.Documents()[0].Pages.at(0)) surname = surname || op.Text == "HORVÁTH";
        QVERIFY(surname);

        Dialogs().QueueAnswer(TModalResult::mrYes);
        Click("BitBtnTlac");
        QCOMPARE(Dialogs().Calls().back().Text, std::string("Tlačiť na tlačiareň ?"));
        QCOMPARE(Dialogs().Calls().back().Caption, std::string("Tlač"));
        QCOMPARE(printer.Documents().size(), std::size_t{2});
        QVERIFY(printer.Documents()[1].Ended);

        // With "No" the report goes to a preview window instead: the printer's count stays at two,
        // and the preview is found among the top-level windows by its class name.
        Dialogs().QueueAnswer(TModalResult::mrNo);
        Click("BitBtnTlac");
        QCOMPARE(printer.Documents().size(), std::size_t{2});
        QWidget* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("lodgera::printing::report::TReportPreview") && w->isVisible()) preview = w;
        QVERIFY(preview);
        // Closed here so that no visible preview remains while cleanup() removes the tables, or
        // for a later test to find.
        preview->close();
    }

    void qtClipboardReplacesTheSystemText() {
        // This test uses the clipboard of the Qt application and needs neither tables nor the
        // window, so it has no Start. The line ends have to come back as "\r\n", unchanged in both
        // directions.
        platform::TQtClipboard clipboard;
        clipboard.SetText("Ján HORVÁTH\r\nHlavná 1\r\nKOŠICE");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Ján HORVÁTH\r\nHlavná 1\r\nKOŠICE"));
        QCOMPARE(clipboard.Text(), std::string("Ján HORVÁTH\r\nHlavná 1\r\nKOŠICE"));
    }
};

// The test class carries Q_OBJECT inside a .cpp file, so the code that moc generates for it has to
// be included in this same file, after the class.
LODGERA_QT_TEST(THostiaTest, MakeShellApplication);

#include "Hostia_test.moc"

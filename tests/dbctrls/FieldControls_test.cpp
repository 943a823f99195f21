// The read-only text, combo box, look-up combo box, radio group and check box against the
// real reservation and room tables: what they show for the current record, how choosing
// starts editing and writes the field, and what they refuse.
#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

#include "db/datasource.h"
#include "dbctrls/DBCheckBox.h"
#include "dbctrls/DBComboBox.h"
#include "dbctrls/DBLookupComboBox.h"
#include "dbctrls/DBRadioGroup.h"
#include "dbctrls/DBText.h"
#include "FieldControlsFixture.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;
using testing::AddRecord;

namespace {

// Binds five field controls to one reservation dataset, and the look-up combo box also to a rooms
// dataset that supplies its list. init() stores three rooms and two reservations, goes back to the
// first of each and connects the controls. The tests then move, edit or close the dataset and
// compare the controls, or send mouse and key events and compare the dataset. The combo box hands
// over typed text at Post(), while the look-up, radio group and check box change the field at
// once. Some tests switch AutoEdit off to see input refused.
const QStringList Strava{QStringLiteral("Žiadna"), QStringLiteral("Raňajky"), QStringLiteral("Polopenzia"),
                         QStringLiteral("Plná penzia")};

// Looks through all descendants of the group, so it does not matter how the buttons are nested; a
// caption that is not found gives nullptr.
QRadioButton* RadioButton(QWidget& group, const QString& caption) {
    for (QRadioButton* b : group.findChildren<QRadioButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// Lists what the combo box holds at this moment, which for the look-up combo box is one entry
// until its list has been dropped down.
QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

}  // namespace

class TFieldControlsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TTables> tables_;
    std::unique_ptr<storage::TDbf> reserve_, izby_;
    std::unique_ptr<db::TDataSource> dsReserve_, dsIzby_;
    // The reservation editor's choice controls, in one window.
    std::unique_ptr<QWidget> window_;
    // Adding these to the layout makes them children of window_, which deletes them; the pointers
    // are stale after cleanup() until the next init().
    ui::TDBText* priezvisko_ = nullptr;
    ui::TDBComboBox* stat_ = nullptr;
    ui::TDBLookupComboBox* izba_ = nullptr;
    ui::TDBRadioGroup* strava_ = nullptr;
    ui::TDBCheckBox* zaplatene_ = nullptr;

    // Reads the dataset's field, not the control, so a test can tell text merely shown from a
    // value already written.
    std::string Field(const char* name) const { return reserve_->FieldByName(name).AsString(); }

private slots:
    void init() {
        tables_ = std::make_unique<testing::TTables>();
        izby_ = tables_->Open("IZBY.DBF");
        AddRecord(*izby_, {{"IZBA", "1"}, {"KAPACITA", "2"}});
        AddRecord(*izby_, {{"IZBA", "2"}, {"KAPACITA", "3"}});
        AddRecord(*izby_, {{"IZBA", "3A"}, {"KAPACITA", "4"}});
        izby_->First();
        reserve_ = tables_->Open("RESERVE.DBF");
        AddRecord(*reserve_, {{"PRIEZVISKO", "Novák"}, {"IZBA", "2"}, {"STAT", "SR"}, {"STRAVA", "3"},
                              {"ZAPLATENE", "True"}});
        AddRecord(*reserve_, {{"PRIEZVISKO", "Dvořák"}, {"IZBA", "3A"}, {"STAT", "Rakúsko"}, {"STRAVA", "0"},
                              {"ZAPLATENE", "False"}});
        reserve_->First();
        dsReserve_ = std::make_unique<db::TDataSource>(reserve_.get());
        dsIzby_ = std::make_unique<db::TDataSource>(izby_.get());

        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        priezvisko_ = new ui::TDBText;
        stat_ = new ui::TDBComboBox;
        stat_->SetItems({"SR", QStringLiteral("ČR")});
        stat_->SetUpperCase(true);
        izba_ = new ui::TDBLookupComboBox;
        // There are two links: the list source supplies the rooms, and the data source set further
        // down is the reservation that receives the chosen IZBA.
        izba_->SetListSource(dsIzby_.get());
        izba_->SetKeyField("IZBA");
        izba_->SetListField("IZBA");
        strava_ = new ui::TDBRadioGroup;
        strava_->setTitle("Strava");
        strava_->SetItems(Strava);
        // Paired with Strava by position: the field value "3" selects index 3, Plná penzia.
        strava_->SetValues({"0", "1", "2", "3"});
        strava_->SetColumns(2);
        zaplatene_ = new ui::TDBCheckBox(QStringLiteral("Zaplatená"));
        for (QWidget* w : std::initializer_list<QWidget*>{priezvisko_, stat_, izba_, strava_, zaplatene_})
            layout->addWidget(w);
        priezvisko_->SetDataSource(dsReserve_.get());
        priezvisko_->SetDataField("PRIEZVISKO");
        stat_->SetDataSource(dsReserve_.get());
        stat_->SetDataField("STAT");
        izba_->SetDataSource(dsReserve_.get());
        izba_->SetDataField("IZBA");
        strava_->SetDataSource(dsReserve_.get());
        strava_->SetDataField("STRAVA");
        zaplatene_->SetDataSource(dsReserve_.get());
        zaplatene_->SetDataField("ZAPLATENE");
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // The controls go first, then the data sources, then the datasets they point to, and last the
    // temporary folder with the files.
    void cleanup() {
        window_.reset();
        dsReserve_.reset();
        dsIzby_.reset();
        reserve_.reset();
        izby_.reset();
        tables_.reset();
    }

    void everyControlFollowsTheCurrentRecord() {
        // Takes one text from each control; a radio group with nothing chosen has an index below 0
        // and gives an empty text. The check state is written as its number: 0 unchecked, 1
        // partially checked, 2 checked.
        auto shown = [&] {
            return QStringList{priezvisko_->text(), stat_->currentText(), izba_->currentText(),
                               strava_->ItemIndex() < 0 ? QString() : Strava[strava_->ItemIndex()],
                               QString::number(zaplatene_->checkState())};
        };
        const QStringList first{QStringLiteral("Novák"), "SR", "2", QStringLiteral("Plná penzia"), "2"};
        const QStringList second{QStringLiteral("Dvořák"), QStringLiteral("Rakúsko"), "3A", QStringLiteral("Žiadna"), "0"};
        const QStringList empty{"", "", "", "", "1"};  // a new record: no values, the check box grey
        // A closed dataset differs from a new record just in the check box: unchecked instead of
        // grey.
        const QStringList closed{"", "", "", "", "0"};
        QCOMPARE(shown(), first);
        reserve_->Next();
        QCOMPARE(shown(), second);
        reserve_->Append();
        QCOMPARE(shown(), empty);
        reserve_->Cancel();
        QCOMPARE(shown(), second);
        // A value set by the program is shown at once.
        reserve_->Edit();
        reserve_->FieldByName("PRIEZVISKO").SetAsString("Horák");
        reserve_->FieldByName("STRAVA").SetAsString("1");
        QCOMPARE(priezvisko_->text(), QStringLiteral("Horák"));
        QCOMPARE(strava_->Value(), "1");
        reserve_->Cancel();
        reserve_->Close();
        QCOMPARE(shown(), closed);
        reserve_->Open();
        QCOMPARE(shown(), first);
    }

    void comboBoxTypesCompletesAndChoosesItems() {
        stat_->setFocus();
        QVERIFY(stat_->hasFocus());
        // With the old text selected, the typed letter replaces SR instead of being added to it.
        stat_->lineEdit()->selectAll();
        // The small č becomes Č because of SetUpperCase(true), and that matches the start of ČR.
        testing::TypeText(stat_, QStringLiteral("č"));
        QCOMPARE(reserve_->State(), db::dsEdit);
        QCOMPARE(stat_->currentText(), QStringLiteral("ČR"));  // completed from the items
        // Puts the cursor behind the completed text, so that the next letters extend ČR and do not
        // overwrite the part that was filled in.
        QTest::keyClick(stat_, Qt::Key_End);
        testing::TypeText(stat_, QStringLiteral("-západ"));
        QCOMPARE(stat_->currentText(), QStringLiteral("ČR-ZÁPAD"));  // free text
        // The typed text is still only in the control; Post() is what carries it into the field.
        QCOMPARE(Field("STAT"), "SR");
        reserve_->Post();
        QCOMPARE(Field("STAT"), "ČR-ZÁPAD");

        // Choosing with the arrow keys starts editing too.
        reserve_->Next();
        QCOMPARE(stat_->currentText(), QStringLiteral("Rakúsko"));
        // Rakúsko is not among the items, so there is no current index and Down takes the first
        // item, SR.
        QTest::keyClick(stat_, Qt::Key_Down);
        QCOMPARE(reserve_->State(), db::dsEdit);
        QCOMPARE(stat_->currentText(), "SR");
        reserve_->Post();
        QCOMPARE(Field("STAT"), "SR");

        // Nothing is typed or chosen when editing cannot start.
        dsReserve_->AutoEdit = false;
        QTest::keyClicks(stat_, "x");
        QTest::keyClick(stat_, Qt::Key_Down);
        QCOMPARE(stat_->currentText(), "SR");
        QCOMPARE(reserve_->State(), db::dsBrowse);
    }

    void lookupComboListsTheRoomsEachTimeAndWritesTheKey() {
        QCOMPARE(izba_->currentText(), "2");
        QCOMPARE(izba_->count(), 1);  // closed, only the shown room is held
        izby_->Next();                // the rooms' current record stays where it is
        izba_->showPopup();
        QCOMPARE(Items(*izba_), (QStringList{"1", "2", "3A"}));
        // Dropping down selects the reservation's room: "2" is the second of three, index 1.
        QCOMPARE(izba_->currentIndex(), 1);
        QCOMPARE(izby_->FieldByName("IZBA").AsString(), "2");
        QAbstractItemView* view = izba_->view();
        // Row 2 is the third room, 3A; the click goes to the viewport because that is where a list
        // view receives mouse events.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
        QCOMPARE(reserve_->State(), db::dsEdit);
        QCOMPARE(Field("IZBA"), "3A");
        QCOMPARE(izba_->currentText(), "3A");
        reserve_->Post();
        QCOMPARE(Field("IZBA"), "3A");

        // Not cached: a room added since is listed at the next drop-down.
        AddRecord(*izby_, {{"IZBA", "4"}});
        izba_->setFocus();
        // The new room follows 3A, so one step down reaches it only if the rooms were read again.
        QTest::keyClick(izba_, Qt::Key_Down);
        QCOMPARE(Field("IZBA"), "4");
        QCOMPARE(reserve_->State(), db::dsEdit);
        reserve_->Cancel();
        QCOMPARE(izba_->currentText(), "3A");

        dsReserve_->AutoEdit = false;
        QTest::keyClick(izba_, Qt::Key_Up);
        QCOMPARE(izba_->currentText(), "3A");
        QCOMPARE(reserve_->State(), db::dsBrowse);
    }

    void lookupComboShowsTheListFieldOfTheKey() {
        izba_->SetListField("KAPACITA");
        QCOMPARE(izba_->currentText(), "3");  // room 2 has 3 beds
        izba_->showPopup();
        // One entry per room, in room order: capacities 2, 3 and 4 for rooms 1, 2 and 3A.
        QCOMPARE(Items(*izba_), (QStringList{"2", "3", "4"}));
        izba_->hidePopup();
        izba_->SetListSource(nullptr);
        QCOMPARE(izba_->currentText(), "2");  // no list: the key itself
    }

    void radioGroupShowsColumnsAndWritesTheChosenValue() {
        // Two columns filled from top to bottom.
        QRadioButton* b[4];
        // The single = is meant: it keeps the button found, and QVERIFY fails when that is
        // nullptr.
        for (int i = 0; i < 4; ++i) QVERIFY(b[i] = RadioButton(*strava_, Strava[i]));
        QCOMPARE(b[0]->x(), b[1]->x());
        QCOMPARE(b[2]->x(), b[3]->x());
        QVERIFY(b[2]->x() > b[0]->x());
        QCOMPARE(b[0]->y(), b[2]->y());
        QVERIFY(b[1]->y() > b[0]->y());

        QVERIFY(b[3]->isChecked());
        QTest::mouseClick(b[2], Qt::LeftButton);
        QCOMPARE(reserve_->State(), db::dsEdit);
        QCOMPARE(Field("STRAVA"), "2");
        QVERIFY(b[2]->isChecked());
        reserve_->Post();
        QCOMPARE(Field("STRAVA"), "2");

        // Refused: the choice is undone.
        strava_->SetReadOnly(true);
        // Qt checks the clicked button by itself, so the group has to put the check back on button
        // 2 when editing is refused.
        QTest::mouseClick(b[1], Qt::LeftButton);
        QVERIFY(b[2]->isChecked());
        QCOMPARE(reserve_->State(), db::dsBrowse);
        strava_->SetReadOnly(false);

        // No value: no button checked.
        reserve_->Append();
        for (QRadioButton* button : b) QVERIFY(!button->isChecked());
        // "0" is a value like the others and must not be confused with the empty field of the new
        // record.
        QTest::mouseClick(b[0], Qt::LeftButton);
        QCOMPARE(Field("STRAVA"), "0");
        QCOMPARE(strava_->Value(), "0");
    }

    void checkBoxWritesTrueAndFalse() {
        // Clicks on the box itself, at the left of the control.
        const QPoint box(8, zaplatene_->height() / 2);
        QCOMPARE(zaplatene_->checkState(), Qt::Checked);
        // The record says True, so the first click writes False; Space then turns it back to True.
        QTest::mouseClick(zaplatene_, Qt::LeftButton, {}, box);
        QCOMPARE(reserve_->State(), db::dsEdit);
        QCOMPARE(Field("ZAPLATENE"), "False");
        QCOMPARE(zaplatene_->checkState(), Qt::Unchecked);
        zaplatene_->setFocus();
        QTest::keyClick(zaplatene_, Qt::Key_Space);
        QCOMPARE(Field("ZAPLATENE"), "True");
        reserve_->Post();

        // A new reservation has no value: grey, and a click checks it.
        reserve_->Append();
        QCOMPARE(zaplatene_->checkState(), Qt::PartiallyChecked);
        QTest::mouseClick(zaplatene_, Qt::LeftButton, {}, box);
        QCOMPARE(Field("ZAPLATENE"), "True");
        reserve_->Cancel();  // back on the last reservation, not paid

        dsReserve_->AutoEdit = false;
        // Appending and cancelling ended on Dvořák, whose ZAPLATENE is False; the refused click
        // below must leave the box that way.
        QCOMPARE(zaplatene_->checkState(), Qt::Unchecked);
        QTest::mouseClick(zaplatene_, Qt::LeftButton, {}, box);
        QCOMPARE(zaplatene_->checkState(), Qt::Unchecked);
        QCOMPARE(reserve_->State(), db::dsBrowse);
    }

    void inputsCarryTheAccessibleNamesGiven() {
        const std::pair<QWidget*, QString> named[] = {{strava_, QStringLiteral("Strava")},
                                                     {zaplatene_, QStringLiteral("Zaplatená")}};
        for (const auto& [w, name] : named) {
            w->setAccessibleName(name);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), name);
        }
        QVERIFY(QAccessible::queryAccessibleInterface(zaplatene_)->state().checked);
        // Combo boxes on this platform tell their value as the name; their caption comes
        // from the label that names them as its buddy.
        for (QComboBox* combo : std::initializer_list<QComboBox*>{stat_, izba_}) {
            // Lives for one round of the loop: as a local it is destroyed before the next label is
            // made and before window_ goes, so the window does not delete it a second time.
            QLabel label(QStringLiteral("Izba"), window_.get());
            label.setBuddy(combo);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
            QCOMPARE(a->text(QAccessible::Value), combo->currentText());
            const auto labels = a->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels[0].first->text(QAccessible::Name), QStringLiteral("Izba"));
        }
    }
};

LODGERA_QT_TEST(TFieldControlsTest);
#include "FieldControls_test.moc"

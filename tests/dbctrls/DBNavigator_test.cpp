// The record navigator over the real rooms table: its buttons act on the dataset, are
// enabled by its state, never take the focus, and fill a vertical navigator's height.
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "dbctrls/DBNavigator.h"
#include "platform/fake_dialogs.h"
#include "tables_fixture.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;
using namespace lodgera::ui;

namespace {

// Connects a navigator to a rooms dataset and checks both directions of the link: the dataset's
// state decides the enabled buttons, and clicks change the dataset. init() builds the chain of
// tables, dataset, data source, window and navigator before each test, and cleanup() takes it down
// from the window end. Tests change the dataset directly or through Click(), then read the outcome
// with Enabled(), State() or the field texts. The five buttons listed here are the visible ones;
// the others still exist and keep an enabled state.
const TNavigateButtons RoomsButtons{nbInsert, nbDelete, nbEdit, nbPost, nbCancel};

}  // namespace

class TDBNavigatorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TTables> tables_;
    std::unique_ptr<storage::TDbf> rooms_;
    std::unique_ptr<db::TDataSource> source_;
    std::unique_ptr<QWidget> window_;
    // Child of window_, as input_ is, so the window deletes both; these pointers are stale from
    // window_.reset() until the next init().
    TDBNavigator* navigator_ = nullptr;
    QLineEdit* input_ = nullptr;

    // The enabled buttons, in the order first ... refresh.
    QString Enabled() const {
        QString out;
        // Indexed by the enum value itself, so the ten names must stay in the order of
        // TNavigateBtn from nbFirst (0) to nbRefresh (9). Hidden buttons are reported too, which
        // is why the expected lists contain "first" or "refresh".
        const char* names[] = {"first", "prior", "next", "last", "insert", "delete", "edit", "post", "cancel", "refresh"};
        for (int b = nbFirst; b <= nbRefresh; ++b)
            if (navigator_->Button(static_cast<TNavigateBtn>(b))->isEnabled())
                out += QString(out.isEmpty() ? "" : " ") + names[b];
        return out;
    }
    void Click(TNavigateBtn button) { QTest::mouseClick(navigator_->Button(button), Qt::LeftButton); }
    // Needs an open, writable dataset and leaves it back in browse state.
    void AddRoom(const char* room) {
        rooms_->Append();
        rooms_->FieldByName("IZBA").SetAsString(room);
        rooms_->FieldByName("KAPACITA").SetAsString("2");
        rooms_->Post();
    }

private slots:
    void init() {
        tables_ = std::make_unique<test::TTables>();
        rooms_ = tables_->Table("IZBY.DBF", "TIzby");
        source_ = std::make_unique<db::TDataSource>(rooms_.get());
        window_ = std::make_unique<QWidget>();
        window_->resize(384, 153);
        input_ = new QLineEdit(window_.get());
        input_->setGeometry(8, 8, 200, 24);
        navigator_ = new TDBNavigator(window_.get());
        navigator_->setGeometry(296, 8, 72, 137);
        navigator_->SetOrientation(Qt::Vertical);
        navigator_->SetVisibleButtons(RoomsButtons);
        navigator_->SetDataSource(source_.get());
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // Reverse of the building order: the widgets go while the source they were given still exists,
    // and the source goes before its dataset.
    void cleanup() {
        window_.reset();
        source_.reset();
        rooms_.reset();
        tables_.reset();
    }

    void buttonsAreEnabledByTheDatasetsState() {
        QCOMPARE(Enabled(), QString());  // closed
        rooms_->Open();
        QCOMPARE(Enabled(), QString("insert refresh"));  // empty
        AddRoom("1");
        AddRoom("2");
        AddRoom("3");
        rooms_->First();
        // On the first of three rooms there is nowhere to go back to; one Next() later all four
        // moves are possible.
        QCOMPARE(Enabled(), QString("next last insert delete edit refresh"));
        rooms_->Next();
        QCOMPARE(Enabled(), QString("first prior next last insert delete edit refresh"));
        rooms_->Edit();
        // A pending record can be posted or cancelled, while delete, edit and refresh are off
        // until it is settled.
        QCOMPARE(Enabled(), QString("first prior next last insert post cancel"));
        rooms_->Cancel();
        rooms_->Insert();
        QCOMPARE(Enabled(), QString("first prior next last insert post cancel"));
        rooms_->Cancel();
        rooms_->Close();
        QCOMPARE(Enabled(), QString());
        // Set while the table is closed; after reopening on the first room, the moves forward and
        // refresh remain, but nothing that changes data.
        rooms_->ReadOnly = true;
        rooms_->Open();
        QCOMPARE(Enabled(), QString("next last refresh"));
    }

    void buttonsActOnTheDataset() {
        platform::TFakeDialogs dialogs;
        navigator_->SetDialogs(&dialogs);
        rooms_->Open();
        Click(nbInsert);
        QCOMPARE(rooms_->State(), db::dsInsert);
        rooms_->FieldByName("IZBA").SetAsString("101");
        Click(nbPost);
        QCOMPARE(rooms_->State(), db::dsBrowse);
        QCOMPARE(test::StoredText(*tables_, "IZBY.DBF", 1, "IZBA"), std::string("101"));

        Click(nbEdit);
        QCOMPARE(rooms_->State(), db::dsEdit);
        rooms_->FieldByName("IZBA").SetAsString("999");
        Click(nbCancel);
        QCOMPARE(rooms_->State(), db::dsBrowse);
        QCOMPARE(rooms_->FieldByName("IZBA").AsString(), std::string("101"));

        // Deleting asks first, and the fake needs its answer queued before the click. No keeps the
        // room, Yes removes it.
        dialogs.QueueAnswer(platform::TModalResult::mrNo);
        Click(nbDelete);
        QVERIFY(!rooms_->IsEmpty());
        QCOMPARE(dialogs.Calls().at(0).Text, std::string("Zmazať záznam ?"));
        QCOMPARE(dialogs.Calls().at(0).Buttons, platform::mbYes | platform::mbNo);
        dialogs.QueueAnswer(platform::TModalResult::mrYes);
        Click(nbDelete);
        QVERIFY(rooms_->IsEmpty());
        QCOMPARE(Enabled(), QString("insert refresh"));
    }

    void buttonsLeaveTheFocusInTheWindowsInputAndTellWhatTheyDo() {
        rooms_->Open();
        AddRoom("1");
        input_->setFocus();
        QVERIFY(input_->hasFocus());
        // Edit needs the room added above, and Cancel is enabled only once Edit has started, so
        // the order of the clicks matters.
        Click(nbEdit);
        Click(nbCancel);
        QVERIFY(input_->hasFocus());
        for (int b = nbFirst; b <= nbRefresh; ++b) {
            const QToolButton* button = navigator_->Button(static_cast<TNavigateBtn>(b));
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QVERIFY(!button->toolTip().isEmpty());
            QCOMPARE(button->accessibleName(), button->toolTip());
        }
        QCOMPARE(navigator_->Button(nbPost)->toolTip(), QString("Zapísať zmeny"));
        QCOMPARE(navigator_->Button(nbEdit)->toolTip(), QString("Opraviť záznam"));
    }

    void aVerticalNavigatorStacksItsVisibleButtonsOverItsWholeHeight() {
        QCOMPARE(navigator_->Button(nbFirst)->isVisible(), false);
        QCOMPARE(navigator_->Button(nbRefresh)->isVisible(), false);
        // Running edge: each button must begin where the last one ended. 137 pixels over five
        // buttons is 27.4 each, so the heights mix, three of 27 and two of 28 adding up to 137.
        int top = 0;
        for (TNavigateBtn b : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel}) {
            const QRect r = navigator_->Button(b)->geometry();
            QVERIFY(navigator_->Button(b)->isVisible());
            QCOMPARE(r.top(), top);
            QCOMPARE(r.width(), 72);
            QVERIFY(r.height() >= 27 && r.height() <= 28);
            top = r.bottom() + 1;
        }
        QCOMPARE(top, 137);
    }
};

LODGERA_QT_TEST(TDBNavigatorTest);
#include "DBNavigator_test.moc"

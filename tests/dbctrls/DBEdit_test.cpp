// The field-bound input against real tables: showing the current record, typing that
// starts editing, letter case, width, the date mask, and handing the text to the field.
#include <QAccessible>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "db/datasource.h"
#include "dbctrls/DBEdit.h"
#include "FieldControlsFixture.h"
#include "platform/convert.h"
#include "platform/fake_dialogs.h"
#include "platform/qt/guarded.h"
#include "platform/formatsettings.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;
using testing::AddRecord;
using testing::TypeText;
using ui::TDBEdit;

// Sends real key and mouse events to inputs bound through a TDataSource to tables on disk, then
// compares the input's text, the dataset's state and the field's value. Those three differ on
// purpose: typed text puts the dataset into editing but stays in the input until a post or a loss
// of focus hands it to the field. Each test function gets fresh tables from init, with the dataset
// on the first of two records, and cleanup releases them. Tests that need number fields open
// RESERVE.DBF with a source of their own.
class TDBEditTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TTables> tables_;
    // Opened from tables_ and pointed to by source_, so it has to go after the source and before
    // the tables.
    std::unique_ptr<storage::TDbf> hostia_;
    std::unique_ptr<db::TDataSource> source_;

    // Returns a bound input that is not shown yet; a test that types shows and focuses it first.
    // The caller's pointer ends with the test function, so the input is gone before cleanup drops
    // the source it points to.
    std::unique_ptr<TDBEdit> Edit(const char* field) {
        auto e = std::make_unique<TDBEdit>();
        e->SetDataSource(source_.get());
        e->SetDataField(field);
        return e;
    }
    // Reads the field and not the input, which is how the tests tell whether typed text has been
    // handed over.
    std::string FieldText(const char* field) const { return hostia_->FieldByName(field).AsString(); }

private slots:
    // Runs before each test function. Only the first record has a date of birth; the second leaves
    // D_NAR empty for the test of the masked date.
    void init() {
        tables_ = std::make_unique<testing::TTables>();
        hostia_ = tables_->Open("HOSTIA.DBF");
        AddRecord(*hostia_, {{"PRIEZVISKO", "Novák"}, {"MENO", "Ján"}, {"D_NAR", "4.3.2016"}});
        AddRecord(*hostia_, {{"PRIEZVISKO", "Kováčová"}, {"MENO", "Eva"}});
        // The tests expect to start on Novák, whichever record the adding left current.
        hostia_->First();
        source_ = std::make_unique<db::TDataSource>(hostia_.get());
    }
    // Runs after each test function, a failed one included. The order is the reverse of init: the
    // source holds a plain pointer to the dataset.
    void cleanup() {
        source_.reset();
        hostia_.reset();
        tables_.reset();
    }

    void typingStartsEditingAndUpperCasesAsTyped() {
        auto e = Edit("PRIEZVISKO");
        e->SetUpperCase(true);
        QVERIFY(testing::ShowFocused(*e));
        QCOMPARE(e->text(), QStringLiteral("Novák"));
        QCOMPARE(hostia_->State(), db::dsBrowse);
        // The cursor stays where the user put it while the record is re-read for editing.
        e->setCursorPosition(2);
        // Typed at position 2, between "No" and "vák". TypeText is used because QTest::keyClicks
        // passes characters through Latin-1, which has neither of these letters.
        TypeText(e.get(), QStringLiteral("čľ"));
        QCOMPARE(hostia_->State(), db::dsEdit);
        QCOMPARE(e->text(), QStringLiteral("NoČĽvák"));
        QCOMPARE(FieldText("PRIEZVISKO"), "Novák");  // not yet handed over
        // The focus has not moved, so it is the post itself that collects the text from the input
        // before storing.
        hostia_->Post();
        QCOMPARE(FieldText("PRIEZVISKO"), "NoČĽvák");
        QCOMPARE(e->text(), QStringLiteral("NoČĽvák"));
    }

    void inputTakesAtMostTheFieldWidth() {
        auto e = Edit("MENO");  // 15 characters
        QVERIFY(testing::ShowFocused(*e));
        QCOMPARE(e->maxLength(), 15);
        // With the old name selected the typing replaces it; otherwise "Ján" would take three of
        // the 15 places.
        e->selectAll();
        TypeText(e.get(), QStringLiteral("Žofia-Ľudmila Štefánia"));
        // The 22 typed characters are cut after the 15th. Three of those kept take two bytes each
        // in UTF-8, so the limit counts characters and not bytes.
        QCOMPARE(e->text(), QStringLiteral("Žofia-Ľudmila Š"));
        hostia_->Post();
        QCOMPARE(FieldText("MENO"), "Žofia-Ľudmila Š");
        // A date field has no width of characters.
        e->SetDataField("D_OD");
        // The same input is bound anew, so the limit of 15 left by MENO must not survive the
        // change of field.
        QVERIFY(e->maxLength() > 15);
    }

    void keysAreRefusedWhenTheDatasetCannotEdit() {
        auto e = Edit("PRIEZVISKO");
        QVERIFY(testing::ShowFocused(*e));
        // First of four refusals: the source does not let typing start an edit. Backspace is tried
        // too, as it changes the text without entering a character.
        source_->AutoEdit = false;
        QTest::keyClicks(e.get(), "x");
        QTest::keyClick(e.get(), Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("Novák"));
        QCOMPARE(hostia_->State(), db::dsBrowse);
        // Put back so that the next refusal can come only from the input's own read-only setting.
        source_->AutoEdit = true;

        e->SetReadOnly(true);
        QTest::keyClicks(e.get(), "x");
        QCOMPARE(e->text(), QStringLiteral("Novák"));
        e->SetReadOnly(false);

        // A closed dataset has no record to show, so the text empties and typing has nothing to
        // edit.
        hostia_->Close();
        QCOMPARE(e->text(), QString());
        QTest::keyClicks(e.get(), "x");
        QCOMPARE(e->text(), QString());

        // Set while the table is closed; after reopening, the record is shown again but cannot be
        // edited.
        hostia_->ReadOnly = true;
        hostia_->Open();
        QCOMPARE(e->text(), QStringLiteral("Novák"));
        QTest::keyClicks(e.get(), "x");
        QCOMPARE(e->text(), QStringLiteral("Novák"));
        QCOMPARE(hostia_->State(), db::dsBrowse);
    }

    void inputFollowsTheCurrentRecord() {
        auto e = Edit("PRIEZVISKO");
        QVERIFY(testing::ShowFocused(*e));
        hostia_->Next();
        QCOMPARE(e->text(), QStringLiteral("Kováčová"));
        // The letter lands at the end of the name, where the cursor stands after the input has
        // loaded the new record.
        QTest::keyClicks(e.get(), "x");
        QCOMPARE(e->text(), QStringLiteral("Kováčováx"));
        hostia_->Cancel();
        QCOMPARE(e->text(), QStringLiteral("Kováčová"));
        // Typed text of a record left without posting is settled by the browse check.
        QTest::keyClicks(e.get(), "y");
        // Moving away posts the pending "y"; coming back with Next shows it was stored and not
        // dropped.
        hostia_->Prior();
        QCOMPARE(e->text(), QStringLiteral("Novák"));
        hostia_->Next();
        QCOMPARE(e->text(), QStringLiteral("Kováčováy"));
        // The new record is blank, and cancelling it returns to the record that was current
        // before.
        hostia_->Append();
        QCOMPARE(e->text(), QString());
        hostia_->Cancel();
        QCOMPARE(e->text(), QStringLiteral("Kováčováy"));
        // Without a dataset the source has no current record, so the input must not keep the last
        // text.
        source_->SetDataSet(nullptr);
        QCOMPARE(e->text(), QString());
    }

    void leavingTheInputHandsTheTextToTheField() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* meno = new TDBEdit;
        auto* priezvisko = new TDBEdit;
        layout->addWidget(meno);
        layout->addWidget(priezvisko);
        for (TDBEdit* e : {meno, priezvisko}) e->SetDataSource(source_.get());
        meno->SetDataField("MENO");
        priezvisko->SetDataField("PRIEZVISKO");
        int changes = 0;
        // Counts assignments to the field: five typed letters make none, and leaving the input
        // makes one for the whole word.
        hostia_->FieldByName("MENO").OnChange = [&](db::TField&) { ++changes; };
        window.show();
        // Keyboard focus, and with it the move by Tab, works only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        meno->setFocus();
        meno->selectAll();
        QTest::keyClicks(meno, "Peter");
        QCOMPARE(changes, 0);
        QTest::keyClick(meno, Qt::Key_Tab);
        QVERIFY(priezvisko->hasFocus());
        QCOMPARE(changes, 1);
        QCOMPARE(FieldText("MENO"), "Peter");
        // Losing the focus hands over the text but does not post; the record is still being
        // edited.
        QCOMPARE(hostia_->State(), db::dsEdit);
    }

    void maskedDateShowsAndTakesDates() {
        auto e = Edit("D_NAR");
        e->SetEditMask("90/90/0099;1;_");
        QVERIFY(testing::ShowFocused(*e));
        // The table was given "4.3.2016"; the masked input fills day and month to two digits and
        // shows the mask's slashes as dots.
        QCOMPARE(e->displayText(), "04.03.2016");
        QCOMPARE(e->Text(), "04.03.2016");
        hostia_->Next();  // no date of birth
        QCOMPARE(e->Text(), "  .  .    ");
        // From the left edge the eight digits fill the blanks and step over the separators: 05,
        // 04, 1990.
        e->setCursorPosition(0);
        QTest::keyClicks(e.get(), "05041990");
        QCOMPARE(hostia_->State(), db::dsEdit);
        QCOMPARE(e->displayText(), "05.04.1990");
        hostia_->Post();
        QCOMPARE(hostia_->FieldByName("D_NAR").AsDateTime(), platform::EncodeDate(1990, 4, 5));
        QCOMPARE(e->Text(), "05.04.1990");

        // Emptied by the user: the field loses its value.
        e->selectAll();
        // Delete blanks the digits but the separators stay, so an emptied date reads "  .  .    "
        // and not "". The post has to take that text as null.
        QTest::keyClick(e.get(), Qt::Key_Delete);
        QCOMPARE(e->Text(), "  .  .    ");
        hostia_->Post();
        QVERIFY(hostia_->FieldByName("D_NAR").IsNull());
    }

    void invalidDateKeepsTheRecordInEditing() {
        auto e = Edit("D_NAR");
        e->setAccessibleName(QStringLiteral("Dátum nar."));
        e->SetEditMask("90/90/0099;1;_");
        QVERIFY(testing::ShowFocused(*e));
        e->setCursorPosition(0);
        // Overwrites day and month of 04.03.2016 and leaves the year, which gives 31.02.2016.
        QTest::keyClicks(e.get(), "3102");
        QVERIFY_THROWS_EXCEPTION(db::EDatabaseError, hostia_->Post());
        try {
            // Posted a second time to read the message; the first refusal left the record in
            // editing with the text untouched.
            hostia_->Post();
        } catch (const db::EDatabaseError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("„31.02.2016“ nie je platný dátum. Opravte pole „Dátum nar.“."));
        }
        QCOMPARE(hostia_->State(), db::dsEdit);
        QCOMPARE(e->Text(), "31.02.2016");
        // Corrected, it posts.
        e->setCursorPosition(3);
        QTest::keyClicks(e.get(), "03");
        hostia_->Post();
        QCOMPARE(hostia_->State(), db::dsBrowse);
        QCOMPARE(hostia_->FieldByName("D_NAR").AsDateTime(), platform::EncodeDate(2016, 3, 31));
    }

    void numberInputsTakeOnlyNumberCharacters() {
        auto reserve = tables_->Open("RESERVE.DBF");
        AddRecord(*reserve, {{"N1", "2"}, {"CENA", "78"}});
        db::TDataSource source(reserve.get());
        TDBEdit n1, cena;
        n1.SetDataSource(&source);
        n1.SetDataField("N1");
        cena.SetDataSource(&source);
        cena.SetDataField("CENA");
        QVERIFY(testing::ShowFocused(n1));
        QTest::keyClicks(&n1, "a");
        QCOMPARE(reserve->State(), db::dsBrowse);  // a refused key does not start editing
        // Follows the stored "2": the x is refused, the 3 makes "23", and then the input is full.
        QTest::keyClicks(&n1, "x3.4");
        QCOMPARE(n1.text(), "23");  // as many characters as the field holds
        QVERIFY(testing::ShowFocused(cena));
        cena.selectAll();
        // Taken from the format settings, so the test does not depend on which separator is in
        // force.
        const QString decimal(QChar::fromLatin1(platform::FormatSettings().DecimalSeparator));
        QTest::keyClicks(&cena, "-1x2");
        TypeText(&cena, decimal + "5E1");
        QCOMPARE(cena.text(), "-12" + decimal + "5E1");
        reserve->Post();
        QCOMPARE(reserve->FieldByName("N1").AsInteger(), 23);
        // The x was dropped from the typing, and -12.5 with the exponent 1 is -125.
        QCOMPARE(reserve->FieldByName("CENA").AsFloat(), -125.0);
        // A decimal comma and a decimal point both do.
        for (const char* typed : {"29,5", "29.5"}) {
            cena.selectAll();
            QTest::keyClicks(&cena, typed);
            QCOMPARE(cena.text(), QString(typed));
            reserve->Post();
            QCOMPARE(reserve->FieldByName("CENA").AsFloat(), 29.5);
        }
    }

    // A refused value: saving reports it with the input's caption and keeps the record in
    // editing; a press on the window's discard button then drops it without a word (no
    // second report as the input loses the focus), and later edits save. Leaving the input
    // for another one reports it too and gives the focus back.
    void aRefusedValueIsNamedByItsCaptionAndDiscardingDropsIt_data() {
        // The rows hold texts that the input lets the user type but the field cannot take. A lone
        // "-" or "1e" could still become a number, so it is refused only when handed over.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("good");
        QTest::newRow("whole number") << "N1" << "-" << "„-“ nie je celé číslo. Opravte pole „Dospelý“." << "3";
        QTest::newRow("number") << "CENA" << "1e" << "„1e“ nie je číslo. Opravte pole „Dospelý“." << "12,5";
        // Ten characters fit the input, but with two decimals the number would need 13. The limits
        // named in the message are ten characters long too, the minus taking one place.
        QTest::newRow("too wide") << "CENA" << "1234567890"
                                  << "Číslo „1234567890“ sa do poľa „Dospelý“ nezmestí: pole berie čísla od "
                                     "-999999,99 do 9999999,99."
                                  << "1.25";
        QTest::newRow("date") << "D_OD" << "31.2.2016" << "„31.2.2016“ nie je platný dátum. Opravte pole „Dospelý“."
                              << "1.3.2016";
    }
    void aRefusedValueIsNamedByItsCaptionAndDiscardingDropsIt() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, good);
        auto reserve = tables_->Open("RESERVE.DBF");
        AddRecord(*reserve, {{"N1", "2"}, {"CENA", "78"}, {"D_OD", "1.2.2016"}});
        db::TDataSource source(reserve.get());
        platform::TFakeDialogs dialogs;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new TDBEdit;
        auto* other = new TDBEdit;
        auto* zapis = new QPushButton(QStringLiteral("&Zapíš"));
        auto* nezapis = new QPushButton(QStringLiteral("&Nezapíš"));
        for (QWidget* w : std::initializer_list<QWidget*>{edit, other, zapis, nezapis}) layout->addWidget(w);
        edit->setAccessibleName(QStringLiteral("Dospelý"));
        // Reports raised by the input itself, as when it loses the focus, go to these dialogs;
        // those raised by the buttons' handlers get there through Guarded.
        edit->SetDialogs(&dialogs);
        edit->SetDataSource(&source);
        edit->SetDataField(field.toStdString());
        other->SetDataSource(&source);
        other->SetDataField("MENO");
        connect(zapis, &QPushButton::clicked, &window, ui::Guarded(dialogs, [&] { reserve->Post(); }));
        connect(nezapis, &QPushButton::clicked, &window, ui::Guarded(dialogs, [&] { reserve->Cancel(); }));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString stored = edit->text();

        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed.toLatin1());
        QTest::mouseClick(zapis, Qt::LeftButton);
        // One press gives one report, though the refused text could be met both on leaving the
        // input and in the post.
        QCOMPARE(dialogs.Calls().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(dialogs.Calls()[0].Text), message);
        QCOMPARE(reserve->State(), db::dsEdit);
        QCOMPARE(edit->text(), typed);
        QTest::mouseClick(nezapis, Qt::LeftButton);
        QCOMPARE(dialogs.Calls().size(), std::size_t(1));
        QCOMPARE(reserve->State(), db::dsBrowse);
        QCOMPARE(edit->text(), stored);

        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed.toLatin1());
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(dialogs.Calls().size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(dialogs.Calls()[1].Text), message);
        // Waits, as the focus may come back only after the events of the Tab key are done.
        QTRY_VERIFY(edit->hasFocus());
        // The refused text comes back selected, so the next typing replaces it.
        QCOMPARE(edit->selectedText(), typed);
        QTest::keyClicks(edit, good.toLatin1());
        QTest::mouseClick(zapis, Qt::LeftButton);
        QCOMPARE(dialogs.Calls().size(), std::size_t(2));
        QCOMPARE(reserve->State(), db::dsBrowse);
        // A second table object on the same file, so the value is read from storage and not from
        // the buffer of the dataset that posted it.
        auto check = tables_->Open("RESERVE.DBF");
        check->Last();
        QCOMPARE(QString::fromStdString(check->FieldByName(field.toStdString()).AsString()), edit->text());
        QVERIFY(edit->text() != stored);
    }

    void accessibleNameAndValue() {
        auto e = Edit("PRIEZVISKO");
        e->setAccessibleName(QStringLiteral("Priezvisko"));
        // The interface belongs to Qt's accessibility cache and is not deleted here; null would
        // mean the input has none.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(e.get());
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Priezvisko"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("Novák"));
    }
};

LODGERA_QT_TEST(TDBEditTest);
#include "DBEdit_test.moc"

// The edit mask's conversions and the masked input under real key events.
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "dbctrls/EditMask.h"
#include "dbctrls/MaskEdit.h"
#include "FieldControlsFixture.h"
#include "platform/convert.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;
using ui::TEditMask;
using ui::TMaskEdit;

namespace {

// Checks edit masks on two levels: TEditMask converts between program text, shown text and text
// read back as plain strings, and TMaskEdit does so while key events arrive. The conversion test
// runs over a table of rows, and the widget tests each make their own input. DateOf() closes the
// circle by parsing what the input returns. In DateMask a 9 is an optional digit and a 0 a
// required one, the 1 keeps the separators in the text read back, and _ stands for a blank
// position.
const QString DateMask = QStringLiteral("90/90/0099;1;_");

// The fixed base date replaces today's, so a short year such as 16 gives the same result whenever
// the tests run. The text of an untouched mask throws EConvertError.
platform::TDateTime DateOf(const QString& text) {
    return platform::StrToDate(text.toStdString(), platform::EncodeDate(2016, 3, 10));
}

}  // namespace

class TMaskEditTest : public QObject {
    Q_OBJECT

private slots:
    void maskConversions_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("qtMask");
        QTest::addColumn<QString>("text");      // as the program gives it
        QTest::addColumn<QString>("editText");  // as the input shows it
        QTest::addColumn<QString>("readBack");  // as the program reads it
        QTest::addColumn<bool>("complete");
        // Both 9 and 0 turn into Qt's 0, a digit that may be missing, so Qt accepts a partial date
        // and IsComplete() has to tell whether required positions are filled. Blanks show as _ and
        // read back as spaces.
        QTest::newRow("untouched date") << DateMask << "00.00.0000;_" << "" << "__.__.____" << "  .  .    " << false;
        QTest::newRow("short day and month get leading zeros") << DateMask << "00.00.0000;_" << "4.3.2016" << "04.03.2016" << "04.03.2016" << true;
        QTest::newRow("short month alone") << DateMask << "00.00.0000;_" << "19.4.1998" << "19.04.1998" << "19.04.1998" << true;
        QTest::newRow("blank before a digit") << DateMask << "00.00.0000;_" << " 5. 5.1980" << "05.05.1980" << "05.05.1980" << true;
        QTest::newRow("full date") << DateMask << "00.00.0000;_" << "15.12.2026" << "15.12.2026" << "15.12.2026" << true;
        QTest::newRow("digits only fill from the left") << DateMask << "00.00.0000;_" << "04032016" << "04.03.2016" << "04.03.2016" << true;
        // The year is filled from the right, so 16 leaves its two required positions blank and the
        // date counts as incomplete.
        QTest::newRow("two-digit year stays two digits") << DateMask << "00.00.0000;_" << "4.3.16" << "04.03.__16" << "04.03.  16" << false;
        // Blank 9 positions are allowed, so this is complete, and no zeros are put in because none
        // of the three requires a digit.
        QTest::newRow("optional digits alone are no number") << "999-0;1;_" << "000-0;_" << "4-1" << "__4-1" << "  4-1" << true;
        // With 0 in the second part, literals are left out when reading. Nine digits for ten
        // positions leave the last one blank, shown as * and read as a space.
        QTest::newRow("literals not saved") << "(999) 000-0000;0;*" << "(000) 000-0000;*" << "421905123" << "(421) 905-123*"
                                            << "421905123 " << false;
        QTest::newRow("escapes and case") << ">LL\\0-<l;1;_" << ">aa\\0-<a;_" << "SK0-x" << "SK0-x" << "SK0-x" << true;
        // A and 9 are mask letters here, but h means a hex digit to Qt and has to be escaped to
        // stay plain text.
        QTest::newRow("Qt mask letters are literals") << "A9 h;1;_" << "n0 \\h;_" << "" << "__ h" << "   h" << false;
    }
    void maskConversions() {
        QFETCH(QString, mask);
        QFETCH(QString, qtMask);
        QFETCH(QString, text);
        QFETCH(QString, editText);
        QFETCH(QString, readBack);
        QFETCH(bool, complete);
        const TEditMask m(mask);
        QCOMPARE(m.QtInputMask(), qtMask);
        const QString edit = m.EditTextOf(text);
        QCOMPARE(edit, editText);
        QCOMPARE(m.TextOf(edit), readBack);
        QCOMPARE(m.IsComplete(edit), complete);
    }

    void untouchedDateInputReadsBlanksAndTypingFillsPositions() {
        TMaskEdit e;
        e.SetEditMask(DateMask);
        QVERIFY(testing::ShowFocused(e));
        QCOMPARE(e.displayText(), "__.__.____");
        QCOMPARE(e.Text(), "  .  .    ");
        QVERIFY(!e.HasInput());
        QVERIFY_THROWS_EXCEPTION(platform::EConvertError, DateOf(e.Text()));

        e.setCursorPosition(0);
        QTest::keyClicks(&e, "04032016");
        QCOMPARE(e.displayText(), "04.03.2016");
        QCOMPARE(DateOf(e.Text()), platform::EncodeDate(2016, 3, 4));

        // Deleting empties a position and moves nothing: the other digits stay where they are,
        // here and for Delete at the start.
        QTest::keyClick(&e, Qt::Key_Backspace);
        QCOMPARE(e.Text(), "04.03.201 ");
        e.setCursorPosition(0);
        QTest::keyClick(&e, Qt::Key_Delete);
        QCOMPARE(e.displayText(), "_4.03.201_");
        QCOMPARE(e.Text(), " 4.03.201 ");

        // A typed separator skips to the next part.
        e.SetText("");
        e.setCursorPosition(0);
        QTest::keyClicks(&e, "4.3.16");
        // Typing fills the year from the left, giving 16 and two blanks, unlike a text set by the
        // program, where the blanks come first; it still converts to 2016.
        QCOMPARE(e.Text(), "04.03.16  ");
        QCOMPARE(DateOf(e.Text()), platform::EncodeDate(2016, 3, 4));
        QTest::keyClicks(&e, "x");  // not a digit: refused by the mask
        QCOMPARE(e.Text(), "04.03.16  ");
    }

    // Day and month show two digits as soon as the separator after them is typed.
    void typedSeparatorGivesDayAndMonthTwoDigits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("cursor");
        // Cursor positions count the separators: 3 is the first month digit, 6 the first year
        // digit and 10 the end. A part with no digit typed gets no zeros.
        QTest::newRow("day") << "5." << "05.__.____" << 3;
        QTest::newRow("day and month") << "5.5.1980" << "05.05.1980" << 10;
        QTest::newRow("month") << "19.4." << "19.04.____" << 6;
        QTest::newRow("two digits typed") << "05.05.1980" << "05.05.1980" << 10;
        QTest::newRow("separator on an empty day") << "." << "__.__.____" << 3;
    }
    void typedSeparatorGivesDayAndMonthTwoDigits() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, cursor);
        TMaskEdit e;
        e.SetEditMask(DateMask);
        QVERIFY(testing::ShowFocused(e));
        e.setCursorPosition(0);
        QTest::keyClicks(&e, typed);
        QCOMPARE(e.displayText(), shown);
        QCOMPARE(e.cursorPosition(), cursor);
    }

    void shownDateConvertsBackToTheSameDate() {
        TMaskEdit e;
        e.SetEditMask(DateMask);
        for (const char* date : {"4.3.2016", "31.12.1999", "1.10.2026", "29.2.2000"}) {
            e.SetText(date);
            QCOMPARE(DateOf(e.Text()), DateOf(date));
        }
    }

    void upperCaseTurnsTypedAndPastedLettersIntoCapitals() {
        TMaskEdit e;
        e.SetUpperCase(true);
        QVERIFY(testing::ShowFocused(e));
        testing::TypeText(&e, QStringLiteral("novák čľšťžýáíéúäôň-1"));
        QCOMPARE(e.Text(), QStringLiteral("NOVÁK ČĽŠŤŽÝÁÍÉÚÄÔŇ-1"));
        QGuiApplication::clipboard()->setText(QStringLiteral(" ďurčo"));
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e.Text(), QStringLiteral("NOVÁK ČĽŠŤŽÝÁÍÉÚÄÔŇ-1 ĎURČO"));
        // A text the program sets is shown as it is.
        e.SetText(QStringLiteral("Nováková"));
        QCOMPARE(e.text(), QStringLiteral("Nováková"));

        TMaskEdit asTyped;
        QVERIFY(testing::ShowFocused(asTyped));
        testing::TypeText(&asTyped, QStringLiteral("čo"));
        QCOMPARE(asTyped.Text(), QStringLiteral("čo"));
    }

    void guardRefusesEveryChange() {
        TMaskEdit e;
        bool allow = false;
        int asked = 0;
        e.SetEditGuard([&] {
            ++asked;
            return allow;
        });
        e.SetText("abc");
        QVERIFY(testing::ShowFocused(e));
        QTest::keyClicks(&e, "x");
        QTest::keyClick(&e, Qt::Key_Backspace);
        QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(e.text(), "abc");
        // One question for each of the three keys tried; SetText() by the program asked nothing.
        QCOMPARE(asked, 3);
        // Moving and selecting change nothing and ask nothing.
        QTest::keyClick(&e, Qt::Key_Home);
        QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(asked, 3);
        allow = true;
        // End also drops the selection made by Ctrl+A; without it, d would replace abc.
        QTest::keyClick(&e, Qt::Key_End);
        QTest::keyClicks(&e, "d");
        QCOMPARE(e.text(), "abcd");
    }
};

LODGERA_QT_TEST(TMaskEditTest);
#include "MaskEdit_test.moc"

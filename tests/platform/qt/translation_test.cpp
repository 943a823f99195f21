// The program's language with the catalogues loaded as the program loads them: the
// engine's English messages reach the error box in Slovak with their values, and Qt's
// standard buttons speak Slovak.
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "db/databaseerror.h"
#include "platform/convert.h"
#include "platform/fake_dialogs.h"
#include "platform/file.h"
#include "platform/qt/guarded.h"
#include "platform/qt/translation.h"
#include "storage/file/dbf_common.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;

using TRaise = std::function<void()>;
// Lets a QVariant hold a TRaise, which the test table needs for its "raise" column. The macro has
// to stand outside the namespaces.
Q_DECLARE_METATYPE(TRaise)

namespace {

// The text of the error box for the error that `raise` throws.
QString Shown(const TRaise& raise) {
    // RunGuarded catches what `raise` throws and reports it to the fake dialogs, which record the
    // call. With no box, or more than one, a marker text comes back, so the comparison fails
    // readably instead of reading a missing entry.
    platform::TFakeDialogs dialogs;
    ui::RunGuarded(dialogs, raise);
    if (dialogs.Calls().size() != 1) return QStringLiteral("<no error box>");
    return QString::fromStdString(dialogs.Calls()[0].Text);
}

// Makes a function that throws an E with the message. The message is captured by value, because
// the function runs long after the row that built it was added.
template <class E>
TRaise Raise(std::string message) {
    return [message] { throw E(message); };
}

}  // namespace

// Checks messages as the user sees them: an error is thrown, caught by RunGuarded, translated and
// then read from the recorded box.
class TTranslationTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the other tests, and when it fails the others are not run, as
    // without the catalogues they would only compare English texts.
    void initTestCase() { QVERIFY(ui::InstallTranslations(*QCoreApplication::instance())); }

    // QtTest finds this table by the _data suffix and runs the test of that name once for each
    // row.
    void engineMessagesShowInSlovakWithTheirValues_data() {
        QTest::addColumn<TRaise>("raise");
        QTest::addColumn<QString>("shown");
        // Calls the real converter, so the row fails also when the wording of its message and the
        // catalogue drift apart.
        QTest::newRow("a typed number") << TRaise([] { platform::StrToInt("abc"); })
                                        << QStringLiteral("„abc“ nie je platné celé číslo.");
        // The typed value itself contains a place marker. It has to appear as typed and must not
        // be filled in again.
        QTest::newRow("a value that looks like a pattern") << TRaise([] { platform::StrToInt("%1x"); })
                                                           << QStringLiteral("„%1x“ nie je platné celé číslo.");
        QTest::newRow("a date") << Raise<platform::EConvertError>("Invalid date")
                                << QStringLiteral("Neplatný dátum. Zadajte deň, mesiac a rok v tvare d.m.rrrr.");
        // Takes the engine's own constant and not a copy of its text, so a changed message is
        // noticed here.
        QTest::newRow("a locked record") << Raise<storage::EDbfError>(storage::msg::RecordLocked)
                                         << QStringLiteral("Záznam práve upravuje iný používateľ. Skúste to znova neskôr.");
        QTest::newRow("a file name") << Raise<storage::EDbfError>(storage::msg::LockTimeout("/data/RESERVE.MDX"))
                                     << QStringLiteral("Súbor „/data/RESERVE.MDX“ práve uzamkol iný používateľ. "
                                                       "Skúste to znova neskôr.");
        // Four values must land in their places: the number, the field name and the two limits.
        // 5000000000 does not fit into 32 bits, so the value has to survive as a 64-bit one.
        QTest::newRow("four numbers")
            << Raise<db::EDatabaseError>(db::msg::FieldRange(5000000000, "POCET", -2147483648, 2147483647))
            << QStringLiteral("5000000000 nie je platná hodnota poľa „POCET“. Pole berie hodnoty od -2147483648 do "
                              "2147483647.");
        // The reason inside the message is itself a message of the catalogue, so it must be
        // translated too, while the file name stays as it is.
        QTest::newRow("a reason that is a message")
            << TRaise([] { throw platform::EFOpenError("/data/HOSTIA.DBF", "The file is in use by another process."); })
            << QStringLiteral("Súbor „/data/HOSTIA.DBF“ sa nedá otvoriť. Súbor práve používa iný program.");
        // The message has several lines; the line breaks, the index name, the record number and
        // the key must come through unchanged.
        QTest::newRow("lines") << Raise<storage::EDbfError>("Key violation. (Key already present in file).\nIndex: D_OD\n"
                                                            "Record=7 Key='20160304'.")
                               << QStringLiteral("Kľúč už v súbore je (kľúč sa nesmie opakovať).\nIndex: D_OD\n"
                                                 "Záznam=7 Kľúč='20160304'.");
        QTest::newRow("two values") << Raise<std::runtime_error>("Missing operator between 'a' and 'b'")
                                    << QStringLiteral("Medzi 'a' a 'b' chýba operátor.");
        // A text that matches no pattern passes as it is. The next row shows the same for an
        // English one.
        QTest::newRow("Slovak already") << Raise<std::runtime_error>("Hľadaný text nesmie obsahovať apostrof.")
                                        << QStringLiteral("Hľadaný text nesmie obsahovať apostrof.");
        QTest::newRow("not in the catalogue") << Raise<std::runtime_error>("Something else")
                                              << QStringLiteral("Something else");
    }
    void engineMessagesShowInSlovakWithTheirValues() {
        QFETCH(TRaise, raise);
        QFETCH(QString, shown);
        QCOMPARE(Shown(raise), shown);
    }

    void everyMessageOfTheCatalogueIsTranslated() {
        // A pattern that comes back unchanged counts as untranslated, and the failure prints that
        // pattern.
        for (const char* source : ui::MessagePatterns())
            QVERIFY2(ui::TranslatedMessage(source) != source, source);
    }

    void standardButtonsAreSlovak() {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Lodgera"), QStringLiteral("Skutočne ukončiť program?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        // Removes the "&" that marks the shortcut letter. The button is never null here, because
        // the four asked for are the four the box was built with.
        const auto caption = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
        QCOMPARE(caption(QMessageBox::Yes), QStringLiteral("Áno"));
        QCOMPARE(caption(QMessageBox::No), QStringLiteral("Nie"));
        // "OK" is the same in both languages, so it is the other three captions that prove the
        // translation.
        QCOMPARE(caption(QMessageBox::Ok), QStringLiteral("OK"));
        QCOMPARE(caption(QMessageBox::Cancel), QStringLiteral("Zrušiť"));
    }
};

LODGERA_QT_TEST(TTranslationTest);
#include "translation_test.moc"

// The registration-of-stay form of the current guest over the recording printer.
#include <gtest/gtest.h>

#include "db/databaseerror.h"
#include "guestbook_fixture.h"
#include "printer_fixture.h"
#include "printing/HlaseniePobytu.h"

namespace lodgera::printing::test {
namespace {

using platform::EncodeDate;
using platform::TFakePrinter;

// Prints the registration form of one guest and compares what the recording printer kept: texts,
// positions, font and the state of the document. Each test resets the fake printer, puts
// variations of this one guest into a temporary guest book and prints its current record. The form
// gives eight text operations in a fixed order, and the tests find a value by its index in that
// order. The last test closes the dataset first, to see a print fail and the next one succeed.
TGuest Novak() {
    TGuest g;
    g.Priezvisko = "NOVÁK";
    g.Meno = "Ján";
    g.DNar = EncodeDate(1998, 3, 5);
    g.MiestoNar = "Trnava";
    g.Op = "EA123456";
    g.Ulica = "Hlavná 12";
    g.Mesto = "KOŠICE";
    g.Stat = "SVK";
    g.DOd = EncodeDate(2016, 3, 4);
    g.DDo = EncodeDate(2016, 3, 12);
    return g;
}

// Expects a freshly reset printer, since exactly one document may be on record after the call. The
// result refers to the fake's own record of the first page, so use it before resetting the printer
// again.
const TFakePrinter::TPage& PrintForm(TGuestBook& book, TFakePrinter& fake) {
    PrintHlaseniePobytu(GetTlaciaren(), book.Hostia());
    EXPECT_EQ(fake.Documents().size(), 1u);
    return fake.Documents().back().Pages.at(0);
}

TEST(HlaseniePobytu, EightValuesInOrderAtTheirDevicePositions) {
    TFakePrinter& fake = ResetFakePrinter();
    // 600 pixels per inch with unprintable margins of 100 (left) and 50 (top) pixels.
    fake.SetPaper(TFakePrinter::A4At600, {100, 50, 4861, 6966});
    TGuestBook book;
    book.Add({Novak()});
    const TFakePrinter::TPage& page = PrintForm(book, fake);

    struct TExpected {
        const char* Text;
        // The first value stands 66 mm from the paper's left edge: 66 * 600 / 25.4 = 1559.06, so
        // 1559. Device coordinates start at the printable corner, hence 1559 - 100 = 1459.
        int X, Y;  // mm * 600 / 25.4 rounded, minus the margin
    };
    const TExpected expected[] = {
        {"4.3.2016", 1559 - 100, 732 - 50},      {"12.3.2016", 3071 - 100, 732 - 50},
        {"Ján", 709 - 100, 1370 - 50},           {"NOVÁK", 2835 - 100, 1370 - 50},
        {"5.3.1998", 709 - 100, 1819 - 50},      {"SVK", 2835 - 100, 1819 - 50},
        {"Hlavná 12, KOŠICE, SVK", 709 - 100, 2173 - 50}, {"EA123456", 2835 - 100, 2622 - 50},
    };
    ASSERT_EQ(page.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(page[i].Kind, TFakePrinter::TOpKind::TextOut);
        EXPECT_EQ(page[i].Text, expected[i].Text);
        EXPECT_EQ(page[i].X, expected[i].X);
        EXPECT_EQ(page[i].Y, expected[i].Y);
        EXPECT_EQ(page[i].Font.Size, 10);
        EXPECT_EQ(page[i].Font.Style, 0u);
        EXPECT_TRUE(page[i].Font.Name.empty());
        EXPECT_EQ(page[i].Brush.Style, platform::TBrushStyle::bsClear);
    }
    const TFakePrinter::TDocument& doc = fake.Documents()[0];
    EXPECT_EQ(doc.Title, "Hlasenie pobytu");
    EXPECT_EQ(doc.Orientation, platform::TPrinterOrientation::poPortrait);
    EXPECT_EQ(doc.Pages.size(), 1u);
    EXPECT_TRUE(doc.Ended);
}

TEST(HlaseniePobytu, AddressKeepsTheSeparatorsOfEmptyParts) {
    struct TCase {
        const char* Ulica;
        const char* Mesto;
        const char* Stat;
        const char* Address;
    };
    const TCase cases[] = {
        {"", "KOŠICE", "SVK", ", KOŠICE, SVK"},
        {"", "", "", ", , "},
        {"Hlavná 1", "", "CZE", "Hlavná 1, , CZE"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Address);
        // A reset in every round is needed because PrintForm accepts just one document.
        TFakePrinter& fake = ResetFakePrinter();
        TGuestBook book;
        TGuest g = Novak();
        g.Ulica = c.Ulica;
        g.Mesto = c.Mesto;
        g.Stat = c.Stat;
        book.Add({g});
        const TFakePrinter::TPage& page = PrintForm(book, fake);
        ASSERT_EQ(page.size(), 8u);
        EXPECT_EQ(page[6].Text, c.Address);
        EXPECT_EQ(page[5].Text, c.Stat);
    }
}

TEST(HlaseniePobytu, EmptyDatePrintsNothingAtItsPosition) {
    TFakePrinter& fake = ResetFakePrinter();
    TGuestBook book;
    TGuest g = Novak();
    // The fixture leaves a date field blank for 0.
    g.DNar = 0;
    g.DDo = 0;
    book.Add({g});
    const TFakePrinter::TPage& page = PrintForm(book, fake);
    // A blank date is still drawn, as an empty text, so the indexes of the later values do not
    // shift.
    ASSERT_EQ(page.size(), 8u);
    EXPECT_EQ(page[1].Text, "");
    EXPECT_EQ(page[4].Text, "");
    // Without SetPaper no margin is subtracted: 709 here, against 709 - 100 in the first test.
    EXPECT_EQ(page[4].X, 709);
    EXPECT_EQ(page[4].Y, 1819);
    EXPECT_EQ(page[0].Text, "4.3.2016");
}

TEST(HlaseniePobytu, PrintsTheCurrentRecord) {
    TFakePrinter& fake = ResetFakePrinter();
    TGuestBook book;
    TGuest second = Novak();
    second.Priezvisko = "KOVÁČ";
    book.Add({Novak(), second});
    // Add leaves the dataset at the record posted last, so without this step the form would show
    // KOVÁČ.
    book.Hostia().First();
    const TFakePrinter::TPage& page = PrintForm(book, fake);
    EXPECT_EQ(page.at(3).Text, "NOVÁK");
}

TEST(HlaseniePobytu, FailedReadAbortsTheDocumentSoThatTheNextPrintWorks) {
    TFakePrinter& fake = ResetFakePrinter();
    TGuestBook book;
    book.Add({Novak()});
    book.Hostia().Close();  // no fields while closed
    EXPECT_THROW(PrintHlaseniePobytu(GetTlaciaren(), book.Hostia()), db::EDatabaseError);
    // The exception passes through to the caller, but the document begun must not stay open, or
    // the next print could not begin its own.
    EXPECT_FALSE(GetTlaciaren().Printing());
    ASSERT_EQ(fake.Documents().size(), 1u);
    EXPECT_TRUE(fake.Documents()[0].Aborted);
    book.Hostia().Open();
    PrintHlaseniePobytu(GetTlaciaren(), book.Hostia());
    EXPECT_TRUE(fake.Documents().back().Ended);
}

}  // namespace
}  // namespace lodgera::printing::test

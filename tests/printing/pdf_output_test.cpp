// Real output: the registration form and the guest book report written as PDF and read
// back with pdftotext -bbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "datamodule/DateLiterals.h"
#include "guestbook_fixture.h"
#include "pdf_words.h"
#include "platform/clock.h"
#include "printing/HostiaPrinting.h"
#include "printing/TaxRule.h"

namespace lodgera::printing::test {
namespace {

using platform::EncodeDate;

// The words of a line that starts with `first` near (x, y) mm, within 0.5 mm.
void ExpectAt(const TPdfText& pdf, const std::string& first, int xMm, int yMm) {
    // A missing word ends only this helper: ASSERT returns from it, and the calling test goes on
    // with its next position.
    SCOPED_TRACE(first);
    const TPdfWord* best = nullptr;
    // A text can be printed more than once, as "SVK" is in the form: in the country box at 120 mm
    // and at the end of the address. The occurrence nearest to the wanted column is taken, and a
    // tie keeps the earlier one. The height plays no part in the choice; it is checked afterwards.
    for (const TPdfWord& w : pdf.Words)
        if (w.Text == first && (!best || std::fabs(PtToMm(w.XMin) - xMm) < std::fabs(PtToMm(best->XMin) - xMm))) best = &w;
    ASSERT_NE(best, nullptr) << "not printed";
    EXPECT_NEAR(PtToMm(best->XMin), xMm, 0.5);
    EXPECT_NEAR(PtToMm(best->YMin), yMm, 0.5);
}

TEST(PdfOutput, RegistrationFormValuesSitWithinHalfAMillimetre) {
    TGuestBook book;
    TGuest g;
    g.Priezvisko = "ŠIMKO";
    g.Meno = "Ľubomír";
    g.DNar = EncodeDate(1987, 11, 23);
    g.Op = "EA654321";
    g.Ulica = "Dlhá";
    g.Mesto = "ŽILINA";
    g.Stat = "SVK";
    g.DOd = EncodeDate(2016, 3, 4);
    g.DDo = EncodeDate(2016, 3, 12);
    book.Add({g});
    const std::string path = book.TempFile("hlasenie.pdf");
    HlaseniePobytuDoPdf(book.Hostia(), path);
    const TPdfText pdf = ReadPdf(path);
    EXPECT_EQ(pdf.Pages, 1);
    ExpectAt(pdf, "4.3.2016", 66, 31);
    ExpectAt(pdf, "12.3.2016", 130, 31);
    ExpectAt(pdf, "Ľubomír", 30, 58);
    ExpectAt(pdf, "ŠIMKO", 120, 58);
    ExpectAt(pdf, "23.11.1987", 30, 77);
    ExpectAt(pdf, "SVK", 120, 77);
    ExpectAt(pdf, "Dlhá,", 30, 92);
    ExpectAt(pdf, "EA654321", 120, 111);
    // The whole page is compared, so a stray or doubled text fails here even when each value above
    // sits in its place.
    EXPECT_EQ(pdf.PageText(1), "4.3.2016 12.3.2016 Ľubomír ŠIMKO 23.11.1987 SVK Dlhá, ŽILINA, SVK EA654321");
}

struct TExpectedTotals {
    int Guests = 0, Nights = 0, Taxable = 0;
    std::set<std::string> Exempt;  // OP of the guests under 18 whole years
};

// Works out the report's figures from the guests themselves. The taxable count and the exempt set
// come from two separate functions, so neither is taken as the complement of the other. An empty
// surname takes in all guests.
TExpectedTotals Totals(const std::vector<TGuest>& guests, const std::string& surname = {}) {
    TExpectedTotals t;
    for (const TGuest& g : guests) {
        if (!surname.empty() && g.Priezvisko != surname) continue;
        ++t.Guests;
        t.Nights += static_cast<int>(g.DDo - g.DOd);
        if (FnPlatiDan(g.DNar, g.DDo)) ++t.Taxable;
        if (ui::WholeYearsBetween(g.DNar, g.DDo) < 18) t.Exempt.insert(g.Op);
    }
    return t;
}

// The number that ends a summary line beginning with `caption`.
int SummaryNumber(const std::string& text, const std::string& caption) {
    // The caption must include its colon: "Celkový počet hostí" alone also begins the line about
    // taxable guests. If it is missing, -1 is returned, which no count can equal.
    const std::size_t at = text.find(caption);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no \"" << caption << "\"";
        return -1;
    }
    // atoi stops at the first character that is not a digit, so the words that follow on the page
    // do no harm.
    return std::atoi(text.c_str() + at + caption.size());
}

// Checks a report PDF against the guests it should list.
void CheckReport(const TPdfText& pdf, const TExpectedTotals& expected, int minPages) {
    // Stops here when pdftotext failed, since the page count is then 0 and there is no last page
    // to read.
    ASSERT_GE(pdf.Pages, minPages);
    for (int page = 1; page <= pdf.Pages; ++page) {
        const std::string text = pdf.PageText(page);
        EXPECT_NE(text.find("Strana " + std::to_string(page) + " / " + std::to_string(pdf.Pages)), std::string::npos)
            << "page " << page;
        EXPECT_NE(text.find("Rodné priezvisko"), std::string::npos) << "page header on page " << page;
        EXPECT_EQ(text.find("Kniha hostí") != std::string::npos, page == 1) << "title on page " << page;
    }
    // The totals are looked for on the last page only, because the summary closes the list.
    const std::string last = pdf.PageText(pdf.Pages);
    EXPECT_EQ(SummaryNumber(last, "Celkový počet hostí: "), expected.Guests);
    EXPECT_EQ(SummaryNumber(last, "Celkový počet prenocovaní: "), expected.Nights);
    EXPECT_EQ(SummaryNumber(last, "Celkový počet hostí podliehajúcich dani: "), expected.Taxable);

    // Each exemption line belongs to the guest whose document number stands 8.3 mm above
    // it in the same band; every listed guest's nights are printed in the band too.
    std::set<std::string> exempt;
    int guests = 0, nights = 0;
    // One pass over the words in file order gathers all three figures. Document numbers are known
    // by their "EA" prefix. The capital in "Počet" keeps the summary's "počet prenocovaní:" out of
    // the sum of nights.
    const std::vector<TPdfWord>& words = pdf.Words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const TPdfWord& w = words[i];
        if (w.Text.rfind("EA", 0) == 0) ++guests;
        if (w.Text == "Počet" && i + 2 < words.size() && words[i + 1].Text == "prenocovaní:")
            nights += std::atoi(words[i + 2].Text.c_str());
        if (w.Text != "Oslobodený") continue;
        // Heights grow downwards, so a positive difference means the number stands above the
        // exemption. The window from 7.5 to 9 mm takes in the 8.3 mm of the guest's own band, and
        // the page must match because heights start again on each sheet.
        for (const TPdfWord& op : pdf.Words) {
            const double above = PtToMm(w.YMin - op.YMin);
            if (op.Page == w.Page && op.Text.rfind("EA", 0) == 0 && above > 7.5 && above < 9) exempt.insert(op.Text);
        }
    }
    EXPECT_EQ(guests, expected.Guests);
    EXPECT_EQ(nights, expected.Nights);
    // Comparing sets shows both a missing exemption and one printed for the wrong guest.
    EXPECT_EQ(exempt, expected.Exempt);
}

TEST(PdfOutput, GuestBookReportPagesTotalsAndExemptions) {
    TGuestBook book;
    const std::vector<TGuest> guests = MakeGuests(60);
    book.Add(guests);
    const TExpectedTotals expected = Totals(guests);
    // These asserts test the made-up guests, not the report: without exempt and taxable guests on
    // both sides of 18 the comparison below could pass while proving little.
    ASSERT_GT(expected.Exempt.size(), 5u);
    ASSERT_GT(expected.Taxable, 5);
    // Both sides of the boundary occur: exactly 18 whole years, and 17.
    const auto years = [&](int n) {
        return std::count_if(guests.begin(), guests.end(), [&](const TGuest& g) { return ui::WholeYearsBetween(g.DNar, g.DDo) == n; });
    };
    ASSERT_GT(years(18), 0);
    ASSERT_GT(years(17), 0);
    const std::string path = book.TempFile("kniha.pdf");
    platform::TFakeClock clock(EncodeDate(2016, 4, 2) + 0.5);
    KnihaHostiDoPdf(book.Hostia(), clock, path);
    const TPdfText pdf = ReadPdf(path);
    // With the variable set, a copy is put in /tmp to be looked at; the checks do not depend on
    // it.
    if (std::getenv("LODGERA_KEEP_PDF")) std::system(("cp " + path + " /tmp/kniha.pdf").c_str());
    CheckReport(pdf, expected, 4);
    EXPECT_NE(pdf.PageText(1).find("2.4.2016"), std::string::npos);  // [DATE]
    EXPECT_NE(pdf.PageText(1).find("01.03.2016"), std::string::npos);  // dd/mm/yyyy
}

TEST(PdfOutput, FilterOfTheWindowIsReflected) {
    TGuestBook book;
    const std::vector<TGuest> guests = MakeGuests(60);
    book.Add(guests);
    book.Hostia().SetFilter("PRIEZVISKO='KOVÁČ'");
    // The filter text takes effect through this switch. The report gets the same dataset, so it
    // must list the filtered guests only.
    book.Hostia().SetFiltered(true);
    const std::string path = book.TempFile("kovac.pdf");
    platform::TFakeClock clock(EncodeDate(2016, 4, 2));
    KnihaHostiDoPdf(book.Hostia(), clock, path);
    const TPdfText pdf = ReadPdf(path);
    const TExpectedTotals expected = Totals(guests, "KOVÁČ");
    // A fixed count makes sure that the filter leaves some guests and drops others; Totals applies
    // the same choice by surname.
    ASSERT_EQ(expected.Guests, 8);
    CheckReport(pdf, expected, 1);
    for (const TPdfWord& w : pdf.Words)
        for (const char* other : {"NOVÁK", "HORVÁTH", "ŠIMKO"}) EXPECT_NE(w.Text, other);
}

}  // namespace
}  // namespace lodgera::printing::test

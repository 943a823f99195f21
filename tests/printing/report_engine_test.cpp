// The report engine over a real guest book: expressions, bands on pages, the built
// report's file, and printing the built pages on the recording printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "guestbook_fixture.h"
#include "pdf_words.h"
#include "platform/formatsettings.h"
#include "platform/qt/qt_printer.h"
#include "printer_fixture.h"
#include "printing/HostiaPrinting.h"
#include "printing/tlac.h"
#include "printing/report/ReportBuilder.h"
#include "printing/report/ReportTemplate.h"
#include "printing/report/TextLayout.h"

namespace lodgera::printing::test {
namespace {

using platform::EncodeDate;
using report::EReportError;
using report::TReportCalc;
using report::TRValue;

// Makes a guest whose document number is "OP" and the surname. A date of 0 leaves that field
// empty.
TGuest Guest(const char* surname, platform::TDateTime birth, platform::TDateTime from, platform::TDateTime to) {
    TGuest g;
    g.Priezvisko = surname;
    g.Meno = "Ján";
    g.DNar = birth;
    g.DOd = from;
    g.DDo = to;
    g.Op = std::string("OP") + surname;
    return g;
}

// Evaluates report expressions on one guest without building pages. The guest stays four nights
// and is 18 on the day of departure, so both night count and age have known values. Page 2 of 7
// and the date 2.4.2016 are set by hand, as a builder would supply them.
class ReportCalcTest : public ::testing::Test {
protected:
    ReportCalcTest() {
        book_.Add({Guest("NOVÁK", EncodeDate(1998, 3, 5), EncodeDate(2016, 3, 1), EncodeDate(2016, 3, 5))});
        calc_ = std::make_unique<TReportCalc>(book_.Hostia(), report::GuestBookTemplate().Variables,
                                              std::vector<std::string>{"MasterData"}, UserFunction(),
                                              EncodeDate(2016, 4, 2));
        calc_->SetPage(2, 7);
    }
    // Notes each call as name, three arguments and the result's starting value, joined by bars,
    // before passing it on. The order matters: HostiaUserFunction may change r, and the tests want
    // the value it was handed.
    report::TUserFunction UserFunction() {
        return [this](const std::string& name, const std::array<std::string, 3>& args, TReportCalc& calc, TRValue& r) {
            calls_.push_back(name + "|" + args[0] + "|" + args[1] + "|" + args[2] + "|" + report::FormatValue(r));
            HostiaUserFunction(name, args, calc, r);
        };
    }
    // Compiles and evaluates in one step, so a fault from either stage reaches the test. An empty
    // pattern leaves values in their default format.
    std::string Text(const std::string& text, const std::string& pattern = {}) {
        return calc_->EvalText(calc_->CompileText(text), pattern);
    }
    // Declared before calc_ and so destroyed after it: the calculator is built on this book's
    // dataset.
    TGuestBook book_;
    std::unique_ptr<TReportCalc> calc_;
    std::vector<std::string> calls_;
};

// Names are found in any letter case, a doubled quote inside a string gives one quote, and a
// bracket that is never closed is left as plain text. INT cuts towards zero: -7 / 2 is -3.5 and
// gives -3, not -4.
TEST_F(ReportCalcTest, TextsWithExpressions) {
    const std::pair<const char*, const char*> cases[] = {
        {"Strana [PAGE#] / [TOTALPAGES]", "Strana 2 / 7"},
        {"[DATE]", "2.4.2016"},
        {"[PRIEZVISKO], [meno]", "NOVÁK, Ján"},
        {"[D_NAR]", "5.3.1998"},
        {"Počet prenocovaní: [pocet_prenocovani]", "Počet prenocovaní: 4"},
        {"[vek]", "18"},  // 5.3.1998 to 5.3.2016: 6575 days
        {"[if([vek]<18, 'Oslobodený od dane', '')]", ""},
        {"[if([vek]>=18, 'platí', 'nie')]", "platí"},
        {"[d_do] - [d_od]", "5.3.2016 - 1.3.2016"},  // two expressions and the text between
        {"[[d_do] - 1]", "4.3.2016"},            // a date less days is a date
        {"['a''b' + 'c']", "a'bc"},
        {"[1 < 2 and not (2 < 1)]", "True"},
        {"[plati_dan]", "1"},
        {"bez [zátvorky", "bez [zátvorky"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Text(text), expected) << text;
    // The pattern replaces the default date format: the same arrival would otherwise read
    // 1.3.2016, without the leading zeros.
    EXPECT_EQ(Text("[D_OD]", "dd/mm/yyyy"), "01.03.2016");
    // Fractions with the locale's decimal separator.
    EXPECT_EQ(Text("[INT(-7 / 2)] [INT(7 / 2)] [7 / 2]"),
              std::string("-3 3 3") + platform::FormatSettings().DecimalSeparator + "5");
}

// A stay without a departure (or an arrival) counts no nights, as the guest book's summary
// counts it, instead of a day count from the zero day.
TEST(ReportCalc, AStayWithoutADateCountsNoNights) {
    const std::pair<platform::TDateTime, platform::TDateTime> stays[] = {
        {EncodeDate(2016, 3, 1), 0}, {0, EncodeDate(2016, 3, 5)}, {EncodeDate(2016, 3, 1), EncodeDate(2016, 3, 1)}};
    // Each stay gets a book of its own, so the calculator stands on the one record under test. In
    // the last pair both dates are set and equal, which is a true stay of no nights.
    for (const auto& [from, to] : stays) {
        TGuestBook book;
        book.Add({Guest("NOVÁK", EncodeDate(1998, 3, 5), from, to)});
        // No user function is given, so the night count has to come out without one.
        TReportCalc calc(book.Hostia(), report::GuestBookTemplate().Variables, {"MasterData"}, {},
                         EncodeDate(2016, 4, 2));
        EXPECT_EQ(calc.EvalText(calc.CompileText("[pocet_prenocovani]"), {}), "0") << from << " " << to;
    }
}

// Arguments arrive as their source texts, trimmed but not evaluated: [d_nar] keeps its brackets
// and 'x' its quotes. Arguments not given are empty. A name that the user function does not know
// is no error; the result keeps its starting 0.
TEST_F(ReportCalcTest, UserFunctionGetsNameInCapitalsArgumentTextsAndZero) {
    EXPECT_EQ(Text("[plati_dan]"), "1");
    EXPECT_EQ(Text("[Neznama( [d_nar] ,'x')]"), "0");
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0], "FNPLATIDAN|[d_nar]|[d_do]||0");
    EXPECT_EQ(calls_[1], "NEZNAMA|[d_nar]|'x'||0");
}

TEST_F(ReportCalcTest, FaultsAreReportErrors) {
    // In turn: an unknown name, a missing operand, an if without its third part, an open
    // parenthesis, a count over a band not in the list, a foreign character, and four arguments
    // where a call holds three.
    for (const char* bad : {"[nic]", "[1 +]", "[if(1, 2)]", "[(1]", "[count(Nothing)]", "[1 $ 2]", "[f(1,2,3,4)]"})
        EXPECT_THROW(Text(bad), EReportError) << bad;
    EXPECT_THROW(Text("[1 / 0]"), EReportError);
    // The two variables need each other: a asks for b, and b asks for a again. This must end in an
    // error and not in endless recursion.
    EXPECT_THROW(TReportCalc(book_.Hostia(), {{"a", "[b]"}, {"b", "[a] + 1"}}, {}, nullptr, 0).Evaluate("a"),
                 EReportError);
}

// The built report's texts of a page in order.
std::vector<std::string> Texts(const report::TBuiltPage& page) {
    std::vector<std::string> texts;
    for (const report::TPageItem& item : page.Items)
        if (item.Kind == report::TPageItem::TKind::Text) texts.push_back(item.Text);
    return texts;
}

// Matches the item's whole text, so "Priezvisko" does not find "Rodné priezvisko". The pointer
// leads into the page's own items and is good only while the report lives; null means not found.
const report::TPageItem* FindText(const report::TBuiltPage& page, const std::string& text) {
    for (const report::TPageItem& item : page.Items)
        if (item.Text == text) return &item;
    return nullptr;
}

// Fixes the report's date at 2.4.2016, so the printed date does not depend on the day of the run.
platform::TFakeClock Clock() { return platform::TFakeClock(EncodeDate(2016, 4, 2)); }

TEST(ReportBuilder, EmptyListGivesOnePageWithZeroTotals) {
    TGuestBook book;
    // Add is not called here, so the dataset has to be opened by hand.
    book.Hostia().Open();
    const report::TBuiltReport built = BuildKnihaHosti(book.Hostia(), Clock());
    ASSERT_EQ(built.Pages.size(), 1u);
    const report::TBuiltPage& page = built.Pages[0];
    EXPECT_NE(FindText(page, "Kniha hostí"), nullptr);
    EXPECT_NE(FindText(page, "Strana 1 / 1"), nullptr);
    EXPECT_NE(FindText(page, "Celkový počet hostí: 0"), nullptr);
    EXPECT_NE(FindText(page, "Celkový počet prenocovaní: 0"), nullptr);
    EXPECT_NE(FindText(page, "Celkový počet hostí podliehajúcich dani: 0"), nullptr);
}

TEST(ReportBuilder, BandsPlacedOnPagesWithHeaderFooterAndSummary) {
    TGuestBook book;
    book.Add(MakeGuests(30));
    const report::TBuiltReport built = BuildKnihaHosti(book.Hostia(), Clock());
    // At least two pages are needed, or the rules for pages after the first would go untested.
    ASSERT_GE(built.Pages.size(), 2u);
    // The top edge of the page footer in mm. A design unit is 25.4 * 1.015 / 93 = 0.277 mm high,
    // so 24 units take 6.65 mm and the footer starts at about 290.35 mm on the 297 mm sheet.
    const double footerTop = 297 - 24 * 25.4 * 1.015 / 93;
    int records = 0;
    for (std::size_t p = 0; p < built.Pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const report::TBuiltPage& page = built.Pages[p];
        EXPECT_EQ(FindText(page, "Kniha hostí") != nullptr, p == 0);
        const report::TPageItem* header = FindText(page, "Priezvisko");
        ASSERT_NE(header, nullptr);
        // The header opens the page, below the title (11.1 mm) on the first.
        EXPECT_NEAR(header->Y, (p == 0 ? 11.08 : 0) + 1.1 + 0.28, 0.1);
        const report::TPageItem* footer =
            FindText(page, "Strana " + std::to_string(p + 1) + " / " + std::to_string(built.Pages.size()));
        ASSERT_NE(footer, nullptr);
        EXPECT_GT(footer->Y, footerTop);
        for (const report::TPageItem& item : page.Items) {
            if (item.Text.rfind("EA", 0) == 0) ++records;
            // Nothing but the footer reaches below the footer's top.
            if (&item != footer && item.Text != "2.4.2016") {
                // The 0.01 mm takes up rounding in positions and sizes.
                EXPECT_LE(item.Y + item.H, footerTop + 0.01) << item.Text;
            }
        }
    }
    // Counted over all pages: a guest lost or printed twice at a page break changes the sum.
    EXPECT_EQ(records, 30);
    EXPECT_NE(FindText(built.Pages.back(), "Celkový počet hostí: 30"), nullptr);
}

TEST(ReportBuilder, SummaryThatDoesNotFitGoesToTheNextPage) {
    // Find a number of guests whose last page is full up to the summary.
    for (int count = 10; count < 40; ++count) {
        TGuestBook book;
        book.Add(MakeGuests(count));
        const report::TBuiltReport built = BuildKnihaHosti(book.Hostia(), Clock());
        const std::vector<std::string> last = Texts(built.Pages.back());
        // A last page without any document number holds no guest, so only the summary was moved
        // there. It must still carry the right total and the column headings.
        if (std::none_of(last.begin(), last.end(), [](const std::string& t) { return t.rfind("EA", 0) == 0; })) {
            EXPECT_NE(FindText(built.Pages.back(), "Celkový počet hostí: " + std::to_string(count)), nullptr);
            EXPECT_NE(FindText(built.Pages.back(), "Priezvisko"), nullptr);
            return;
        }
    }
    // Reached when none of the lists of 10 to 39 guests ends that way, for instance after a change
    // of band heights. The test then fails instead of passing without having checked anything.
    FAIL() << "no list left the summary alone on its page";
}

TEST(ReportBuilder, LongTextWrapsAndItsBandGrows) {
    // A band of 20 units whose note wraps in 40 units: three lines need more room.
    const report::TReportTemplate t = report::ParseTemplate(R"({"name":"t","title":"t",
        "page":{"width_mm":210,"height_mm":297},"units":{"per_inch":93,"x_scale":1,"y_scale":1},
        "gap":{"x":2,"y":1},"bands":[{"name":"MasterData","type":"MasterData","height":20,"stretch":true,
        "objects":[{"type":"text","name":"m","left":0,"top":0,"width":300,"height":20,"text":"[PRIEZVISKO]",
                    "font":{"name":"Arial","size":10},"flags":"S"},
                   {"type":"text","name":"n","left":300,"top":0,"width":90,"height":20,"text":"[POZNAMKA]",
                    "font":{"name":"Arial","size":10},"flags":"SW"}]}]})");
    TGuestBook book;
    TGuest a = Guest("PRVÝ", 0, 0, 0);
    // The column is 90 units wide, 90 * 25.4 / 93 = 24.6 mm, too narrow for this note on one line.
    // The other two guests have no note, so their bands show the height without growth.
    a.Poznamka = "dlhá poznámka o hosťovi navyše";
    book.Add({a, Guest("DRUHÝ", 0, 0, 0), Guest("TRETÍ", 0, 0, 0)});
    report::TBuildOptions options;
    const report::TBuiltReport built = report::BuildReport(t, book.Hostia(), options);
    const report::TBuiltPage& page = built.Pages.at(0);
    int noteLines = 0;
    std::string note;
    // The note's column starts at 300 units, about 82 mm, and the surnames start at the left edge,
    // so 20 mm parts the two. Each wrapped line is an item of its own.
    for (const report::TPageItem& item : page.Items)
        if (item.X > 20) {
            ++noteLines;
            note += (note.empty() ? "" : " ") + item.Text;
        }
    EXPECT_GE(noteLines, 3);
    EXPECT_EQ(note, a.Poznamka);  // wrapped at blanks, nothing lost
    std::vector<float> tops;
    for (const report::TPageItem& item : page.Items)
        if (item.X < 20) tops.push_back(item.Y);
    ASSERT_EQ(tops.size(), 3u);
    const double band = 20 * 25.4 / 93;
    // Distances between surnames give the height of the band above, as the gap over the text is
    // the same in each and cancels out. The second band keeps its 20 units, 5.46 mm; the first
    // must take more than twice that.
    EXPECT_NEAR(tops[2] - tops[1], band, 0.01);
    EXPECT_GT(tops[1] - tops[0], 2 * band);
}

TEST(ReportBuilder, LongWordIsBrokenOnlyWithTheBreakFlag) {
    report::TTextMeasurer measurer;
    const report::TReportTemplate& t = report::GuestBookTemplate();
    report::TTextLayout layout(t, measurer);
    // The number returned stands for the font within this measurer, so the layout must use the
    // same measurer.
    const int m = measurer.Prepare(platform::TFont{"Liberation Sans", 10, 0, 0});
    const std::string word = "Maximiliánoverdinandoslav";
    // The last two arguments are wrapping and breaking. With wrapping alone, a word wider than the
    // 20 mm stays whole, even though it sticks out of its box.
    const auto unbroken = layout.Lines(word, m, 20, true, false);
    EXPECT_EQ(unbroken, std::vector<std::string>{word});
    const auto broken = layout.Lines(word, m, 20, true, true);
    ASSERT_GE(broken.size(), 2u);
    std::string joined;
    for (const std::string& line : broken) {
        EXPECT_LE(measurer.TextWidth(m, line), 20.0) << line;
        joined += line;
    }
    // The pieces must add up to the word exactly: no hyphen is put in and no letter is lost.
    EXPECT_EQ(joined, word);
}

TEST(ReportBuilder, RestoresTheCurrentRecord) {
    TGuestBook book;
    book.Add(MakeGuests(5));
    book.Hostia().First();
    // Moves to the second record, since on the first one a build that merely went back to the
    // start would pass too.
    book.Hostia().Next();
    const std::string current = book.Hostia().FieldByName("OP").AsString();
    BuildKnihaHosti(book.Hostia(), Clock());
    EXPECT_EQ(book.Hostia().FieldByName("OP").AsString(), current);
}

TEST(ReportFile, SavedReportLoadsBackAndDamageIsAnError) {
    TGuestBook book;
    book.Add(MakeGuests(12));
    const report::TBuiltReport built = BuildKnihaHosti(book.Hostia(), Clock());
    const std::string path = book.TempFile("kniha.lrp");
    report::SaveReport(built, path);
    const report::TBuiltReport loaded = report::LoadReport(path);
    EXPECT_EQ(loaded.Title, "Kniha hostí");
    EXPECT_EQ(loaded.Fonts, built.Fonts);
    ASSERT_EQ(loaded.Pages.size(), built.Pages.size());
    for (std::size_t p = 0; p < built.Pages.size(); ++p) {
        // The counts must agree first, as the loop indexes both lists together.
        ASSERT_EQ(loaded.Pages[p].Items.size(), built.Pages[p].Items.size());
        for (std::size_t i = 0; i < built.Pages[p].Items.size(); ++i) {
            EXPECT_EQ(loaded.Pages[p].Items[i].Text, built.Pages[p].Items[i].Text);
            // Exact equality is meant: saving may not round a position.
            EXPECT_EQ(loaded.Pages[p].Items[i].Y, built.Pages[p].Items[i].Y);
        }
    }
    std::string bytes;
    {
        // The inner block closes the file before the damaged versions are written over it.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto write = [&](const std::string& content) {
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before LoadReport reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    };
    const std::string message = "Súbor \"" + path + "\" nie je uložená zostava.";
    // A title length far beyond the end of the file must lead to the same error as other damage.
    std::string huge = bytes;
    huge[20] = '\xff';  // the title's length
    huge[21] = '\xff';
    huge[22] = '\xff';
    // In turn: a file cut in half, one that is no report, the false length, one byte too many, and
    // an empty file. The extra byte matters: data left over after the last page counts as damage
    // as well.
    for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), std::string("nie zostava"), huge,
                                       bytes + "x", std::string()}) {
        write(damaged);
        // Caught by hand and not with EXPECT_THROW, because the message is compared too. It names
        // the path and is the same for each kind of damage.
        try {
            report::LoadReport(path);
            ADD_FAILURE() << "loaded a damaged file of " << damaged.size() << " bytes";
        } catch (const EReportError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

TEST(ReportFile, FilledBoxKeepsItsPlaceAndColour) {
    // Used only for its temporary folder; the report is put together by hand and holds nothing but
    // the box, without title or fonts.
    TGuestBook book;
    report::TBuiltReport built;
    report::TPageItem box;
    box.Kind = report::TPageItem::TKind::Box;
    box.X = 20, box.Y = 40, box.W = 8, box.H = 30;
    box.Color = 0xB07840;
    built.Pages.push_back({{box}});
    const std::string path = book.TempFile("box.lrp");
    report::SaveReport(built, path);
    const report::TBuiltReport loaded = report::LoadReport(path);
    ASSERT_EQ(loaded.Pages.size(), 1u);
    ASSERT_EQ(loaded.Pages[0].Items.size(), 1u);
    const report::TPageItem& item = loaded.Pages[0].Items[0];
    EXPECT_EQ(item.Kind, report::TPageItem::TKind::Box);
    EXPECT_EQ(item.Color, 0xB07840u);
    EXPECT_EQ(item.H, 30);
}

TEST(ReportTemplateFile, FaultsNameWhatIsWrong) {
    // In turn: broken JSON, JSON that is a list and not an object, a template with an empty band
    // list, and one whose band has an unknown type.
    for (const char* bad : {"{", "[]", R"({"name":"x","title":"t","page":{"width_mm":210,"height_mm":297},
        "units":{"per_inch":93,"x_scale":1,"y_scale":1},"bands":[]})",
                            R"({"name":"x","title":"t","page":{"width_mm":210,"height_mm":297},
        "units":{"per_inch":93,"x_scale":1,"y_scale":1},"bands":[{"name":"M","type":"Nonsense","height":1}]})"})
        EXPECT_THROW(report::ParseTemplate(bad), EReportError) << bad;
    const report::TReportTemplate& t = report::GuestBookTemplate();
    EXPECT_EQ(t.Bands.size(), 5u);
    // The horizontal scale has to be counted in: at 93 units per inch alone, 752 units would be
    // 205.4 mm and not the sheet's 210.
    EXPECT_NEAR(t.XToMm(752), 210, 0.15);
    EXPECT_EQ(t.Bands[1].Objects[0].Font.Name, "Liberation Sans");  // "Arial CE"
    EXPECT_TRUE(t.Bands[2].Objects.back().Flags & report::tfStretch);  // the record's separator follows
}

TEST(ReportPrinting, PrintsEveryPageOnceThroughTheApplicationsPrinter) {
    platform::TFakePrinter& fake = ResetFakePrinter();
    // The printable area starts 100 pixels from the left and 120 from the top of the sheet, so a
    // printer that ignored this corner would give different positions below.
    fake.SetPaper(platform::TFakePrinter::A4At600, {100, 120, 4861, 6896});
    TGuestBook book;
    book.Add(MakeGuests(30));
    const report::TBuiltReport built = BuildKnihaHosti(book.Hostia(), Clock());
    report::PrintReport(built, platform::Printer());
    ASSERT_EQ(fake.Documents().size(), 1u);
    const platform::TFakePrinter::TDocument& doc = fake.Documents()[0];
    EXPECT_EQ(doc.Title, "Kniha hostí");
    EXPECT_TRUE(doc.Ended);
    ASSERT_EQ(doc.Pages.size(), built.Pages.size());
    // Positions are from the sheet's edge: the printable area's corner is subtracted.
    const report::TPageItem* title = FindText(built.Pages[0], "Kniha hostí");
    for (const auto& op : doc.Pages[0])
        if (op.Text == "Kniha hostí") {
            // At 600 pixels per inch an item 25.4 mm from the sheet's edge lies at pixel 600,
            // which is 500 within the printable area. Rounding comes before the subtraction.
            EXPECT_EQ(op.Rect.Left, std::lround(title->X * 600 / 25.4) - 100);
            EXPECT_EQ(op.Rect.Top, std::lround(title->Y * 600 / 25.4) - 120);
            EXPECT_EQ(op.Font.Name, "Liberation Sans");
            EXPECT_EQ(op.Font.Size, 14);
            EXPECT_EQ(op.Font.Style, platform::fsBold);
        }
}

TEST(ReportBuilder, SeparatorLineFollowsItsGrowingBand) {
    // A band of 24 units whose note wraps in 90 units, with separators near its foot: one
    // that follows the band (S) and one that stays.
    const report::TReportTemplate t = report::ParseTemplate(R"({"name":"t","title":"t",
        "page":{"width_mm":210,"height_mm":297},"units":{"per_inch":93,"x_scale":1,"y_scale":1},
        "gap":{"x":2,"y":1},"bands":[{"name":"MasterData","type":"MasterData","height":24,"stretch":true,
        "objects":[{"type":"text","name":"m","left":0,"top":0,"width":300,"height":20,"text":"[PRIEZVISKO]",
                    "font":{"name":"Arial","size":10},"flags":"S"},
                   {"type":"text","name":"n","left":300,"top":0,"width":90,"height":20,"text":"[POZNAMKA]",
                    "font":{"name":"Arial","size":10},"flags":"SW"},
                   {"type":"line","name":"s","left":0,"top":22,"width":400,"height":0,"flags":"S"},
                   {"type":"line","name":"f","left":400,"top":22,"width":100,"height":0}]}]})");
    TGuestBook book;
    TGuest a = Guest("PRVÝ", 0, 0, 0);
    a.Poznamka = "dlhá poznámka o hosťovi navyše";
    book.Add({a, Guest("DRUHÝ", 0, 0, 0), Guest("TRETÍ", 0, 0, 0)});
    const report::TBuiltReport built = report::BuildReport(t, book.Hostia(), report::TBuildOptions{});
    const report::TBuiltPage& page = built.Pages.at(0);
    // Heights of the three kinds of item, one entry per guest in each. The following line starts
    // at the left edge and the fixed one at 400 units, about 109 mm, so X < 1 tells them apart.
    std::vector<float> following, fixed, tops;
    for (const report::TPageItem& item : page.Items) {
        if (item.Kind == report::TPageItem::TKind::Line) (item.X < 1 ? following : fixed).push_back(item.Y);
        else if (item.X < 20) tops.push_back(item.Y);
    }
    ASSERT_EQ(following.size(), 3u);
    ASSERT_EQ(fixed.size(), 3u);
    ASSERT_EQ(tops.size(), 3u);
    // In mm: the designed band is 6.55, the line lies 6.01 below its top, and the text's inner gap
    // is 0.27. The distance between the first two surnames is the first band's real height.
    const double band = 24 * 25.4 / 93, line = 22 * 25.4 / 93, gap = 25.4 / 93, grown = tops[1] - tops[0];
    // Without clear growth, the following and the fixed line would lie at the same height and the
    // checks below would show nothing.
    ASSERT_GT(grown, band + 2);
    // The band keeps its 4 units under the texts; the following line keeps its distance
    // from the grown band's foot, the fixed one stays where the design puts it; in the
    // next band both are as designed.
    const double top = tops[0] - gap;  // the surname lies the text's inner gap below
    // The line moves down by exactly what the band gained: if the band grew from 6.55 to 14.55 mm,
    // the line would go from 6.01 to 14.01.
    EXPECT_NEAR(following[0] - top, line + grown - band, 0.01);
    EXPECT_NEAR(fixed[0] - top, line, 0.01);
    EXPECT_NEAR(following[1] - (tops[1] - gap), line, 0.01);

    // On paper: under the note's last line and above the next band's text.
    const std::string path = book.TempFile("rast.pdf");
    report::PrintReport(built, *platform::TQtPrinter::ToPdf(path));
    const TPdfText pdf = ReadPdf(path);
    // Both start at 0, so a word missing from the PDF fails the checks below. "navyše" is the
    // note's last word, and its lower edge is therefore the foot of the last line.
    double noteBottom = 0, nextTop = 0;
    for (const TPdfWord& w : pdf.Words) {
        if (w.Text == "navyše") noteBottom = PtToMm(w.YMax);
        if (w.Text == "DRUHÝ") nextTop = PtToMm(w.YMin);
    }
    // The note must reach at least 2 mm past the line's designed place; otherwise even a line that
    // stayed there could lie below the text.
    ASSERT_GT(noteBottom, line + 2);
    EXPECT_GT(following[0], noteBottom);
    EXPECT_LT(following[0], nextTop);
}

TEST(ReportPrinting, FormReportAndTestPageGoOnA4PortraitOnALetterPrinter) {
    platform::TFakePrinter& fake = ResetFakePrinter();
    fake.SetPaper(platform::TFakePrinter::LetterAt600, platform::TFakePrinter::LetterAt600);
    // Landscape and Letter are set beforehand on purpose: the three printouts must each choose A4
    // portrait themselves and not take over what they find.
    GetTlaciaren().SetOrientation(platform::TPrinterOrientation::poLandscape);
    TGuestBook book;
    book.Add(MakeGuests(30));
    report::PrintReport(BuildKnihaHosti(book.Hostia(), Clock()), platform::Printer());
    TlacHlaseniePobytu(book.Hostia());
    TlacKalibracnejStrany();
    ASSERT_EQ(fake.Documents().size(), 3u);
    for (const platform::TFakePrinter::TDocument& doc : fake.Documents()) {
        SCOPED_TRACE(doc.Title);
        EXPECT_EQ(doc.Paper, platform::TFakePrinter::A4At600);
        EXPECT_EQ(doc.Orientation, platform::TPrinterOrientation::poPortrait);
        EXPECT_TRUE(doc.Ended);
    }
    // The report's footer is on the sheet on every page.
    const platform::TFakePrinter::TDocument& report = fake.Documents()[0];
    for (std::size_t p = 0; p < report.Pages.size(); ++p) {
        const auto footer = std::find_if(report.Pages[p].begin(), report.Pages[p].end(),
                                         [](const auto& op) { return op.Text.rfind("Strana ", 0) == 0; });
        ASSERT_NE(footer, report.Pages[p].end()) << "page " << p + 1;
        // The footer is the item most at risk: it starts about 290 mm down, while a Letter sheet
        // is only 279.4 mm high.
        EXPECT_LE(footer->Rect.Bottom, report.Paper.Bottom) << "page " << p + 1;
    }
    // A Qt printer set to Letter before: the pages come out A4, the footer on them.
    const std::string path = book.TempFile("letter.pdf");
    auto qt = platform::TQtPrinter::ToPdf(path);
    qt->SetPaperSize(platform::PaperLetter);
    // The Qt printer still exists when the PDF is read below, so PrintReport itself has to finish
    // the document.
    report::PrintReport(BuildKnihaHosti(book.Hostia(), Clock()), *qt);
    const TPdfText pdf = ReadPdf(path);
    // The page count must equal that of the recording printer: both print the same list, so the
    // sheet set beforehand may not change the page breaks.
    ASSERT_EQ(pdf.PageSizes.size(), fake.Documents()[0].Pages.size());
    for (const auto& [width, height] : pdf.PageSizes) {
        // Width and height are checked separately, so an A4 page turned to landscape fails as
        // well.
        EXPECT_NEAR(PtToMm(width), 210, 0.5);
        EXPECT_NEAR(PtToMm(height), 297, 0.5);
    }
    EXPECT_NE(pdf.PageText(pdf.Pages).find("Strana " + std::to_string(pdf.Pages)), std::string::npos);
}

}  // namespace
}  // namespace lodgera::printing::test

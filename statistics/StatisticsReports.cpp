/*
 * Lays out the tax and the occupancy statement as one page each of text and line items placed in
 * millimetres. Both builders work down the page with a running y: Head writes the title block and
 * answers the next free height, Headings does the same for the table head, and then come twelve
 * month rows, a rule, the total and the closing lines. TPage collects the items and registers the
 * fonts in the report, and Finish moves the items into it, so it has to be the last call.
 */
#include "statistics/StatisticsReports.h"

#include <cmath>
#include <vector>

#include "platform/convert.h"
#include "statistics/OccupancyChart.h"
#include "statistics/StatisticsSettings.h"

namespace lodgera::statistics {

namespace {

using printing::report::TBuiltPage;
using printing::report::TBuiltReport;
using printing::report::TPageItem;

// Millimetres: the table is 170 wide, which leaves 20 on both sides of a 210 mm wide A4 page, and
// a line takes 5.5.
constexpr double kLeft = 20, kRight = 190, kRow = 5.5;

// A column of a table: its right edge and its heading's two lines.
struct TColumn {
    double Left, Right;
    const char* Heading1;
    const char* Heading2;
};

// Keeps a reference to the report, which must outlive it. Items carry font indexes of that report,
// so they mean something only together with it.
class TPage {
public:
    TPage(TBuiltReport& report) : report_(report) {
        plain_ = report.FontIndex({"", 10, 0, platform::clBlack});
        bold_ = report.FontIndex({"", 10, platform::fsBold, platform::clBlack});
        heading_ = report.FontIndex({"", 9, platform::fsItalic, platform::clBlack});
        title_ = report.FontIndex({"", 16, platform::fsBold, platform::clBlack});
    }

    void Text(double x, double y, double w, const std::string& text, std::uint16_t font,
              unsigned align = platform::taLeft) {
        TPageItem item;
        item.X = static_cast<float>(x);
        item.Y = static_cast<float>(y);
        item.W = static_cast<float>(w);
        item.H = static_cast<float>(kRow);
        item.Font = font;
        item.Align = static_cast<std::uint16_t>(align | platform::taVCenter);
        item.Text = text;
        items_.push_back(std::move(item));
    }
    void Rule(double y, double width = 0.2) {
        TPageItem item;
        item.Kind = TPageItem::TKind::Line;
        item.X = static_cast<float>(kLeft);
        item.Y = static_cast<float>(y);
        item.W = static_cast<float>(kRight - kLeft);
        item.PenWidth = static_cast<float>(width);
        items_.push_back(std::move(item));
    }
    // The title, the guest house and the period; answers where the next line goes.
    double Head(const char* title, const std::string& guestHouse, int year) {
        Text(kLeft, 14, kRight - kLeft, title, title_);
        // With a guest house name it stands at 23, the period at 28.5, and the next line goes to
        // 39.5; without one the period moves up to 23 and the answer is 34.
        double y = 23;
        if (!guestHouse.empty()) {
            Text(kLeft, y, kRight - kLeft, guestHouse, bold_);
            y += kRow;
        }
        Text(kLeft, y, kRight - kLeft,
             "Obdobie: " + platform::DateToStr(platform::EncodeDate(year, 1, 1)) + " – " +
                 platform::DateToStr(platform::EncodeDate(year, 12, 31)),
             plain_);
        return y + 2 * kRow;
    }
    double Headings(const std::vector<TColumn>& columns, double y) {
        for (const TColumn& c : columns) {
            // The address comparison finds the first column, which is left-aligned like the month
            // names under it; it works because c is a reference into the vector, not a copy.
            const unsigned align = &c == &columns.front() ? platform::taLeft : platform::taRight;
            Text(c.Left, y, c.Right - c.Left, c.Heading1, heading_, align);
            Text(c.Left, y + kRow - 1, c.Right - c.Left, c.Heading2, heading_, align);
        }
        y += 2 * kRow;
        Rule(y);
        return y + 1;
    }
    void Row(const std::vector<TColumn>& columns, double y, const std::vector<std::string>& cells, bool total) {
        for (std::size_t i = 0; i < columns.size() && i < cells.size(); ++i)
            Text(columns[i].Left, y, columns[i].Right - columns[i].Left, cells[i], total ? bold_ : plain_,
                 i == 0 ? platform::taLeft : platform::taRight);
    }
    void Footer(const std::string& text, double y) { Text(kLeft, y, kRight - kLeft, text, plain_); }
    std::vector<TPageItem>& Items() { return items_; }
    // Leaves items_ moved from, so nothing may be added to the page afterwards.
    void Finish() { report_.Pages.push_back(TBuiltPage{std::move(items_)}); }

private:
    TBuiltReport& report_;
    std::vector<TPageItem> items_;
    std::uint16_t plain_ = 0, bold_ = 0, heading_ = 0, title_ = 0;
};

}  // namespace

// Rounds to whole cents before formatting: 1.15 * 100 is slightly below 115 in binary floating
// point, and cutting it off would give 1,14.
std::string FormatMoney(double euro) { return FormatEuro(std::llround(euro * 100)); }

TBuiltReport BuildTaxReport(const TTaxStatement& statement, std::int64_t rateCents, const std::string& guestHouse,
                            platform::TDateTime today) {
    TBuiltReport report;
    report.Title = "Daň za ubytovanie";
    TPage page(report);
    double y = page.Head("Daň za ubytovanie", guestHouse, statement.Year);
    const std::vector<TColumn> columns{{kLeft, 48, "", "Mesiac"},
                                       {48, 70, "Hostia", "spolu"},
                                       {70, 104, "z toho", "podliehajúci dani"},
                                       {104, 132, "Prenocovania", "spolu"},
                                       {132, 166, "z toho", "podliehajúce dani"},
                                       {166, kRight, "Daň", "(€)"}};
    y = page.Headings(columns, y);
    // The amount is worked out from the row's own taxed nights, for the total too: 10 nights at
    // 150 cents give 1500 cents, shown as 15,00.
    const auto cells = [&](const std::string& caption, const TTaxFigures& f) {
        return std::vector<std::string>{caption,
                                        std::to_string(f.Guests),
                                        std::to_string(f.TaxedGuests),
                                        std::to_string(f.Nights),
                                        std::to_string(f.TaxedNights),
                                        FormatEuro(TaxAmountCents(f.TaxedNights, rateCents))};
    };
    // With a guest house name the rows start at 51.5 and end at 117.5, the total stands at 118.5
    // and the rate line at 134.
    for (int m = 0; m < 12; ++m, y += kRow)
        page.Row(columns, y, cells(MonthName(m), statement.Months[static_cast<std::size_t>(m)]), false);
    page.Rule(y + 0.5);
    page.Row(columns, y + 1, cells("Spolu", statement.Total), true);
    y += 3 * kRow;
    page.Footer("Sadzba dane: " + FormatEuro(rateCents) + " € za osobu a noc", y);
    page.Footer("Vyhotovené: " + platform::DateToStr(today), y + kRow);
    page.Finish();
    return report;
}

TBuiltReport BuildOccupancyReport(const TOccupancy& occupancy, const std::string& guestHouse,
                                  platform::TDateTime today) {
    TBuiltReport report;
    report.Title = "Obsadenosť";
    TPage page(report);
    double y = page.Head("Obsadenosť", guestHouse, occupancy.Year);
    // Head leaves an empty line below the period, and the room count goes into it.
    page.Footer("Izby: " + std::to_string(occupancy.Rooms), y - kRow);
    AddOccupancyChart(report, page.Items(), kLeft, y, kRight - kLeft, 75, occupancy);
    // 75 mm of chart and a gap of 10 mm.
    y += 85;
    const std::vector<TColumn> columns{{kLeft, 50, "", "Mesiac"},
                                       {50, 90, "Izbonoci", "k dispozícii"},
                                       {90, 120, "Izbonoci", "predané"},
                                       {120, 150, "Obsadenosť", "(%)"},
                                       {150, kRight, "Cena rezervácií", "(€)"}};
    y = page.Headings(columns, y);
    const auto cells = [&](const std::string& caption, const TOccupancyFigures& f) {
        return std::vector<std::string>{caption, std::to_string(f.Available), std::to_string(f.Sold),
                                        FormatPercent(f.Percent()), FormatMoney(f.Price)};
    };
    for (int m = 0; m < 12; ++m, y += kRow)
        page.Row(columns, y, cells(MonthName(m), occupancy.Months[static_cast<std::size_t>(m)]), false);
    page.Rule(y + 0.5);
    page.Row(columns, y + 1, cells("Spolu", occupancy.Total), true);
    // With a guest house name this line is at 219 mm, inside the 297 mm of an A4 page; a taller
    // chart or more rows would push it down.
    page.Footer("Vyhotovené: " + platform::DateToStr(today), y + 3 * kRow);
    page.Finish();
    return report;
}

}  // namespace lodgera::statistics

/*
 * Counts guests and nights of a year for the accommodation tax. ReadTaxStatement opens a second
 * dataset on the guest book with a rough year filter and feeds each row to a TTaxCounter, which
 * cuts the stay to the year, splits it by month and adds it to the months and the total.
 */
#include "statistics/TaxStatement.h"

#include <algorithm>
#include <cmath>

#include "app/DateLiterals.h"
#include "printing/TaxRule.h"
#include "storage/dataset/dbf.h"

namespace lodgera::statistics {

TTaxCounter::TTaxCounter(int year) : days_(year) { statement_.Year = year; }

void TTaxCounter::Add(platform::TDateTime birth, platform::TDateTime arrival, platform::TDateTime departure) {
    const TYearDays& year = days_;
    auto& months = statement_.Months;
    auto& total = statement_.Total;
    const double from = std::trunc(arrival), to = std::trunc(departure);
    // Decided once from the whole stay's departure, not the cut one, so a stay over New Year has
    // the same status in both years.
    const bool taxed = printing::FnPlatiDan(birth, departure) == 1;
    const auto add = [&](TTaxFigures& f, std::int32_t nights) {
        f.Guests += 1;
        f.Nights += nights;
        if (taxed) {
            f.TaxedGuests += 1;
            f.TaxedNights += nights;
        }
    };
    // The departure day is not a night, so end is exclusive: 30 December to 3 January gives the
    // new year first = 1 January and end = 3 January, two nights.
    const double first = std::max(from, year.First()), end = std::min(to, year.End());
    if (first >= end) {
        // No night in the year: only a stay of no nights that arrives in it counts.
        if (to <= from && from >= year.First() && from < year.End()) {
            add(months[static_cast<std::size_t>(year.MonthOf(from))], 0);
            add(total, 0);
        }
        return;
    }
    std::int32_t inYear = 0;
    for (int m = year.MonthOf(first); m < 12 && year.MonthStart[m] < end; ++m) {
        const double a = std::max(first, year.MonthStart[m]), b = std::min(end, year.MonthStart[m + 1]);
        if (a >= b) continue;
        const auto nights = static_cast<std::int32_t>(b - a);
        add(months[static_cast<std::size_t>(m)], nights);
        inYear += nights;
    }
    add(total, inYear);
}

// Every stay that ends in the year or later and begins in it or before; the statement
// drops those of them without a night or arrival in the year.
std::string TaxYearFilter(int year) {
    const TYearDays days(year);
    // End() - 1 is 31 December. A stay from December to 1 January passes the filter though it has
    // no night in the year, and Add drops it.
    return "DTOS(d_od)<=" + ui::DateToFilterLiteral(days.End() - 1) +
           " and DTOS(d_do)>=" + ui::DateToFilterLiteral(days.First());
}

TTaxStatement ReadTaxStatement(const storage::TDbf& hostia, int year) {
    storage::TDbf guests("TaxStatement");
    guests.SetTableLevel(hostia.TableLevel());
    guests.SetFilePath(hostia.FilePath());
    guests.SetTableName(hostia.TableName());
    guests.ReadOnly = true;
    guests.SetFilter(TaxYearFilter(year));
    guests.SetFiltered(true);
    guests.Open();
    const db::TField& birth = guests.FieldByName("D_NAR");
    const db::TField& arrival = guests.FieldByName("D_OD");
    const db::TField& departure = guests.FieldByName("D_DO");
    TTaxCounter counter(year);
    for (guests.First(); !guests.Eof(); guests.Next())
        counter.Add(birth.AsDateTime(), arrival.AsDateTime(), departure.AsDateTime());
    return counter.Result();
}

}  // namespace lodgera::statistics

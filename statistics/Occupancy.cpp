/*
 * Counts the nights sold and the price earned per month from a list of rooms and a walk over the
 * reservations. ReadOccupancy collects the room names, builds a TOccupancyCounter from them, feeds
 * it each stay through Add and takes the sums from Result. The counter marks nights in one flat
 * array of rooms by days, while prices go straight into twelve monthly sums, so the two are
 * independent of each other.
 */
#include "statistics/Occupancy.h"

#include <algorithm>
#include <cmath>

#include "app/DateLiterals.h"
#include "statistics/TaxStatement.h"
#include "storage/dataset/dbf.h"

namespace lodgera::statistics {

namespace {

// The result is a view into the caller's text and is valid only as long as that text; only spaces
// are cut, not tabs.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A private read-only dataset over the file another dataset names.
void PointAt(storage::TDbf& probe, const storage::TDbf& table) {
    probe.SetTableLevel(table.TableLevel());
    probe.SetFilePath(table.FilePath());
    probe.SetTableName(table.TableName());
    probe.ReadOnly = true;
}

}  // namespace

TOccupancyCounter::TOccupancyCounter(int year, const std::vector<std::string>& rooms) : days_(year) {
    for (const std::string& room : rooms) {
        const std::string name(Trimmed(room));
        // The index is the map's size before the insertion, and emplace ignores a name already
        // there, so indices stay dense: "1", " 1 " and "2" give 0 for "1" and 1 for "2".
        if (!name.empty()) roomIndex_.emplace(name, static_cast<int>(roomIndex_.size()));
    }
    sold_.assign(roomIndex_.size() * static_cast<std::size_t>(days_.Days()), 0);
}

void TOccupancyCounter::Add(std::string_view room, platform::TDateTime arrival, platform::TDateTime departure,
                            double price) {
    const double from = std::trunc(arrival), to = std::trunc(departure);
    // This return also keeps the division by the number of nights below from meeting zero or a
    // negative count.
    if (to <= from) {
        if (from >= days_.First() && from < days_.End()) price_[static_cast<std::size_t>(days_.MonthOf(from))] += price;
        return;
    }
    const double first = std::max(from, days_.First()), end = std::min(to, days_.End());
    if (first >= end) return;
    // Divided by all nights of the stay, not just those within the year: 100 euro from 30 December
    // to 3 January is 25 a night, so the old year takes 50 and the new year 50.
    const double perNight = price / (to - from);
    key_.assign(Trimmed(room));
    const auto found = roomIndex_.find(key_);
    std::uint8_t* nights = found == roomIndex_.end()
                               ? nullptr
                               : sold_.data() + static_cast<std::size_t>(found->second) * static_cast<std::size_t>(days_.Days());
    for (double day = first; day < end; ++day) {
        price_[static_cast<std::size_t>(days_.MonthOf(day))] += perNight;
        // Set to 1 rather than counted up, so overlapping stays sell the night once, though each
        // adds its price.
        if (nights) nights[static_cast<std::size_t>(day - days_.First())] = 1;
    }
}

TOccupancy TOccupancyCounter::Result() const {
    TOccupancy result;
    result.Year = days_.Year;
    result.Rooms = static_cast<int>(roomIndex_.size());
    const int days = days_.Days();
    for (int m = 0; m < 12; ++m) {
        TOccupancyFigures& f = result.Months[static_cast<std::size_t>(m)];
        f.Available = result.Rooms * days_.DaysOf(m);
        f.Price = price_[static_cast<std::size_t>(m)];
        // Offsets into a room's stretch of sold_: in a year of 365 days February runs from 31 up
        // to but not including 59, and for the room with index 1 it starts at 365 + 31 = 396.
        const int begin = static_cast<int>(days_.MonthStart[m] - days_.First());
        const int end = static_cast<int>(days_.MonthStart[m + 1] - days_.First());
        for (int r = 0; r < result.Rooms; ++r)
            for (int d = begin; d < end; ++d) f.Sold += sold_[static_cast<std::size_t>(r * days + d)];
        result.Total.Available += f.Available;
        result.Total.Sold += f.Sold;
        result.Total.Price += f.Price;
    }
    return result;
}

std::string OccupancyYearFilter(int year) { return TaxYearFilter(year); }

TOccupancy ReadOccupancy(const storage::TDbf& rooms, const storage::TDbf& reserve, int year) {
    std::vector<std::string> names;
    {
        storage::TDbf izby("OccupancyRooms");
        PointAt(izby, rooms);
        izby.Open();
        const db::TField& izba = izby.FieldByName("IZBA");
        for (izby.First(); !izby.Eof(); izby.Next()) names.push_back(izba.AsString());
    }
    TOccupancyCounter counter(year, names);
    storage::TDbf reservations("OccupancyReserve");
    PointAt(reservations, reserve);
    // DTOS writes a date as year, month, day, so the text order of the key is the order of
    // arrival, with the room deciding between equal days.
    reservations.IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {storage::ixExpression});
    reservations.SetIndexName("D_OD");
    // In the order of arrival, the first arrival after the year ends the walk; the filter
    // skips the stays that ended before it.
    const TYearDays days(year);
    // Equality is let through for a stay of no nights on the year's first day, whose price counts;
    // a longer stay departing that day is dropped by Add.
    reservations.SetFilter("DTOS(d_do)>=" + ui::DateToFilterLiteral(days.First()));
    reservations.SetFiltered(true);
    reservations.Open();
    const db::TField& arrival = reservations.FieldByName("D_OD");
    const db::TField& departure = reservations.FieldByName("D_DO");
    const db::TField& room = reservations.FieldByName("IZBA");
    const db::TField& price = reservations.FieldByName("CENA");
    for (reservations.First(); !reservations.Eof(); reservations.Next()) {
        const platform::TDateTime from = arrival.AsDateTime();
        if (from >= days.End()) break;
        counter.Add(room.AsString(), from, departure.AsDateTime(), price.AsFloat());
    }
    return counter.Result();
}

}  // namespace lodgera::statistics

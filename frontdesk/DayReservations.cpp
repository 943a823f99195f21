/*
 * Sorts the reservations that touch one day into arrivals, departures and stays, and later reopens
 * single records for use or change. Each job opens a dataset of its own on the caller's table
 * file, so the caller's position and order are not touched. The lists hold copies with record
 * numbers; WithReservation leads from such a copy back to its record and checks that it is still
 * the same one. MarkPaid does its change through it.
 */
#include "frontdesk/DayReservations.h"

#include <algorithm>
#include <cmath>

#include "db/databaseerror.h"
#include "db/dataset.h"
#include "platform/convert.h"
#include "storage/dataset/dbf.h"

namespace lodgera::ui {

namespace {

// Written as Normalized returns it, without blanks and in capitals, or it would never match. DTOS
// gives "yyyymmdd", whose order as text is that of the dates; the early stop in ReadDayLists rests
// on this.
constexpr std::string_view kArrivalOrder = "DTOS(D_OD)+IZBA";

const char* const kRecordGone =
    "Táto rezervácia sa medzitým zmenila alebo ju zmazal iný používateľ. Obnovte zoznamy klávesom F5.";

// A dataset of the same table file, not yet open.
void PointAt(storage::TDbf& table, const storage::TDbf& like) {
    table.SetTableLevel(like.TableLevel());
    table.SetFilePath(like.FilePath());
    table.SetTableName(like.TableName());
}

// Makes spellings of an index expression comparable: "dtos(d_od) + izba" becomes
// "DTOS(D_OD)+IZBA".
std::string Normalized(std::string_view expression) {
    std::string s;
    for (char c : expression) {
        if (c == ' ') continue;
        s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return s;
}

// Orders the table by arrival when it has the index of arrival date and room; false when
// it stays in physical order.
bool OrderByArrival(storage::TDbf& table) {
    if (!table.IndexDefs().Find("D_OD")) return false;
    try {
        table.SetIndexName("D_OD");
    } catch (const storage::EDbfError&) {
        return false;
    }
    // The name alone proves nothing: an index called D_OD may have another expression. The caller
    // then gets false and reads to the end, whatever the order.
    return Normalized(table.IndexFieldNames()) == kArrivalOrder;
}

// Rooms as the receptionist counts them: runs of digits by their value ("9" before "10"),
// everything else character by character.
bool RoomBefore(const std::string& a, const std::string& b) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // Leading zeros are dropped, but one digit stays, so "00" compares as "0".
            std::string_view x(a.data() + i, ei - i), y(b.data() + j, ej - j);
            while (x.size() > 1 && x.front() == '0') x.remove_prefix(1);
            while (y.size() > 1 && y.front() == '0') y.remove_prefix(1);
            // Without leading zeros the longer run is the larger number, and equal lengths compare
            // as text. So "A9" comes before "A10", and no run is too long, as nothing is converted
            // to an integer.
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            // Equal values go on behind both runs, even if their lengths differ: "007" and "7"
            // tie.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One text has ended: the one with less left comes first, "A1" before "A1b". Equal texts give
    // false, as the sort requires.
    return a.size() - i < b.size() - j;
}

void SortByRoom(std::vector<TDayReservation>& list) {
    // Stable, so reservations of equal rooms keep the order in which they were read.
    std::stable_sort(list.begin(), list.end(),
                     [](const TDayReservation& x, const TDayReservation& y) { return RoomBefore(x.Room, y.Room); });
}

// The fields read for every record, found once.
struct TReservationFields {
    // The references belong to the table and follow its current record, so this object must not
    // outlive the table, and each call reads where the table stands at that moment.
    explicit TReservationFields(db::TDataSet& t)
        : Od(t.FieldByName("D_OD")), Do(t.FieldByName("D_DO")), Izba(t.FieldByName("IZBA")),
          Priezvisko(t.FieldByName("PRIEZVISKO")), Meno(t.FieldByName("MENO")), N1(t.FieldByName("N1")),
          N2(t.FieldByName("N2")), N3(t.FieldByName("N3")), Strava(t.FieldByName("STRAVA")),
          Zaplatene(t.FieldByName("ZAPLATENE")), Cena(t.FieldByName("CENA")) {}

    platform::TDateTime Arrival() const { return Od.AsDateTime(); }
    // Without a departure date the reservation ends on its arrival day: it has 0 nights and
    // appears in that day's arrivals and departures alike.
    platform::TDateTime Departure() const { return Do.AsOptionalDateTime().value_or(Arrival()); }

    TDayReservation Read(std::int64_t recNo) const {
        TDayReservation r;
        r.RecNo = recNo;
        r.Arrival = std::trunc(Arrival());
        r.Departure = std::trunc(Departure());
        r.Room = Izba.AsString();
        const std::string name = Meno.AsString();
        r.Guest = name.empty() ? Priezvisko.AsString() : Priezvisko.AsString() + " " + name;
        // Taken from the full values and rounded: from 14:00 on day 10 to 10:00 on day 12 is 1.83,
        // thus 2 nights.
        r.Nights = static_cast<int>(std::nearbyint(Departure() - Arrival()));
        r.Adults = N1.AsInteger();
        r.Children = N2.AsInteger() + N3.AsInteger();
        r.Board = Strava.AsString();
        r.Paid = Zaplatene.AsBoolean();
        r.Price = Cena.AsFloat();
        return r;
    }

    db::TField &Od, &Do, &Izba, &Priezvisko, &Meno, &N1, &N2, &N3, &Strava, &Zaplatene, &Cena;
};

}  // namespace

TDayLists ReadDayLists(const storage::TDbf& reservations, platform::TDateTime day) {
    TDayLists lists;
    // Day, arrival and departure are all cut to whole days, which makes the == tests below exact.
    lists.Day = std::trunc(day);
    storage::TDbf table("DayReader");
    PointAt(table, reservations);
    table.ReadOnly = true;
    table.Open();
    const bool ordered = OrderByArrival(table);
    const TReservationFields f(table);
    for (table.First(); !table.Eof(); table.Next()) {
        const platform::TDateTime arrival = std::trunc(f.Arrival());
        if (arrival > lists.Day) {
            if (ordered) break;  // every later key arrives later still
            continue;
        }
        const platform::TDateTime departure = std::trunc(f.Departure());
        if (departure < lists.Day) continue;
        // A record without a bookmark gets 0, which WithReservation refuses as not found.
        const TDayReservation r = f.Read(table.GetBookmark().value_or(0));
        // A stay from day 10 to day 12 is an arrival on 10, staying on 11 and a departure on 12.
        // The tests are separate because arrival and departure may fall on the same day.
        if (arrival == lists.Day) lists.Arrivals.push_back(r);
        if (departure == lists.Day) lists.Departures.push_back(r);
        if (arrival < lists.Day && departure > lists.Day) lists.Staying.push_back(r);
    }
    for (auto* list : {&lists.Arrivals, &lists.Departures, &lists.Staying}) SortByRoom(*list);
    return lists;
}

std::string BoardText(std::string_view code) {
    static const char* const kBoards[] = {"Žiadna", "Raňajky", "Polopenzia", "Plná penzia"};
    // The range test keeps the index within the four texts; any other code is shown as it is.
    if (code.size() == 1 && code[0] >= '0' && code[0] <= '3') return kBoards[code[0] - '0'];
    return std::string(code);
}

std::string DayCountsText(const TDayLists& lists) {
    return platform::DateToStr(lists.Day) + ": príchody " + std::to_string(lists.Arrivals.size()) + ", odchody " +
           std::to_string(lists.Departures.size()) + ", ubytovaní " + std::to_string(lists.Staying.size());
}

void WithReservation(const storage::TDbf& reservations, const TDayReservation& shown, bool forWriting,
                     const std::function<void(db::TDataSet&)>& use) {
    storage::TDbf table("DayRecord");
    PointAt(table, reservations);
    table.ReadOnly = !forWriting;
    table.Open();
    const db::TBookmark bookmark(shown.RecNo);
    bool found = shown.RecNo > 0 && table.BookmarkValid(bookmark);
    if (found) {
        try {
            table.GotoBookmark(bookmark);
        } catch (const db::EDatabaseError&) {
            found = false;  // deleted meanwhile
        }
    }
    // A pack renumbers the records: the one found must still be the reservation shown.
    if (found) {
        const TReservationFields f(table);
        // Read stored the arrival cut to a whole day, so the record's value is cut likewise before
        // comparing.
        found = std::trunc(f.Arrival()) == shown.Arrival && f.Izba.AsString() == shown.Room;
    }
    if (!found) throw db::EDatabaseError(kRecordGone);
    // The table is local and lives only for this call, so use must not keep the reference. What it
    // throws reaches the caller.
    use(table);
}

void MarkPaid(const storage::TDbf& reservations, const TDayReservation& shown) {
    WithReservation(reservations, shown, true, [](db::TDataSet& table) {
        // The field is set between Edit and Post; Post writes the record.
        table.Edit();
        table.FieldByName("ZAPLATENE").SetAsBoolean(true);
        table.Post();
    });
}

}  // namespace lodgera::ui

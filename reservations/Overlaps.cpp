/*
 * Turns reservation records into stays and decides which of them clash. ClashDays holds the one
 * rule for this; ClashingStays narrows the table with the period filter first and then applies
 * that rule to each remaining stay of the room.
 */
#include "reservations/Overlaps.h"

#include <algorithm>
#include <cmath>

#include "db/dataset.h"
#include "platform/convert.h"
#include "reservations/CalendarText.h"
#include "storage/dataset/dbf.h"

namespace lodgera::ui {

platform::TDateTime DepartureOf(const db::TField& arrival, const db::TField& departure) {
    return departure.IsNull() ? arrival.AsDateTime() : departure.AsDateTime();
}

TStay StayOf(const db::TDataSet& reservations) {
    const db::TField& od = reservations.FieldByName("D_OD");
    return {od.AsDateTime(), DepartureOf(od, reservations.FieldByName("D_DO")),
            GuestName(reservations.FieldByName("PRIEZVISKO").AsString(), reservations.FieldByName("MENO").AsString())};
}

bool ClashDays(const TStay& a, const TStay& b, platform::TDateTime& first, platform::TDateTime& last) {
    // Times of day are cut off, so whole days are compared: 15–18 and 17–20 share 17 to 18. Both
    // results are written even when the answer is false.
    first = std::max(std::trunc(a.Arrival), std::trunc(b.Arrival));
    last = std::min(std::trunc(a.Departure), std::trunc(b.Departure));
    if (first > last) return false;
    // A single shared day on which one leaves and the other comes is a change-over.
    if (first == last) {
        // Stays 15–18 and 18–20 meet only on 18 and do not clash. A one-day stay on 17 within
        // 15–20 still does, because the longer stay neither comes nor leaves that day.
        const bool aLeaves = std::trunc(a.Departure) == first, bLeaves = std::trunc(b.Departure) == first;
        const bool aComes = std::trunc(a.Arrival) == first, bComes = std::trunc(b.Arrival) == first;
        if ((aLeaves && bComes) || (bLeaves && aComes)) return false;
    }
    return true;
}

std::string GuestName(const std::string& surname, const std::string& name) {
    return name.empty() ? surname : surname + " " + name;
}

std::string StayText(const TStay& stay) {
    return stay.Guest + " (" + platform::DateToStr(stay.Arrival) + " – " + platform::DateToStr(stay.Departure) + ")";
}

std::vector<TStay> ClashingStays(const storage::TDbf& reservations, std::string_view room, const TStay& stay,
                                 std::int64_t self) {
    std::vector<TStay> clashes;
    storage::TDbf probe("ReserveProbe");
    probe.SetTableLevel(reservations.TableLevel());
    probe.SetFilePath(reservations.FilePath());
    probe.SetTableName(reservations.TableName());
    probe.ReadOnly = true;
    // The filter is only a first sieve: for a stay 15–18 it also lets through other rooms and a
    // booking that arrives on 18, which the loop below drops.
    probe.SetFilter(PeriodFilter(stay.Arrival, stay.Departure));
    probe.SetFiltered(true);
    probe.Open();
    db::TField& od = probe.FieldByName("D_OD");
    db::TField& dd = probe.FieldByName("D_DO");
    db::TField& izba = probe.FieldByName("IZBA");
    db::TField& priezvisko = probe.FieldByName("PRIEZVISKO");
    db::TField& meno = probe.FieldByName("MENO");
    for (probe.First(); !probe.Eof(); probe.Next()) {
        // Without the record test, a stored reservation being changed would clash with its own
        // saved copy.
        if (izba.AsString() != room || probe.GetBookmark() == db::TBookmark(self)) continue;
        TStay other{od.AsDateTime(), DepartureOf(od, dd), GuestName(priezvisko.AsString(), meno.AsString())};
        platform::TDateTime first, last;
        if (ClashDays(stay, other, first, last)) clashes.push_back(std::move(other));
    }
    return clashes;
}

}  // namespace lodgera::ui

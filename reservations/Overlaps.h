// Stays of one room that claim the same day: the calendar marks such day cells, and saving
// a reservation names the stays it clashes with.
//
// A stay shows from its arrival to its departure, both days included. Two stays of a room
// clash on a day both show, except the change-over day on which one departs and the other
// arrives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace lodgera::db {
class TDataSet;
class TField;
}  // namespace lodgera::db

namespace lodgera::storage {
class TDbf;
}

namespace lodgera::ui {

struct TStay {
    platform::TDateTime Arrival = 0;
    platform::TDateTime Departure = 0;
    std::string Guest;  // surname and first name
};

// The departure of a stored reservation; one stored without a departure (older data,
// other programs) stays its arrival day only.
platform::TDateTime DepartureOf(const db::TField& arrival, const db::TField& departure);

// The current reservation of the dataset as a stay: its days and its guest.
TStay StayOf(const db::TDataSet& reservations);

// The days on which two stays of one room clash, from `first` to `last`; false when none.
bool ClashDays(const TStay& a, const TStay& b, platform::TDateTime& first, platform::TDateTime& last);

// "Kováč Peter": the surname, then the first name when there is one.
std::string GuestName(const std::string& surname, const std::string& name);

// "Kováč Peter (15.6.2026 – 18.6.2026)"
std::string StayText(const TStay& stay);

// The stays of `room` in the reservations table that clash with `stay`, read from the
// table file as it is now (another workstation's bookings included) through a private
// read-only dataset; the record `self` (its physical number; 0 for a new one) is left out.
std::vector<TStay> ClashingStays(const storage::TDbf& reservations, std::string_view room, const TStay& stay,
                                 std::int64_t self);

}  // namespace lodgera::ui

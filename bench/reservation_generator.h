// A generated reservations table for the benchmarks: rooms 101 onwards, stays of one to
// seven nights with gaps of up to four days, booked in the order of their arrival over all
// rooms, as a front desk enters them; the index D_OD kept.
#pragma once

#include <string>

#include "platform/datetime.h"

namespace lodgera::bench {

// Creates the program's tables in `folder` (ending in "/") and fills IZBY.DBF and
// RESERVE.DBF; answers the end of the bookings (no room is booked after it). Stays begin
// on 1 January 2012.
platform::TDateTime GenerateReservations(const std::string& folder, int reservations, int rooms);

// The tables of `folder` when RESERVE.DBF is there already (a run with --tables reusing
// them), else generated; answers the last departure.
platform::TDateTime ReservationsIn(const std::string& folder, int reservations, int rooms);

}  // namespace lodgera::bench

// The front desk's day: which reservations arrive, leave and stay on one day, read from
// the reservations table file as it is now (another workstation's bookings included), and
// the two commands the day's lists run on one of them.
//
// A reservation arrives on its D_OD and leaves on its D_DO; one stored without a departure
// (older data, other programs) stays its arrival day only. On a day it is
//   an arrival    when it arrives that day,
//   a departure   when it leaves that day (a stay of no nights is both),
//   staying       when it arrived before the day and leaves after it.
//
// The table is read through a private read-only dataset in the order of its index D_OD
// (arrival date, then room), from the first key to the last key of the day: nothing that
// arrives later is read. A stay that began earlier may last any number of nights, so the
// walk cannot start later than the index's first key. Without that index (another
// program's table) the whole file is read in its physical order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace lodgera::db {
class TDataSet;
}

namespace lodgera::storage {
class TDbf;
}

namespace lodgera::ui {

// One reservation as the day's lists show it.
struct TDayReservation {
    std::int64_t RecNo = 0;  // the record's physical number in the table file
    platform::TDateTime Arrival = 0;
    platform::TDateTime Departure = 0;
    std::string Room;
    std::string Guest;  // surname, then the first name when there is one
    int Nights = 0;     // departure - arrival, rounded
    int Adults = 0;     // N1
    int Children = 0;   // N2 + N3
    std::string Board;  // the stored code, "0" to "3"
    bool Paid = false;
    double Price = 0;
};

struct TDayLists {
    platform::TDateTime Day = 0;
    // Each in the order of the rooms (numbers by their value).
    std::vector<TDayReservation> Arrivals;
    std::vector<TDayReservation> Departures;
    std::vector<TDayReservation> Staying;
};

// The reservations of `day` (its time of day ignored) in the table that `reservations`
// names (folder, file and level; the dataset itself is not used and may be closed).
// Raises the engine's error when the table cannot be read.
TDayLists ReadDayLists(const storage::TDbf& reservations, platform::TDateTime day);

// "Žiadna", "Raňajky", "Polopenzia", "Plná penzia" for the codes "0" to "3"; the code
// itself for any other.
std::string BoardText(std::string_view code);

// "4.1.2027: príchody 2, odchody 1, ubytovaní 3"
std::string DayCountsText(const TDayLists& lists);

// Runs `use` with a private dataset of the table standing on the reservation `shown`
// (read-only, or shared for writing). Raises db::EDatabaseError with a message saying to
// refresh the lists when the record is gone or no longer holds that reservation (another
// user deleted it, or the table was packed meanwhile).
void WithReservation(const storage::TDbf& reservations, const TDayReservation& shown, bool forWriting,
                     const std::function<void(db::TDataSet&)>& use);

// Marks the reservation paid in the table file (the record locked while it is written).
void MarkPaid(const storage::TDbf& reservations, const TDayReservation& shown);

}  // namespace lodgera::ui

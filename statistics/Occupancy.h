// Occupancy of a year, per month: room-nights available (rooms of the rooms table times
// the month's days), room-nights sold (a room counted once a night, however many stays
// claim it), their ratio in per cent, and the price of the reservations spread evenly over
// their nights, each month taking the part of the nights that begin in it.
//
// A night belongs to the day on which it begins (arrival included, departure not). A
// reservation of a room the rooms table lacks sells no room-night but its price counts; a
// reservation of no nights puts its whole price into the month of its arrival.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/datetime.h"
#include "statistics/YearDays.h"

namespace lodgera::storage {
class TDbf;
}

namespace lodgera::statistics {

struct TOccupancyFigures {
    std::int32_t Available = 0;  // room-nights
    std::int32_t Sold = 0;       // room-nights
    double Price = 0;            // euro
    // Sold / Available in per cent; 0 without rooms.
    double Percent() const { return Available > 0 ? 100.0 * Sold / Available : 0; }
};

struct TOccupancy {
    int Year = 0;
    int Rooms = 0;
    std::array<TOccupancyFigures, 12> Months{};
    TOccupancyFigures Total;
};

class TOccupancyCounter {
public:
    // The rooms as the rooms table names them (blanks around a name do not count).
    TOccupancyCounter(int year, const std::vector<std::string>& rooms);

    void Add(std::string_view room, platform::TDateTime arrival, platform::TDateTime departure, double price);
    TOccupancy Result() const;

private:
    TYearDays days_;
    std::unordered_map<std::string, int> roomIndex_;
    std::vector<std::uint8_t> sold_;  // room * days + day of the year: 1 when sold
    std::array<double, 12> price_{};
    std::string key_;                 // scratch: a trimmed room name
};

// The reservations filter that selects every reservation the year may count.
std::string OccupancyYearFilter(int year);

// The year's occupancy over the rooms file that `rooms` names and the reservations file
// that `reserve` names, through read-only datasets of their own: the reservations are read
// in the order of their index D_OD, those that ended before the year skipped by a filter,
// and the walk ends at the first arrival after the year. The windows' datasets are left as
// they are.
TOccupancy ReadOccupancy(const storage::TDbf& rooms, const storage::TDbf& reserve, int year);

}  // namespace lodgera::statistics

// What the reservation calendar shows in its day cells, computed without a widget from the
// period's reservations: each reservation writes its surname letter by letter into its
// room's day cells, the departure day included (later reservations overwrite earlier
// ones); each day cell remembers the reservation whose character it shows; a day cell that
// two clashing stays of one room claim is overbooked, with a hint naming them.
//
// Cells are addressed (col, row) as in the grid; the texts of the fixed rows and columns
// (the rooms, the day headers) are not this content's.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/datetime.h"
#include "reservations/Overlaps.h"

namespace lodgera::ui {

// The calendar's grid: its size, its first day column and first room row, and the day of
// each column (PeriodStart in column PeriodStartCol, a day a column).
struct TCalendarGrid {
    int Cols = 0;
    int Rows = 0;
    int FirstCol = 0;
    int FirstRow = 0;
    platform::TDateTime PeriodStart = 0;
    int PeriodStartCol = 0;

    platform::TDateTime ColToDate(int col) const { return PeriodStart + col - PeriodStartCol; }
    int DateToCol(platform::TDateTime date) const {
        return static_cast<int>(std::trunc(date) - std::trunc(PeriodStart)) + PeriodStartCol;
    }
};

// One reservation as the calendar reads it.
struct TCalendarReservation {
    std::string_view Room;
    platform::TDateTime Arrival = 0;
    platform::TDateTime Departure = 0;  // DepartureOf: the arrival when none is stored
    std::string_view Surname;
    std::string_view Name;
    bool Paid = false;
    std::int64_t Record = 0;  // its physical record number
};

class TCalendarContent {
public:
    TCalendarContent() = default;
    // An empty calendar of the grid. `rooms`: the room text of every row (index = row);
    // the first row of a room takes its reservations, and an empty room is never drawn.
    TCalendarContent(const TCalendarGrid& grid, const std::vector<std::string>& rooms);

    // Writes the reservation into its room's day cells that have a column; the character
    // still counts from the arrival. A room that no row carries is not drawn.
    void Add(const TCalendarReservation& reservation);
    // After the last Add: finds the overbooked cells.
    void Finish();

    const TCalendarGrid& Grid() const { return grid_; }
    // The character the cell shows; empty for none (also outside the grid).
    const std::string& Text(int col, int row) const;
    // The physical record number of the reservation whose character the cell shows; 0 for
    // none (also outside the grid).
    std::int64_t DrawnBy(int col, int row) const;
    // The hint of an overbooked cell ("Izba 12 je v tento deň rezervovaná viackrát:" and a
    // line per clashing stay); null for a cell that is not overbooked.
    const std::string* OverbookedHint(int col, int row) const;

private:
    bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < grid_.Cols && row < grid_.Rows; }
    std::size_t Index(int col, int row) const { return static_cast<std::size_t>(row) * grid_.Cols + col; }

    TCalendarGrid grid_;
    std::unordered_map<std::string, int> roomRows_;
    std::vector<std::string> roomOfRow_;
    std::vector<std::string> texts_;
    std::vector<std::int64_t> drawnBy_;
    std::vector<TStay> stays_;
    // The stays (indexes into stays_) that claim each cell.
    std::vector<std::vector<int>> claims_;
    std::unordered_map<std::size_t, std::string> overbooked_;
};

}  // namespace lodgera::ui

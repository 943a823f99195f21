/*
 * Keeps the calendar's cells in flat row-by-row arrays that share one index. The constructor sizes
 * them and maps room texts to rows, Add writes a stay's characters and its claim on each visible
 * day, and Finish compares the claimants of a cell in pairs. Texts and record numbers can be read
 * after each Add, hints only after Finish.
 */
#include "reservations/CalendarContent.h"

#include <algorithm>

#include "reservations/CalendarText.h"

namespace lodgera::ui {

namespace {
// Text returns a reference, so a cell outside the grid needs a string that outlives the call.
const std::string kNoText;
}

TCalendarContent::TCalendarContent(const TCalendarGrid& grid, const std::vector<std::string>& rooms)
    : grid_(grid),
      roomOfRow_(rooms),
      texts_(static_cast<std::size_t>(grid.Cols) * grid.Rows),
      drawnBy_(static_cast<std::size_t>(grid.Cols) * grid.Rows, 0),
      claims_(static_cast<std::size_t>(grid.Cols) * grid.Rows) {
    // The room rows by room text, the first row of a room winning.
    const int last = std::min<int>(grid.Rows, static_cast<int>(rooms.size())) - 1;
    // A later assignment overwrites an earlier one, so going from the bottom up leaves the topmost
    // row of a repeated room.
    for (int row = last; row >= grid.FirstRow; --row) roomRows_[rooms[row]] = row;
    // Rows without a room share the empty key; once it is gone, a reservation with no room finds
    // no row in Add.
    roomRows_.erase(std::string());
}

void TCalendarContent::Add(const TCalendarReservation& reservation) {
    const auto room = roomRows_.find(std::string(reservation.Room));
    if (room == roomRows_.end()) return;
    const int row = room->second;
    const long long nights = std::llround(reservation.Departure - reservation.Arrival);
    const std::string label = CalendarLabel(reservation.Surname, reservation.Paid);
    // Only the days that have a column are walked.
    const long long arrivalCol = grid_.DateToCol(reservation.Arrival);
    // With FirstCol 1, an arrival in column -2 starts at k = 3, the fourth character. A departure
    // before the arrival makes nights negative, so the range is empty and no stay is stored.
    const long long kFirst = std::max<long long>(0, grid_.FirstCol - arrivalCol);
    const long long kLast = std::min<long long>(nights, grid_.Cols - 1 - arrivalCol);
    if (kFirst > kLast) return;
    const int stay = static_cast<int>(stays_.size());
    stays_.push_back({reservation.Arrival, reservation.Departure,
                      GuestName(std::string(reservation.Surname), std::string(reservation.Name))});
    for (long long k = kFirst; k <= kLast; ++k) {
        const std::size_t cell = Index(static_cast<int>(arrivalCol + k), row);
        texts_[cell] = LabelCharacter(label, static_cast<int>(k));
        // Claims add up while text and record are replaced, so Finish still sees the overwritten
        // stays.
        claims_[cell].push_back(stay);
        drawnBy_[cell] = reservation.Record;
    }
}

void TCalendarContent::Finish() {
    for (std::size_t cell = 0; cell < claims_.size(); ++cell) {
        const std::vector<int>& claimants = claims_[cell];
        if (claimants.size() < 2) continue;
        const int col = static_cast<int>(cell % grid_.Cols), row = static_cast<int>(cell / grid_.Cols);
        const platform::TDateTime day = grid_.ColToDate(col);
        std::vector<bool> clashing(claimants.size(), false);
        for (std::size_t i = 0; i < claimants.size(); ++i) {
            for (std::size_t j = i + 1; j < claimants.size(); ++j) {
                platform::TDateTime first, last;
                // Claiming the same cell is not enough. Stays 15–18, 18–20 and 17–19 all claim day
                // 18: the first two only change over there, but both clash with the third, so all
                // three are named.
                if (ClashDays(stays_[claimants[i]], stays_[claimants[j]], first, last) && first <= day && day <= last) {
                    clashing[i] = clashing[j] = true;
                }
            }
        }
        std::string hint;
        for (std::size_t i = 0; i < claimants.size(); ++i) {
            if (clashing[i]) hint += "\n" + StayText(stays_[claimants[i]]);
        }
        if (!hint.empty()) {
            const std::string& roomText = row < static_cast<int>(roomOfRow_.size()) ? roomOfRow_[row] : kNoText;
            overbooked_.emplace(cell, "Izba " + roomText + " je v tento deň rezervovaná viackrát:" + hint);
        }
    }
}

const std::string& TCalendarContent::Text(int col, int row) const {
    return Inside(col, row) ? texts_[Index(col, row)] : kNoText;
}

std::int64_t TCalendarContent::DrawnBy(int col, int row) const {
    return Inside(col, row) ? drawnBy_[Index(col, row)] : 0;
}

const std::string* TCalendarContent::OverbookedHint(int col, int row) const {
    if (!Inside(col, row)) return nullptr;
    const auto hint = overbooked_.find(Index(col, row));
    return hint == overbooked_.end() ? nullptr : &hint->second;
}

}  // namespace lodgera::ui

// Filling the calendar: each reservation of the period writes its surname letter by letter
// into its room's day cells, the departure day included; later reservations in index order
// overwrite earlier ones. Each day cell remembers the reservation whose character it
// shows; day cells that two stays of a room claim at once are remembered with a hint
// naming them.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "app/LodgeraDM.h"
#include "reservations/CalendarText.h"
#include "reservations/ControlsOff.h"
#include "reservations/Overlaps.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

namespace {

// The stays that claim each day cell during one filling.
class TClaims {
public:
    TClaims(int cols, int rows) : cols_(cols), cells_(static_cast<std::size_t>(cols) * rows) {}
    void Add(int col, int row, int stay) { cells_[static_cast<std::size_t>(row) * cols_ + col].push_back(stay); }
    // Calls f(col, row, stays) for each cell claimed more than once.
    template <class F>
    void ForEachShared(F&& f) const {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i].size() > 1) f(static_cast<int>(i % cols_), static_cast<int>(i / cols_), cells_[i]);
        }
    }

private:
    int cols_;
    std::vector<std::vector<int>> cells_;
};

// Back on the remembered record and off the end the walk left the table at: by the
// record's bookmark, one index search; by its sequential number (a walk through the index)
// only when the record is no longer in the table's view.
void RestorePosition(storage::TDbf& table, const db::TBookmark& record, std::int64_t position) {
    if (record && table.BookmarkValid(record)) {
        try {
            table.GotoBookmark(record);
            return;
        } catch (const db::EDatabaseError&) {
            // Filtered out or deleted meanwhile.
        }
    }
    table.First();
    if (position > 1) table.SetRecNo(position);
}

}  // namespace

// Nothing for a cell outside the grid, or while the grid's size differs from the filling's.
std::int64_t TReserveForm::DrawnBy(int col, int row) const {
    const int cols = grid_->ColCount(), rows = grid_->RowCount();
    if (col < 0 || row < 0 || col >= cols || row >= rows) return 0;
    if (drawnBy_.size() != static_cast<std::size_t>(cols) * rows) return 0;
    return drawnBy_[static_cast<std::size_t>(row) * cols + col];
}

void TReserveForm::FillCalendar() {
    const int cols = grid_->ColCount(), rows = grid_->RowCount();
    const int firstCol = grid_->FixedCols(), firstRow = grid_->FixedRows();
    for (int row = firstRow; row < rows; ++row)
        for (int col = firstCol; col < cols; ++col) grid_->SetCells(col, row, QString());
    overbooked_.clear();
    drawnBy_.assign(static_cast<std::size_t>(cols) * rows, 0);

    // The room rows by room text, the first row of a room winning as in RowOfRoom.
    std::unordered_map<std::string, int> roomRows;
    for (int row = rows - 1; row >= firstRow; --row) roomRows[RoomOfRow(row)] = row;
    roomRows.erase(std::string());

    storage::TDbf& table = dm_.TReserve;
    if (!table.Active()) return;
    std::vector<TStay> stays;
    TClaims claims(cols, rows);
    WithControlsDisabled(table, [&] {
        const std::int64_t position = table.RecNo();
        const db::TBookmark record = table.GetBookmark();
        db::TField& od = table.FieldByName("D_OD");
        db::TField& dd = table.FieldByName("D_DO");
        db::TField& izba = table.FieldByName("IZBA");
        db::TField& priezvisko = table.FieldByName("PRIEZVISKO");
        db::TField& meno = table.FieldByName("MENO");
        db::TField& zaplatene = table.FieldByName("ZAPLATENE");
        for (GoFirst(table); !table.Eof(); table.Next()) {
            // A room that no row carries is not drawn.
            const auto room = roomRows.find(izba.AsString());
            if (room == roomRows.end()) continue;
            const int row = room->second;
            const platform::TDateTime arrival = od.AsDateTime(), departure = DepartureOf(od, dd);
            const long long nights = std::llround(departure - arrival);
            const std::string surname = priezvisko.AsString();
            const std::string label = CalendarLabel(surname, zaplatene.AsBoolean());
            // Only the days that have a column are walked; the character still counts
            // from the arrival.
            const long long arrivalCol = DateToCol(arrival);
            const long long kFirst = std::max<long long>(0, firstCol - arrivalCol);
            const long long kLast = std::min<long long>(nights, cols - 1 - arrivalCol);
            if (kFirst > kLast) continue;
            const int stay = static_cast<int>(stays.size());
            stays.push_back({arrival, departure, GuestName(surname, meno.AsString())});
            const std::int64_t bookmark = table.GetBookmark().value_or(0);
            for (long long k = kFirst; k <= kLast; ++k) {
                const int col = static_cast<int>(arrivalCol + k);
                grid_->SetCells(col, row, QString::fromStdString(LabelCharacter(label, static_cast<int>(k))));
                claims.Add(col, row, stay);
                drawnBy_[static_cast<std::size_t>(row) * cols + col] = bookmark;
            }
        }
        RestorePosition(table, record, position);
    });

    claims.ForEachShared([&](int col, int row, const std::vector<int>& claimants) {
        const platform::TDateTime day = ColToDate(col);
        std::vector<bool> clashing(claimants.size(), false);
        for (std::size_t i = 0; i < claimants.size(); ++i) {
            for (std::size_t j = i + 1; j < claimants.size(); ++j) {
                platform::TDateTime first, last;
                if (ClashDays(stays[claimants[i]], stays[claimants[j]], first, last) && first <= day && day <= last) {
                    clashing[i] = clashing[j] = true;
                }
            }
        }
        QString hint;
        for (std::size_t i = 0; i < claimants.size(); ++i) {
            if (clashing[i]) hint += QStringLiteral("\n") + QString::fromStdString(StayText(stays[claimants[i]]));
        }
        if (!hint.isEmpty()) {
            overbooked_.insert(QPoint(col, row), QStringLiteral("Izba %1 je v tento deň rezervovaná viackrát:").arg(grid_->Cells(0, row)) + hint);
        }
    });
}

}  // namespace lodgera::ui

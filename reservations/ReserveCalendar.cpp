// Filling the calendar: the period's reservations are read in index order, with the
// table's controls silent and its position kept, into the calendar's content
// (reservations/CalendarContent.h), whose characters the day cells then show.
#include <algorithm>
#include <string>
#include <vector>

#include "datamodule/LodgeraDM.h"
#include "reservations/CalendarText.h"
#include "reservations/ControlsOff.h"
#include "reservations/Overlaps.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

namespace {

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
    if (calendar_.Grid().Cols != grid_->ColCount() || calendar_.Grid().Rows != grid_->RowCount()) return 0;
    return calendar_.DrawnBy(col, row);
}

void TReserveForm::FillCalendar() {
    const TCalendarGrid shape = CalendarGrid();
    std::vector<std::string> rooms(static_cast<std::size_t>(std::max(shape.Rows, 0)));
    for (int row = shape.FirstRow; row < shape.Rows; ++row) rooms[row] = RoomOfRow(row);
    calendar_ = TCalendarContent(shape, rooms);
    // The day cells show what the filling holds, also when reading the table fails.
    auto show = [&] {
        for (int row = shape.FirstRow; row < shape.Rows; ++row)
            for (int col = shape.FirstCol; col < shape.Cols; ++col)
                grid_->SetCells(col, row, QString::fromStdString(calendar_.Text(col, row)));
    };

    storage::TDbf& table = dm_.TReserve;
    if (table.Active()) {
        try {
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
                    const std::string room = izba.AsString(), surname = priezvisko.AsString(), name = meno.AsString();
                    calendar_.Add({room, od.AsDateTime(), DepartureOf(od, dd), surname, name, zaplatene.AsBoolean(),
                                   table.GetBookmark().value_or(0)});
                }
                RestorePosition(table, record, position);
            });
        } catch (...) {
            show();
            throw;
        }
    }
    calendar_.Finish();
    show();
}

}  // namespace lodgera::ui

// The mouse on the calendar: a press moves the reservations table to the reservation whose
// character the cell shows (or, on a free day, to the first one arriving on or after it);
// releasing shows the selection's columns, room and capacity; a double click on the list
// selects the current reservation's days.
#include <QLabel>

#include "app/LodgeraDM.h"
#include "reservations/ControlsOff.h"
#include "reservations/Overlaps.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

void TReserveForm::GridMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) {
    int col = -1, row = -1;
    grid_->MouseToCell(pos, col, row);
    const platform::TDateTime date = ColToDate(col);
    const std::string room = RoomOfRow(row);
    const bool freeDay = grid_->Cells(col, row).isEmpty();

    storage::TDbf& table = dm_.TReserve;
    if (!table.Active()) return;
    WithControlsDisabled(table, [&] {
        // A pending edit is settled first: a reservation that may not be saved stays.
        table.CheckBrowseMode();
        // Where stays overlap, the cell shows the later one's character: that one.
        if (!freeDay && TryGotoBookmark(table, DrawnBy(col, row))) return;
        GoFirst(table);
        db::TField& od = table.FieldByName("D_OD");
        db::TField& dd = table.FieldByName("D_DO");
        db::TField& izba = table.FieldByName("IZBA");
        if (freeDay) {
            while (od.AsDateTime() < date && !table.Eof()) table.Next();
            return;
        }
        // A cell the last filling did not write (a header cell), or whose reservation is
        // gone: the last one in index order that covers the day in the room, else the
        // table's last reservation.
        db::TBookmark covering;
        for (; !table.Eof(); table.Next()) {
            if (od.AsDateTime() <= date && DepartureOf(od, dd) >= date && izba.AsString() == room) {
                covering = table.GetBookmark();
            }
        }
        TryGotoBookmark(table, covering);
    });
}

void TReserveForm::GridMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    const TGridRect selection = grid_->Selection();
    labelOD_->setText(QString::number(selection.Left));
    labelDO_->setText(QString::number(selection.Right));
    labelIZBA_->setText(QString::fromStdString(RoomOfRow(selection.Top)));
    const TRoomInfo info = dm_.GetRoomInfo(labelIZBA_->text().toStdString());
    labelKapacita_->setText(QStringLiteral("(%1 lôžka)").arg(info.Kapacita));
}

void TReserveForm::SelectCurrentReservation() {
    storage::TDbf& table = dm_.TReserve;
    if (!table.Active() || table.Eof()) return;
    const int row = RowOfRoom(table.FieldByName("IZBA").AsString());
    if (row < 0) return;
    const int left = DateToCol(table.FieldByName("D_OD").AsDateTime());
    const int right = DateToCol(DepartureOf(table.FieldByName("D_OD"), table.FieldByName("D_DO")));
    grid_->SetSelection({left, row, right, row});
}

void TReserveForm::DBGridReserveDblClick() { SelectCurrentReservation(); }

}  // namespace lodgera::ui

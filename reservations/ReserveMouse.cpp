// The mouse on the calendar: a press moves the reservations table to the reservation under
// the pointer (or, on a free day, to the first one arriving on or after it); releasing
// shows the selection's columns, room and capacity; a double click on the list selects
// the current reservation's days.
#include <QLabel>

#include "app/LodgeraDM.h"
#include "reservations/ControlsOff.h"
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
        GoFirst(table);
        db::TField& od = table.FieldByName("D_OD");
        db::TField& dd = table.FieldByName("D_DO");
        db::TField& izba = table.FieldByName("IZBA");
        if (freeDay) {
            while (od.AsDateTime() < date && !table.Eof()) table.Next();
        } else {
            while (!(od.AsDateTime() <= date && dd.AsDateTime() >= date && izba.AsString() == room) && !table.Eof()) {
                table.Next();
            }
        }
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
    const int right = DateToCol(table.FieldByName("D_DO").AsDateTime());
    grid_->SetSelection({left, row, right, row});
}

void TReserveForm::DBGridReserveDblClick() { SelectCurrentReservation(); }

}  // namespace lodgera::ui

// The editing commands: a new reservation from the calendar's selection, save (the calendar
// rebuilt, and any stay of the same room it clashes with named), discard, delete after a
// question, another room and copy to the guest book, and the price's tax hint.
#include <QToolTip>
#include <QWidget>

#include "app/LodgeraDM.h"
#include "platform/convert.h"
#include "reservations/Overlaps.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

namespace {
constexpr double kTaxPercent = 20;  // the stored price is gross
}

bool TReserveForm::Writing() const {
    const db::TDataSetState state = dm_.TReserve.State();
    return state == db::dsEdit || state == db::dsInsert;
}

// The selection's days from the left to the right column, both included, in its top row's
// room. A selection still in the first day column alone (also before any choice) takes
// the current reservation's days and room instead. After a reservation that another user
// deleted was refused, its values make the new reservation, days and room included.
void TReserveForm::BitBtnNovaClick() {
    if (dm_.NewFromDeletedRecord(dm_.TReserve)) {
        if (dbePRIEZVISKO_) dbePRIEZVISKO_->setFocus(Qt::OtherFocusReason);
        return;
    }
    TGridRect selection = grid_->Selection();
    if (selection.Left == 1 && selection.Right == 1) {
        SelectCurrentReservation();
        selection = grid_->Selection();
    }
    storage::TDbf& table = dm_.TReserve;
    table.Append();
    table.FieldByName("D_OD").SetAsDateTime(ColToDate(selection.Left));
    table.FieldByName("D_DO").SetAsDateTime(ColToDate(selection.Right));
    table.FieldByName("IZBA").SetAsString(RoomOfRow(selection.Top));
    if (dbePRIEZVISKO_) dbePRIEZVISKO_->setFocus(Qt::OtherFocusReason);
}

void TReserveForm::BitBtnZapisClick() {
    if (!Writing()) return;
    storage::TDbf& table = dm_.TReserve;
    table.UpdateRecord();  // a control's pending text is part of what is saved
    const std::string room = table.FieldByName("IZBA").AsString();
    const platform::TDateTime arrival = table.FieldByName("D_OD").AsDateTime();
    const platform::TDateTime departure = table.FieldByName("D_DO").AsDateTime();
    table.Post();
    const db::TBookmark saved = table.GetBookmark();
    FillCalendar();
    if (!room.empty() && saved) {
        const std::vector<TStay> clashes = ClashingStays(table, room, {arrival, departure, {}}, *saved);
        if (!clashes.empty()) TellClashes(room, arrival, departure, clashes);
    }
}

// The reservation stays saved; the box only names the room, the shared days and the other
// guests.
void TReserveForm::TellClashes(const std::string& room, platform::TDateTime arrival, platform::TDateTime departure,
                               const std::vector<TStay>& clashes) {
    std::string text = "Izba " + room + " je už rezervovaná:";
    const TStay saved{arrival, departure, {}};
    for (const TStay& other : clashes) {
        platform::TDateTime first = 0, last = 0;
        ClashDays(saved, other, first, last);
        text += "\n" + platform::DateToStr(first) + " – " + platform::DateToStr(last) + ": " + StayText(other);
    }
    dialogs_.ShowMessage(text);
}

void TReserveForm::BitBtnNezapisClick() {
    if (Writing()) dm_.TReserve.Cancel();
}

void TReserveForm::BitBtnZmazClick() {
    const platform::TModalResult answer = dialogs_.MessageBox("Zrušiť rezerváciu ?", "Zmaž", platform::TMsgDlgType::Warning,
                                                              platform::mbYes | platform::mbNo);
    if (answer != platform::TModalResult::mrYes) return;
    dm_.TReserve.Delete();
    FillCalendar();
}

void TReserveForm::DalsiaIzba1Click() { dm_.ReserveAnotherRoom(); }

void TReserveForm::DoKnihyhosti1Click() { dm_.ReserveToGuestBook(); }

// The price split into base and value-added tax, two decimals with the locale's separator,
// shown at the pointer at once.
void TReserveForm::DBeCENAMouseMove(QPoint globalPos) {
    const db::TField* cena = dm_.TReserve.Active() ? dm_.TReserve.FindField("CENA") : nullptr;
    const double price = cena ? cena->AsFloat() : 0;
    const double base = price * 100 / (100 + kTaxPercent);
    const double tax = price - base;
    const QString hint = QString::fromStdString("Základ=" + platform::FormatFixed(base, 2) +
                                                ", DPH=" + platform::FormatFixed(tax, 2));
    dbeCENA_->setToolTip(hint);
    QToolTip::showText(globalPos, hint, dbeCENA_);
}

void TReserveForm::DBeCENAMouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton) dialogs_.ShowMessage(dbeCENA_->toolTip().toStdString());
}

}  // namespace lodgera::ui

// The editing commands: a new reservation from the calendar's selection, save (refused
// without dates or room; asked first when it clashes with stays of its room; the calendar
// rebuilt), discard, delete after a question, another room and copy to the guest book,
// and the price's tax hint.
#include <QToolTip>
#include <QWidget>

#include "app/LodgeraDM.h"
#include "app/ReserveChecks.h"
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

// A reservation that lacks a date or the room, or departs before it arrives, is refused
// before anything else: it stays in editing with the focus in the box to correct. One
// whose nights clash with stays already stored in its room is saved only when the
// receptionist says so.
void TReserveForm::BitBtnZapisClick() {
    if (!Writing()) return;
    storage::TDbf& table = dm_.TReserve;
    table.UpdateRecord();  // a control's pending text is part of what is saved
    if (const std::optional<TReserveFault> fault = ReservationFault(table)) {
        if (QWidget* control = EditorControl(fault->Field)) control->setFocus(Qt::OtherFocusReason);
        throw db::EDatabaseError(fault->Message);
    }
    if (!ClashesAccepted()) {
        if (dbeD_OD_) dbeD_OD_->setFocus(Qt::OtherFocusReason);
        return;
    }
    table.Post();
    FillCalendar();
}

// The question names the room, the shared days and each other stay.
bool TReserveForm::ClashesAccepted() {
    storage::TDbf& table = dm_.TReserve;
    const std::string room = table.FieldByName("IZBA").AsString();
    const TStay stay = StayOf(table);
    const db::TBookmark self = table.State() == db::dsEdit ? table.GetBookmark() : db::TBookmark();
    const std::vector<TStay> clashes = ClashingStays(table, room, stay, self.value_or(0));
    if (clashes.empty()) return true;
    std::string text = "Izba " + room + " je už rezervovaná:";
    for (const TStay& other : clashes) {
        platform::TDateTime first = 0, last = 0;
        ClashDays(stay, other, first, last);
        text += "\n" + platform::DateToStr(first) + " – " + platform::DateToStr(last) + ": " + StayText(other);
    }
    text += "\nZapísať rezerváciu aj tak?";
    return dialogs_.MessageBox(text, "Zapíš", platform::TMsgDlgType::Warning, platform::mbYes | platform::mbNo) ==
           platform::TModalResult::mrYes;
}

void TReserveForm::BitBtnNezapisClick() {
    if (Writing()) dm_.TReserve.Cancel();
}

// The question names the reservation it deletes: the guest, the days and the room.
void TReserveForm::BitBtnZmazClick() {
    storage::TDbf& table = dm_.TReserve;
    std::string question = "Zrušiť rezerváciu ?";
    if (table.Active() && (table.State() == db::dsInsert || !table.IsEmpty())) {
        question += "\n" + StayText(StayOf(table)) + ", izba " + table.FieldByName("IZBA").AsString();
    }
    const platform::TModalResult answer =
        dialogs_.MessageBox(question, "Zmaž", platform::TMsgDlgType::Warning, platform::mbYes | platform::mbNo);
    if (answer != platform::TModalResult::mrYes) return;
    table.Delete();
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

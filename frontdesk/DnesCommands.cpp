// The commands on the chosen row of the "Dnes" lists: the copy into the guest book (the
// data module's, as from the reservation window), marking the reservation paid, and the
// reservation window on it. Each acts on the record as the table file holds it now.
#include "app/LodgeraDM.h"
#include "frontdesk/Dnes.h"

namespace lodgera::ui {

void TDnesForm::DoKnihyhosti1Click() {
    const TDayReservation* r = Chosen();
    if (!r) return;
    WithReservation(dm_.TReserve, *r, false, [this](db::TDataSet& reservation) { dm_.ReserveToGuestBook(reservation); });
}

void TDnesForm::Zaplatena1Click() {
    const TDayReservation* r = Chosen();
    if (!r || r->Paid) return;
    MarkPaid(dm_.TReserve, *r);
    ShowCurrentData();
}

void TDnesForm::Vkalendari1Click() {
    if (const TDayReservation* r = Chosen()) emit ShowInCalendar(r->RecNo, day_);
}

}  // namespace lodgera::ui

// Going to a reservation that another window names: its month chosen, the reservation
// made current and its days selected in the calendar.
#include <QComboBox>

#include "app/LodgeraDM.h"
#include "reservations/CalendarText.h"
#include "reservations/ControlsOff.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

namespace {

// Year and month of a period item ("03/2015"), as one number that orders the items.
int MonthKey(const QString& item) { return item.mid(3, 4).toInt() * 12 + item.mid(0, 2).toInt(); }

}  // namespace

void TReserveForm::ChoosePeriodOf(platform::TDateTime date) {
    if (cbObdobie_->count() == 0) FillPeriodBox();
    const QString text = QString::fromStdString(PeriodItemText(date));
    int index = cbObdobie_->findText(text);
    if (index < 0) {
        index = 0;
        while (index < cbObdobie_->count() && MonthKey(cbObdobie_->itemText(index)) < MonthKey(text)) ++index;
        cbObdobie_->insertItem(index, text);
    }
    cbObdobie_->setCurrentIndex(index);
}

void TReserveForm::ShowReservation(std::int64_t recNo, platform::TDateTime day) {
    if (!SettleEdit()) return;
    ChoosePeriodOf(day);
    cbObdobieChange();
    if (TryGotoBookmark(dm_.TReserve, db::TBookmark(recNo))) SelectCurrentReservation();
}

}  // namespace lodgera::ui

// The period of the calendar: the period box, the period filter of the reservations, the
// columns and their header rows, and the mapping between columns, rows, dates and rooms.
#include <QComboBox>
#include <QLayout>

#include <cmath>

#include "app/LodgeraDM.h"
#include "reservations/CalendarText.h"
#include "reservations/Reserve.h"

namespace lodgera::ui {

namespace {
constexpr int kFirstMonthColumn = 5;  // columns 1 to 4 show the four days before the month
}

// From three months back to twelve ahead of today, a month per item; the cursor keeps a
// day cut at a short month, so on the 31st the box can hold sixteen items. The current
// month is chosen.
void TReserveForm::FillPeriodBox() {
    const platform::TDateTime today = dm_.Clock().Today();
    const platform::TDateTime end = platform::IncMonth(today, 12);
    int chosen = -1;
    for (platform::TDateTime cursor = platform::IncMonth(today, -3); cursor < end;
         cursor = platform::IncMonth(cursor, 1)) {
        cbObdobie_->addItem(QString::fromStdString(PeriodItemText(cursor)));
        if (cursor <= today) chosen = cbObdobie_->count() - 1;
    }
    cbObdobie_->setCurrentIndex(chosen);
}

void TReserveForm::cbObdobieChange() {
    // An item is chosen only when the box shows its text: typed text chooses nothing.
    const int index = cbObdobie_->currentIndex();
    if (index < 0 || cbObdobie_->currentText() != cbObdobie_->itemText(index)) return;
    const QString item = cbObdobie_->itemText(index);
    periodMonth_ = item.mid(0, 2).toInt();
    periodYear_ = item.mid(3, 4).toInt();
    periodStart_ = platform::EncodeDate(periodYear_, periodMonth_, 1);
    periodEnd_ = platform::IncMonth(periodStart_, 1) - 1;

    // Every reservation that touches a shown day, read in the order of the index D_OD.
    const int dayColumns = static_cast<int>(std::lround(periodEnd_ - periodStart_)) + 10;
    storage::TDbf& reservations = dm_.TReserve;
    reservations.Close();
    reservations.SetFilter(PeriodFilter(ColToDate(1), ColToDate(dayColumns)));
    reservations.SetFiltered(true);
    reservations.Open();

    grid_->SetColCount(dayColumns + grid_->FixedCols());
    // The calendar takes the width of its days at once, so that a selection made next
    // scrolls within the room it is shown in.
    if (layout()) layout()->activate();
    WriteDayHeaders();
    FillCalendar();
}

// Row 1: the day of the month of each day column; row 0: the month number where the month
// differs from the column before (always in the first day column).
void TReserveForm::WriteDayHeaders() {
    int shownMonth = 0;
    for (int col = grid_->FixedCols(); col < grid_->ColCount(); ++col) {
        const platform::TDateParts d = platform::DecodeDate(ColToDate(col));
        grid_->SetCells(col, 1, QString::number(d.Day));
        if (d.Month != shownMonth) {
            grid_->SetCells(col, 0, QString::number(d.Month));
            shownMonth = d.Month;
        } else {
            grid_->SetCells(col, 0, QString());
        }
    }
}

platform::TDateTime TReserveForm::ColToDate(int col) const { return periodStart_ + col - kFirstMonthColumn; }

int TReserveForm::DateToCol(platform::TDateTime date) const {
    return static_cast<int>(std::trunc(date) - std::trunc(periodStart_)) + kFirstMonthColumn;
}

std::string TReserveForm::RoomOfRow(int row) const {
    if (row < 0 || row >= grid_->RowCount()) return {};
    return grid_->Cells(0, row).toStdString();
}

int TReserveForm::RowOfRoom(std::string_view room) const {
    if (room.empty()) return -1;
    const QString text = QString::fromUtf8(room.data(), static_cast<qsizetype>(room.size()));
    for (int row = grid_->FixedRows(); row < grid_->RowCount(); ++row) {
        if (grid_->Cells(0, row) == text) return row;
    }
    return -1;
}

}  // namespace lodgera::ui

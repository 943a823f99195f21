// The guest book's tax summary, "Kópia" and "Do schránky".
#include "datamodule/LodgeraDM.h"
#include "guestbook/GuestSummary.h"
#include "guestbook/Hostia.h"

namespace lodgera::ui {

namespace {
constexpr const char* StayDates = "D_OD;D_DO";
}

// The grid does not follow the walk; a failing read shows its error and no summary.
void THostiaForm::BitBtnSumClick() { dialogs_.ShowMessage(SummaryMessage(SummarizeGuests(dm_.THostia))); }

// While browsing: a new record with the current guest's data and fresh stay dates. While
// editing or inserting: the record is given its own texts again.
void THostiaForm::mnuCopyClick() { dm_.CopyRecord(dm_.THostia, dm_.THostia, StayDates); }

// First name, a blank and the surname; the street; the town: three lines, CR LF between.
void THostiaForm::mnuToClipboardClick() {
    const storage::TDbf& guest = dm_.THostia;
    const auto text = [&](const char* field) { return guest.FieldByName(field).AsString(); };
    clipboard_.SetText(text("MENO") + " " + text("PRIEZVISKO") + "\r\n" + text("ULICA") + "\r\n" + text("MESTO"));
}

}  // namespace lodgera::ui

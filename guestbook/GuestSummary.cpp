/*
 * Adds up guests and nights in one pass over a dataset and words the totals as a message.
 * SummarizeGuests remembers the current record and disables the controls, Walk moves through the
 * records and fills the sums, and Restore undoes both whether Walk succeeds or throws.
 */
#include "guestbook/GuestSummary.h"

#include <cmath>
#include <optional>

#include "db/dataset.h"
#include "printing/TaxRule.h"

namespace lodgera::ui {

namespace {

void Walk(db::TDataSet& guests, TGuestSummary& sum) {
    const db::TField& dNar = guests.FieldByName("D_NAR");
    const db::TField& dOd = guests.FieldByName("D_OD");
    const db::TField& dDo = guests.FieldByName("D_DO");
    for (guests.First(); !guests.Eof(); guests.Next()) {
        const std::optional<platform::TDateTime> arrival = dOd.AsOptionalDateTime();
        const std::optional<platform::TDateTime> stored = dDo.AsOptionalDateTime();
        const platform::TDateTime departure = stored.value_or(0);
        // From 46391 to 46394 is 3 nights; a difference of 2.5 gives 2. A stay lacking a date adds
        // no nights but still counts as a guest.
        const std::int64_t nights =
            arrival && stored ? static_cast<std::int64_t>(std::nearbyint(departure - *arrival)) : 0;
        if (printing::FnPlatiDan(dNar.AsDateTime(), departure) == 1) {
            ++sum.TaxableGuests;
            sum.TaxableNights += nights;
        }
        ++sum.Guests;
        sum.Nights += nights;
    }
}

// Back to the remembered record with the controls enabled; the controls are enabled
// even when going back fails.
void Restore(db::TDataSet& guests, const db::TBookmark& bookmark) {
    try {
        guests.GotoBookmark(bookmark);
    } catch (...) {
        guests.EnableControls();
        throw;
    }
    guests.EnableControls();
}

}  // namespace

TGuestSummary SummarizeGuests(db::TDataSet& guests) {
    // Taken before the controls are disabled, so an error here leaves nothing to undo.
    const db::TBookmark bookmark = guests.GetBookmark();
    guests.DisableControls();
    TGuestSummary sum;
    try {
        Walk(guests, sum);
    } catch (...) {
        // The inner handler keeps an error of Restore from replacing the first one; once it ends,
        // the throw below passes on the error from Walk.
        try {
            Restore(guests, bookmark);
        } catch (...) {
            // the walk's own error is the one to report
        }
        throw;
    }
    Restore(guests, bookmark);
    return sum;
}

std::string SummaryMessage(const TGuestSummary& s) {
    return "Počet všetkých hostí: " + std::to_string(s.Guests) + "\r\n" +
           "Počet hostí podliehajúcich dani: " + std::to_string(s.TaxableGuests) + "\r\n" +
           "Počet prenocovaní: " + std::to_string(s.Nights) + "\r\n" +
           "Počet prenocovaní podliehajúcich dani: " + std::to_string(s.TaxableNights);
}

}  // namespace lodgera::ui

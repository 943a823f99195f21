// The tax summary of the guest book: guests and nights over the listed (filtered) stays,
// and those subject to the accommodation tax (printing/TaxRule.h, shared with the report).
#pragma once

#include <cstdint>
#include <string>

namespace lodgera::db {
class TDataSet;
}

namespace lodgera::ui {

struct TGuestSummary {
    std::int64_t Guests = 0;
    std::int64_t TaxableGuests = 0;
    std::int64_t Nights = 0;
    std::int64_t TaxableNights = 0;
};

// Walks the dataset's visible records (fields D_NAR, D_OD, D_DO) with its controls
// disabled, and returns to the record that was current, with the controls enabled again,
// also when reading fails (the error then propagates). Nights of a stay: D_DO - D_OD
// rounded to the nearest whole number, a tie to the even one; none for a stay without
// either date (another program's record). For the tax an empty date reads as day 0.
TGuestSummary SummarizeGuests(db::TDataSet& guests);

// The four lines of the summary message, separated by CR LF.
std::string SummaryMessage(const TGuestSummary& summary);

}  // namespace lodgera::ui

// The accommodation-tax statement of a year: per month and in total, the guests, those
// subject to the tax (printing/TaxRule: 18 whole years at departure), the nights and the
// nights subject to the tax.
//
// A night belongs to the day on which it begins: a stay from 30 January to 2 February
// has two nights in January and one in February. A guest counts in every month in which
// one of the stay's nights falls (a stay of no nights: in the month of arrival) and once
// in the year's total, so the months may add up to more guests than the total.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/datetime.h"
#include "statistics/YearDays.h"

namespace lodgera::storage {
class TDbf;
}

namespace lodgera::statistics {

struct TTaxFigures {
    std::int32_t Guests = 0;
    std::int32_t TaxedGuests = 0;
    std::int32_t Nights = 0;
    std::int32_t TaxedNights = 0;
    bool operator==(const TTaxFigures&) const = default;
};

struct TTaxStatement {
    int Year = 0;
    std::array<TTaxFigures, 12> Months{};
    TTaxFigures Total;
};

class TTaxCounter {
public:
    explicit TTaxCounter(int year);
    // Adds one guest's stay (dates as day numbers; a fraction of a day is ignored). A stay
    // without nights or arrival in the year adds nothing.
    void Add(platform::TDateTime birth, platform::TDateTime arrival, platform::TDateTime departure);
    const TTaxStatement& Result() const { return statement_; }

private:
    TYearDays days_;
    TTaxStatement statement_;
};

// The guest book filter that lets through every stay the year's statement may count.
std::string TaxYearFilter(int year);

// The statement of the year over the guest book file that `hostia` names (its folder and
// table), read through a read-only dataset of its own under TaxYearFilter: the guest
// book's own dataset, its filter and its position are left as they are.
TTaxStatement ReadTaxStatement(const storage::TDbf& hostia, int year);

// The tax of `taxedNights` person-nights at `rateCents` per person and night, in cents.
inline std::int64_t TaxAmountCents(std::int32_t taxedNights, std::int64_t rateCents) {
    return static_cast<std::int64_t>(taxedNights) * rateCents;
}

}  // namespace lodgera::statistics

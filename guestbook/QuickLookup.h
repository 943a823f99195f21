// The quick look-up of a returning guest: each press searches the whole guest table
// through the data module's spare dataset Query (filtered without regard to letter case,
// independently of the guest book's filter) and copies the found guest, except the stay
// dates, into the guest book's current record (a new one when it is browsing).
//
// Repeated presses with the same search walk a counter through the file positions 1, 2,
// 3 ...: a press copies the first match at or after the counter's position (or the last
// one before it); past the number of records in the file the counter starts again at 1.
// A new search starts at 1.
#pragma once

#include <cstdint>
#include <string>

namespace lodgera::ui {

class TDM;

class TQuickLookup {
public:
    explicit TQuickLookup(TDM& dm) : dm_(dm) {}
    TQuickLookup(const TQuickLookup&) = delete;
    TQuickLookup& operator=(const TQuickLookup&) = delete;

    // One press with a search expression (GuestFilters' LookupFilter). Query is open only
    // during the press. Errors of opening or copying propagate; Query is closed then too.
    void Press(const std::string& expression);

    // The look-up counter (0 before the first press). It belongs with Query's general-purpose
    // integer tag, which the dataset layer does not offer, so it is kept here beside it.
    std::int64_t Counter() const { return counter_; }

private:
    TDM& dm_;
    std::int64_t counter_ = 0;
};

}  // namespace lodgera::ui

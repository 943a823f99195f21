// The tax rule: whole years of 365.25 days at departure, at least 18.
#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "printing/TaxRule.h"

namespace lodgera::printing {
namespace {

using platform::EncodeDate;

TEST(TaxRule, EighteenWholeYearsOf365Point25DaysAtDeparturePay) {
    struct TCase {
        platform::TDateTime Birth, Departure;
        int Pays;
    };
    const TCase cases[] = {
        {EncodeDate(1997, 3, 1), EncodeDate(2015, 3, 1), 0},  // 6574 days
        {EncodeDate(1990, 3, 1), EncodeDate(2008, 3, 1), 1},  // 6575 days
        {EncodeDate(1998, 3, 5), EncodeDate(2016, 3, 4), 0},
        {EncodeDate(1998, 3, 5), EncodeDate(2016, 3, 5), 1},
        {EncodeDate(2000, 3, 5), EncodeDate(2018, 3, 5), 0},
        {EncodeDate(2000, 3, 5), EncodeDate(2018, 3, 6), 1},
        {0, EncodeDate(2016, 3, 5), 1},                       // no birth date
        {EncodeDate(1980, 1, 1), 0, 0},                       // no departure date
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FnPlatiDan(c.Birth, c.Departure), c.Pays) << c.Birth << " " << c.Departure;
    }
}

}  // namespace
}  // namespace lodgera::printing

// The year's statements over real tables in a temporary folder: the tax statement's month
// split and age boundary, occupancy with overlapping stays and spread prices, the euro
// texts of the rate.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "statistics/Occupancy.h"
#include "statistics/StatisticsSettings.h"
#include "statistics/TaxStatement.h"
#include "storage/dataset/dbf.h"
#include "tools/tablelayouts.h"

namespace lodgera::statistics {
namespace {

using platform::EncodeDate;

// Checks the figures behind the tax and occupancy statements without any window. A test describes
// guests, rooms or reservations as plain structs, the fixture writes them to tables in a temporary
// folder, and Tax or Occupancy reads them back for one year through newly made table objects. The
// stays are set on the edges: month and year ends, the eighteenth birthday, two stays claiming the
// same night. The last test needs no tables and checks the rate's text in both directions.
struct TGuest {
    // A Birth or Departure of 0 means none: AddGuests then leaves that field of the record empty.
    platform::TDateTime Birth, Arrival, Departure;
};
struct TReservation {
    const char* Room;
    platform::TDateTime Arrival, Departure;
    // For the whole stay, not for a night.
    double Price;
};

class StatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char dir[] = "/tmp/lodgera_statements_XXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        folder_ = std::string(dir) + "/";
        tables::CreateMissingTables(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Returns the table unopened, so that AddReservations can add its index definition before
    // Open.
    std::unique_ptr<storage::TDbf> Table(const char* name) {
        auto t = std::make_unique<storage::TDbf>(name);
        t->SetFilePath(folder_);
        t->SetTableName(name);
        return t;
    }
    void AddGuests(const std::vector<TGuest>& guests) {
        auto table = Table("HOSTIA.DBF");
        storage::TDbf& t = *table;
        t.Open();
        for (const TGuest& g : guests) {
            t.Append();
            t.FieldByName("PRIEZVISKO").SetAsString("HOST");
            if (g.Birth) t.FieldByName("D_NAR").SetAsDateTime(g.Birth);
            t.FieldByName("D_OD").SetAsDateTime(g.Arrival);
            if (g.Departure) t.FieldByName("D_DO").SetAsDateTime(g.Departure);
            t.Post();
        }
    }
    void AddRooms(const std::vector<const char*>& rooms) {
        auto table = Table("IZBY.DBF");
        storage::TDbf& t = *table;
        t.Open();
        for (const char* room : rooms) {
            t.Append();
            t.FieldByName("IZBA").SetAsString(room);
            // The capacity does not enter the occupancy: two such rooms offer 62 nights in
            // January, not 124.
            t.FieldByName("KAPACITA").SetAsInteger(2);
            t.Post();
        }
    }
    void AddReservations(const std::vector<TReservation>& reservations) {
        auto table = Table("RESERVE.DBF");
        storage::TDbf& t = *table;
        // The key is the arrival as yyyymmdd followed by the room.
        t.IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {storage::ixExpression});
        t.Open();
        for (const TReservation& r : reservations) {
            t.Append();
            t.FieldByName("IZBA").SetAsString(r.Room);
            t.FieldByName("D_OD").SetAsDateTime(r.Arrival);
            t.FieldByName("D_DO").SetAsDateTime(r.Departure);
            t.FieldByName("CENA").SetAsFloat(r.Price);
            t.Post();
        }
    }
    // The temporary table lives until the end of the full expression, so it is still there while
    // the statement is read.
    TTaxStatement Tax(int year) { return ReadTaxStatement(*Table("HOSTIA.DBF"), year); }
    TOccupancy Occupancy(int year) { return ReadOccupancy(*Table("IZBY.DBF"), *Table("RESERVE.DBF"), year); }

    std::string folder_;
};

// Well over 18 in the years used with it, so that test depends on the nights alone.
const platform::TDateTime kAdult = EncodeDate(1970, 5, 5);

TEST_F(StatementsTest, NightsFallInTheMonthInWhichTheyBegin) {
    AddGuests({
        {kAdult, EncodeDate(2026, 1, 30), EncodeDate(2026, 2, 2)},    // 2 in January, 1 in February
        {kAdult, EncodeDate(2025, 12, 30), EncodeDate(2026, 1, 2)},   // 1 in January; December 2025 not counted
        {kAdult, EncodeDate(2026, 12, 31), EncodeDate(2027, 1, 3)},   // 1 in December
        {kAdult, EncodeDate(2026, 3, 5), EncodeDate(2026, 3, 5)},     // no night: a guest of March
        {kAdult, EncodeDate(2025, 12, 20), EncodeDate(2026, 1, 1)},   // leaves on the first day: nothing
        {kAdult, EncodeDate(2025, 6, 1), EncodeDate(2025, 6, 5)},     // another year
        {kAdult, EncodeDate(2026, 4, 1), 0},                          // no departure: not counted
    });
    const TTaxStatement s = Tax(2026);
    // The figures are guests, taxed guests, nights, taxed nights. January has two guests with 2 +
    // 1 nights.
    EXPECT_EQ(s.Months[0], (TTaxFigures{2, 2, 3, 3}));
    EXPECT_EQ(s.Months[1], (TTaxFigures{1, 1, 1, 1}));
    // Arrival and departure on one day: the guest counts, with no nights.
    EXPECT_EQ(s.Months[2], (TTaxFigures{1, 1, 0, 0}));
    EXPECT_EQ(s.Months[3], (TTaxFigures{}));
    EXPECT_EQ(s.Months[11], (TTaxFigures{1, 1, 1, 1}));
    // The months' guests add up to 5, the year's to 4; nights are simply added, 3 + 1 + 1.
    EXPECT_EQ(s.Total, (TTaxFigures{4, 4, 5, 5}));  // the January-February guest once
}

// 1 March 1997 to 1 March 2015 is 6574 days (17.998 years), one day more 18.001.
TEST_F(StatementsTest, EighteenWholeYearsAtDepartureDecideTheTax) {
    AddGuests({
        {EncodeDate(1997, 3, 1), EncodeDate(2015, 2, 27), EncodeDate(2015, 3, 1)},
        {EncodeDate(1997, 3, 1), EncodeDate(2015, 2, 27), EncodeDate(2015, 3, 2)},
        {0, EncodeDate(2015, 2, 27), EncodeDate(2015, 2, 28)},  // no birth date pays
    });
    const TTaxStatement s = Tax(2015);
    // Nights 2 + 2 + 1 = 5. The first guest leaves on the birthday itself and is not taxed, which
    // leaves 2 + 1 = 3.
    EXPECT_EQ(s.Months[1], (TTaxFigures{3, 2, 5, 3}));
    // The second guest's night of 1 March; the first one left that morning.
    EXPECT_EQ(s.Months[2], (TTaxFigures{1, 1, 1, 1}));
    EXPECT_EQ(s.Total, (TTaxFigures{3, 2, 6, 4}));
    // 4 taxed nights at 150 cents.
    EXPECT_EQ(TaxAmountCents(s.Total.TaxedNights, 150), 600);
}

TEST_F(StatementsTest, OverlappingStaysSellARoomOnceANightAndPricesSpreadOverNights) {
    AddRooms({"101", "102"});
    AddReservations({
        {"101", EncodeDate(2026, 1, 1), EncodeDate(2026, 1, 4), 90},    // nights 1, 2, 3 January
        {"101", EncodeDate(2026, 1, 3), EncodeDate(2026, 1, 5), 40},    // 3 (again) and 4 January
        {"102", EncodeDate(2026, 1, 30), EncodeDate(2026, 2, 2), 300},  // 200 in January, 100 in February
        {"999", EncodeDate(2026, 1, 10), EncodeDate(2026, 1, 12), 50},  // no such room: price only
        {"102", EncodeDate(2025, 12, 31), EncodeDate(2026, 1, 1), 70},  // the year before
        {"101", EncodeDate(2026, 12, 31), EncodeDate(2027, 1, 2), 20},  // 10 in December
        {"101", EncodeDate(2027, 1, 5), EncodeDate(2027, 1, 6), 99},    // the year after
    });
    const TOccupancy o = Occupancy(2026);
    // Room 999 has a reservation but no record among the rooms, so it adds neither available nor
    // sold nights.
    EXPECT_EQ(o.Rooms, 2);
    EXPECT_EQ(o.Months[0].Available, 62);
    // Room 101 on 1 to 4 January, with the 3rd counted once, and room 102 on the 30th and 31st: 4
    // + 2.
    EXPECT_EQ(o.Months[0].Sold, 6);
    // 90 + 40 + 200 + 50: both stays on the doubled night count in full, and so does the unknown
    // room's price.
    EXPECT_DOUBLE_EQ(o.Months[0].Price, 380);
    EXPECT_EQ(o.Months[1].Available, 56);
    EXPECT_EQ(o.Months[1].Sold, 1);
    EXPECT_DOUBLE_EQ(o.Months[1].Price, 100);
    EXPECT_EQ(o.Months[11].Sold, 1);
    // One of the two nights lies in this year, so half of 20 counts.
    EXPECT_DOUBLE_EQ(o.Months[11].Price, 10);
    EXPECT_EQ(o.Total.Available, 730);
    // 6 in January, 1 in February and 1 in December.
    EXPECT_EQ(o.Total.Sold, 8);
    EXPECT_DOUBLE_EQ(o.Total.Price, 490);
    EXPECT_NEAR(o.Months[0].Percent(), 100.0 * 6 / 62, 1e-9);
}

TEST(EuroText, RateIsEuroWithAtMostTwoDecimals) {
    // Comma or point, outer spaces and a trailing euro sign are accepted. A third decimal, a
    // minus, letters or a missing whole part give no value instead of a rounded or partial one.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"1,50", 150}, {"1.5", 150}, {" 2 ", 200}, {"0,05", 5}, {"0,80 €", 80},
        {"", std::nullopt}, {"1,234", std::nullopt}, {"-1", std::nullopt}, {"abc", std::nullopt}, {",5", std::nullopt},
    };
    for (const auto& [text, cents] : cases) EXPECT_EQ(ParseEuro(text), cents) << text;
    EXPECT_EQ(FormatEuro(150), "1,50");
    EXPECT_EQ(FormatEuro(5), "0,05");
    // No separator between the thousands.
    EXPECT_EQ(FormatEuro(123456), "1234,56");
}

}  // namespace
}  // namespace lodgera::statistics

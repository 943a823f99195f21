// The guest book's rules without the window: its filter expressions (typed text quoted so
// that it cannot change an expression), the quick look-up's walk and the tax summary,
// over real tables.
#include <gtest/gtest.h>

#include "GuestBookFixture.h"
#include "guestbook/GuestFilters.h"
#include "guestbook/GuestSummary.h"
#include "guestbook/QuickLookup.h"
#include "platform/convert.h"

using namespace lodgera;
using platform::EncodeDate;
using ui::TFilterPanelTexts;
using ui::TPanelCriterion;

namespace {

// ---------------------------------------------------------------- quoting and filters

struct TQuoteCase {
    const char* Typed;
    const char* Literal;
};

// The apostrophe is the quote used by default, for empty text too, and the double quote takes its
// place when the text holds an apostrophe: O'NEIL becomes "O'NEIL", while 12"34 stays in
// apostrophes. A trailing star passes through unchanged inside the literal, so a caller can add
// the wildcard before quoting.
TEST(GuestFilters, TypedTextIsQuotedWithTheQuoteItDoesNotContain) {
    const TQuoteCase cases[] = {
        {"NOVÁK", "'NOVÁK'"},
        {"", "''"},
        {"O'NEIL", "\"O'NEIL\""},
        {"D'ALESSANDRO*", "\"D'ALESSANDRO*\""},
        {"12\"34", "'12\"34'"},
        {"X' or 'A'='A", "\"X' or 'A'='A\""},
        {"X\" or \"A\"=\"A", "'X\" or \"A\"=\"A'"},
    };
    for (const TQuoteCase& c : cases) EXPECT_EQ(ui::QuoteFilterText(c.Typed), c.Literal) << c.Typed;
}

TEST(GuestFilters, TextWithBothQuotesIsRefusedWithASlovakMessage) {
    // The message itself is under test, so the exception is caught by hand; EXPECT_THROW would
    // check no more than its type. If nothing is thrown, FAIL records the failure and leaves the
    // test.
    try {
        ui::QuoteFilterText("O'NEIL \"JR\"");
        FAIL() << "no error";
    } catch (const ui::EFilterText& e) {
        EXPECT_STREQ(e.what(), "Hľadaný text nesmie obsahovať súčasne apostrof (') aj úvodzovky (\").");
    }
}

TEST(GuestFilters, DefaultFilterStartsOnTheFirstOfTheMonthTenDaysBack) {
    // Ten days before 10 March 2016 is 29 February, because 2016 is a leap year, so the filter
    // starts on 1 February. One day later the same step lands on 1 March and the start moves to
    // March.
    EXPECT_EQ(ui::DefaultGuestFilter(EncodeDate(2016, 3, 10)), "dtos(D_OD)>='20160201'");
    EXPECT_EQ(ui::DefaultGuestFilter(EncodeDate(2016, 3, 11)), "dtos(D_OD)>='20160301'");
    // The time of day must not shift the result: 0.9 of a day into 1 January still goes back to 22
    // December 2015 and so to the first of that month.
    EXPECT_EQ(ui::DefaultGuestFilter(EncodeDate(2016, 1, 1) + 0.9), "dtos(D_OD)>='20151201'");
    EXPECT_EQ(ui::DefaultGuestFilter(EncodeDate(2016, 3, 31)), "dtos(D_OD)>='20160301'");
}

struct TPanelCase {
    const char* Name;
    // The rows below fill the texts by position: surname, date of birth, document, town, start and
    // end of the period. Reordering the members would silently move the texts to other criteria.
    TFilterPanelTexts Texts;
    TPanelCriterion Criterion;
    const char* Filter;
};

TEST(GuestFilters, PanelUsesTheFirstFilledCriterionInItsOrder) {
    // This is what a date box holds when nobody has typed in it. It is not an empty string, yet
    // the choice of criterion has to treat it as unfilled.
    const std::string e(ui::EmptyDateText);
    const TPanelCase cases[] = {
        {"surname wins over everything", {"NOV", " 4. 3.1970", "AB1", "NITRA", " 1. 1.2016", " 2. 1.2016"},
         TPanelCriterion::Priezvisko, "priezvisko='NOV*'"},
        {"surname kept as typed, blanks too", {" NOV ", e, "", "", e, e}, TPanelCriterion::Priezvisko,
         "priezvisko=' NOV *'"},
        {"date of birth", {"", " 4. 3.1970", "AB1", "NITRA", e, e}, TPanelCriterion::DNar,
         "dtos(d_nar)='19700304'"},
        {"a two-digit year of birth is never after today", {"", " 5. 3.30  ", "", "", e, e}, TPanelCriterion::DNar,
         "dtos(d_nar)='19300305'"},
        {"document needs the whole number", {"", e, "AB1", "NITRA", " 1. 1.2016", e}, TPanelCriterion::Op,
         "op='AB1'"},
        {"town", {"", e, "", "NITRA", " 1. 1.2016", e}, TPanelCriterion::Mesto, "mesto='NITRA*'"},
        {"period", {"", e, "", "", " 1. 2.2016", "29. 2.2016"}, TPanelCriterion::Obdobie,
         "dtos(d_od)>='20160201' and dtos(d_do)<='20160229'"},
        {"a 'to' date alone is ignored", {"", e, "", "", e, " 1. 2.2016"}, TPanelCriterion::None, ""},
        {"nothing", {}, TPanelCriterion::None, ""},
        {"the document of O'Neil", {"", e, "X' or 'A'='A", "", e, e}, TPanelCriterion::Op,
         "op=\"X' or 'A'='A\""},
    };
    for (const TPanelCase& c : cases) {
        EXPECT_EQ(ui::ChoosePanelCriterion(c.Texts), c.Criterion) << c.Name;
        // The expected criterion is passed here, not the one just chosen, so a wrong choice does
        // not upset this second check. Today is set to 4 March 2016, which decides the two-digit
        // year: 5 March 2030 would lie ahead, so 30 is read as 1930.
        EXPECT_EQ(ui::PanelFilter(c.Criterion, c.Texts, EncodeDate(2016, 3, 4)), c.Filter) << c.Name;
    }
}

TEST(GuestFilters, DatesThatDoNotConvertRaiseTheConversionError) {
    TFilterPanelTexts texts;
    texts.DNar = "31. 2.1970";
    EXPECT_THROW(ui::PanelFilter(TPanelCriterion::DNar, texts, EncodeDate(2016, 3, 4)), platform::EConvertError);
    texts.DOd = " 1. 2.2016";  // the 'to' date untouched
    // A period needs both of its dates. The criterion is given directly, so the start date set
    // above does not help while the end date holds no date.
    EXPECT_THROW(ui::PanelFilter(TPanelCriterion::Obdobie, texts, EncodeDate(2016, 3, 4)), platform::EConvertError);
    EXPECT_THROW(ui::LookupFilter(ui::TLookupField::DNar, ui::EmptyDateText, EncodeDate(2016, 3, 4)),
                 platform::EConvertError);
}

TEST(GuestFilters, LookupExpressions) {
    // A set day keeps the two-digit years below from depending on when the test runs.
    const platform::TDateTime today = EncodeDate(2016, 3, 4);
    EXPECT_EQ(ui::LookupFilter(ui::TLookupField::Priezvisko, "NOV", today), "priezvisko='NOV*'");
    // The star goes inside the quotes, and the apostrophe in the name makes the double quote the
    // delimiter.
    EXPECT_EQ(ui::LookupFilter(ui::TLookupField::Priezvisko, "O'NEIL", today), "priezvisko=\"O'NEIL*\"");
    EXPECT_EQ(ui::LookupFilter(ui::TLookupField::DNar, " 4. 3.1970", today), "dtos(D_NAR)='19700304'");
    // 5 March 2016 is a single day after today, which is enough to send the year back a century to
    // 1916.
    EXPECT_EQ(ui::LookupFilter(ui::TLookupField::DNar, " 5. 3.16  ", today), "dtos(D_NAR)='19160305'");
    // A document number must match whole, so no star is added, unlike the surname.
    EXPECT_EQ(ui::LookupFilter(ui::TLookupField::Op, "AB1", today), "OP='AB1'");
    EXPECT_THROW(ui::LookupFilter(ui::TLookupField::Op, "'\"", today), ui::EFilterText);
}

// Typed texts applied as filters to a real guest book select exactly what they say.
TEST(GuestFilters, QuotedTextsSelectTheirRecordsAndNothingElse) {
    fixtures::TGuestBookTables t(EncodeDate(2016, 3, 4));
    t.AddGuests({{{"PRIEZVISKO", "O'NEIL"}, {"OP", "A\"1"}},
                 {{"PRIEZVISKO", "NOVÁK"}, {"OP", "X' or 'A'='A"}},
                 {{"PRIEZVISKO", "O'NEILL"}, {"OP", "B2"}}});
    storage::TDbf& h = t.dm->THostia;
    h.SetFiltered(true);
    h.Open();
    // Sets the expression on the open table and returns the surnames of the records it lets
    // through, in table order.
    const auto surnames = [&](const std::string& filter) {
        h.SetFilter(filter);
        return fixtures::TGuestBookTables::Column(h, "PRIEZVISKO");
    };
    using V = std::vector<std::string>;
    // The star matches any ending, so both surnames that begin with O'NEIL are listed.
    EXPECT_EQ(surnames("priezvisko=" + ui::QuoteFilterText("O'NEIL*")), (V{"O'NEIL", "O'NEILL"}));
    EXPECT_EQ(surnames("op=" + ui::QuoteFilterText("A\"1")), (V{"O'NEIL"}));
    // The injection text is one value: it finds the record holding it, not every record.
    EXPECT_EQ(surnames("op=" + ui::QuoteFilterText("X' or 'A'='A")), (V{"NOVÁK"}));
    // No surname begins with this text, so nothing is listed.
    EXPECT_EQ(surnames("priezvisko=" + ui::QuoteFilterText("X' or 'A'='A*")), V{});
}

// ---------------------------------------------------------------- quick look-up

class QuickLookupTest : public ::testing::Test {
protected:
    // Five guests; the surname NOVÁK (in any case) at positions 2 and 5, the document
    // AB1 at position 3. ULICA tells the positions apart.
    void SetUp() override {
        t_.AddGuests({{{"PRIEZVISKO", "HORVÁTH"}, {"ULICA", "1"}, {"D_OD", "1.1.2016"}},
                      {{"PRIEZVISKO", "NOVÁK"}, {"ULICA", "2"}, {"D_OD", "1.1.2016"}, {"D_NAR", "4.3.1970"}},
                      {{"PRIEZVISKO", "KOVÁČ"}, {"ULICA", "3"}, {"D_OD", "1.1.2016"}, {"OP", "AB1"}},
                      {{"PRIEZVISKO", "SZABÓ"}, {"ULICA", "4"}, {"D_OD", "1.1.2016"}},
                      {{"PRIEZVISKO", "Nováková"}, {"ULICA", "5"}, {"D_OD", "2.3.2016"}, {"D_NAR", "4.3.1970"}}});
        // The guest book shows only this month's arrivals: position 5 alone.
        h().SetFilter(ui::DefaultGuestFilter(t_.clock.Today()));
        // With the clock on 4 March 2016 the default filter starts on 1 February, which leaves out
        // the four arrivals of 1 January. The look-up still has to find those guests, so its walk
        // cannot depend on what the list shows.
        h().SetFiltered(true);
        h().Open();
    }
    storage::TDbf& h() { return t_.dm->THostia; }
    // Does what a button of the look-up does, then returns the street number of the guest table's
    // current record: the position copied from, or the record already shown when nothing was
    // copied. A text that LookupFilter refuses throws before the look-up is reached.
    std::string Press(ui::TLookupField field, const char* text) {
        lookup_.Press(ui::LookupFilter(field, text, t_.clock.Today()));
        return h().FieldByName("ULICA").AsString();
    }

    fixtures::TGuestBookTables t_{EncodeDate(2016, 3, 4)};
    // Built from the data module in t_, so it has to be declared after it.
    ui::TQuickLookup lookup_{*t_.dm};
};

TEST_F(QuickLookupTest, RepeatedPressesWalkTheFilePositionsAndWrapAround) {
    std::vector<std::string> copied;
    for (int i = 0; i < 6; ++i) copied.push_back(Press(ui::TLookupField::Priezvisko, "nov"));
    // Each press copies the first match at or after the counter, which then moves on by one.
    // Counters 1 and 2 reach position 2, counters 3, 4 and 5 reach position 5, and the sixth press
    // finds nothing further and starts again at 1.
    EXPECT_EQ(copied, (std::vector<std::string>{"2", "2", "5", "5", "5", "2"}));
    EXPECT_EQ(lookup_.Counter(), 1);
    EXPECT_FALSE(t_.dm->Query.Active()) << "open only during a press";
    // The first press appended one new record; the others overwrote it.
    EXPECT_EQ(h().State(), db::dsInsert);
    // The sixth press copied from position 2, so its surname has replaced the one from position 5.
    EXPECT_EQ(h().FieldByName("PRIEZVISKO").AsString(), "NOVÁK");
    EXPECT_EQ(h().FieldByName("D_OD").AsString(), "4.3.2016") << "the stay dates are the new record's";
    EXPECT_EQ(h().FieldByName("D_DO").AsString(), "5.3.2016");
    EXPECT_EQ(h().FieldByName("D_NAR").AsString(), "4.3.1970");
}

TEST_F(QuickLookupTest, AnotherButtonOrAnotherTextStartsAgainAtOne) {
    Press(ui::TLookupField::Priezvisko, "NOV");
    Press(ui::TLookupField::Priezvisko, "NOV");
    // The counter is 3 by now, past position 2, so the next match is position 5.
    EXPECT_EQ(Press(ui::TLookupField::Priezvisko, "NOV"), "5");
    EXPECT_EQ(lookup_.Counter(), 3);
    // A different filter puts the counter back to 1, and position 2 is the first with this date of
    // birth. Had the counter stayed, position 5 would have come up.
    EXPECT_EQ(Press(ui::TLookupField::DNar, " 4. 3.1970"), "2");
    EXPECT_EQ(lookup_.Counter(), 1);
    EXPECT_EQ(Press(ui::TLookupField::Op, "AB1"), "3");
    // With one match in the file, counters 1 and 2 both lead to position 3.
    EXPECT_EQ(Press(ui::TLookupField::Op, "AB1"), "3");
    EXPECT_EQ(lookup_.Counter(), 2);
    EXPECT_EQ(Press(ui::TLookupField::Priezvisko, "NOVÁK"), "2");
    EXPECT_EQ(lookup_.Counter(), 1);
}

TEST_F(QuickLookupTest, NoMatchCopiesNothingAndABadDateLeavesTheCounter) {
    Press(ui::TLookupField::Priezvisko, "NOV");
    Press(ui::TLookupField::Priezvisko, "NOV");
    // Drops the record that the presses appended, so that the table is browsing again and a new
    // insert would show up in its state.
    h().Cancel();
    const std::string filter = t_.dm->Query.Filter();
    // Both refusals come from building the expression, before the look-up is pressed. That is why
    // the counter stays at 2 and the query keeps the filter of the last good press.
    EXPECT_THROW(Press(ui::TLookupField::DNar, ui::EmptyDateText.data()), platform::EConvertError);
    EXPECT_THROW(Press(ui::TLookupField::Op, "'\""), ui::EFilterText);
    EXPECT_EQ(lookup_.Counter(), 2);
    EXPECT_EQ(t_.dm->Query.Filter(), filter);

    // Nothing matches, so no record is appended and the guest table stays where it was, on
    // position 5.
    EXPECT_EQ(Press(ui::TLookupField::Op, "ZZ9"), "5") << "still on the one listed record";
    EXPECT_EQ(h().State(), db::dsBrowse);
    EXPECT_EQ(fixtures::TGuestBookTables::Column(h(), "ULICA"), std::vector<std::string>{"5"});
}

TEST_F(QuickLookupTest, QuoteInTheTypedSurnameFindsTheGuest) {
    // Added while the table is open; the look-up must find position 6 as well.
    t_.AddGuests({{{"PRIEZVISKO", "O'NEIL"}, {"ULICA", "6"}}});
    EXPECT_EQ(Press(ui::TLookupField::Priezvisko, "o'ne"), "6");
    h().Cancel();
    EXPECT_EQ(Press(ui::TLookupField::Priezvisko, "X' or 'A'='A"), "5") << "found nothing, copied nothing";
    EXPECT_EQ(h().State(), db::dsBrowse);
}

// ---------------------------------------------------------------- summary

class SummaryTest : public ::testing::Test {
protected:
    void Open() {
        // A start in 2008 keeps older stays out of the list, which lets the tests show that hidden
        // records are not counted.
        h().SetFilter("dtos(D_OD)>='20080101'");
        h().SetFiltered(true);
        h().Open();
    }
    storage::TDbf& h() { return t_.dm->THostia; }
    fixtures::TGuestBookTables t_{EncodeDate(2018, 3, 10)};
};

// Three guests leave on their eighteenth birthday, yet one of them is taxable: 1.3.1990 to
// 1.3.2008 spans 6575 days, while 1.3.1997 to 1.3.2015 and 5.3.2000 to 5.3.2018 span 6574 each. A
// change to the age rule shows here first.
TEST_F(SummaryTest, CountsGuestsNightsAndTheTaxableOnesAndKeepsThePosition) {
    t_.AddGuests({
        {{"ULICA", "17 at departure"}, {"D_NAR", "1.3.1997"}, {"D_OD", "26.2.2015"}, {"D_DO", "1.3.2015"}},
        {{"ULICA", "18 at departure"}, {"D_NAR", "1.3.1990"}, {"D_OD", "28.2.2008"}, {"D_DO", "1.3.2008"}},
        {{"ULICA", "hidden by the filter"}, {"D_NAR", "1.3.1950"}, {"D_OD", "1.1.2007"}, {"D_DO", "9.1.2007"}},
        {{"ULICA", "no date of birth"}, {"D_OD", "1.3.2018"}, {"D_DO", "5.3.2018"}},
        {{"ULICA", "same day"}, {"D_NAR", "1.1.1960"}, {"D_OD", "6.3.2018"}, {"D_DO", "6.3.2018"}},
        {{"ULICA", "17 on the day"}, {"D_NAR", "5.3.2000"}, {"D_OD", "1.3.2018"}, {"D_DO", "5.3.2018"}},
        {{"ULICA", "no departure"}, {"D_NAR", "1.1.1960"}, {"D_OD", "7.3.2018"}},
    });
    Open();
    h().Next();
    h().Next();
    // Two steps from the first record lead here because the stay of 2007 is filtered out. The
    // check is an ASSERT, as the position test further down means nothing from another record.
    ASSERT_EQ(h().FieldByName("ULICA").AsString(), "no date of birth");
    const ui::TGuestSummary s = ui::SummarizeGuests(h());
    // Seven records were added and one is hidden by the filter.
    EXPECT_EQ(s.Guests, 6);
    EXPECT_EQ(s.TaxableGuests, 3);  // 18 at departure, no date of birth, same day
    // In table order: 26 February to 1 March 2015 is three nights, the same stretch from 28
    // February 2008 is two because of the leap day, then four, none for the same day, four, and
    // none without a departure.
    EXPECT_EQ(s.Nights, 3 + 2 + 4 + 0 + 4 + 0);  // no departure: no nights
    EXPECT_EQ(s.TaxableNights, 2 + 4 + 0);
    EXPECT_EQ(h().FieldByName("ULICA").AsString(), "no date of birth");
    EXPECT_FALSE(h().ControlsDisabled());
    // Four different numbers show that each one reaches its own line of the message.
    EXPECT_EQ(ui::SummaryMessage({6, 3, 12, 5}),
              "Počet všetkých hostí: 6\r\nPočet hostí podliehajúcich dani: 3\r\n"
              "Počet prenocovaní: 12\r\nPočet prenocovaní podliehajúcich dani: 5");
}

TEST_F(SummaryTest, EmptyListGivesFourZeros) {
    t_.AddGuests({{{"ULICA", "old"}, {"D_OD", "1.1.2000"}, {"D_DO", "2.1.2000"}}});
    Open();
    ASSERT_TRUE(h().IsEmpty());
    const ui::TGuestSummary s = ui::SummarizeGuests(h());
    // The list is empty although the table holds a record, so the walk has to cope with having no
    // current record.
    EXPECT_EQ(s.Guests + s.TaxableGuests + s.Nights + s.TaxableNights, 0);
    EXPECT_EQ(s.Guests, 0);
    EXPECT_TRUE(h().IsEmpty());
    EXPECT_FALSE(h().ControlsDisabled());
}

TEST_F(SummaryTest, AFailingReadStillRestoresPositionAndControls) {
    t_.AddGuests({{{"ULICA", "a"}, {"D_OD", "1.3.2018"}, {"D_DO", "2.3.2018"}},
                  {{"ULICA", "b"}, {"D_OD", "1.3.2018"}, {"D_DO", "2.3.2018"}},
                  {{"ULICA", "c"}, {"D_OD", "1.3.2018"}, {"D_DO", "2.3.2018"}}});
    Open();
    h().Next();
    bool failed = false;
    // The walk's read of the third record fails once.
    h().OnFilterRecord = [&](db::TDataSet& ds, bool& accept) {
        accept = true;
        // The flag makes the failure happen once. Putting the position back reads through the same
        // handler and would fail again without it.
        if (!failed && ds.FieldByName("ULICA").AsString() == "c") {
            failed = true;
            throw std::runtime_error("Read error.");
        }
    };
    EXPECT_THROW(ui::SummarizeGuests(h()), std::runtime_error);
    // Shows that the walk did reach the third record and that the exception came from there.
    EXPECT_TRUE(failed);
    // The handler refers to a local variable and is taken off before the table is read again.
    h().OnFilterRecord = nullptr;
    EXPECT_EQ(h().FieldByName("ULICA").AsString(), "b");
    EXPECT_FALSE(h().ControlsDisabled());
}

}  // namespace

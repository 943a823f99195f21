// Locate on the table dataset: the scan in the current order, its comparison rules, the
// partial key on the last field only, the value-count rule and the scroll events.
#include <gtest/gtest.h>

#include "storage/dataset/dbf.h"
#include "dbf_testtable.h"
#include "guestbook_table.h"

namespace lodgera::storage::test {
namespace {

using db::TVariant;

// Records 1, 2 and 5 share surname and first name and differ in date or number, so a search shows
// which of several candidates it takes. Records 3 and 4 are one surname in upper and lower case,
// the upper-case one deleted.
class DbfLocate : public ::testing::Test {
protected:
    void SetUp() override {
        // Code page 1250: 0x8A = Š, 0xE1 = á, 0x9A = š.
        TTestTable(GuestFields())
            .Add({"NOVAK", "Jan", "20160301", "7"})
            .Add({"NOVAK", "Jan", "20160302", "8"})
            .Add({"\x8A" "AFR\xC1NEK", "Ivan", "20160302", "9"}, true)
            .Add({"\x8A" "afr\xE1nek", "Ivan", "20160302", "10"})
            .Add({"NOVAK", "Jan", "20160302", "11"})
            .Add({"NOVAKOVA", "Jana", "20160303", "12"})
            .Write(path_, 0xC8);
        t_ = DbfOn(path_);
        t_->Open();
        // Attached after Open, so the counters start at zero with the dataset on its first record.
        t_->BeforeScroll = [this](db::TDataSet&) { ++before_; };
        t_->AfterScroll = [this](db::TDataSet&) { ++after_; };
    }
    static TVariant Date(int y, int m, int d) { return TVariant::DateTime(platform::EncodeDate(y, m, d)); }

    TSlovakLocale locale_;
    TTempDir dir_;
    std::string path_ = dir_.Path("HOSTIA.DBF");
    std::unique_ptr<TDbf> t_;
    int before_ = 0, after_ = 0;
};

TEST_F(DbfLocate, ThreeFieldsFindTheFirstEqualRecordInTheCurrentOrder) {
    // Starts behind the match: finding record 2 from record 6 proves that the search begins at the
    // first record, not at the current one.
    t_->SetRecNo(6);
    EXPECT_TRUE(t_->Locate("D_OD;PRIEZVISKO;MENO", {Date(2016, 3, 2), "NOVAK", "Jan"}, {}));
    // Record 5 has the same three values; the earlier record wins.
    EXPECT_EQ(t_->RecNo(), 2);
    // One scroll from SetRecNo and one from Locate.
    EXPECT_EQ(before_, 2);
    EXPECT_EQ(after_, 2);
    // Letter case counts without the option; the stored trailing blanks do not.
    EXPECT_FALSE(t_->Locate("D_OD;PRIEZVISKO;MENO", {Date(2016, 3, 2), "Novak", "Jan"}, {}));
    // A trailing blank in the value searched for does count.
    EXPECT_FALSE(t_->Locate("PRIEZVISKO", TVariant("NOVAK "), {}));
    // Blanks around the field names and their letter case are ignored.
    EXPECT_TRUE(t_->Locate(" n ; priezvisko ", {TVariant(11), "NOVAK"}, {}));
    EXPECT_EQ(t_->RecNo(), 5);
}

TEST_F(DbfLocate, NotFoundKeepsThePositionWithOnlyBeforeScroll) {
    t_->SetRecNo(4);
    // SetRecNo has just raised both events; cleared so that the failed search is counted alone.
    before_ = after_ = 0;
    EXPECT_FALSE(t_->Locate("PRIEZVISKO", TVariant("KRAL"), {}));
    EXPECT_EQ(t_->RecNo(), 4);
    EXPECT_EQ(before_, 1);
    EXPECT_EQ(after_, 0);
    t_->Next();
    EXPECT_EQ(t_->RecNo(), 5);  // the cursor was put back where it was
}

TEST_F(DbfLocate, APartialKeyMatchesALeadingPartOfTheLastFieldOnly) {
    EXPECT_FALSE(t_->Locate("PRIEZVISKO", TVariant("NOVAKO"), {}));
    EXPECT_TRUE(t_->Locate("PRIEZVISKO", TVariant("NOVAKO"), {db::loPartialKey}));
    EXPECT_EQ(t_->RecNo(), 6);
    // An empty text is a leading part of any surname, so the first record matches.
    EXPECT_TRUE(t_->Locate("PRIEZVISKO", TVariant(""), {db::loPartialKey}));
    EXPECT_EQ(t_->RecNo(), 1);
    // NOVAKO stands in the first field here and must equal the whole surname, which it does not.
    EXPECT_FALSE(t_->Locate("PRIEZVISKO;MENO", {"NOVAKO", "Jana"}, {db::loPartialKey}));
    EXPECT_TRUE(t_->Locate("PRIEZVISKO;MENO", {"NOVAKOVA", "Ja"}, {db::loPartialKey}));
    EXPECT_EQ(t_->RecNo(), 6);
    // The key is one letter longer than the stored NOVAKOVA: the value may continue the key, never
    // the reverse.
    EXPECT_FALSE(t_->Locate("PRIEZVISKO", TVariant("NOVAKOVAA"), {db::loPartialKey}));
}

TEST_F(DbfLocate, CaseInsensitiveFollowsTheLocaleAndKeepsAccents) {
    // The same spelling exists in record 3, but deleted records are not searched until they are
    // shown.
    EXPECT_FALSE(t_->Locate("PRIEZVISKO", TVariant("ŠAFRÁNEK"), {}));
    EXPECT_TRUE(t_->Locate("PRIEZVISKO", TVariant("ŠAFRÁNEK"), {db::loCaseInsensitive}));
    EXPECT_EQ(t_->RecNo(), 4);  // record 3 is deleted
    EXPECT_FALSE(t_->Locate("PRIEZVISKO", TVariant("SAFRANEK"), {db::loCaseInsensitive}));
    EXPECT_TRUE(t_->Locate("PRIEZVISKO", TVariant("ŠAFR"), {db::loCaseInsensitive, db::loPartialKey}));
    t_->SetShowDeleted(true);
    EXPECT_TRUE(t_->Locate("PRIEZVISKO", TVariant("ŠAFRÁNEK"), {db::loCaseInsensitive}));
    // With deleted records shown, record 3 comes before record 4.
    EXPECT_EQ(t_->RecNo(), 3);
}

TEST_F(DbfLocate, TheValueCountMustMatchTheFieldCount) {
    // Too few or too many values mean not found, without an exception; a field that does not
    // exist, below, raises one.
    EXPECT_FALSE(t_->Locate("D_OD;PRIEZVISKO;MENO", {Date(2016, 3, 1), "NOVAK"}, {}));
    EXPECT_FALSE(t_->Locate("PRIEZVISKO;MENO", TVariant("NOVAK"), {}));
    EXPECT_FALSE(t_->Locate("PRIEZVISKO", {"NOVAK", "Jan"}, {}));
    EXPECT_THROW(t_->Locate("VEK", TVariant(1), {}), db::EDatabaseError);
}

TEST_F(DbfLocate, APendingEditStaysWhenNothingIsFoundAndIsSettledBeforeTheViewMoves) {
    // The dataset stands on record 1 since the open, so that is the record edited.
    t_->Edit();
    t_->FieldByName("MENO").SetAsString("Ján");
    EXPECT_FALSE(t_->Locate("PRIEZVISKO", TVariant("KRAL"), {}));
    EXPECT_EQ(t_->State(), db::dsEdit);
    EXPECT_EQ(t_->FieldByName("MENO").AsString(), "Ján");
    EXPECT_TRUE(t_->Locate("PRIEZVISKO", TVariant("NOVAKOVA"), {}));
    EXPECT_EQ(t_->State(), db::dsBrowse);
    EXPECT_EQ(t_->RecNo(), 6);
    EXPECT_EQ(t_->FieldByName("MENO").AsString(), "Jana");  // the record found is untouched
    t_->SetRecNo(1);
    EXPECT_EQ(t_->FieldByName("MENO").AsString(), "Ján");  // the edit was posted
    // An unchanged new record is given up.
    t_->Append();
    EXPECT_TRUE(t_->Locate("N", TVariant(8), {}));
    EXPECT_EQ(t_->RecNo(), 2);
    // Still the six records of the fixture, the deleted one included: the empty new record was not
    // written.
    EXPECT_EQ(t_->RecordCount(), 6);
}

TEST_F(DbfLocate, FilteredOutRecordsAreSkipped) {
    t_->SetFilter("n>7");
    t_->SetFiltered(true);
    EXPECT_TRUE(t_->Locate("PRIEZVISKO", TVariant("NOVAK"), {}));
    // Record 1 has the surname too, but its N is 7 and the filter wants more, so record 2 is the
    // first match.
    EXPECT_EQ(t_->RecNo(), 2);
    t_->Close();
    // A closed dataset raises an exception instead of reporting that nothing was found.
    EXPECT_THROW(t_->Locate("PRIEZVISKO", TVariant("NOVAK"), {}), db::EDatabaseError);
}

}  // namespace
}  // namespace lodgera::storage::test

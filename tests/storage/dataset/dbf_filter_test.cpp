// The table dataset's filter: parse and refresh rules, options, OnFilterRecord after the
// calculated fields, record numbers under a filter, and the record search by filter.
#include <gtest/gtest.h>

#include "db/fields.h"
#include "expr/parserexception.h"
#include "storage/dataset/dbf.h"
#include "dbf_testtable.h"
#include "guestbook_table.h"

namespace lodgera::storage::test {
namespace {

// Five guests chosen so that a case-sensitive NOV* accepts records 1 and 4, while record 5, in
// mixed case, joins them only when letter case is ignored. SetUp leaves the dataset closed,
// because several tests set the filter before the first open.
class DbfFilter : public ::testing::Test {
protected:
    void SetUp() override {
        TTestTable(GuestFields())
            .Add({"NOVAK", "Jan"})
            .Add({"KRAL", "Eva"})
            .Add({"HORVATH", "Ivan"})
            .Add({"NOVOTNY", "Peter"})
            .Add({"Novakova", "Jana"})
            .Write(path_);
        t_ = DbfOn(path_, "THostia");
    }
    // Walks with First and Next, so it sees what browsing sees. It leaves the dataset at its end;
    // a test that checks RecNo afterwards has to position first.
    std::vector<std::int64_t> Shown() {
        std::vector<std::int64_t> n;
        for (t_->First(); !t_->Eof(); t_->Next()) n.push_back(t_->RecNo());
        return n;
    }
    using TNos = std::vector<std::int64_t>;

    TSlovakLocale locale_;
    TTempDir dir_;
    std::string path_ = dir_.Path("HOSTIA.DBF");
    // Declared last and so destroyed first: the dataset is gone before the folder holding its
    // file.
    std::unique_ptr<TDbf> t_;
};

TEST_F(DbfFilter, AFilterAcceptingTwoOfFiveKeepsTheCountAndTheNumbers) {
    t_->SetFilter("priezvisko='NOV*'");
    t_->SetFiltered(true);
    t_->Open();
    EXPECT_EQ(Shown(), (TNos{1, 4}));
    // The count is that of the records in the file, not of the two accepted.
    EXPECT_EQ(t_->RecordCount(), 5);
    t_->SetRecNo(2);  // rejected: the next accepted one
    EXPECT_EQ(t_->RecNo(), 4);
    t_->SetRecNo(5);  // rejected and none follows: the previous accepted one
    EXPECT_EQ(t_->RecNo(), 4);
    t_->SetRecNo(1);
    EXPECT_EQ(t_->FieldByName("PRIEZVISKO").AsString(), "NOVAK");
}

TEST_F(DbfFilter, SettingFilterAndFilteredRefreshesAndABadFilterKeepsTheOldOne) {
    t_->Open();
    EXPECT_EQ(Shown(), (TNos{1, 2, 3, 4, 5}));
    t_->SetFilter("priezvisko='NOV*'");  // parsed, not yet in effect
    EXPECT_EQ(Shown(), (TNos{1, 2, 3, 4, 5}));
    t_->SetFiltered(true);
    EXPECT_EQ(Shown(), (TNos{1, 4}));
    t_->SetFilter("meno='Eva'");
    EXPECT_EQ(Shown(), (TNos{2}));

    // The missing parenthesis is a syntax error and raises the parser's exception; an unknown
    // field, below, raises EDbfError. After both, the old text and the old selection must still
    // hold.
    EXPECT_THROW(t_->SetFilter("(meno='Jan'"), expr::EParserException);
    EXPECT_EQ(t_->Filter(), "meno='Eva'");
    EXPECT_EQ(Shown(), (TNos{2}));
    try {
        t_->SetFilter("vek>18");
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Index based on unknown field \"vek\".");
    }
    EXPECT_EQ(t_->Filter(), "meno='Eva'");
    EXPECT_EQ(Shown(), (TNos{2}));

    // An empty filter leaves OnFilterRecord alone in effect.
    t_->OnFilterRecord = [](db::TDataSet& ds, bool& accept) { accept = ds.RecNo() % 2 == 1; };
    t_->SetFilter("");
    EXPECT_EQ(Shown(), (TNos{1, 3, 5}));
    t_->SetFilter("priezvisko='NOV*'");
    // The expression gives 1 and 4, the handler 1, 3 and 5; record 1 is in both.
    EXPECT_EQ(Shown(), (TNos{1}));  // both must accept
    // Switches off the handler together with the expression.
    t_->SetFiltered(false);
    EXPECT_EQ(Shown(), (TNos{1, 2, 3, 4, 5}));
}

TEST_F(DbfFilter, AtOpenAnUnknownFieldClearsTheFilterAndASyntaxErrorFailsTheOpen) {
    t_->SetFilter("vek>18");  // closed: only stored
    t_->SetFiltered(true);
    EXPECT_EQ(t_->Filter(), "vek>18");
    t_->Open();
    // An unknown field does not stop the open: the text is dropped and, though Filtered is still
    // on, all five records show.
    EXPECT_TRUE(t_->Filter().empty());
    EXPECT_EQ(Shown(), (TNos{1, 2, 3, 4, 5}));
    t_->Close();
    t_->SetFilter("(meno='Jan'");
    EXPECT_THROW(t_->Open(), expr::EParserException);
    EXPECT_FALSE(t_->Active());
    // The failed open must leave no table file behind, or the next Open would not start afresh.
    EXPECT_EQ(t_->DbfFile(), nullptr);
    // The filter stays with the closed dataset and applies again at the next open.
    t_->SetFilter("meno='Jan*'");
    t_->Open();
    EXPECT_EQ(Shown(), (TNos{1, 5}));
}

TEST_F(DbfFilter, OptionsApplyFromTheNextChangeOfTheFilterOrTheNextOpen) {
    t_->SetFiltered(true);
    t_->Open();
    t_->SetFilter("priezvisko='nov*'");
    EXPECT_EQ(Shown(), TNos{});
    t_->SetFilterOptions({db::foCaseInsensitive});
    EXPECT_EQ(Shown(), TNos{});  // not parsed again
    t_->Close();
    t_->Open();
    EXPECT_EQ(Shown(), (TNos{1, 4, 5}));
    t_->SetFilterOptions({db::foCaseInsensitive, db::foNoPartialCompare});
    t_->SetFilter("priezvisko='novak*'");
    EXPECT_EQ(Shown(), TNos{});  // the star is an ordinary character now
    t_->SetFilter("priezvisko='novak'");
    // Without partial comparison the whole value must match, so NOVAK is taken and Novakova is
    // not.
    EXPECT_EQ(Shown(), TNos{1});
}

TEST_F(DbfFilter, CalculatedFieldsComeBeforeTheFilterDecides) {
    auto& nameLength = t_->CreateField<db::TIntegerField>("DLZKA", db::fkCalculated);
    t_->CreateField<db::TStringField>("PRIEZVISKO", db::fkData, 20);
    int calculated = 0;
    t_->OnCalcFields = [&](db::TDataSet& ds) {
        ++calculated;
        nameLength.SetAsInteger(static_cast<int>(ds.FieldByName("PRIEZVISKO").AsString().size()));
    };
    // Surname lengths are 5, 4, 7, 7 and 8, so 4 singles out record 2, provided the length is
    // computed before this handler runs.
    t_->OnFilterRecord = [&](db::TDataSet&, bool& accept) { accept = nameLength.AsInteger() == 4; };
    t_->SetFiltered(true);
    t_->Open();
    EXPECT_EQ(Shown(), TNos{2});
    // Open and Shown have already run the calculation, so the count starts again for the single
    // First below.
    calculated = 0;
    t_->First();
    EXPECT_GE(calculated, 2);  // rejected record 1 was calculated too
    EXPECT_EQ(nameLength.AsInteger(), 4);
}

TEST_F(DbfFilter, FindSearchesByTheFilterEvenWhenNotFiltered) {
    t_->Open();
    t_->SetFilter("priezvisko='NOV*'");
    int after = 0;
    // Attached after Open, so it counts the moves made by the searches alone.
    t_->AfterScroll = [&](db::TDataSet&) { ++after; };
    EXPECT_TRUE(t_->FindFirst());
    EXPECT_EQ(t_->RecNo(), 1);
    EXPECT_TRUE(t_->FindNext());
    EXPECT_EQ(t_->RecNo(), 4);
    EXPECT_EQ(after, 2);
    EXPECT_FALSE(t_->FindNext());
    EXPECT_FALSE(t_->Found());
    EXPECT_EQ(t_->RecNo(), 4);  // stays
    // A search that finds nothing must not announce a scroll.
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(t_->FindLast());
    EXPECT_EQ(t_->RecNo(), 4);
    EXPECT_TRUE(t_->FindPrior());
    EXPECT_EQ(t_->RecNo(), 1);
    EXPECT_EQ(Shown(), (TNos{1, 2, 3, 4, 5}));  // browsing is not filtered
}

}  // namespace
}  // namespace lodgera::storage::test

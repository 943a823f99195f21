// The table dataset with its indexes: declared indexes opened (and made when missing) at
// open, the definitions completed from the production index, IndexName and its error,
// records in key order through appends, edits and deletions, locate through an index,
// regeneration.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "db/fields.h"
#include "storage/dataset/dbf.h"
#include "storage/dataset/indexcursor.h"
#include "index_fixture.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

using test::TReservation;

// A new reservations table holding rows, in that order.
void CreateWith(const std::string& path, const std::vector<TReservation>& rows) {
    test::CreateReservations(path);
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfExclusiveOpen);
    t.Open();
    for (const TReservation& r : rows) {
        std::vector<char> rec = test::RecordOf(t, r);
        t.Insert(rec.data());
    }
}

class DbfIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateWith(path_, {{2016, 3, 4, "7"}, {2016, 3, 1, "12"}, {2016, 3, 4, "2"}, {2016, 2, 28, "9"}});
    }

    // The reservations dataset: index D_OD declared and selected.
    std::unique_ptr<TDbf> Reserve(bool exclusive = false) {
        auto d = std::make_unique<TDbf>("TReserve");
        d->SetTableName(path_);
        d->Exclusive = exclusive;
        d->IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {ixExpression});
        d->SetIndexName("D_OD");
        return d;
    }

    static std::vector<std::int64_t> Order(TDbf& d) {
        std::vector<std::int64_t> rooms;
        for (d.First(); !d.Eof(); d.Next()) rooms.push_back(std::stoi(d.FieldByName("IZBA").AsString()));
        return rooms;
    }

    test::TTempDir dir_;
    std::string path_ = dir_.Path("RESERVE.DBF");
};

TEST_F(DbfIndexTest, AMissingIndexIsMadeAtOpenAndTheRecordsComeInKeyOrder) {
    auto d = Reserve();
    int missing = 0;
    d->OnIndexMissing = [&](TDbf&, bool&) { ++missing; };
    d->Open();
    EXPECT_EQ(missing, 0);  // the table had no link yet: nothing was missing
    EXPECT_EQ(Order(*d), (std::vector<std::int64_t>{9, 12, 2, 7}));
    EXPECT_EQ(d->IndexName(), "D_OD");
    EXPECT_EQ(d->IndexFieldNames(), "DTOS(D_OD)+IZBA");
    EXPECT_EQ(d->RecordCount(), 4);
    d->Close();
    EXPECT_EQ(test::ReadBytes(path_)[28], 1);

    std::remove(test::MdxName(path_).c_str());
    d->Open();
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(Order(*d), (std::vector<std::int64_t>{9, 12, 2, 7}));
    d->Close();
    EXPECT_EQ(test::ReadBytes(path_)[28], 1);
    d->Open();
    EXPECT_EQ(missing, 1);
}

// An exclusive user's index changes reach the file at the close; one who is killed before
// leaves the index marked, and the next opening rebuilds it with the missing-index message.
TEST_F(DbfIndexTest, AnIndexLeftBehindByAStoppedExclusiveUserIsRebuiltAtTheNextOpening) {
    {
        auto d = Reserve();
        d->Open();  // the index is made
    }
    const int code = test::InChild([&] {
        auto d = Reserve(true);
        d->Open();
        d->First();  // 20160228 9
        d->Edit();
        d->FieldByName("D_OD").SetAsDateTime(platform::EncodeDate(2016, 3, 9));
        d->Post();
        d->Append();
        d->FieldByName("D_OD").SetAsDateTime(platform::EncodeDate(2016, 1, 1));
        d->FieldByName("IZBA").SetAsString("5");
        d->Post();
        _exit(7);  // no close: the index blocks and the header stay in memory
        return 0;
    });
    ASSERT_EQ(code, 7);
    auto d = Reserve();
    int missing = 0;
    d->OnIndexMissing = [&](TDbf&, bool&) { ++missing; };
    d->Open();
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(Order(*d), (std::vector<std::int64_t>{5, 12, 2, 7, 9}));
    d->Close();
    d->Open();
    EXPECT_EQ(missing, 1);  // rebuilt once
    TDbfFile t;
    t.SetFileName(path_);
    t.SetMode(TPagedFileMode::pfReadOnly);
    t.Open();
    const std::vector<std::string> problems = dynamic_cast<TIndexFile&>(*t.IndexFiles().at(0)).Check();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(DbfIndexTest, AnUnknownIndexNameLeavesPhysicalOrder) {
    auto d = Reserve();
    d->Open();
    d->First();
    d->Next();  // record 2 (12) in key order
    try {
        d->SetIndexName("NOSUCH");
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Index \"NOSUCH\" does not exist.");
    }
    EXPECT_EQ(d->IndexName(), "");
    EXPECT_EQ(d->FieldByName("IZBA").AsString(), "12");  // the view stayed on its record
    EXPECT_EQ(Order(*d), (std::vector<std::int64_t>{7, 12, 2, 9}));  // the file's order
    d->SetIndexName("d_od");
    EXPECT_EQ(Order(*d), (std::vector<std::int64_t>{9, 12, 2, 7}));
}

TEST_F(DbfIndexTest, EditsAppendsAndDeletesKeepTheKeyOrder) {
    auto d = Reserve();
    d->Open();
    d->First();
    d->Next();  // 20160301 12
    d->Append();
    d->FieldByName("D_OD").SetAsDateTime(platform::EncodeDate(2016, 3, 2));
    d->FieldByName("IZBA").SetAsString("5");
    d->Post();
    EXPECT_EQ(d->FieldByName("IZBA").AsString(), "5");  // the view follows the new record
    d->Next();
    EXPECT_EQ(d->FieldByName("IZBA").AsString(), "2");
    d->Edit();
    d->FieldByName("D_OD").SetAsDateTime(platform::EncodeDate(2016, 1, 1));
    d->Post();
    EXPECT_EQ(Order(*d), (std::vector<std::int64_t>{2, 9, 12, 5, 7}));
    d->First();
    d->Next();
    d->Delete();  // 20160228 9: hidden, its entry stays
    EXPECT_EQ(Order(*d), (std::vector<std::int64_t>{2, 12, 5, 7}));
    auto& index = dynamic_cast<TIndexFile&>(*d->DbfFile()->IndexFiles().at(0));
    EXPECT_TRUE(index.Check().empty());
}

TEST_F(DbfIndexTest, DefinitionsAreCompletedFromTheProductionIndex) {
    {
        TDbfFile t;
        t.SetFileName(path_);
        t.SetMode(TPagedFileMode::pfExclusiveOpen);
        t.Open();
        t.OpenIndex("ROOM", "IZBA", true, {ixDescending});
        t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
    }
    TDbf d("T");
    d.SetTableName(path_);
    d.Open();
    ASSERT_EQ(d.IndexDefs().Count(), 2);
    EXPECT_EQ(d.IndexDefs()[0].IndexFile, "ROOM");
    EXPECT_EQ(d.IndexDefs()[0].SortField, "IZBA");
    EXPECT_TRUE(d.IndexDefs()[0].Options.Contains(ixDescending));
    EXPECT_TRUE(d.IndexDefs()[0].Temporary);
    d.SetIndexName("ROOM");
    std::vector<std::string> rooms;
    for (d.First(); !d.Eof(); d.Next()) rooms.push_back(d.FieldByName("IZBA").AsString());
    EXPECT_EQ(rooms, (std::vector<std::string>{"9", "7", "2", "12"}));
    d.Close();
    EXPECT_EQ(d.IndexDefs().Count(), 0);
}

TEST_F(DbfIndexTest, LocateSearchesAnIndexOverTheFieldList) {
    {
        TDbfFile t;
        t.SetFileName(path_);
        t.SetMode(TPagedFileMode::pfExclusiveOpen);
        t.Open();
        t.OpenIndex("IZBA", "IZBA", true, {});
    }
    auto d = Reserve();
    d->IndexDefs().Add("IZBA", "IZBA", {});
    d->Open();
    // Through a temporary cursor on IZBA.
    EXPECT_TRUE(d->Locate("IZBA", db::TVariant("7"), {}));
    EXPECT_EQ(d->FieldByName("D_OD").AsDateTime(), platform::EncodeDate(2016, 3, 4));
    EXPECT_EQ(d->IndexName(), "D_OD");
    EXPECT_FALSE(d->Locate("IZBA", db::TVariant("8"), {}));
    EXPECT_TRUE(d->Locate("IZBA", db::TVariant("1"), {db::loPartialKey}));
    EXPECT_EQ(d->FieldByName("IZBA").AsString(), "12");
    // Through the current index cursor.
    d->SetIndexName("IZBA");
    EXPECT_TRUE(d->Locate("IZBA", db::TVariant("2"), {}));
    EXPECT_EQ(d->RecNo(), 2);
}

TEST_F(DbfIndexTest, RegenerationNeedsExclusiveUse) {
    auto d = Reserve();
    d->Open();
    try {
        d->RegenerateIndexes();
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
    }
    d->Close();
    auto x = Reserve(true);
    x->Open();
    x->RegenerateIndexes();
    EXPECT_EQ(Order(*x), (std::vector<std::int64_t>{9, 12, 2, 7}));
}

// Records far apart in the file, walked in key order (read through the table's mapping):
// every record once, in key order; and when another process cuts the table in the middle
// of the walk, the walk goes on and reports only the records still in the file.
TEST(DbfIndexScattered, AWalkInKeyOrderReadsScatteredRecordsAndSurvivesACut) {
    constexpr int Records = 3000, Kept = 1000;
    test::TTempDir dir;
    const std::string path = dir.Path("RESERVE.DBF");
    std::vector<TReservation> rows;
    for (int i = 0; i < Records; ++i) {  // arrivals in a scrambled order, NUM = the record
        const auto day = platform::DecodeDate(platform::EncodeDate(2016, 1, 1) + (i * 7919) % Records);
        rows.push_back({day.Year, day.Month, day.Day, "7", "", i + 1.0});
    }
    CreateWith(path, rows);
    auto walk = [&](bool cut) {
        TDbf d("TReserve");
        d.SetTableName(path);
        d.IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {ixExpression});
        d.SetIndexName("D_OD");
        d.Open();
        std::vector<int> rooms;
        double last = 0;
        for (d.First(); !d.Eof(); d.Next()) {
            const double arrival = d.FieldByName("D_OD").AsDateTime();
            EXPECT_GE(arrival, last);
            last = arrival;
            rooms.push_back(d.FieldByName("NUM").AsInteger());
            if (cut && rooms.size() == Records / 2) {
                const std::int64_t header = d.DbfFile()->HeaderLength(), length = d.DbfFile()->RecordLength();
                const auto cutTable = [&] { return ::truncate(path.c_str(), header + Kept * length) == 0 ? 0 : 1; };
                EXPECT_EQ(test::InChild(cutTable), 0);
            }
        }
        return rooms;
    };
    std::vector<int> all = walk(false);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(Records));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.back(), Records);

    const std::vector<int> cut = walk(true);
    ASSERT_GE(cut.size(), static_cast<std::size_t>(Records / 2));
    for (std::size_t i = Records / 2 + 2; i < cut.size(); ++i) EXPECT_LE(cut[i], Kept) << "entry " << i;
}

}  // namespace
}  // namespace lodgera::storage

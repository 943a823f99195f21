// Reading records outside the window: the bookmarks of the visible records, one record
// read by its bookmark, and the version of the record set that views compare.
#include <gtest/gtest.h>

#include "fixture.h"

namespace lodgera::db::test {
namespace {

using Bookmarks = std::vector<std::int64_t>;

class DataSetViewTest : public testing::Test {
protected:
    DataSetViewTest() {
        ds->AddRecord({"ZEMAN", "Ivan", TVariant(), TVariant(), 6, 1.0, false}, true);  // record 6, deleted
        ds->AddRecord({"ADAM", "Eva", TVariant(), TVariant(), 7, 1.0, false});          // record 7
        ds->OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("N1").AsInteger() != 3; };
        ds->SetFiltered(true);
        ds->Open();
    }
    std::string Surname(std::int64_t bookmark) {
        std::string s = "(none)";
        ds->ReadRecordAt(bookmark, [&] { s = ds->FieldByName("PRIEZVISKO").AsString(); });
        return s;
    }

    std::unique_ptr<TMemDataSet> ds = NewGuests();
};

TEST_F(DataSetViewTest, BookmarksOfTheVisibleRecordsLeaveTheViewAndTheCursorWhereTheyWere) {
    ds->MoveBy(1);  // record 2
    TEventLog log(*ds);
    Bookmarks marks{99};
    ds->GetBookmarks(marks);
    EXPECT_EQ(marks, (Bookmarks{1, 2, 4, 5, 7}));  // 3 filtered out, 6 deleted
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 4);  // the walk goes on from the current record
    ds->SetFiltered(false);
    ds->GetBookmarks(marks);
    EXPECT_EQ(marks, (Bookmarks{1, 2, 3, 4, 5, 7}));
}

// At its beginning the dataset holds the first record of the set: the bookmarks start
// there without reading the records before it again, unless that record has changed.
TEST(DataSetViewStart, TheBookmarksStartAtTheWindowsFirstRecordWhileItIsUnchanged) {
    auto ds = NewGuests(30);
    int read = 0;  // records the filter was asked about
    ds->OnFilterRecord = [&](TDataSet& d, bool& accept) {
        ++read;
        accept = d.FieldByName("N1").AsInteger() > 20;
    };
    ds->SetFiltered(true);
    ds->Open();
    const Bookmarks all{21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    const Bookmarks rest(all.begin() + 1, all.end());
    Bookmarks marks;
    const auto walk = [&] {
        read = 0;
        ds->GetBookmarks(marks);
        return read;
    };
    EXPECT_EQ(walk(), 10);  // the first record again, then the other nine
    EXPECT_EQ(marks, all);

    ds->Overwrite(21, 1, TVariant(std::string("Eva")));  // another user's change of the first
    EXPECT_EQ(walk(), 31);
    EXPECT_EQ(marks, all);
    ds->Overwrite(21, 4, 3);  // no longer in the set
    EXPECT_EQ(walk(), 31);
    EXPECT_EQ(marks, rest);

    ds->Refresh();  // the window no longer claims the beginning
    EXPECT_EQ(walk(), 30);
    ds->First();
    EXPECT_EQ(walk(), 9);
    ds->Append();  // not browsing
    EXPECT_EQ(walk(), 30);
    EXPECT_EQ(marks, rest);
}

TEST_F(DataSetViewTest, ARecordReadByItsBookmarkLeavesAPendingEditAlone) {
    ds->Edit();  // record 1
    ds->FieldByName("PRIEZVISKO").SetAsString("NOVY");
    TEventLog log(*ds);
    EXPECT_EQ(Surname(5), "TOTH");
    EXPECT_EQ(Surname(3), "(none)");  // filtered out
    EXPECT_EQ(Surname(6), "(none)");  // deleted
    EXPECT_EQ(Surname(42), "(none)"); // no such record
    EXPECT_TRUE(log.Take().empty());
    EXPECT_THROW(ds->ReadRecordAt(4, [&] { ds->FieldByName("MENO").SetAsString("x"); }), EDatabaseError);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(ds->FieldByName("PRIEZVISKO").AsString(), "NOVY");
    ds->Post();
    EXPECT_EQ(ds->StoredText(1, 0), "NOVY");
    EXPECT_EQ(ds->StoredText(4, 1), "Jan");
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Close();
    EXPECT_THROW(ds->ReadRecordAt(1, [] {}), EDatabaseError);
}

TEST_F(DataSetViewTest, TheRecordSetVersionGrowsWithChangesOfTheRecordsNotWithMoves) {
    const auto changes = [&](const std::function<void()>& action) {
        const std::uint64_t before = ds->RecordSetVersion();
        action();
        return ds->RecordSetVersion() != before;
    };
    EXPECT_FALSE(changes([&] { ds->Next(); }));
    EXPECT_FALSE(changes([&] { ds->Last(); }));
    EXPECT_FALSE(changes([&] { ds->First(); }));
    EXPECT_FALSE(changes([&] { ds->GotoBookmark(TBookmark(5)); }));
    EXPECT_FALSE(changes([&] { Bookmarks b; ds->GetBookmarks(b); Surname(2); }));
    EXPECT_FALSE(changes([&] { ds->Edit(); ds->FieldByName("MENO").SetAsString("Jo"); }));
    EXPECT_TRUE(changes([&] { ds->Post(); }));
    EXPECT_TRUE(changes([&] { ds->Append(); ds->Cancel(); }));
    EXPECT_TRUE(changes([&] { ds->Delete(); }));
    EXPECT_TRUE(changes([&] { ds->Refresh(); }));
    EXPECT_TRUE(changes([&] { ds->SetFiltered(false); }));
    EXPECT_TRUE(changes([&] { ds->Close(); ds->Open(); }));
}

}  // namespace
}  // namespace lodgera::db::test

// The table dataset's editing: record locks against a second dataset and another process,
// re-reading at edit, post, append, cancel, delete and their failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/fault_file.h"
#include "storage/dataset/dbf.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/table/editjournal.h"
#include "storage/table/recordreadahead.h"
#include "dbf_testtable.h"

namespace lodgera::storage::test {
namespace {

class DbfEdit : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTable();
        t_ = DbfOn(path_, "THostia");
        t_->SetClock(&clock_);
        t_->Open();
    }
    void WriteTable() {
        std::remove(dir_.Path("HOSTIA.MDX").c_str());
        TTestTable(GuestFields())
            .Add({"NOVAK", "Jan", "20160301", "1"})
            .Add({"KRAL", "Eva", "20160302", "2"}, true)
            .Add({"HORVATH", "Ivan", "20160303", "3"})
            .Add({"NOVOTNY", "Peter", "20160304", "4"})
            .Add({"BALAZ", "Jana", "20160305", "5"})
            .Write(path_);
    }
    std::string Surname(TDbf& t) { return t.FieldByName("PRIEZVISKO").AsString(); }
    std::string Stored(int recNo) {
        return ReadBytes(path_).substr(225 + 60 * (recNo - 1), 21);
    }
    static std::string LockedMessage(const std::function<void()>& op) {
        try {
            op();
        } catch (const EDbfError& e) {
            return e.what();
        }
        return "no error";
    }

    TTempDir dir_;
    std::string path_ = dir_.Path("HOSTIA.DBF");
    platform::TFakeClock clock_;  // its monotonic count tells the age of read-ahead blocks
    std::unique_ptr<TDbf> t_;
};

TEST_F(DbfEdit, EditReadsTheRecordAsItIsOnDiskNow) {
    auto other = DbfOn(path_);
    other->Open();
    other->Edit();
    other->FieldByName("PRIEZVISKO").SetAsString("NOVY");
    other->Post();
    EXPECT_EQ(Surname(*t_), "NOVAK");  // fetched before the change
    t_->Edit();
    EXPECT_EQ(Surname(*t_), "NOVY");
    t_->Cancel();
}

// The walk reads its neighbours ahead, in the file's order and in the order of an index
// that follows the file.
TEST_F(DbfEdit, BrowsingSeesWhatOthersWroteOnceItIsWritten) {
    t_->Close();
    for (const char* index : {"", "D_OD"}) {
        SCOPED_TRACE(*index ? "index order" : "file order");
        WriteTable();
        auto walk = DbfOn(path_, "Walk");
        walk->SetClock(&clock_);
        if (*index) {
            walk->IndexDefs().Add("D_OD", "DTOS(D_OD)", {ixExpression});
            walk->SetIndexName("D_OD");
        }
        walk->Open();
        walk->First();
        walk->Next();
        EXPECT_EQ(Surname(*walk), "HORVATH");
        auto other = DbfOn(path_);
        other->Open();
        other->SetRecNo(4);
        other->Edit();
        other->FieldByName("PRIEZVISKO").SetAsString("NOVOTNA");
        other->Post();
        walk->Next();
        EXPECT_EQ(Surname(*walk), "NOVOTNA");  // a write of this process is seen at once

        const int pid = SpawnChild([&] {
            auto c = DbfOn(path_);
            c->Open();
            c->SetRecNo(5);
            c->Edit();
            c->FieldByName("PRIEZVISKO").SetAsString("BALAZOVA");
            c->Post();
            return 0;
        });
        ASSERT_EQ(WaitChild(pid), 0);
        clock_.Advance(TRecordReadAhead::MaxAgeNanoseconds);  // older than a block is trusted
        walk->Next();
        EXPECT_EQ(Surname(*walk), "BALAZOVA");
    }
}

TEST_F(DbfEdit, ASecondDatasetOnTheSameFileMeetsTheRecordLock) {
    auto other = DbfOn(path_, "Query");
    other->Open();
    t_->Edit();
    EXPECT_EQ(LockedMessage([&] { other->Edit(); }), "Record locked.");
    EXPECT_EQ(other->State(), db::dsBrowse);
    EXPECT_EQ(LockedMessage([&] { other->Delete(); }), "Record locked.");
    EXPECT_EQ(Stored(1)[0], ' ');
    // Another record is free.
    other->Next();
    other->Edit();
    other->Cancel();
    // Post releases the lock; so does cancel.
    t_->FieldByName("MENO").SetAsString("Ján");
    t_->Post();
    other->First();
    other->Edit();
    EXPECT_EQ(other->FieldByName("MENO").AsString(), "Ján");
    EXPECT_EQ(LockedMessage([&] { t_->Edit(); }), "Record locked.");
    other->Cancel();
    t_->Edit();
    t_->Cancel();
    // Closing while editing releases the lock too.
    t_->Edit();
    t_->Close();
    other->Edit();
    other->Cancel();
}

TEST_F(DbfEdit, AnotherProcessHoldingTheLockRefusesEditAndDeleteAtOnce) {
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const int pid = SpawnChild([&] {
        auto c = DbfOn(path_);
        c->Open();
        c->Edit();  // record 1
        char b = 1;
        if (write(ready[1], &b, 1) != 1) return 2;
        if (read(done[0], &b, 1) != 1) return 3;
        c->Cancel();
        return 0;
    });
    char b;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    EXPECT_EQ(LockedMessage([&] { t_->Edit(); }), "Record locked.");
    EXPECT_EQ(t_->State(), db::dsBrowse);
    EXPECT_EQ(LockedMessage([&] { t_->Delete(); }), "Record locked.");
    EXPECT_EQ(Surname(*t_), "NOVAK");
    EXPECT_EQ(Stored(1)[0], ' ');
    ASSERT_EQ(write(done[1], &b, 1), 1);
    EXPECT_EQ(WaitChild(pid), 0);
    t_->Edit();  // free again
    t_->Cancel();
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// Another process deletes a record that this dataset still shows: through the engine before
// the edit starts (it honours the locks), or by writing the deletion flag past the lock of
// an edit under way (as a program that takes no locks). Neither the edit nor the write-back
// goes on, a delete has nothing left to do, and the table and its index hold what the
// other process left. In file order and with an index (its write-back has a journal).
TEST_F(DbfEdit, ARecordAnotherProcessDeletedIsNeitherEditedNorWritten) {
    t_->Close();
    const std::string mdx = dir_.Path("HOSTIA.MDX");
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "file order");
        WriteTable();
        auto on = [&](const char* name) {
            auto d = DbfOn(path_, name);
            if (indexed) {
                d->IndexDefs().Add("D_OD", "DTOS(D_OD)", {ixExpression});
                d->SetIndexName("D_OD");
            }
            d->Open();
            return d;
        };
        auto view = on("THostia");  // on record 1, NOVAK
        const auto files = [&] { return ReadBytes(path_) + (indexed ? ReadBytes(mdx) : ""); };

        ASSERT_EQ(InChild([&] {
                      on("other")->Delete();
                      return 0;
                  }),
                  0);
        const std::string deleted = files();
        ASSERT_EQ(deleted[225], '*');
        EXPECT_THROW(view->Edit(), EDbfRecordDeleted);
        EXPECT_EQ(view->State(), db::dsBrowse);
        EXPECT_EQ(Surname(*view), "NOVAK");  // the view as it was
        EXPECT_TRUE(view->ActiveRecordDeletedByOther());
        view->Delete();
        EXPECT_EQ(Surname(*view), "HORVATH");
        EXPECT_FALSE(view->ActiveRecordDeletedByOther());
        EXPECT_EQ(files(), deleted);

        view->Edit();  // record 3, locked
        view->FieldByName("MENO").SetAsString("Ivo");
        ASSERT_EQ(InChild([&] {
                      const int fd = open(path_.c_str(), O_WRONLY);
                      const bool written = fd >= 0 && pwrite(fd, "*", 1, 225 + 2 * 60) == 1;
                      if (fd >= 0) close(fd);
                      return written ? 0 : 1;
                  }),
                  0);
        const std::string flagged = files();
        EXPECT_THROW(view->Post(), EDbfRecordDeleted);
        EXPECT_EQ(view->State(), db::dsEdit);
        EXPECT_EQ(view->FieldByName("MENO").AsString(), "Ivo");
        EXPECT_TRUE(view->ActiveRecordDeletedByOther());
        EXPECT_EQ(files(), flagged);
        EXPECT_FALSE(std::ifstream(EditJournalName(path_)).good());
        view->Cancel();
        EXPECT_EQ(Surname(*view), "NOVOTNY");
        EXPECT_EQ(files(), flagged);
        auto other = on("other");  // the lock went with the cancel
        other->Edit();
        other->Cancel();
    }
}

TEST_F(DbfEdit, PostWritesBackAndAppendAddsAtTheEndWhereverTheViewIs) {
    t_->SetRecNo(3);
    t_->Edit();
    t_->FieldByName("PRIEZVISKO").SetAsString("HORVAT");
    t_->Post();
    EXPECT_EQ(Stored(3), " HORVAT              ");
    EXPECT_EQ(t_->RecNo(), 3);

    std::vector<std::string> seen;
    t_->OnNewRecord = [&](db::TDataSet& ds) {
        seen.push_back(ds.FieldByName("PRIEZVISKO").IsNull() ? "blank" : "filled");
        ds.FieldByName("D_OD").SetAsDateTime(platform::EncodeDate(2016, 12, 31));
    };
    t_->SetRecNo(1);
    t_->Insert();  // inserting adds at the end too
    EXPECT_EQ(t_->State(), db::dsInsert);
    t_->FieldByName("PRIEZVISKO").SetAsString("NOVA");
    t_->Post();
    EXPECT_EQ(seen, std::vector<std::string>{"blank"});
    EXPECT_EQ(t_->RecordCount(), 6);
    EXPECT_EQ(t_->RecNo(), 6);
    EXPECT_EQ(Surname(*t_), "NOVA");
    EXPECT_EQ(Stored(6), " NOVA                ");
    EXPECT_EQ(ReadBytes(path_).substr(225 + 5 * 60 + 36, 8), "20161231");
    EXPECT_EQ(ReadBytes(path_).size(), 225u + 6 * 60 + 1);  // the end-of-file marker follows

    t_->SetRecNo(3);
    t_->Append();
    t_->FieldByName("PRIEZVISKO").SetAsString("POSLEDNY");
    t_->Post();
    EXPECT_EQ(t_->RecNo(), 7);
}

TEST_F(DbfEdit, EditOnAnEmptyDatasetAppendsAndCancelLeavesItEmpty) {
    TTestTable(GuestFields()).Write(dir_.Path("E.DBF"));
    auto e = DbfOn(dir_.Path("E.DBF"));
    e->Open();
    e->Edit();
    EXPECT_EQ(e->State(), db::dsInsert);
    e->Cancel();
    EXPECT_TRUE(e->IsEmpty());
    EXPECT_EQ(e->RecordCount(), 0);
    e->Edit();
    e->FieldByName("MENO").SetAsString("Eva");
    e->Post();
    EXPECT_EQ(e->RecordCount(), 1);
    EXPECT_EQ(e->RecNo(), 1);
}

TEST_F(DbfEdit, CancelDropsTheChanges) {
    t_->Edit();
    t_->FieldByName("PRIEZVISKO").SetAsString("ZMENA");
    t_->Cancel();
    EXPECT_EQ(Surname(*t_), "NOVAK");
    EXPECT_EQ(Stored(1), " NOVAK               ");
}

TEST_F(DbfEdit, PostOutsideEditGivesThePlatformMessage) {
    try {
        t_->Post();
        FAIL();
    } catch (const db::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Operation not allowed, dataset \"THostia\" is not in an edit or insert state.");
    }
    try {
        t_->FieldByName("MENO").SetAsString("x");
        FAIL();
    } catch (const db::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }
}

TEST_F(DbfEdit, DeleteMovesToTheNextVisibleRecordOrThePreviousAtTheEnd) {
    t_->SetRecNo(3);
    t_->Delete();
    EXPECT_EQ(t_->RecNo(), 4);
    EXPECT_EQ(Stored(3)[0], '*');
    EXPECT_EQ(t_->RecordCount(), 5);
    t_->Last();
    t_->Delete();
    EXPECT_EQ(t_->RecNo(), 4);
    EXPECT_EQ(Stored(5)[0], '*');
    // Shown deleted records stay in view, flagged.
    t_->SetShowDeleted(true);
    t_->SetRecNo(1);
    t_->Delete();
    EXPECT_EQ(t_->RecNo(), 1);
    EXPECT_TRUE(t_->IsDeleted());
    t_->SetShowDeleted(false);
    t_->First();
    EXPECT_EQ(t_->RecNo(), 4);
    t_->Delete();
    EXPECT_TRUE(t_->IsEmpty());
    try {
        t_->Delete();
        FAIL();
    } catch (const db::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "The dataset is empty");
    }
}

TEST_F(DbfEdit, DeletingTheRecordBeingEditedEndsTheEditAndItsLock) {
    t_->Edit();
    t_->FieldByName("MENO").SetAsString("X");
    t_->Delete();
    EXPECT_EQ(t_->State(), db::dsBrowse);
    EXPECT_EQ(Stored(1), "*NOVAK               ");
    EXPECT_EQ(t_->RecNo(), 3);
    auto other = DbfOn(path_);
    other->SetShowDeleted(true);
    other->Open();
    other->Edit();  // record 1 is free again
    other->Cancel();
}

TEST_F(DbfEdit, AFailedPostKeepsTheInsertAndTheFileAsBefore) {
    t_->Close();
    platform::TFaultFileSystem faults;
    TDbf f("F", faults);
    f.SetTableName(path_);
    f.Open();
    f.Append();
    f.FieldByName("PRIEZVISKO").SetAsString("PLNY");
    // The new record's write (with or without the end-of-file marker after it) fails.
    faults.State().FailWrite = [](std::uint64_t offset, std::size_t count) {
        return offset >= 225 + 5 * 60 && (count == 60 || count == 61);
    };
    EXPECT_THROW(f.Post(), EDbfWriteError);
    EXPECT_EQ(f.State(), db::dsInsert);
    EXPECT_EQ(f.RecordCount(), 5);
    EXPECT_EQ(f.FieldByName("PRIEZVISKO").AsString(), "PLNY");
    faults.State().FailWrite = nullptr;
    f.Post();
    EXPECT_EQ(f.RecordCount(), 6);
    EXPECT_EQ(f.RecNo(), 6);
    // A number too wide for its field is refused and the record is unchanged.
    f.Edit();
    EXPECT_THROW(f.FieldByName("N").SetAsInteger(1234567), EDbfError);
    EXPECT_TRUE(f.FieldByName("N").IsNull());
    f.Cancel();
}

TEST_F(DbfEdit, ExclusiveUseKeepsOtherWritersOut) {
    t_->Close();
    t_->Exclusive = true;
    t_->Open();
    auto other = DbfOn(path_);
    EXPECT_THROW(other->Open(), platform::EFOpenError);
    other->ReadOnly = true;
    other->Open();  // readers are still admitted
    EXPECT_EQ(other->RecordCount(), 5);
    t_->Edit();
    t_->FieldByName("MENO").SetAsString("X");
    t_->Post();
    t_->Append();
    t_->Post();
    t_->Close();
    EXPECT_EQ(ReadBytes(path_).size(), 225u + 6 * 60 + 1);
}

}  // namespace
}  // namespace lodgera::storage::test

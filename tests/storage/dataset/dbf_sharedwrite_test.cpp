// Writers of a shared table when things go wrong: an add stopped between its keys and its
// record, locks that the system refuses or that another user holds too long, a disk that
// fills during a page split, two processes allocating index blocks at once.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/fault_file.h"
#include "storage/dataset/dbf.h"
#include "storage/lang/dbfglobals.h"
#include "storage/file/lebytes.h"
#include "index_fixture.h"

namespace lodgera::storage {
namespace {

using test::ReadBytes;
using test::TTempDir;

class SharedWriteTest : public test::TIndexedReservationsTest {
protected:
    SharedWriteTest() : TIndexedReservationsTest(3) {}

    static TIndexFile& IndexOf(TDbfFile& t) { return dynamic_cast<TIndexFile&>(*t.IndexFiles().at(0)); }

    // The record numbers of tag in key order, and what Check() finds wrong (read-only).
    std::vector<std::int64_t> Walk(const char* tag, std::vector<std::string>* problems = nullptr) {
        TDbfFile t;
        Open(t, TPagedFileMode::pfReadOnly);
        TIndexFile& x = IndexOf(t);
        if (problems) *problems = x.Check();
        x.SelectIndex(tag);
        return test::Walk(x);
    }

    std::string mdx_ = test::MdxName(path_);
};

// A process stops (is killed) after putting a new record's keys into the index and before
// writing the table header and the record. The walk must not end at the leftover, and
// neither a handle open from before nor a new one may list a record twice afterwards.
TEST_F(SharedWriteTest, AnAddStoppedBetweenItsKeysAndItsRecordLeavesNoEntryBehind) {
    TDbfFile before;  // a user who had the table open all along
    Open(before);
    const int headerLength = static_cast<int>(before.HeaderLength());
    const int code = test::InChild([&] {
        platform::TFaultFileSystem fs;
        TDbfFile t(fs);
        Open(t);
        fs.State().FailWrite = [&](std::uint64_t offset, std::size_t count) {
            if (offset == 0 && count == static_cast<std::size_t>(headerLength)) _exit(7);  // the table header
            return false;
        };
        Add(t, "A-FIRST", 4);  // sorts first: a walk that stops at it lists nothing
        return 0;
    });
    ASSERT_EQ(code, 7);
    {
        auto d = std::make_unique<TDbf>("T");
        d->SetTableName(path_);
        d->ReadOnly = true;
        d->IndexDefs().Add("NAME", "NAME", {});
        d->SetIndexName("NAME");
        d->Open();
        int rows = 0;
        for (d->First(); !d->Eof(); d->Next()) ++rows;
        EXPECT_EQ(rows, 3);
    }
    const std::int64_t a = Add(before, "B-AFTER", 5);
    TDbfFile later;
    Open(later);
    const std::int64_t b = Add(later, "C-LATER", 6);
    EXPECT_NE(a, b);
    std::vector<std::string> problems;
    const std::vector<std::int64_t> walk = Walk("NAME", &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(walk, (std::vector<std::int64_t>{a, b, 1, 2, 3}));
}

// The same stop by SIGKILL: a reader (read-only) finds a table that passes its check, with
// the reserved slot passed over; the next shared opening takes the leftover out, cuts the
// reserved slot off and the table is byte for byte the one before the add.
TEST_F(SharedWriteTest, TheNextOpeningClearsWhatAStoppedAddLeftBehind) {
    const std::string dbf = ReadBytes(path_);
    const int code = test::InChild([&] {
        platform::TFaultFileSystem fs;
        TDbfFile t(fs);
        Open(t);
        const auto headerLength = static_cast<std::size_t>(t.HeaderLength());
        fs.State().FailWrite = [&](std::uint64_t offset, std::size_t count) {
            if (offset == 0 && count == headerLength) kill(getpid(), SIGKILL);  // the table header
            return false;
        };
        Add(t, "A-FIRST", 4);
        return 0;
    });
    ASSERT_EQ(code, -1);
    {
        std::vector<std::string> problems;
        Walk("NAME", &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        TDbfFile t;
        Open(t, TPagedFileMode::pfReadOnly);
        EXPECT_EQ(t.RecordCount(), 4);  // the reserved slot is still there
    }
    {
        TDbfFile t;
        Open(t);
    }
    EXPECT_EQ(ReadBytes(path_), dbf);
    std::vector<std::string> problems;
    EXPECT_EQ(Walk("NAME", &problems), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// Two adds at once, the first killed after it reserved its slot and put its keys in, the
// second finished past it: the slot is left in the middle of the file. A reader finds a
// table that passes its check; the next opening for writing turns the slot into a deleted
// blank record with its keys (which the next pack removes).
TEST_F(SharedWriteTest, AnAddKilledWhileALaterOneFinishedIsSettledAtTheNextOpening) {
    const int code = test::InChild([&] {
        platform::TFaultFileSystem fs;
        TDbfFile t(fs);
        Open(t);
        const auto slot = static_cast<std::uint64_t>(t.HeaderLength() + 3 * t.RecordLength());  // record 4
        const auto headerLength = static_cast<std::size_t>(t.HeaderLength());
        fs.State().FailWrite = [&](std::uint64_t offset, std::size_t count) {
            if (offset == slot) {  // record 4 is locked: the other user takes 5 and finishes
                const int other = test::InChild([&] {
                    TDbfFile u;
                    Open(u);
                    return Add(u, "B-LATER", 5) == 5 ? 0 : 1;
                });
                if (other != 0) _exit(9);
            }
            if (offset == 0 && count == headerLength) kill(getpid(), SIGKILL);  // the table header
            return false;
        };
        Add(t, "A-KILLED", 4);
        return 0;
    });
    ASSERT_EQ(code, -1);
    std::vector<std::string> problems;
    Walk("NAME", &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    {
        TDbfFile t;
        Open(t);
    }
    EXPECT_EQ(Walk("NAME", &problems), (std::vector<std::int64_t>{4, 5, 1, 2, 3}));  // blank first
    EXPECT_TRUE(problems.empty()) << problems.front();
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    ASSERT_EQ(t.ReadRecord(4, rec.data()), t.RecordLength());
    std::vector<char> blank(rec.size());
    t.InitRecord(blank.data());
    blank[0] = '*';
    EXPECT_TRUE(rec == blank);
    EXPECT_EQ(t.HeaderRecordCount(), 5);
}

// A lock that the system refuses ends the operation with a clear error before anything is
// written. Each case refuses the locks that pred names, and runs op on a shared handle.
struct TRefusal {
    const char* Name;
    std::function<bool(std::uint64_t offset, std::uint64_t length)> Refuse;
    bool AtOpen;  // the opening itself needs the lock
    int Adds;     // records added by the operation
};

TEST_F(SharedWriteTest, ARefusedLockEndsTheOperationWithNothingWritten) {
    constexpr std::uint64_t TableHeader = 0xEFFFFFFEull;
    const TRefusal cases[] = {
        {"table header at the add", [](auto o, auto) { return o == TableHeader; }, false, 1},
        {"table header at the shared opening", [](auto o, auto) { return o == TableHeader; }, true, 0},
        {"index file header (block allocation)", [](auto o, auto l) { return o == 0 && l == 512; }, false, 40},
        {"tag change lock", [](auto o, auto) { return o >= TagChangeLockBase && o < TagChangeLockBase + 0x10000; }, false, 1},
        {"index node or tag header", [](auto o, auto l) { return o >= 2048 && o < 8192 && l == 1024; }, false, 40},
    };
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.Name);
        std::remove(mdx_.c_str());
        std::remove(path_.c_str());
        SetUp();  // the table as it was, with a fresh index
        const std::string before = ReadBytes(path_);
        const std::vector<std::int64_t> walk = Walk("NAME");
        platform::TFaultFileSystem fs;
        std::string message;
        try {
            TDbfFile t(fs);
            if (c.AtOpen) fs.State().RefuseLock = c.Refuse;
            Open(t);
            fs.State().RefuseLock = c.Refuse;
            for (int i = 0; i < c.Adds; ++i) Add(t, std::string(90, static_cast<char>('D' + i % 20)) + std::to_string(i), 10 + i);
        } catch (const EDbfError& e) {
            message = e.what();
        }
        EXPECT_EQ(message.rfind("The system refused a lock on", 0), 0u) << message;
        if (c.Adds <= 1) {
            EXPECT_EQ(ReadBytes(path_), before);
            std::vector<std::string> problems;
            EXPECT_EQ(Walk("NAME", &problems), walk);
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            std::vector<std::string> problems;
            Walk("NAME", &problems);
            EXPECT_TRUE(problems.empty()) << problems.front();
        }
    }
}

TEST_F(SharedWriteTest, ARefusedMemoHeaderLockWritesNothing) {
    TDbfFieldDefs defs;
    defs.Add(DefineNativeField("NOTE", 'M', 10, 0, 4));
    const std::string table = dir_.Path("MEMO.DBF");
    TDbfFile::CreateTable(table, 4, 0x57, defs);
    platform::TFaultFileSystem fs;
    TDbfFile t(fs);
    t.SetFileName(table);
    t.SetMode(TPagedFileMode::pfSharedOpen);
    t.Open();
    const std::string memo = ReadBytes(t.MemoFile()->FileName());
    fs.State().RefuseLock = [](std::uint64_t offset, std::uint64_t) { return offset == 0; };
    EXPECT_THROW(t.MemoFile()->WriteMemo(0, 0, "a memo"), EDbfError);
    EXPECT_EQ(ReadBytes(t.MemoFile()->FileName()), memo);
}

// One workstation holds the table header and hangs: the others give up after the engine's
// lock wait with a clear error, and nothing is written.
TEST_F(SharedWriteTest, AWaitingLockGivesUpAfterTheLockWait) {
    const int code = test::InChild([&] {
        alarm(20);  // a wait without end fails the test instead of hanging it
        lang::DbfGlobals().LockWaitMilliseconds = 300;
        TDbfFile holder, t;
        Open(holder);
        Open(t);
        if (!holder.LockPage(0, false)) return 2;
        const std::string before = ReadBytes(path_);
        const auto start = std::chrono::steady_clock::now();
        try {
            Add(t, "WAITING", 9);
            return 3;
        } catch (const EDbfError& e) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (std::string(e.what()).rfind("Timed out waiting for a lock on", 0) != 0) return 4;
            if (waited < std::chrono::milliseconds(250) || waited > std::chrono::seconds(5)) return 5;
        }
        if (ReadBytes(path_) != before) return 6;
        holder.UnlockPage(0);
        return Add(t, "WAITING", 9) == 4 ? 0 : 7;
    });
    EXPECT_EQ(code, 0);
    std::vector<std::string> problems;
    EXPECT_EQ(Walk("NAME").size(), 4u);
    Walk("NAME", &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The disk fills while an add splits index pages: the add fails with the write error,
// and the index is as it was.
TEST_F(SharedWriteTest, ADiskThatFillsDuringASplitLeavesTheIndexAsItWas) {
    platform::TFaultFileSystem fs;
    TDbfFile t(fs);
    Open(t);
    std::int64_t mdxSize = 0;
    fs.State().FailWrite = [&](std::uint64_t offset, std::size_t count) {
        return count == 1024 && static_cast<std::int64_t>(offset) >= mdxSize;
    };
    std::string message;
    int added = 0;
    try {
        for (;; ++added) {
            mdxSize = static_cast<std::int64_t>(ReadBytes(mdx_).size());
            Add(t, std::string(90, 'X') + std::to_string(1000 + added), added);
        }
    } catch (const EDbfError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, msg::IndexWriteError);
    EXPECT_EQ(t.RecordCount(), 3 + added);
    fs.State().FailWrite = nullptr;
    EXPECT_EQ(Add(t, "AFTER", 99), 4 + added);
    std::vector<std::string> problems;
    EXPECT_EQ(Walk("NAME", &problems).size(), static_cast<std::size_t>(4 + added));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// In exclusive use the header reaches the disk at close: a close that cannot write it
// says so.
TEST_F(SharedWriteTest, ACloseThatCannotWriteTheHeaderReportsIt) {
    platform::TFaultFileSystem fs;
    TDbf d("T", fs);
    d.SetTableName(path_);
    d.Exclusive = true;
    d.Open();
    d.Append();
    d.FieldByName("NAME").SetAsString("CLOSE");
    d.Post();
    fs.State().FailWrite = [](std::uint64_t offset, std::size_t) { return offset == 0; };
    EXPECT_THROW(d.Close(), EDbfWriteError);
    EXPECT_FALSE(d.Active());
}

// Processes adding records at once allocate index blocks for different tags at the same
// time: no one may find the file's page counter beyond its end.
TEST_F(SharedWriteTest, ProcessesSplittingDifferentTagsAtOnceKeepTheIndexSound) {
    {
        TDbfFile t;
        Open(t, TPagedFileMode::pfExclusiveOpen);
        t.OpenIndex("DESC", "NAME", true, {ixDescending});
    }
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    auto worker = [&](int w) {
        return [&, w] {
            char go;
            if (read(start[0], &go, 1) != 1) return 3;
            TDbfFile t;
            Open(t);
            try {
                for (int i = 0; i < 300; ++i) Add(t, std::string(90, static_cast<char>('A' + w)) + std::to_string(i), i);
            } catch (const EDbfError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                return 4;
            }
            return 0;
        };
    };
    std::vector<int> pids;
    for (int w = 0; w < 3; ++w) pids.push_back(test::SpawnChild(worker(w)));
    ASSERT_EQ(write(start[1], "ggg", 3), 3);
    for (int pid : pids) EXPECT_EQ(test::WaitChild(pid), 0);
    close(start[0]);
    close(start[1]);
    std::vector<std::string> problems;
    EXPECT_EQ(Walk("DESC", &problems).size(), 903u);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The moment between two allocations, made deterministic: one process adds records until a
// split of D_OD allocates a block; right when that allocation lets the file header's lock
// go, a second process renames records (a change of NAME only, so it needs no lock the
// first one holds) until it has allocated blocks too, and only then does the first go on.
// The second must find the first one's block already in the file.
TEST_F(SharedWriteTest, AnAllocationRightAfterAnotherOneFindsItsBlockInTheFile) {
    // The tag-table entry of D_OD (second entry, 32 bytes each after 512 + 32): the page of
    // its tag header names the tag's change lock.
    const std::string header = ReadBytes(mdx_).substr(0, 2048);
    ASSERT_EQ(header.substr(576 + 4, 5), std::string("D_OD\0", 5));
    const std::uint64_t dodChange = TagChangeLockBase + GetLE32(header.data() + 576);

    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const int renamer = test::SpawnChild([&] {
        alarm(60);  // a wait without end fails the test instead of hanging it
        close(go[1]);
        char c;
        if (read(go[0], &c, 1) != 1) return 3;
        TDbfFile t;
        Open(t);
        const std::size_t size = ReadBytes(mdx_).size();
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        try {
            // Names that sort first: the first leaf of NAME fills and splits.
            for (int n = 1; n <= 20; ++n) {
                t.LockRecord(n, rec.data());
                t.SetFieldData(*t.FindField("NAME"), rec.data(), TFieldValue::OfText("A" + std::to_string(10 + n)));
                t.WriteRecordBack(n, rec.data());
            }
        } catch (const EDbfError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 4;
        }
        return ReadBytes(mdx_).size() > size ? 0 : 5;  // 5: it allocated nothing, the test shows nothing
    });
    close(go[0]);

    platform::TFaultFileSystem fs;
    TDbfFile t(fs);
    Open(t);
    auto held = [&](std::uint64_t offset) {
        const std::vector<platform::TFaultFileSystem::TLockCall>& calls = fs.State().Locks;
        for (auto c = calls.rbegin(); c != calls.rend(); ++c)
            if (c->Offset == offset) return c->Lock;
        return false;
    };
    bool allocated = false;
    int code = -1;
    fs.State().AfterUnlock = [&](std::uint64_t offset, std::uint64_t length) {
        if (allocated || offset != 0 || length != 512 || !held(dodChange)) return;
        allocated = true;
        code = write(go[1], "g", 1) == 1 ? test::WaitChild(renamer) : -2;
    };
    int added = 0;
    std::string failure;
    try {
        for (; added < 200 && !allocated; ++added) Add(t, "P" + std::to_string(added), added);
    } catch (const EDbfError& e) {
        failure = e.what();
    }
    fs.State().AfterUnlock = nullptr;
    close(go[1]);
    if (!allocated) test::WaitChild(renamer);
    ASSERT_TRUE(allocated);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(failure, "");

    std::vector<std::string> problems;
    const std::vector<std::int64_t> walk = Walk("NAME", &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(walk.size(), static_cast<std::size_t>(3 + added));
    for (std::int64_t n = 1; n <= 20; ++n) EXPECT_EQ(walk[static_cast<std::size_t>(n - 1)], n);
    EXPECT_EQ(Walk("D_OD").size(), static_cast<std::size_t>(3 + added));
}

}  // namespace
}  // namespace lodgera::storage

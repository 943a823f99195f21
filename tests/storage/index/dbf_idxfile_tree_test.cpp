// Index maintenance through the table's write protocols: a randomized model test against an
// ordered multimap with deep trees, splits, emptied leaves, key moves, deleted records,
// unique and distinct tags, rollbacks, positions, ranges, regeneration, the missing
// production index, locale errors, and two processes sharing one indexed table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "platform/fault_file.h"
#include "index_fixture.h"

namespace lodgera::storage {
namespace {

using test::ReadBytes;
using test::TReservation;
using test::TTempDir;

class IndexTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateReservations(path_);
    }

    void Open(TDbfFile& t, TPagedFileMode mode = TPagedFileMode::pfExclusiveOpen) {
        t.SetFileName(path_);
        t.SetMode(mode);
        t.Open();
    }

    static TIndexFile& IndexOf(TDbfFile& t, std::size_t i = 0) {
        return dynamic_cast<TIndexFile&>(*t.IndexFiles().at(i));
    }

    static std::int64_t Add(TDbfFile& t, const TReservation& r) {
        std::vector<char> rec = test::RecordOf(t, r);
        return t.Insert(rec.data());
    }

    // Edits record n: change(rec) may alter the image; written back through the protocol.
    template <typename F>
    static void Edit(TDbfFile& t, std::int64_t n, F change) {
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.LockRecord(n, rec.data());
        change(rec);
        t.WriteRecordBack(n, rec.data());
    }

    static void SetText(TDbfFile& t, std::vector<char>& rec, const char* field, const std::string& v) {
        t.SetFieldData(*t.FindField(field), rec.data(), TFieldValue::OfText(v));
    }

    static void MarkDeleted(TDbfFile& t, std::int64_t n) {
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.LockRecord(n, rec.data());
        rec[0] = '*';
        t.RecordDeleted(n, rec.data());
        t.WriteRecordBack(n, rec.data());
    }

    static void ExpectConsistent(TIndexFile& x) {
        const std::vector<std::string> problems = x.Check();
        EXPECT_TRUE(problems.empty()) << problems.front();
    }

    TTempDir dir_;
    std::string path_ = dir_.Path("RESERVE.DBF");
};

// Thousands of random appends, key edits and deletions, checked after every batch against
// a model: the walk order (equal keys in insertion order), the record numbers, Check().
// Keys of 100 bytes give 9 keys a node, so the trees grow five levels deep. Every fourth
// batch rebuilds the tags bottom-up, and the following batches change the built trees.
TEST_F(IndexTreeTest, RandomChangesFollowAnOrderedModel) {
    TDbfFile t;
    Open(t);
    t.OpenIndex("NAME", "NAME", true, {});
    t.OpenIndex("NUMS", "NUM", true, {ixPrimary});
    TIndexFile& x = IndexOf(t);
    ASSERT_EQ(x.TagCount(), 2);
    std::multimap<std::string, std::int64_t> byName;
    std::map<double, std::int64_t> byNum;
    std::map<std::int64_t, std::pair<std::string, double>> records;
    std::set<std::int64_t> live;
    std::mt19937 random(2024);
    double nextNum = 1;
    auto randomName = [&] {
        std::string s(1 + random() % 3, 'A');
        for (char& c : s) c = static_cast<char>('A' + random() % 6);
        return s;
    };
    auto eraseName = [&](const std::string& name, std::int64_t n) {
        auto range = byName.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == n) {
                byName.erase(it);
                return;
            }
    };
    for (int batch = 0; batch < 12; ++batch) {
        for (int op = 0; op < 300; ++op) {
            const int kind = static_cast<int>(random() % 10);
            if (kind < 5 || live.empty()) {
                const std::string name = randomName();
                const double num = nextNum++;
                const std::int64_t n = Add(t, {2016, 1, 1, "1", name, num});
                byName.emplace(name, n);
                byNum.emplace(num, n);
                records[n] = {name, num};
                live.insert(n);
            } else {
                auto it = live.begin();
                std::advance(it, static_cast<long>(random() % live.size()));
                const std::int64_t n = *it;
                if (kind < 9) {
                    const std::string name = batch % 4 == 3 ? "ZZ" : randomName();
                    Edit(t, n, [&](std::vector<char>& rec) { SetText(t, rec, "NAME", name); });
                    if (name != records[n].first) {  // an unchanged key keeps its place
                        eraseName(records[n].first, n);
                        byName.emplace(name, n);
                    }
                    records[n].first = name;
                } else {
                    MarkDeleted(t, n);  // stays in NAME, leaves the distinct tag
                    byNum.erase(records[n].second);
                    live.erase(n);
                }
            }
        }
        std::vector<std::int64_t> expected;
        for (const auto& [name, n] : byName) expected.push_back(n);
        ASSERT_TRUE(x.SelectIndex("NAME"));
        ASSERT_EQ(test::Walk(x), expected) << "batch " << batch;
        std::reverse(expected.begin(), expected.end());
        ASSERT_EQ(test::WalkBack(x), expected) << "batch " << batch;
        expected.clear();
        for (const auto& [num, n] : byNum) expected.push_back(n);
        ASSERT_TRUE(x.SelectIndex("NUMS"));
        ASSERT_EQ(test::Walk(x), expected) << "batch " << batch;
        ExpectConsistent(x);
        if (batch % 4 == 1) {
            // The next batches change trees built bottom-up from the sorted keys: the
            // records of each key in record order now.
            x.PackIndex("");
            ExpectConsistent(x);
            byName.clear();
            for (const auto& [n, r] : records) byName.emplace(r.first, n);
        }
    }
    t.Close();
    Open(t, TPagedFileMode::pfReadOnly);
    ExpectConsistent(IndexOf(t));
}

TEST_F(IndexTreeTest, KeysMoveWhenArrivalOrRoomChanges) {
    TDbfFile t;
    Open(t);
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
    TIndexFile& x = IndexOf(t);
    Add(t, {2016, 3, 4, "7"});
    Add(t, {2016, 3, 5, "1"});
    Add(t, {2016, 3, 6, "2"});
    EXPECT_EQ(test::Walk(x), (std::vector<std::int64_t>{1, 2, 3}));
    Edit(t, 1, [&](std::vector<char>& rec) {
        t.SetFieldData(*t.FindField("D_OD"), rec.data(), TFieldValue::OfDate(platform::EncodeDate(2016, 3, 7)));
    });
    EXPECT_EQ(test::Walk(x), (std::vector<std::int64_t>{2, 3, 1}));
    Edit(t, 3, [&](std::vector<char>& rec) { SetText(t, rec, "IZBA", "9"); });
    Edit(t, 2, [&](std::vector<char>& rec) {
        t.SetFieldData(*t.FindField("D_OD"), rec.data(), TFieldValue::OfDate(platform::EncodeDate(2016, 3, 6)));
        SetText(t, rec, "IZBA", "10");
    });
    EXPECT_EQ(test::Walk(x), (std::vector<std::int64_t>{2, 3, 1}));  // "10" < "9 " by bytes
    t.Close();
    const std::string before = ReadBytes(test::MdxName(path_));
    Open(t);
    Edit(t, 2, [&](std::vector<char>& rec) { SetText(t, rec, "NAME", "Novak"); });  // not in the key
    t.Close();
    EXPECT_EQ(ReadBytes(test::MdxName(path_)), before);
}

TEST_F(IndexTreeTest, DeletedRecordsKeepTheirEntryInANormalTag) {
    TDbfFile t;
    Open(t);
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
    t.OpenIndex("ROOM", "IZBA", true, {ixPrimary});
    for (int i = 1; i <= 3; ++i) Add(t, {2016, 3, i, std::to_string(i)});
    MarkDeleted(t, 2);
    TIndexFile& x = IndexOf(t);
    ASSERT_TRUE(x.SelectIndex("D_OD"));
    EXPECT_EQ(test::Walk(x), (std::vector<std::int64_t>{1, 2, 3}));
    ASSERT_TRUE(x.SelectIndex("ROOM"));
    EXPECT_EQ(test::Walk(x), (std::vector<std::int64_t>{1, 3}));
    ExpectConsistent(x);
    // A deleted record's key is free in a distinct tag.
    EXPECT_EQ(Add(t, {2016, 3, 9, "2"}), 4);
    ExpectConsistent(x);
}

TEST_F(IndexTreeTest, DistinctTagsRefuseDuplicatesAndUniqueTagsKeepTheFirst) {
    TDbfFile t;
    Open(t);
    t.OpenIndex("FIRST", "IZBA", true, {ixUnique});
    t.OpenIndex("ROOM", "IZBA", true, {ixPrimary});
    Add(t, {2016, 3, 4, "7"});
    Add(t, {2016, 3, 5, "8"});
    try {
        Add(t, {2016, 3, 6, "7"});
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Key violation. (Key already present in file).\nIndex: ROOM\nRecord=1 Key='7'.");
    }
    EXPECT_EQ(t.RecordCount(), 2);
    TIndexFile& x = IndexOf(t);
    ExpectConsistent(x);  // the unique tag took the key back out
    // An edit that would collide is refused and changes nothing; the record stays locked.
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    t.LockRecord(2, rec.data());
    SetText(t, rec, "IZBA", "7");
    EXPECT_THROW(t.WriteRecordBack(2, rec.data()), EDbfError);
    t.UnlockRecord(2);
    ExpectConsistent(x);
    // Without the distinct tag, the unique tag keeps the first record of a key.
    t.Close();
    Open(t);
    IndexOf(t).DeleteIndex("ROOM");
    Add(t, {2016, 3, 6, "7"});
    ASSERT_TRUE(IndexOf(t).SelectIndex("FIRST"));
    EXPECT_EQ(test::Walk(IndexOf(t)), (std::vector<std::int64_t>{1, 2}));
    ExpectConsistent(IndexOf(t));
}

// Two leaves of 30 keys under a root: the count is an estimate for full nodes.
TEST_F(IndexTreeTest, SequentialNumbersAndTheRecordCountEstimate) {
    TDbfFile t;
    Open(t);
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {});
    TIndexFile& x = IndexOf(t);
    for (int i = 0; i < 30; ++i) Add(t, {2016, 1, 1 + i % 28, std::to_string(i)});
    EXPECT_EQ(x.SequentialRecordCount(), 30);
    x.First();
    EXPECT_EQ(x.SequentialRecNo(), 0);
    ASSERT_TRUE(x.Next());
    EXPECT_EQ(x.SequentialRecNo(), 1);
    x.Last();
    EXPECT_EQ(x.SequentialRecNo(), 2147483647);
    for (int i = 0; i < 34; ++i) Add(t, {2017, 1, 1 + i % 28, std::to_string(i)});  // 64 keys: 32 + 32
    // Take two keys from each leaf.
    for (std::int64_t n : {1, 2, 63, 64}) {
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.ReadRecord(n, rec.data());
        x.Delete(n, rec.data());
    }
    x.First();
    EXPECT_EQ(x.SequentialRecordCount(), 126);
    x.SetSequentialRecNo(1);
    EXPECT_EQ(x.SequentialRecNo(), 1);
    x.SetSequentialRecNo(64);  // the first key of the second leaf: 1 + 1 * 63 + 0
    EXPECT_EQ(x.SequentialRecNo(), 64);
    EXPECT_EQ(x.PhysicalRecNo(), 32);  // 20170102 "1": 20170101 "0" and "28" are in the first leaf
    ASSERT_TRUE(x.Prev());
    EXPECT_EQ(x.SequentialRecNo(), 30);
}

TEST_F(IndexTreeTest, AnEmptiedLeafLeavesItsParentUntilRegeneration) {
    TDbfFile t;
    Open(t);
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {});
    TIndexFile& x = IndexOf(t);
    for (int i = 0; i < 64; ++i) Add(t, {2016, 1, 1 + i / 3, std::to_string(i % 3)});
    const std::string mdx = test::MdxName(path_);
    // The first leaf holds the first 32 records: move them behind all others.
    for (std::int64_t n = 1; n <= 32; ++n)
        Edit(t, n, [&](std::vector<char>& rec) {
            t.SetFieldData(*t.FindField("D_OD"), rec.data(), TFieldValue::OfDate(platform::EncodeDate(2020, 1, 1)));
        });
    ExpectConsistent(x);
    x.Flush();
    const std::string b = ReadBytes(mdx);
    const std::uint32_t root = test::LE32At(b, 2048);
    EXPECT_EQ(test::LE32At(b, root * 512u), 1u);       // the root keeps one key and two children
    EXPECT_NE(test::LE32At(b, root * 512u + 8), 6u);   // neither of which is the emptied leaf
    EXPECT_NE(test::LE32At(b, root * 512u + 24), 6u);
    const std::size_t grown = b.size();
    x.PackIndex("");
    x.Flush();
    EXPECT_LT(ReadBytes(mdx).size(), grown);
    ExpectConsistent(x);
    EXPECT_EQ(test::Walk(x).size(), 64u);
}

TEST_F(IndexTreeTest, SearchesGotoAndRanges) {
    TDbfFile t;
    Open(t);
    t.OpenIndex("ROOM", "IZBA", true, {});
    TIndexFile& x = IndexOf(t);
    for (const char* room : {"5", "1", "3", "3", "9", "7"}) Add(t, {2016, 1, 1, room});
    EXPECT_TRUE(x.SearchKey("3  ", TSearchKeyType::stEqual));
    EXPECT_EQ(x.PhysicalRecNo(), 3);
    EXPECT_FALSE(x.SearchKey("4  ", TSearchKeyType::stEqual));
    EXPECT_TRUE(x.SearchKey("4  ", TSearchKeyType::stGreaterEqual));
    EXPECT_EQ(x.PhysicalRecNo(), 1);
    EXPECT_TRUE(x.SearchKey("3  ", TSearchKeyType::stGreater));
    EXPECT_EQ(x.PhysicalRecNo(), 1);
    EXPECT_FALSE(x.SearchKey("9  ", TSearchKeyType::stGreater));
    EXPECT_EQ(x.PhysicalRecNo(), -1);
    x.GotoRecord(4);
    EXPECT_EQ(x.PhysicalRecNo(), 4);
    ASSERT_TRUE(x.Prev());
    EXPECT_EQ(x.PhysicalRecNo(), 3);
    x.GotoRecord(99);  // no such record: the cursor stays
    EXPECT_EQ(x.PhysicalRecNo(), 3);
    x.SetRange("3  ", "7  ");
    EXPECT_EQ(test::Walk(x), (std::vector<std::int64_t>{3, 4, 1, 6}));
    EXPECT_EQ(test::WalkBack(x), (std::vector<std::int64_t>{6, 1, 4, 3}));
    x.CancelRange();
    EXPECT_EQ(test::Walk(x).size(), 6u);
}

TEST_F(IndexTreeTest, AMissingProductionIndexIsMadeAgain) {
    {
        TDbfFile t;
        Open(t);
        t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
        for (int i = 1; i <= 20; ++i) Add(t, {2016, 2, i, "1"});
    }
    EXPECT_EQ(ReadBytes(path_)[28], 1);
    std::remove(test::MdxName(path_).c_str());
    TDbfFile t;
    int missing = 0;
    t.OnIndexMissing = [&](bool& deleteLink) {
        ++missing;
        EXPECT_TRUE(deleteLink);
    };
    Open(t, TPagedFileMode::pfSharedOpen);
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(t.IndexFiles().empty());
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", false, {ixExpression});
    ASSERT_EQ(t.IndexFiles().size(), 1u);
    EXPECT_EQ(test::Walk(IndexOf(t)).size(), 20u);
    EXPECT_EQ(t.Header()[28], 1);
    t.Close();
    EXPECT_EQ(ReadBytes(path_)[28], 1);
    Open(t, TPagedFileMode::pfSharedOpen);
    EXPECT_EQ(missing, 1);
    ASSERT_EQ(t.IndexFiles().size(), 1u);
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", false, {ixExpression});  // already open: nothing
    EXPECT_EQ(t.IndexFiles().size(), 1u);
    ExpectConsistent(IndexOf(t));
}

TEST_F(IndexTreeTest, LocaleErrorsAskTheHandler) {
    {
        TDbfFile t;
        Open(t);
        t.OpenIndex("ROOM", "IZBA", true, {});
        Add(t, {2016, 1, 1, "1"});
    }
    // The index claims another language than the table.
    std::string b = ReadBytes(test::MdxName(path_));
    b[31] = static_cast<char>(0x87);
    test::WriteBytes(test::MdxName(path_), b);
    TDbfFile t;
    Open(t, TPagedFileMode::pfSharedOpen);
    EXPECT_TRUE(t.IndexFiles().empty());  // not opened by default
    t.Close();
    std::vector<TLocaleError> errors;
    t.OnLocaleError = [&](TLocaleError e, TLocaleSolution& s) {
        errors.push_back(e);
        s = TLocaleSolution::lsNoEdit;
    };
    Open(t, TPagedFileMode::pfSharedOpen);
    ASSERT_EQ(errors, std::vector<TLocaleError>{TLocaleError::leTableIndexMismatch});
    ASSERT_EQ(t.IndexFiles().size(), 1u);
    Add(t, {2016, 1, 1, "2"});  // no key changes in a read-only index
    EXPECT_EQ(test::Walk(IndexOf(t)), (std::vector<std::int64_t>{1}));
}

TEST_F(IndexTreeTest, AFailedRecordWriteTakesTheKeysOutAgain) {
    platform::TFaultFileSystem faults;
    {
        TDbfFile t(faults);
        Open(t, TPagedFileMode::pfSharedOpen);
        t.TryExclusive();
        t.OpenIndex("ROOM", "IZBA", true, {});
        t.EndExclusive();
        Add(t, {2016, 1, 1, "1"});
        const std::int64_t length = t.RecordLength();
        faults.State().FailWrite = [&](std::uint64_t, std::size_t count) {  // the record, with or without the marker
            return count == static_cast<std::size_t>(length) || count == static_cast<std::size_t>(length) + 1;
        };
        try {
            Add(t, {2016, 1, 1, "2"});
            FAIL();
        } catch (const EDbfWriteError& e) {
            EXPECT_STREQ(e.what(), "Error while writing occurred. (Disk full?)");
        }
        faults.State().FailWrite = nullptr;
        EXPECT_EQ(test::Walk(IndexOf(t)), (std::vector<std::int64_t>{1}));
        // A failed index write: the record is not added, the keys go out again.
        faults.State().FailWrite = [](std::uint64_t, std::size_t count) { return count == 1024; };
        try {
            Add(t, {2016, 1, 1, "3"});
            FAIL();
        } catch (const EDbfWriteError& e) {
            EXPECT_STREQ(e.what(), "Error while writing occurred; indexes probably corrupted. (Disk full?)");
        }
        faults.State().FailWrite = nullptr;
        EXPECT_EQ(t.RecordCount(), 1);
    }
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    EXPECT_EQ(test::Walk(IndexOf(t)), (std::vector<std::int64_t>{1}));
    ExpectConsistent(IndexOf(t));
}

// Two processes append to and edit one shared table with its index at the same time.
TEST_F(IndexTreeTest, TwoProcessesShareAnIndexedTable) {
    {
        TDbfFile t;
        Open(t);
        t.OpenIndex("NAME", "NAME", true, {});
        t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
        // The processes start from trees built bottom-up.
        for (int i = 0; i < 600; ++i) Add(t, {2016, 1 + i % 12, 1 + i % 28, "1", std::string(1 + i % 2, static_cast<char>('A' + i % 5))});
        IndexOf(t).PackIndex("");
    }
    auto worker = [&](int seed) {
        return [this, seed] {
            TDbfFile t;
            Open(t, TPagedFileMode::pfSharedOpen);
            if (t.IndexFiles().size() != 1) return 2;
            std::mt19937 random(static_cast<unsigned>(seed));
            for (int i = 0; i < 400; ++i) {
                std::string name(1 + random() % 2, 'A');
                for (char& c : name) c = static_cast<char>('A' + random() % 5);
                const std::int64_t n = Add(t, {2016, 1 + static_cast<int>(random() % 12), 1, "1", name});
                if (i % 3 == 2) {
                    // Edit one of the records added so far (by either process).
                    const std::int64_t m = 1 + static_cast<std::int64_t>(random() % static_cast<unsigned>(n));
                    try {
                        Edit(t, m, [&](std::vector<char>& rec) { SetText(t, rec, "NAME", name + "X"); });
                    } catch (const EDbfError& e) {
                        // The other process edits it just now; any other error is a fault.
                        if (std::string(e.what()) != "Record locked.") return 5;
                    }
                }
            }
            return 0;
        };
    };
    const int a = test::SpawnChild(worker(1));
    const int b = test::SpawnChild(worker(2));
    EXPECT_EQ(test::WaitChild(a), 0);
    EXPECT_EQ(test::WaitChild(b), 0);
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    EXPECT_EQ(t.RecordCount(), 1400);
    TIndexFile& x = IndexOf(t);
    ExpectConsistent(x);
    ASSERT_TRUE(x.SelectIndex("D_OD"));
    EXPECT_EQ(test::Walk(x).size(), 1400u);
}

}  // namespace
}  // namespace lodgera::storage

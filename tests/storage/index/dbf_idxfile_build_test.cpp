// Rebuilding tags bottom-up: trees built from sorted keys walk exactly like trees grown by
// inserts (every tag kind, sizes around node boundaries, deep trees), their bytes, the
// merge of sorted runs beyond the memory budget, a new tag's size, and refused distinct
// tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

#include "storage/parser/numerickey.h"
#include "storage/index/tagbuilder.h"
#include "index_fixture.h"

namespace lodgera::storage {
namespace {

using test::LE16At;
using test::LE32At;
using test::ReadBytes;
using test::TReservation;
using test::TTempDir;

TIndexFile& IndexOf(TDbfFile& t, std::size_t i = 0) { return dynamic_cast<TIndexFile&>(*t.IndexFiles().at(i)); }

void Open(TDbfFile& t, const std::string& path, TPagedFileMode mode = TPagedFileMode::pfExclusiveOpen) {
    t.SetFileName(path);
    t.SetMode(mode);
    t.Open();
}

// A new reservations table in its own folder, open for exclusive use.
struct TTable {
    TTempDir Dir;
    std::string Path = Dir.Path("RESERVE.DBF");
    TDbfFile T;
    TTable() {
        test::CreateReservations(Path);
        Open(T, Path);
    }
    std::string Mdx() const { return test::MdxName(Path); }
};

// Record i of a table with equal keys in every tag: few names, rooms and numbers.
TReservation Nth(std::mt19937& random) {
    TReservation r;
    r.Year = 2016;
    r.Month = 1 + static_cast<int>(random() % 12);
    r.Day = 1 + static_cast<int>(random() % 28);
    r.Room = std::to_string(random() % 50);
    r.Name = std::string(1 + random() % 3, static_cast<char>('A' + random() % 5));
    r.Num = static_cast<double>(random() % 200) - 100;
    return r;
}

void ExpectConsistent(TIndexFile& x) {
    const std::vector<std::string> problems = x.Check();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

struct TBuildCase {
    const char* Tag;
    const char* Expression;
    TIndexOptions Options;
    int Records;
    int Deleted;  // every n-th record marked deleted (0: none)
};

// Each tag grown by inserting the records one by one, then rebuilt from the sorted keys:
// the same records in the same order both ways, forwards and backwards, and a sound tree
// that later inserts and deletions keep sound. Keys of 11 bytes give 63 keys a node; the
// 100-byte names 9, so a few thousand records make four levels.
TEST(IndexBuild, BuiltTreesWalkLikeTreesGrownByInserts) {
    const TBuildCase cases[] = {
        {"D_OD", "DTOS(D_OD)+IZBA", {ixExpression}, 0, 0},
        {"D_OD", "DTOS(D_OD)+IZBA", {ixExpression}, 1, 0},
        {"D_OD", "DTOS(D_OD)+IZBA", {ixExpression}, 63, 0},  // one full leaf
        {"D_OD", "DTOS(D_OD)+IZBA", {ixExpression}, 64, 0},  // one key more
        {"D_OD", "DTOS(D_OD)+IZBA", {ixExpression}, 5000, 7},
        {"NAME", "NAME", {}, 9, 0},
        {"NAME", "NAME", {}, 10, 0},
        {"NAME", "NAME", {}, 3000, 0},  // four levels
        {"NAMED", "NAME", {ixDescending}, 800, 5},
        {"ROOM", "IZBA", {ixUnique}, 700, 3},
        {"NUMD", "NUM", {ixDescending}, 700, 0},
        {"NUMP", "NUM", {ixPrimary}, 500, 4},  // duplicates refused, deleted ones left out
        {"ROOMS.NDX", "IZBA", {}, 900, 0},
        {"NUMS.NDX", "NUM", {}, 900, 0},
    };
    for (const TBuildCase& c : cases) {
        SCOPED_TRACE(std::string(c.Tag) + " " + std::to_string(c.Records));
        TTable table;
        TDbfFile& t = table.T;
        t.OpenIndex(c.Tag, c.Expression, true, c.Options);
        TIndexFile& x = IndexOf(t);
        std::mt19937 random(static_cast<unsigned>(c.Records));
        // A distinct tag refuses some records; those are not added.
        const auto add = [&] {
            std::vector<char> rec = test::RecordOf(t, Nth(random));
            try {
                return t.Insert(rec.data());
            } catch (const EDbfError&) {
                return std::int64_t{0};
            }
        };
        for (int i = 1; i <= c.Records; ++i) {
            const std::int64_t n = add();
            if (n > 0 && c.Deleted > 0 && n % c.Deleted == 0) {
                std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
                t.LockRecord(n, rec.data());
                rec[0] = '*';
                t.RecordDeleted(n, rec.data());
                t.WriteRecordBack(n, rec.data());
            }
        }
        const std::vector<std::int64_t> grown = test::Walk(x);
        const std::vector<std::int64_t> grownBack = test::WalkBack(x);
        x.PackIndex("");
        ExpectConsistent(x);
        EXPECT_EQ(test::Walk(x), grown);
        EXPECT_EQ(test::WalkBack(x), grownBack);
        // Later changes go into the built tree: appends, key edits, deletion marks; a
        // second rebuild gives the same keys in the same order (equal keys now in record
        // order, where an edited record had gone after the others).
        for (int i = 0; i < 150; ++i) add();
        for (std::int64_t n = 1; n <= t.RecordCount(); n += 3) {
            std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
            t.LockRecord(n, rec.data());
            const TReservation r = Nth(random);
            t.SetFieldData(*t.FindField("NAME"), rec.data(), TFieldValue::OfText(r.Name));
            t.SetFieldData(*t.FindField("IZBA"), rec.data(), TFieldValue::OfText(r.Room));
            t.SetFieldData(*t.FindField("NUM"), rec.data(), TFieldValue::OfFloat(r.Num));
            if (n % 2 == 0 && rec[0] != '*') {
                rec[0] = '*';
                t.RecordDeleted(n, rec.data());
            }
            try {
                t.WriteRecordBack(n, rec.data());
            } catch (const EDbfError&) {
                t.UnlockRecord(n);  // a distinct tag refused the new key
            }
        }
        ExpectConsistent(x);
        const auto keys = [&] {
            std::vector<std::string> k;
            std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
            for (std::int64_t n : test::Walk(x)) {
                t.ReadRecord(n, rec.data());
                k.emplace_back(x.ExtractKeyFromBuffer(rec.data()), static_cast<std::size_t>(x.TagKeyLength(0)));
            }
            return k;
        };
        const std::vector<std::string> changedKeys = keys();
        x.PackIndex("");
        ExpectConsistent(x);
        EXPECT_EQ(keys(), changedKeys);
    }
}

// 64 keys of 11 bytes: two leaves of 32 under a root; the nodes follow the root block.
TEST(IndexBuild, BytesOfABuiltTree) {
    TTable table;
    TDbfFile& t = table.T;
    const std::string& path = table.Path;
    for (int i = 0; i < 64; ++i) {
        std::vector<char> rec = test::RecordOf(t, {2016, 1, 1 + i / 3, std::to_string(i % 3)});
        t.Insert(rec.data());
    }
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
    IndexOf(t).Flush();
    const std::string b = ReadBytes(test::MdxName(path));
    ASSERT_EQ(b.size(), 12u * 512);                    // header, tag header, root, two leaves
    EXPECT_EQ(LE32At(b, 32), 12u);                     // the next free page
    EXPECT_EQ(LE32At(b, 2048), 6u);                    // the root stays at page 6
    EXPECT_EQ(LE32At(b, 2048 + 4), 10u);               // 4 + 2 per block of the tag
    const std::size_t root = 6 * 512;
    EXPECT_EQ(LE32At(b, root), 1u);                    // one key and a last child
    EXPECT_EQ(LE32At(b, root + 8), 8u);
    EXPECT_EQ(b.substr(root + 12, 11), "201601111  ");  // the greatest key of the first leaf
    EXPECT_EQ(LE32At(b, root + 24), 10u);
    EXPECT_EQ(b.substr(root + 28, 11), "201601220  ");
    EXPECT_EQ(LE32At(b, root + 40), 0u);
    for (std::size_t leaf : {8u * 512, 10u * 512}) {
        EXPECT_EQ(LE32At(b, leaf), 32u);
        EXPECT_EQ(LE32At(b, leaf + 8 + 32 * 16), 0u);  // the end mark after the last key
    }
    EXPECT_EQ(LE32At(b, 8 * 512 + 8), 1u);
    EXPECT_EQ(b.substr(8 * 512 + 12, 11), "201601010  ");
    EXPECT_EQ(LE32At(b, 10 * 512 + 8 + 31 * 16), 64u);
    EXPECT_EQ(LE16At(b, 2048 + 14), 63u);
}

// Sorted runs: a budget of a few kilobytes makes many runs on disk, merged in order (equal
// keys in the order they came, descending keys reversed).
TEST(IndexBuild, KeysBeyondTheBudgetAreMergedFromRuns) {
    for (const bool descending : {false, true}) {
        const TKeyCompare compare(TKeyKind::Character, 5, &CollationOfLanguageByte(0xC8), descending);
        TKeySorter sorter(compare, &CollationOfLanguageByte(0xC8), 4096, 10000);
        std::mt19937 random(5);
        std::vector<std::pair<std::string, std::uint32_t>> expected;
        for (std::uint32_t n = 1; n <= 10000; ++n) {
            std::string key(5, ' ');
            for (char& c : key) c = "aAbB\xe1\xc1z "[random() % 8];  // 0xE1 a-acute: beside a
            sorter.Add(key.data(), n);
            expected.emplace_back(key, n);
        }
        sorter.Finish();
        EXPECT_GT(sorter.SpilledRuns(), 20u);
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return compare(a.first.data(), b.first.data()) < 0;
        });
        for (int pass = 0; pass < 2; ++pass) {
            sorter.Rewind();
            std::uint32_t recNo = 0;
            std::size_t i = 0;
            while (const char* key = sorter.Next(recNo)) {
                ASSERT_LT(i, expected.size());
                ASSERT_EQ(std::string(key, 5), expected[i].first) << i;
                ASSERT_EQ(recNo, expected[i].second) << i;
                ++i;
            }
            EXPECT_EQ(i, expected.size());
        }
    }
}

// The sorter against a plain reference order (a stable sort by the tag's comparison): key
// lengths on both sides of the 8 and 16 bytes that the sorted words hold, collations with
// and without weights, descending, numeric keys, in memory and from runs.
TEST(IndexBuild, TheSorterGivesTheReferenceOrder) {
    struct TSortCase {
        TKeyKind Kind;
        std::size_t Length;
        const TCollationTable* Collation;
        bool Descending;
        std::size_t Budget;
    };
    const TCollationTable* weighted = &CollationOfLanguageByte(0xC8);
    const std::size_t memory = std::size_t{1} << 24;
    const TSortCase cases[] = {
        {TKeyKind::Character, 1, nullptr, false, memory},
        {TKeyKind::Character, 8, weighted, false, memory},
        {TKeyKind::Character, 11, weighted, false, memory},
        {TKeyKind::Character, 11, weighted, true, memory},
        {TKeyKind::Character, 11, nullptr, false, 8192},
        {TKeyKind::Character, 16, weighted, true, 8192},
        {TKeyKind::Character, 17, weighted, false, memory},
        {TKeyKind::Character, 17, nullptr, true, memory},
        {TKeyKind::Character, 40, weighted, false, 8192},
        {TKeyKind::MdxNumeric, NumericKeyLength, nullptr, false, memory},
        {TKeyKind::MdxNumeric, NumericKeyLength, nullptr, true, 8192},
    };
    for (const TSortCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Length) + (c.Collation ? " weighted" : "") + (c.Descending ? " descending" : "") +
                     (c.Budget < memory ? " runs" : ""));
        const TKeyCompare compare(c.Kind, c.Length, c.Collation, c.Descending);
        TKeySorter sorter(compare, c.Collation, c.Budget, 5000);
        std::mt19937 random(static_cast<unsigned>(c.Length));
        std::vector<std::pair<std::string, std::uint32_t>> expected;
        for (std::uint32_t n = 1; n <= 5000; ++n) {
            std::string key(c.Length, ' ');
            if (c.Kind == TKeyKind::MdxNumeric) {
                EncodeNumericKey(static_cast<double>(static_cast<int>(random() % 400) - 200) / 8, key.data());
            } else {
                // Long runs of equal leading bytes, so that the later bytes decide.
                for (std::size_t i = 0; i < c.Length; ++i)
                    key[i] = i + 3 < c.Length && random() % 4 != 0 ? 'a' : "aAbB\xe1\xc1z \x01\xff"[random() % 10];
            }
            sorter.Add(key.data(), n);
            expected.emplace_back(key, n);
        }
        sorter.Finish();
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return compare(a.first.data(), b.first.data()) < 0;
        });
        sorter.Rewind();
        std::uint32_t recNo = 0;
        std::size_t i = 0;
        while (const char* key = sorter.Next(recNo)) {
            ASSERT_LT(i, expected.size());
            ASSERT_EQ(std::string(key, c.Length), expected[i].first) << i;
            ASSERT_EQ(recNo, expected[i].second) << i;
            ++i;
        }
        EXPECT_EQ(i, expected.size());
    }
}

// Keys formed from the record bytes where the expression allows, and by the expression for
// the records whose bytes it would render otherwise (no date, a date that is no day, a zero
// byte in a text): the rebuilt tag holds each record under the key the expression gives.
TEST(IndexBuild, KeysFormedFromTheRecordBytesAreTheExpressionsKeys) {
    TTable table;
    TDbfFile& t = table.T;
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
    t.OpenIndex("ROOMDAY", "IZBA + dtos( D_OD )", true, {ixExpression, ixDescending});
    std::mt19937 random(3);
    for (int i = 0; i < 400; ++i) {
        std::vector<char> rec = test::RecordOf(t, Nth(random));
        if (i >= 300) {  // after the records a plan is checked on
            char* date = rec.data() + t.FindField("D_OD")->Offset;
            switch (i % 4) {
            case 0: std::memcpy(date, "        ", 8); break;
            case 1: std::memcpy(date, "20240231", 8); break;
            case 2: std::memcpy(date, "2024x101", 8); break;
            default: rec[static_cast<std::size_t>(t.FindField("IZBA")->Offset) + 1] = '\0'; break;
            }
        }
        t.Insert(rec.data());
    }
    TIndexFile& x = IndexOf(t);
    x.PackIndex("");
    ExpectConsistent(x);
}

// The same tag rebuilt within a small budget (many runs) and within the default one.
TEST(IndexBuild, ATagRebuiltFromRunsEqualsOneSortedInMemory) {
    TTable table;
    TDbfFile& t = table.T;
    const std::string& path = table.Path;
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
    t.OpenIndex("NAME", "NAME", true, {});
    std::mt19937 random(9);
    for (int i = 0; i < 3000; ++i) {
        std::vector<char> rec = test::RecordOf(t, Nth(random));
        t.Insert(rec.data());
    }
    TIndexFile& x = IndexOf(t);
    x.PackIndex("");
    ASSERT_TRUE(x.SelectIndex("D_OD"));
    const std::vector<std::int64_t> byDate = test::Walk(x);
    ASSERT_TRUE(x.SelectIndex("NAME"));
    const std::vector<std::int64_t> byName = test::Walk(x);
    x.Flush();
    const std::string bytes = ReadBytes(test::MdxName(path));
    x.SetSortBudget(8192);
    x.PackIndex("");
    x.Flush();
    EXPECT_TRUE(ReadBytes(test::MdxName(path)) == bytes);
    ASSERT_TRUE(x.SelectIndex("D_OD"));
    EXPECT_EQ(test::Walk(x), byDate);
    ExpectConsistent(x);
}

// A new tag takes its header block and one root block, no more: the same file as after a
// regeneration.
TEST(IndexBuild, ANewTagIsAsLargeAsARegeneratedOne) {
    for (const int records : {0, 10, 200}) {
        TTable table;
        TDbfFile& t = table.T;
        const std::string& path = table.Path;
        for (int i = 0; i < records; ++i) {
            std::vector<char> rec = test::RecordOf(t, {2016, 1, 1 + i % 28, std::to_string(i)});
            t.Insert(rec.data());
        }
        t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
        TIndexFile& x = IndexOf(t);
        x.Flush();
        const std::size_t fresh = ReadBytes(test::MdxName(path)).size();
        if (records == 0) {
            EXPECT_EQ(fresh, 8u * 512);
        }
        x.PackIndex("");
        x.Flush();
        EXPECT_EQ(ReadBytes(test::MdxName(path)).size(), fresh) << records;
    }
}

// A distinct tag over duplicate keys is refused: the file is left byte for byte as it was
// (the blocks the new tag took are given back).
TEST(IndexBuild, ARefusedDistinctTagLeavesTheFileAsItWas) {
    TTable table;
    TDbfFile& t = table.T;
    const std::string& path = table.Path;
    t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
    for (int i = 0; i < 100; ++i) {
        std::vector<char> rec = test::RecordOf(t, {2016, 1, 1 + i % 28, std::to_string(i % 60)});
        t.Insert(rec.data());
    }
    IndexOf(t).Flush();
    const std::string before = ReadBytes(test::MdxName(path));
    try {
        t.OpenIndex("ROOM", "IZBA", true, {ixPrimary});
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Key violation. (Key already present in file).\nIndex: ROOM\nRecord=1 Key='0'.");
    }
    IndexOf(t).Flush();
    EXPECT_TRUE(ReadBytes(test::MdxName(path)) == before);
    EXPECT_EQ(IndexOf(t).TagCount(), 1);
    ExpectConsistent(IndexOf(t));
}

// A regeneration that meets a duplicate in a distinct tag (the table was changed without
// its index) drops that tag, rebuilds the others completely and reports the violation.
TEST(IndexBuild, ARegenerationDropsARefusedTagAndBuildsTheOthers) {
    TTempDir dir;
    const std::string path = dir.Path("RESERVE.DBF");
    test::CreateReservations(path);
    std::int64_t header = 0;
    std::int64_t length = 0;
    {
        TDbfFile t;
        Open(t, path);
        t.OpenIndex("ROOM", "IZBA", true, {ixPrimary});
        t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
        for (int i = 0; i < 300; ++i) {
            std::vector<char> rec = test::RecordOf(t, {2016, 1, 1 + i % 28, std::to_string(100 + i)});
            t.Insert(rec.data());
        }
        header = t.HeaderLength();
        length = t.RecordLength();
    }
    {
        // Record 250 gets the room of record 40, behind the index's back.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(header + 249 * length + 1 + 8);
        f.write("140", 3);
    }
    TDbfFile t;
    Open(t, path);
    TIndexFile& x = IndexOf(t);
    try {
        x.PackIndex("");
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Key violation. (Key already present in file).\nIndex: ROOM\nRecord=41 Key='140'.");
    }
    EXPECT_EQ(x.TagCount(), 1);
    EXPECT_EQ(x.FindTag("ROOM"), -1);
    ASSERT_TRUE(x.SelectIndex("D_OD"));
    EXPECT_EQ(test::Walk(x).size(), 300u);
    ExpectConsistent(x);
}

}  // namespace
}  // namespace lodgera::storage

// Operations stopped at their n-th write or sync, for every n (the process stops there; the
// files keep what was written before): the next opening must find the old state or the
// new one, never a third, and the index must pass its check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/fault_file.h"
#include "storage/dataset/dbf.h"
#include "index_fixture.h"
#include "storage/file/lebytes.h"

namespace lodgera::storage {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// The records of a table (their bytes, deletion flag included, each followed by the texts
// of its memos), as a set.
std::multiset<std::string> Records(const std::string& path) {
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfReadOnly);
    t.Open();
    std::multiset<std::string> records;
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    for (std::int64_t n = 1; n <= t.RecordCount(); ++n) {
        if (t.ReadRecord(n, rec.data()) != t.RecordLength() || !TDbfFile::HoldsRecord(rec.data())) continue;
        std::string image(rec.begin(), rec.end());
        for (int i = 0; i < t.FieldDefs().Count(); ++i) {
            const TDbfFieldDef& f = t.FieldDefs()[i];
            if (f.NativeFieldType != 'M') continue;
            const std::string block(t.FieldBytes(f, rec.data()));
            image += "|" + t.MemoFile()->ReadMemo(std::atoll(block.c_str()));
        }
        records.insert(image);
    }
    return records;
}

// The nodes on each level of the first tag's tree in a production index file, root first,
// read from its bytes: tag table entry 1 (offset 544) names the tag header's page, whose
// first 4 bytes name the root's; a node block holds its number of keys, then from byte 8
// entries of KeyRecLen bytes (tag header offset 18), each a child page in an inner node,
// whose entry after its keys names one child more.
std::vector<int> TreeShape(const std::string& mdx) {
    const std::string bytes = ReadBytes(mdx);
    auto le32 = [&](std::size_t at) { return at + 4 <= bytes.size() ? GetLE32(bytes.data() + at) : 0u; };
    const std::size_t header = std::size_t{le32(544)} * 512;
    const std::size_t entry = GetLE16(bytes.data() + header + 18);
    std::vector<int> shape;
    std::vector<std::size_t> level = {le32(header)};
    while (!level.empty() && shape.size() < 16) {
        shape.push_back(static_cast<int>(level.size()));
        std::vector<std::size_t> below;
        for (std::size_t page : level) {
            const std::size_t block = page * 512;
            const std::size_t n = le32(block) & 0xFFFF;
            if (le32(block + 8 + n * entry) == 0) continue;  // a leaf
            for (std::size_t i = 0; i <= n; ++i) below.push_back(le32(block + 8 + i * entry));
        }
        level = below;
    }
    return shape;
}

class CrashTest : public test::TIndexedReservationsTest {
protected:
    explicit CrashTest(int count = 5) : TIndexedReservationsTest(count) {}

    // Runs op over the files of the table as they are now, stopped at its n-th write or
    // sync for n = 1, 2, ... until it runs to its end; after each stop the table is opened
    // again (shared) and must hold the records of before or of after, and pass the check.
    // halfWrite: the n-th write, when it grows the file, writes half of its bytes.
    void EveryStop(const std::function<void(platform::IFileSystem&)>& op, bool halfWrite) {
        std::vector<std::string> files;
        for (const char* name : {"RESERVE.DBF", "RESERVE.MDX", "RESERVE.DBT"})
            if (platform::DefaultFileSystem().Exists(dir_.Path(name))) files.push_back(dir_.Path(name));
        std::vector<std::string> saved;
        for (const std::string& f : files) saved.push_back(ReadBytes(f));
        // The files as they were; whatever else a stopped operation left beside them goes.
        auto restore = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(dir_.Path("")))
                if (std::find(files.begin(), files.end(), dir_.Path(entry.path().filename().string())) == files.end())
                    std::filesystem::remove(entry.path());
            for (std::size_t i = 0; i < files.size(); ++i) WriteBytes(files[i], saved[i]);
        };
        const std::multiset<std::string> before = Records(path_);
        op(platform::DefaultFileSystem());
        const std::multiset<std::string> after = Records(path_);
        ASSERT_NE(before, after);
        for (int n = 1;; ++n) {
            SCOPED_TRACE("stopped at step " + std::to_string(n));
            restore();
            platform::TFaultFileSystem fs;
            int steps = 0;
            auto step = [&] { return ++steps >= n; };
            fs.State().FailWrite = [&](std::uint64_t, std::size_t) { return !halfWrite && (fs.State().Stopped = step()); };
            fs.State().FailSync = [&] { return fs.State().Stopped = step(); };
            // Half of a write that grows the file (the disk fills); a write inside the file
            // happens whole or not at all.
            fs.State().ShortWrite = [&](std::uint64_t offset, std::size_t count, std::uint64_t size) -> std::size_t {
                if (!halfWrite || !(fs.State().Stopped = step())) return count;
                return offset + count > size ? count / 2 : 0;
            };
            try {
                op(fs);
            } catch (const std::exception&) {
                // a write that failed at the stop
            }
            if (steps < n) break;  // the operation ran to its end
            {
                TDbfFile t;  // the next opening, and its recovery
                Open(t);
            }
            const std::multiset<std::string> now = Records(path_);
            EXPECT_TRUE(now == before || now == after);
            TDbfFile t;
            Open(t, TPagedFileMode::pfReadOnly);
            const std::vector<std::string> problems = dynamic_cast<TIndexFile&>(*t.IndexFiles().at(0)).Check();
            EXPECT_TRUE(problems.empty()) << problems.front();
            if (::testing::Test::HasFailure()) break;
        }
        restore();
    }

};

TEST_F(CrashTest, AppendIsAllOrNothing) {
    for (bool half : {false, true}) {
        EveryStop([&](platform::IFileSystem& fs) {
            TDbfFile t(fs);
            Open(t);
            Add(t, "NEW", 99);
        }, half);
    }
}

TEST_F(CrashTest, PackIsAllOrNothing) {
    {
        TDbfFile t;
        Open(t);
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.LockRecord(2, rec.data());
        rec[0] = '*';
        t.RecordDeleted(2, rec.data());
        t.WriteRecordBack(2, rec.data());
    }
    for (bool half : {false, true}) {
        EveryStop([&](platform::IFileSystem& fs) {
            TDbfFile t(fs);
            Open(t, TPagedFileMode::pfExclusiveOpen);
            t.Pack();
        }, half);
    }
}

// The slot of an add that stopped after its keys while a later add finished past it (its
// first byte zero, its keys in the index): the opening for writing that settles it.
TEST_F(CrashTest, SettlingTheSlotOfAStoppedAddIsAllOrNothing) {
    {
        TDbfFile t;
        Open(t, TPagedFileMode::pfReadOnly);
        std::string bytes = ReadBytes(path_);
        bytes[static_cast<std::size_t>(t.HeaderLength() + 3 * t.RecordLength())] = '\0';  // record 4
        t.Close();
        WriteBytes(path_, bytes);
    }
    for (bool half : {false, true}) {
        EveryStop([&](platform::IFileSystem& fs) {
            TDbfFile t(fs);
            Open(t);
        }, half);
    }
}

// An edit written back: a field of each tag's key, and one that is in no key.
TEST_F(CrashTest, EditIsAllOrNothing) {
    const struct {
        const char* Field;
        TFieldValue Value;
    } cases[] = {
        {"NAME", TFieldValue::OfText("CHANGED")},  // the key of the tag NAME
        {"IZBA", TFieldValue::OfText("12")},       // a part of the key of the tag D_OD
        {"NUM", TFieldValue::OfFloat(42)},         // in no key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        for (bool half : {false, true}) {
            EveryStop([&](platform::IFileSystem& fs) {
                TDbfFile t(fs);
                Open(t);
                std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
                t.LockRecord(3, rec.data());
                t.SetFieldData(*t.FindField(c.Field), rec.data(), c.Value);
                t.WriteRecordBack(3, rec.data());
            }, half);
        }
    }
}

// The same table with a distinct tag UNAME (on NAME) beside the normal ones and records
// enough for several leaves; each operation in shared and in exclusive use, where the index
// blocks reach the disk only when the path moves on and at the close.
class DistinctCrashTest : public CrashTest {
protected:
    DistinctCrashTest() : CrashTest(24) {}

    void SetUp() override {
        CrashTest::SetUp();
        TDbfFile t;
        Open(t, TPagedFileMode::pfExclusiveOpen);
        t.OpenIndex("UNAME", "NAME", true, {ixPrimary});
    }

    static void Delete(TDbfFile& t, std::int64_t n) {
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.LockRecord(n, rec.data());
        rec[0] = '*';
        t.RecordDeleted(n, rec.data());
        t.WriteRecordBack(n, rec.data());
    }
};

TEST_F(DistinctCrashTest, EveryChangeIsAllOrNothingSharedAndExclusive) {
    const struct {
        const char* What;
        std::function<void(TDbfFile&)> Op;
    } cases[] = {
        {"delete", [](TDbfFile& t) { Delete(t, 20); }},
        {"edit", [](TDbfFile& t) {
             std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
             t.LockRecord(3, rec.data());
             t.SetFieldData(*t.FindField("NAME"), rec.data(), TFieldValue::OfText("A-CHANGED"));
             t.WriteRecordBack(3, rec.data());
         }},
        {"append", [](TDbfFile& t) { Add(t, "A-NEW", 99); }},
    };
    for (const auto mode : {TPagedFileMode::pfSharedOpen, TPagedFileMode::pfExclusiveOpen}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (mode == TPagedFileMode::pfSharedOpen ? ", shared" : ", exclusive"));
            for (bool half : {false, true}) {
                EveryStop([&](platform::IFileSystem& fs) {
                    TDbfFile t(fs);
                    Open(t, mode);
                    c.Op(t);
                }, half);
            }
        }
    }
}

// An exclusive session that runs to its end, closed or packed, leaves no mark: the next
// opening rebuilds nothing.
TEST_F(DistinctCrashTest, AnExclusiveSessionRunToItsEndLeavesNoMark) {
    const auto marks = [&] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path("")))
            n += entry.path().extension() == ".rebuild" ? 1 : 0;
        return n;
    };
    for (const bool pack : {false, true}) {
        {
            TDbfFile t;
            Open(t, TPagedFileMode::pfExclusiveOpen);
            Delete(t, pack ? 8 : 7);
            Add(t, pack ? "A-PACKED" : "A-CLOSED", 1);
            EXPECT_EQ(marks(), 1);  // changes under way
            if (pack) t.Pack();
        }
        EXPECT_EQ(marks(), 0);
        const std::string mdx = ReadBytes(dir_.Path("RESERVE.MDX"));
        {
            TDbfFile t;
            Open(t);
        }
        EXPECT_TRUE(ReadBytes(dir_.Path("RESERVE.MDX")) == mdx);
    }
}

// A record deleted and recalled again: the distinct tag gives its key up and takes it back.
TEST_F(DistinctCrashTest, ARecalledRecordTakesItsKeyBack) {
    for (const auto mode : {TPagedFileMode::pfSharedOpen, TPagedFileMode::pfExclusiveOpen}) {
        TDbfFile t;
        Open(t, mode);
        Delete(t, 5);
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.LockRecord(5, rec.data());
        rec[0] = ' ';
        t.WriteRecordBack(5, rec.data());
        TIndexFile& x = dynamic_cast<TIndexFile&>(*t.IndexFiles().at(0));
        const std::vector<std::string> problems = x.Check();
        EXPECT_TRUE(problems.empty()) << problems.front();
        x.SelectIndex("UNAME");
        EXPECT_EQ(test::Walk(x).size(), 24u);
    }
}

// The same table with a memo field NOTE: record 1 holds a memo of one block, record 2 one
// of three blocks, record 3 none.
class MemoCrashTest : public CrashTest {
protected:
    MemoCrashTest() : CrashTest(0) {}

    void SetUp() override {
        TDbfFieldDefs defs;
        defs.Add(DefineNativeField("D_OD", 'D', 8, 0, 4));
        defs.Add(DefineNativeField("IZBA", 'C', 3, 0, 4));
        defs.Add(DefineNativeField("NAME", 'C', 100, 0, 4));
        defs.Add(DefineNativeField("NUM", 'N', 10, 2, 4));
        defs.Add(DefineNativeField("NOTE", 'M', 10, 0, 4));
        TDbfFile::CreateTable(path_, 4, 0x57, defs);
        TDbfFile t;
        Open(t, TPagedFileMode::pfExclusiveOpen);
        t.OpenIndex("NAME", "NAME", true, {});
        for (const std::string& note : {std::string("short"), std::string(1200, 'L'), std::string()}) {
            std::vector<char> rec = test::RecordOf(t, {2016, 3, 4, "7", "N" + note.substr(0, 3), 1});
            if (!note.empty())
                t.SetFieldData(*t.FindField("NOTE"), rec.data(), TFieldValue::OfInteger(t.MemoFile()->WriteMemo(0, 0, note)));
            t.Insert(rec.data());
        }
    }

    // Writes the memo of record n anew, as a post of an edit does: the memo's blocks, then
    // the record that names them.
    static void WriteNote(TDbfFile& t, std::int64_t n, const std::string& note) {
        std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
        t.LockRecord(n, rec.data());
        const TDbfFieldDef& f = *t.FindField("NOTE");
        const std::int64_t block = std::atoll(std::string(t.FieldBytes(f, rec.data())).c_str());
        const auto held = static_cast<std::int64_t>(block > 0 ? t.MemoFile()->ReadMemo(block).size() : 0);
        t.SetFieldData(f, rec.data(), TFieldValue::OfInteger(t.MemoFile()->WriteMemo(block, held, note)));
        t.WriteRecordBack(n, rec.data());
    }
};

TEST_F(MemoCrashTest, MemoWriteIsAllOrNothing) {
    const struct {
        const char* What;
        std::int64_t Record;
        std::string Note;
    } cases[] = {
        {"grows beyond its block", 1, std::string(2000, 'G')},
        {"shrinks, in its own blocks", 2, std::string(700, 'S')},
        {"new", 3, "a new note"},
        {"rewritten in its one block", 1, "a changed short note"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        for (bool half : {false, true}) {
            EveryStop([&](platform::IFileSystem& fs) {
                TDbfFile t(fs);
                Open(t);
                WriteNote(t, c.Record, c.Note);
            }, half);
        }
    }
}

// Appends that split nodes of the tag NAME (keys of 100 characters, 9 to a node). Each
// case: the records made before, and the shape of the tree before and after the append
// (the nodes on each level, root first).
struct TSplitCase {
    int Count;
    std::vector<int> Before, After;
};

void PrintTo(const TSplitCase& c, std::ostream* os) { *os << c.Count << " records"; }

class SplitCrashTest : public CrashTest, public ::testing::WithParamInterface<TSplitCase> {
protected:
    SplitCrashTest() : CrashTest(GetParam().Count) {}
};

TEST_P(SplitCrashTest, SplitIsAllOrNothing) {
    const std::string mdx = dir_.Path("RESERVE.MDX");
    ASSERT_EQ(TreeShape(mdx), GetParam().Before);
    for (bool half : {false, true}) {
        EveryStop([&](platform::IFileSystem& fs) {
            TDbfFile t(fs);
            Open(t);
            Add(t, "N" + std::to_string(GetParam().Count), 99);
            if (half) return;
            EXPECT_EQ(TreeShape(mdx), GetParam().After);  // run to its end
        }, half);
    }
}

INSTANTIATE_TEST_SUITE_P(Splits, SplitCrashTest,
                         ::testing::Values(TSplitCase{9, {1}, {1, 2}},                 // the root leaf: a new level
                                           TSplitCase{14, {1, 2}, {1, 3}},             // a leaf
                                           TSplitCase{68, {1, 2, 14}, {1, 3, 14}},     // an inner node
                                           TSplitCase{220, {1, 9, 44}, {1, 2, 9, 44}}  // the inner root: a new level
                                           ));

}  // namespace
}  // namespace lodgera::storage

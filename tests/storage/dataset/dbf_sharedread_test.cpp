// Readers of a shared table while others write: slots reserved but not yet written, walks
// in key order that meet pages split under them, and real processes appending while
// others walk the table physically and by index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include <unistd.h>

#include "platform/fault_file.h"
#include "platform/clock.h"
#include "storage/dataset/dbf.h"
#include "storage/table/recordreadahead.h"
#include "index_fixture.h"

namespace lodgera::storage {
namespace {

using test::ReadBytes;
using test::TReservation;
using test::TTempDir;
using test::WriteBytes;

class SharedReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateReservations(path_);
    }

    void Open(TDbfFile& t, TPagedFileMode mode = TPagedFileMode::pfSharedOpen) {
        t.SetFileName(path_);
        t.SetMode(mode);
        t.Open();
    }

    static std::int64_t Add(TDbfFile& t, const std::string& name, double num) {
        std::vector<char> rec = test::RecordOf(t, {2016, 3, 4, "7", name, num});
        return t.Insert(rec.data());
    }

    // The table with count records NAME "N000".. (NUM = record number) and tags NAME and D_OD.
    void Fill(int count) {
        TDbfFile t;
        Open(t, TPagedFileMode::pfExclusiveOpen);
        t.OpenIndex("NAME", "NAME", true, {});
        t.OpenIndex("D_OD", "DTOS(D_OD)+IZBA", true, {ixExpression});
        char name[16];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "N%03d", i);
            Add(t, name, i + 1);
        }
    }

    // NUM of each record the dataset shows, in its order.
    static std::vector<int> Nums(TDbf& d) {
        std::vector<int> nums;
        for (d.First(); !d.Eof(); d.Next()) nums.push_back(d.FieldByName("NUM").AsInteger());
        return nums;
    }

    std::unique_ptr<TDbf> Dataset(const std::string& index) {
        auto d = std::make_unique<TDbf>("T");
        d->SetTableName(path_);
        d->ReadOnly = true;
        if (!index.empty()) {
            d->IndexDefs().Add("D_OD", "DTOS(D_OD)+IZBA", {ixExpression});
            d->SetIndexName(index);
        }
        d->Open();
        return d;
    }

    TTempDir dir_;
    std::string path_ = dir_.Path("RESERVE.DBF");
};

// A user adding record 5 has put its key into the index and not yet written the record;
// another user has meanwhile added record 6 after it. Slot 5 is a gap of zero bytes.
TEST_F(SharedReadTest, ASlotWithoutARecordIsSkippedByEveryReadPath) {
    Fill(4);
    TDbfFile adder, other;
    Open(adder);
    Open(other);
    ASSERT_TRUE(adder.LockPage(5, false));
    std::vector<char> pending = test::RecordOf(adder, {2016, 3, 5, "1", "PENDING", 5});
    adder.IndexFiles().at(0)->Insert(5, pending.data());
    EXPECT_EQ(Add(other, "N006", 6), 6);

    auto physical = Dataset("");
    EXPECT_EQ(Nums(*physical), (std::vector<int>{1, 2, 3, 4, 6}));
    auto ordered = Dataset("D_OD");
    EXPECT_EQ(Nums(*ordered), (std::vector<int>{1, 2, 3, 4, 6}));
    ordered->Last();
    std::vector<int> back;
    for (; !ordered->Bof(); ordered->Prior()) back.push_back(ordered->FieldByName("NUM").AsInteger());
    EXPECT_EQ(back, (std::vector<int>{6, 4, 3, 2, 1}));

    // The same entry beyond the last record of the file.
    adder.UnlockPage(5);
    TDbfFile third;
    Open(third);
    ASSERT_TRUE(third.LockPage(7, false));
    third.IndexFiles().at(0)->Insert(7, pending.data());
    auto again = Dataset("D_OD");
    EXPECT_EQ(Nums(*again).size(), 5u);
}

// While a reader walks the tag, another user splits the leaf that the reader is reading
// just then (by adding keys equal to its first key), at every seventh read of index
// blocks, for each phase of seven (a run of leaves read ahead counts as one read, of the
// leaf entered: its first block forwards, its last backwards). The walk must list every
// record that existed before it began, each once, forwards and backwards.
TEST_F(SharedReadTest, AWalkThatMeetsAPageSplitUnderItReadsFromTheRootAgain) {
    constexpr int Records = 40, Period = 7;
    Fill(Records);
    const std::string mdx = test::MdxName(path_);
    const std::string dbfBytes = ReadBytes(path_), mdxBytes = ReadBytes(mdx);
    constexpr int KeyRecLen = 104, NumKeys = 9;
    for (int forward = 0; forward < 2; ++forward) {
        int splitPhases = 0;  // a phase whose read was of an inner node splits nothing
        for (int phase = 0; phase < Period; ++phase) {
            SCOPED_TRACE("phase " + std::to_string(phase) + (forward ? "" : ", backwards"));
            WriteBytes(path_, dbfBytes);
            WriteBytes(mdx, mdxBytes);
            platform::TFaultFileSystem fs;
            TDbfFile writer, reader(fs);
            Open(writer);
            Open(reader);
            auto& index = dynamic_cast<TIndexFile&>(*reader.IndexFiles().at(0));
            ASSERT_TRUE(index.SelectIndex("NAME"));
            int reads = 0, splits = 0;
            fs.State().FailRead = [&](std::uint64_t offset, std::size_t count) {
                if (count < 1024 || count % 1024 != 0 || offset < 2048 || offset % 512 != 0 ||
                    ++reads % Period != phase)
                    return false;
                const std::uint64_t entered = forward ? offset : offset + count - 1024;
                const std::string block = ReadBytes(mdx).substr(entered, 1024);
                const int n = static_cast<int>(test::LE32At(block, 0) & 0xFFFF);
                const bool leaf = n >= NumKeys || test::LE32At(block, 8 + n * KeyRecLen) == 0;
                if (!leaf || n == 0 || splits > 40) return false;
                const std::string name = block.substr(8 + 4, 4);
                for (int i = 0; i < NumKeys; ++i) Add(writer, name, 1000 + i);
                ++splits;
                return false;
            };
            const std::vector<std::int64_t> walk = forward ? test::Walk(index) : test::WalkBack(index);
            fs.State().FailRead = nullptr;
            if (splits > 0) ++splitPhases;
            std::map<std::int64_t, int> seen;
            for (std::int64_t r : walk) ++seen[r];
            for (std::int64_t r = 1; r <= Records; ++r) EXPECT_EQ(seen[r], 1) << "record " << r;
            for (const auto& [r, times] : seen) EXPECT_EQ(times, 1) << "record " << r;
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GE(splitPhases, Period - 2) << (forward ? "forwards" : "backwards");
    }
}

// The reader of an unchanged shared tag steps along the path it holds: each node is read
// once per pass (the tag header at the start and at the end, and once more after Last),
// forwards and backwards; leaves that follow each other on the disk come in one run.
// Every change made in shared use counts once in the tag header (bytes 1020..1023); an
// exclusive user counts nothing.
TEST_F(SharedReadTest, AWalkOfAnUnchangedTagReadsEachNodeOncePerPass) {
    constexpr int Records = 40;
    Fill(Records);
    const std::string mdx = test::MdxName(path_);
    auto countOf = [&](int tag) {
        const std::string bytes = ReadBytes(mdx);
        const std::uint32_t headerPage = test::LE32At(bytes, 512 + 32 * (tag + 1));
        return test::LE32At(bytes, headerPage * 512 + 1020);
    };
    EXPECT_EQ(countOf(0), 0u);
    EXPECT_EQ(countOf(1), 0u);

    platform::TFaultFileSystem fs;
    TDbfFile reader(fs);
    Open(reader);
    auto& index = dynamic_cast<TIndexFile&>(*reader.IndexFiles().at(0));
    ASSERT_TRUE(index.SelectIndex("NAME"));
    std::map<std::uint64_t, int> reads;  // blocks read alone, by page
    int runs = 0;
    std::set<std::uint64_t> covered;  // pages of the blocks read, alone or in runs
    fs.State().FailRead = [&](std::uint64_t offset, std::size_t count) {
        if (offset < 2048 || count < 1024 || count % 1024 != 0) return false;
        if (count == 1024) ++reads[offset / 512];
        else ++runs;
        for (std::uint64_t at = offset; at < offset + count; at += 1024) covered.insert(at / 512);
        return false;
    };
    const std::uint32_t headerPage = test::LE32At(ReadBytes(mdx), 512 + 32);
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forwards" : "backwards");
        reads.clear();
        covered.clear();
        runs = 0;
        const std::vector<std::int64_t> walk = forward ? test::Walk(index) : test::WalkBack(index);
        ASSERT_EQ(walk.size(), static_cast<std::size_t>(Records));
        EXPECT_EQ(walk.front(), forward ? 1 : Records);
        EXPECT_EQ(reads[headerPage], forward ? 2 : 3);
        reads.erase(headerPage);
        covered.erase(headerPage);
        EXPECT_GE(covered.size(), static_cast<std::size_t>(Records / 9 + 1));  // the root and every leaf
        // The first two leaves alone, then runs that grow as they are used (two blocks,
        // then eight, as long as the walks before used them).
        EXPECT_GE(runs, 1);
        EXPECT_LE(runs, 2);
        EXPECT_LE(reads.size(), 3u);
        for (const auto& [page, times] : reads) EXPECT_EQ(times, 1) << "page " << page;
    }
    fs.State().FailRead = nullptr;

    ASSERT_EQ(test::InChild([&] {
                  TDbfFile writer;
                  Open(writer);
                  Add(writer, "N0005", 100);
                  return 0;
              }),
              0);
    EXPECT_EQ(countOf(0), 1u);
    EXPECT_EQ(countOf(1), 1u);
}

// A reader stands in the middle of a leaf it holds; another user adds a key just ahead of
// it in that leaf, takes out the key after that, and adds one to the leaf's end. The
// reader's next moves see the leaf as it is now, forwards and backwards: at once when the
// other user is another file of this process, and once a leaf as old as a read-ahead
// block is no longer trusted when it is another process.
TEST_F(SharedReadTest, AWalkSeesAnotherUserChangingTheLeafItHolds) {
    for (bool inProcess : {false, true}) {
        for (bool forward : {true, false}) {
            SCOPED_TRACE(std::string(forward ? "forwards" : "backwards") + (inProcess ? ", this process" : ""));
            Fill(8);  // one leaf: N000..N007, records 1..8
            platform::TFakeClock clock;
            TDbfFile reader;
            Open(reader);
            auto& index = dynamic_cast<TIndexFile&>(*reader.IndexFiles().at(0));
            index.SetClock(&clock);
            ASSERT_TRUE(index.SelectIndex("NAME"));
            std::vector<std::int64_t> walk;
            if (forward) index.First(); else index.Last();
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(forward ? index.Next() : index.Prev());
                walk.push_back(index.PhysicalRecNo());
            }
            // Forwards the reader stands on N002 (record 3), backwards on N005 (record 6).
            auto change = [&] {
                TDbfFile writer;
                Open(writer);
                IIndexFile& x = *writer.IndexFiles().at(0);
                auto rec = [&](const char* name) { return test::RecordOf(writer, {2016, 3, 4, "7", name, 0}); };
                x.Insert(20, rec(forward ? "N0025" : "N0045").data());
                x.Delete(forward ? 4 : 5, rec(forward ? "N003" : "N004").data());
                x.Insert(21, rec(forward ? "N009" : "M").data());
                return 0;
            };
            if (inProcess) {
                change();
            } else {
                ASSERT_EQ(test::InChild(change), 0);
                clock.Advance(TRecordReadAhead::MaxAgeNanoseconds);
            }
            while (forward ? index.Next() : index.Prev()) walk.push_back(index.PhysicalRecNo());
            EXPECT_EQ(walk, forward ? (std::vector<std::int64_t>{1, 2, 3, 20, 5, 6, 7, 8, 21})
                                    : (std::vector<std::int64_t>{8, 7, 6, 20, 4, 3, 2, 1, 21}));
            reader.Close();
            std::remove(path_.c_str());
            std::remove(test::MdxName(path_).c_str());
            test::CreateReservations(path_);
        }
    }
}

// One process adds and removes keys all over the tag (leaves split, empty, leave their
// parents) while another walks it again and again, both ways. Every walk lists the keys
// that stay in key order, each once, and a passing key at most once, in its place.
TEST_F(SharedReadTest, WalksStayInOrderWhileAnotherProcessAddsAndRemovesKeys) {
    constexpr int Records = 60, Changes = 1500;
    Fill(Records);
    const std::string done = dir_.Path("done");
    // The passing key of number 1000 + k sorts just after the record k % Records + 1.
    auto passing = [](TDbfFile& t, int k) {
        char name[16];
        std::snprintf(name, sizeof name, "N%03dx%04d", k % Records, k);
        return test::RecordOf(t, {2016, 3, 4, "7", name, 0});
    };
    const int writer = test::SpawnChild([&] {
        TDbfFile t;
        Open(t);
        IIndexFile& x = *t.IndexFiles().at(0);
        for (int k = 0; k < Changes; ++k) {
            const int key = (k * 37) % Changes;
            x.Insert(1000 + key, passing(t, key).data());
            if (k >= 20) {
                const int old = ((k - 20) * 37) % Changes;
                x.Delete(1000 + old, passing(t, old).data());
            }
        }
        WriteBytes(done, "");
        return 0;
    });
    TDbfFile reader;
    Open(reader, TPagedFileMode::pfReadOnly);
    auto& index = dynamic_cast<TIndexFile&>(*reader.IndexFiles().at(0));
    ASSERT_TRUE(index.SelectIndex("NAME"));
    int walks = 0;
    for (bool finished = false; !finished && walks < 5000; ++walks) {
        finished = access(done.c_str(), F_OK) == 0;  // one more walk after the last change
        const bool forward = walks % 2 == 0;
        std::vector<std::int64_t> walk = forward ? test::Walk(index) : test::WalkBack(index);
        if (!forward) std::reverse(walk.begin(), walk.end());
        std::vector<int> places;  // record r at 2r, passing key 1000 + k at 2(k % Records + 1) + 1
        std::set<std::int64_t> seen;
        for (std::int64_t r : walk) {
            ASSERT_TRUE(seen.insert(r).second) << "record " << r << " twice in walk " << walks;
            places.push_back(r < 1000 ? 2 * static_cast<int>(r) : 2 * (static_cast<int>(r - 1000) % Records + 1) + 1);
        }
        for (std::int64_t r = 1; r <= Records; ++r) ASSERT_TRUE(seen.count(r)) << "record " << r << " missing";
        ASSERT_TRUE(std::is_sorted(places.begin(), places.end())) << "walk " << walks << " out of order";
    }
    EXPECT_EQ(test::WaitChild(writer), 0);
    EXPECT_GT(walks, 2);
}

// Writers append with the index kept in step while readers walk the table physically and
// in key order. Each walk must see whole records only, each once, and the walk in key
// order every record that was whole before it began.
TEST_F(SharedReadTest, ReadersDuringWritersSeeWholeRecordsEachOnce) {
    Fill(0);
    constexpr int Writers = 4, PerWriter = 250, Readers = 2;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    const std::string done = dir_.Path("done");
    auto writer = [&](int w) {
        return [&, w] {
            char go;
            if (read(start[0], &go, 1) != 1) return 3;
            TDbfFile t;
            Open(t);
            for (int i = 0; i < PerWriter; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "W%d-%03d", w, (i * 37) % PerWriter);
                Add(t, name, w * 1000 + i);
            }
            return 0;
        };
    };
    auto reader = [&] {
        char go;
        if (read(start[0], &go, 1) != 1) return 3;
        for (int round = 0; round < 1000 && access(done.c_str(), F_OK) != 0; ++round) {
            std::set<int> whole;
            {
                TDbfFile t;
                Open(t, TPagedFileMode::pfReadOnly);
                std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
                for (std::int64_t n = 1; n <= t.RecordCount(); ++n)
                    if (t.ReadRecord(n, rec.data()) == t.RecordLength() && rec[0] == ' ') {
                        TFieldValue v;
                        t.GetFieldData(*t.FindField("NUM"), rec.data(), v);
                        whole.insert(static_cast<int>(v.Float));
                    }
            }
            for (const char* index : {"", "D_OD"}) {
                auto d = Dataset(index);
                std::set<int> seen;
                for (d->First(); !d->Eof(); d->Next()) {
                    const std::string name = d->FieldByName("NAME").AsString();
                    if (name.size() != 6 || name[0] != 'W') return 10;  // not a whole record
                    if (!seen.insert(d->FieldByName("NUM").AsInteger()).second) return 11;  // twice
                }
                if (*index)
                    for (int num : whole)
                        if (!seen.count(num)) return 12;  // missing
            }
        }
        return 0;
    };
    std::vector<int> pids;
    for (int w = 0; w < Writers; ++w) pids.push_back(test::SpawnChild(writer(w)));
    std::vector<int> readers;
    for (int r = 0; r < Readers; ++r) readers.push_back(test::SpawnChild(reader));
    const std::string go(Writers + Readers, 'g');
    ASSERT_EQ(write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    for (int pid : pids) EXPECT_EQ(test::WaitChild(pid), 0);
    WriteBytes(done, "");
    for (int pid : readers) EXPECT_EQ(test::WaitChild(pid), 0);
    close(start[0]);
    close(start[1]);
    TDbfFile t;
    Open(t, TPagedFileMode::pfReadOnly);
    EXPECT_EQ(t.RecordCount(), Writers * PerWriter);
}

}  // namespace
}  // namespace lodgera::storage

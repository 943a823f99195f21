// Operations stopped at their n-th write or sync, for every n (the process stops there; the
// files keep what was written before): the next opening must find the old state or the
// new one, never a third, and the index must pass its check.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/fault_file.h"
#include "storage/dbf.h"
#include "index_fixture.h"

namespace lodgera::storage {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// The records of a table (their bytes, deletion flag included), as a set.
std::multiset<std::string> Records(const std::string& path) {
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfReadOnly);
    t.Open();
    std::multiset<std::string> records;
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    for (std::int64_t n = 1; n <= t.RecordCount(); ++n)
        if (t.ReadRecord(n, rec.data()) == t.RecordLength() && TDbfFile::HoldsRecord(rec.data()))
            records.insert(std::string(rec.begin(), rec.end()));
    return records;
}

class CrashTest : public test::TIndexedReservationsTest {
protected:
    CrashTest() : TIndexedReservationsTest(5) {}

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
        auto restore = [&] {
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

}  // namespace
}  // namespace lodgera::storage

// The cost of the production index on 1,000,000 reservations (RESERVE.DBF's layout, tag
// D_OD on DTOS(D_OD)+IZBA):
//   regeneration     the tag made and filled from the records, and the whole file rebuilt
//                    (also within a small sort budget, so that sorted runs are merged),
//                    beside the floor: the same keys read, computed and sorted with std::sort
//   append           100,000 records added in shared mode with the index kept in step,
//                    beside the same appends to a copy of the table without an index
//   seeks            1,000 searches for keys of random records: time, and the index blocks
//                    read by each (at most the tag header and one root-to-leaf path)
//   walk             every key in order through the tag
//   dump             `dbftool dump --index D_OD` beside `dbftool dump`, as processes with
//                    the output thrown away (best of three each)
//   processes        the floor as a process of its own beside `dbftool reindex` and
//                    `dbftool index` (the tag made anew), best of five each
// A plain timing program: one run of each, figures printed, never pass/fail.
//   index_bench [--keep] [--dbftool PATH]   --keep leaves the tables in their folder (named
//                                           at the end); --dbftool: another build of the tool
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/file.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "storage/parser/dbf_parser.h"
#include "storage/index/keycompare.h"
#include "storage/lang/collationtable.h"

namespace {

using namespace lodgera;
using storage::TDbfFile;
using storage::TPagedFileMode;

// Generate fills whole blocks of kBlock, so the table really holds 3907 * 256 = 1,000,192 records,
// though the heading prints this constant.
constexpr std::int64_t kRecords = 1000000;
constexpr std::int64_t kAppends = 100000;
constexpr int kSeeks = 1000;
constexpr std::int64_t kBlock = 256;
// 8 MiB is 8,388,608 bytes. The 11-byte keys (8 of date, 3 of room) of 1,000,192 records take
// 11,002,112 bytes, so they can't be held within it at once.
constexpr std::size_t kSmallSortBudget = std::size_t{8} << 20;
const char* const kTag = "D_OD";
const char* const kExpression = "DTOS(D_OD)+IZBA";

// Uses the steady clock, so a change of the system time during a run can't distort a figure.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Counts the reads of index blocks (1024 bytes at a block boundary) of .MDX files.
class TCountingFile final : public platform::IFile {
public:
    TCountingFile(std::unique_ptr<platform::IFile> file, std::vector<std::uint64_t>* reads)
        : file_(std::move(file)), reads_(reads) {}
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        // A read is taken for a block by its size alone, with an offset on a 512-byte page; reads
        // of other sizes go uncounted. The page number is stored, so a block at offset 2048 is
        // logged as 4. It is logged before the read is passed on, whatever that read returns.
        if (reads_ && count == 1024 && offset % 512 == 0) reads_->push_back(offset / 512);
        return file_->ReadAt(offset, buffer, count);
    }
    std::int64_t WriteAt(std::uint64_t offset, const void* data, std::size_t count) override {
        return file_->WriteAt(offset, data, count);
    }
    bool Truncate(std::uint64_t size) override { return file_->Truncate(size); }
    std::int64_t Size() override { return file_->Size(); }
    platform::TLockResult Lock(std::uint64_t offset, std::uint64_t length, bool wait) override {
        return file_->Lock(offset, length, wait);
    }
    void Unlock(std::uint64_t offset, std::uint64_t length) override { file_->Unlock(offset, length); }

private:
    std::unique_ptr<platform::IFile> file_;
    // Not owned: it points into the file system object, which must outlive the file. Null means
    // that nothing is logged.
    std::vector<std::uint64_t>* reads_;
};

// Passes everything to the default file system, but wraps each opened file so that index reads end
// up in Reads. Callers clear Reads or compare its size before and after a step to learn what that
// step cost.
class TCountingFileSystem final : public platform::IFileSystem {
public:
    std::vector<std::uint64_t> Reads;  // pages of the blocks read, in order
    bool Exists(const std::string& path) override { return base_.Exists(path); }
    std::unique_ptr<platform::IFile> Open(const std::string& path, platform::TFileAccess access,
                                          platform::TFileShare share, bool create) override {
        auto file = base_.Open(path, access, share, create);
        // The match is case-sensitive and needs at least one character before the extension. Table
        // files get a null log, so record reads don't mix with the index figures.
        const bool index = path.size() > 4 && (path.compare(path.size() - 4, 4, ".MDX") == 0);
        return std::make_unique<TCountingFile>(std::move(file), index ? &Reads : nullptr);
    }
    bool Remove(const std::string& path) override { return base_.Remove(path); }
    bool Rename(const std::string& from, const std::string& to) override { return base_.Rename(from, to); }

private:
    platform::IFileSystem& base_ = platform::DefaultFileSystem();
};

// Takes only the field layout from t and writes into rec, not into the table. Each call draws
// three numbers in a fixed order (arrival, room, length of stay), so equal seeds give equal
// records. 5000 days times 40 rooms make at most 200,000 different keys, so a million records hold
// many duplicates.
void FillReservation(const TDbfFile& t, char* rec, std::mt19937& random) {
    static const double first = platform::EncodeDate(2010, 1, 1);
    // Callers reuse their buffers and several fields, such as ULICA and CENA, aren't set below, so
    // each record has to start from a fresh state.
    t.InitRecord(rec);
    const double od = first + random() % 5000;
    // Three digits and the terminating zero: rooms run from 100 to 139, which also fits the width
    // of IZBA.
    char room[4];
    std::snprintf(room, sizeof room, "%03u", 100 + static_cast<unsigned>(random() % 40));
    t.SetFieldData(*t.FindField("D_OD"), rec, storage::TFieldValue::OfDate(od));
    t.SetFieldData(*t.FindField("D_DO"), rec, storage::TFieldValue::OfDate(od + 1 + random() % 14));
    t.SetFieldData(*t.FindField("IZBA"), rec, storage::TFieldValue::OfText(room));
    t.SetFieldData(*t.FindField("PRIEZVISKO"), rec, storage::TFieldValue::OfText("NOVAK"));
    t.SetFieldData(*t.FindField("MENO"), rec, storage::TFieldValue::OfText("Jozef"));
    t.SetFieldData(*t.FindField("MESTO"), rec, storage::TFieldValue::OfText("BRATISLAVA"));
}

// RESERVE.DBF with kRecords reservations, written in blocks past the table file.
void Generate(const std::string& path) {
    storage::TDbfFieldDefs defs;
    const auto f = [&](const char* name, char type, int width, int dec) {
        defs.Add(storage::DefineNativeField(name, type, width, dec, 4));
    };
    f("D_OD", 'D', 8, 0), f("D_DO", 'D', 8, 0), f("IZBA", 'C', 3, 0), f("PRIEZVISKO", 'C', 20, 0);
    f("MENO", 'C', 15, 0), f("ULICA", 'C', 30, 0), f("MESTO", 'C', 20, 0), f("STAT", 'C', 20, 0);
    f("TELEFON", 'C', 20, 0), f("EMAIL", 'C', 40, 0), f("OP", 'C', 15, 0), f("N1", 'N', 2, 0);
    f("N2", 'N', 2, 0), f("N3", 'N', 2, 0), f("STRAVA", 'C', 1, 0), f("ZAPLATENE", 'L', 1, 0);
    f("CENA", 'N', 10, 2), f("D_ZAPIS", 'D', 8, 0);
    TDbfFile::CreateTable(path, 4, 0xC8, defs);

    // Opened only to learn the record length, header length and field positions; the records
    // themselves go through the separate stream below.
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfReadOnly);
    t.Open();
    const auto length = static_cast<std::size_t>(t.RecordLength());
    // A fixed seed, so every run measures the same table.
    std::mt19937 random(20100101);
    std::vector<char> block(length * kBlock);
    // Opening with both in and out keeps the existing contents; out alone would truncate the file
    // and lose the header just created.
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(t.HeaderLength());
    for (std::int64_t n = 0; n < kRecords; n += kBlock) {
        for (std::int64_t i = 0; i < kBlock; ++i) FillReservation(t, block.data() + i * length, random);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    // The end-of-file mark of the DBF format, directly after the last record.
    out.put(0x1A);
    // Rounds up to match what the loop wrote: (1,000,000 + 255) / 256 gives 3907, times 256 is
    // 1,000,192.
    const auto count = static_cast<std::uint32_t>((kRecords + kBlock - 1) / kBlock * kBlock);
    // Low byte first, independent of the machine's byte order: 1,000,192 is 0x000F4300, stored as
    // 00 43 0F 00.
    const char le[4] = {static_cast<char>(count), static_cast<char>(count >> 8), static_cast<char>(count >> 16),
                        static_cast<char>(count >> 24)};
    // Bytes 4 to 7 of a DBF header hold the record count. The records bypassed the table class, so
    // the count has to be written by hand.
    out.seekp(4);
    out.write(le, 4);
}

void Copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
}

// The returned index remains the property of the table, so the reference must not be used once the
// table is gone. Without such an index the program ends here with status 1.
storage::TIndexFile& ProductionIndex(TDbfFile& t) {
    for (auto& f : t.IndexFiles())
        if (auto* x = dynamic_cast<storage::TIndexFile*>(f.get())) return *x;
    std::fprintf(stderr, "no production index open\n");
    std::exit(1);
}

// The floor: every record read in blocks, its key computed and kept with its record number,
// the keys sorted by the tag's collation.
double SortFloor(const std::string& path, double& sortOnly) {
    // The returned time includes opening the table, reading and computing keys; sortOnly receives
    // just the part from building the pointer array on.
    const auto start = std::chrono::steady_clock::now();
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfReadOnly);
    t.Open();
    storage::TDbfIndexParser parser(t);
    parser.Compile(kExpression);
    const std::size_t keyLen = static_cast<std::size_t>(parser.KeyLength());
    // Key and record number lie side by side: 11 + 4 = 15 bytes, so record 257 starts at 256 * 15
    // = 3840.
    const std::size_t entry = keyLen + 4;
    const std::int64_t count = t.RecordCount();
    const auto length = static_cast<std::size_t>(t.RecordLength());
    // Sized once and never grown, because the sort below keeps pointers into it.
    std::vector<char> keys(static_cast<std::size_t>(count) * entry);
    std::vector<char> block(length * kBlock);
    for (std::int64_t n = 1; n <= count; n += kBlock) {
        // The last block may be short: with 300 records the second pass starts at 257 and takes
        // 44.
        const std::int64_t k = std::min(kBlock, count - n + 1);
        t.ReadRecords(n, k, block.data());
        for (std::int64_t i = 0; i < k; ++i) {
            char* e = keys.data() + static_cast<std::size_t>(n - 1 + i) * entry;
            std::memcpy(e, parser.ExtractKey(block.data() + static_cast<std::size_t>(i) * length).data(), keyLen);
            const auto recNo = static_cast<std::uint32_t>(n + i);
            // Copied bytewise, since 15-byte entries leave the number unaligned.
            std::memcpy(e + keyLen, &recNo, 4);
        }
    }
    const auto sortStart = std::chrono::steady_clock::now();
    const storage::TKeyCompare compare(storage::TKeyKind::Character, keyLen,
                                       &storage::CollationOfLanguageByte(t.LanguageByte()), false);
    // Only pointers are moved by the sort; the entries stay where they are.
    std::vector<const char*> order(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = keys.data() + i * entry;
    std::sort(order.begin(), order.end(), [&](const char* a, const char* b) {
        const int c = compare(a, b);
        // Equal keys are ordered by record number, which makes the result unique despite the many
        // duplicates.
        if (c != 0) return c < 0;
        std::uint32_t ra, rb;
        std::memcpy(&ra, a + keyLen, 4);
        std::memcpy(&rb, b + keyLen, 4);
        return ra < rb;
    });
    sortOnly = Seconds(sortStart);
    // Looks at the sorted result, so that the sort can't be dropped as unused work. An empty table
    // prints the question mark.
    if (order.empty() || order.front() == nullptr) std::printf("?\n");
    return Seconds(start);
}

double Append(const std::string& path) {
    TDbfFile t;
    t.SetFileName(path);
    t.SetMode(TPagedFileMode::pfSharedOpen);
    t.Open();
    // The same seed for both tables, so the indexed and the plain one receive identical records
    // and their times can be compared.
    std::mt19937 random(777);
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < kAppends; ++i) {
        FillReservation(t, rec.data(), random);
        t.Insert(rec.data());
    }
    // Closing is inside the measured time, so anything written out only then is counted too.
    t.Close();
    return Seconds(start);
}

std::string dbftool = DBFTOOL_PATH;  // --dbftool PATH: another build of the tool
std::string self = "/proc/self/exe";

// Wall time of program run with args, its output thrown away; negative when it failed.
double RunProgram(std::string tool, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(tool.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ran ? Seconds(start) : -1;
}

double BestOf(int runs, const std::string& program, const std::vector<std::string>& args) {
    double best = RunProgram(program, args);
    for (int i = 1; i < runs && best >= 0; ++i) best = std::min(best, RunProgram(program, args));
    return best;
}

double BestOfThree(const std::vector<std::string>& args) { return BestOf(3, dbftool, args); }

}  // namespace

int main(int argc, char** argv) {
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) {
            keep = true;
        } else if (std::strcmp(argv[i], "--dbftool") == 0 && i + 1 < argc) {
            dbftool = argv[++i];
        } else if (std::strcmp(argv[i], "--floor") == 0 && i + 1 < argc) {
            double sortOnly = 0;  // the floor as a process of its own
            SortFloor(argv[++i], sortOnly);
            return 0;
        }
    }
    {
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n > 0) self.assign(path, static_cast<std::size_t>(n));
    }
    char dir[] = "/tmp/lodgera_index_bench_XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string table = std::string(dir) + "/RESERVE.DBF";
    const std::string plain = std::string(dir) + "/PLAIN.DBF";
    const std::string mdx = std::string(dir) + "/RESERVE.MDX";
    Generate(table);
    Copy(table, plain);
    std::printf("%lld reservations, tag %s on %s\n\n", static_cast<long long>(kRecords), kTag, kExpression);

    double sortOnly = 0;
    const double floor = SortFloor(table, sortOnly);
    std::printf("floor: read + keys + std::sort       %8.3f s  (std::sort alone %.3f s)\n", floor, sortOnly);

    double created = 0, rebuilt = 0, merged = 0;
    {
        TDbfFile t;
        t.SetFileName(table);
        t.SetMode(TPagedFileMode::pfExclusiveOpen);
        t.Open();
        auto start = std::chrono::steady_clock::now();
        t.OpenIndex(kTag, kExpression, true, {storage::ixExpression});
        created = Seconds(start);
        start = std::chrono::steady_clock::now();
        ProductionIndex(t).PackIndex("");
        rebuilt = Seconds(start);
        // A budget below the keys' memory: the keys are sorted in runs on disk and merged.
        ProductionIndex(t).SetSortBudget(kSmallSortBudget);
        start = std::chrono::steady_clock::now();
        ProductionIndex(t).PackIndex("");
        merged = Seconds(start);
        t.Close();
    }
    std::printf("tag made and filled (index)          %8.3f s  %5.2fx floor\n", created, created / floor);
    std::printf("whole file rebuilt (reindex)         %8.3f s  %5.2fx floor\n", rebuilt, rebuilt / floor);
    std::printf("rebuilt, keys merged from runs       %8.3f s  %5.2fx floor  (%zu MB sort budget)\n", merged,
                merged / floor, kSmallSortBudget >> 20);

    // Process to process: the floor started as a process (this program with --floor)
    // beside dbftool reindex and dbftool index, best of five each.
    const double floorProcess = BestOf(5, self, {"--floor", table});
    const double reindexProcess = BestOf(5, dbftool, {"reindex", table});
    const double indexProcess = BestOf(5, dbftool, {"index", table, kTag, kExpression});
    std::printf("\nas processes (best of 5):\n");
    std::printf("floor: read + keys + std::sort       %8.3f s\n", floorProcess);
    std::printf("dbftool reindex                      %8.3f s  %5.2fx floor\n", reindexProcess,
                reindexProcess / floorProcess);
    std::printf("dbftool index %-4s (tag made anew)   %8.3f s  %5.2fx floor\n", kTag, indexProcess,
                indexProcess / floorProcess);

    const double unindexed = Append(plain);
    const double indexed = Append(table);
    std::printf("\n%lld appends, shared, no index        %8.3f s  %6.1f us each\n", static_cast<long long>(kAppends),
                unindexed, unindexed * 1e6 / kAppends);
    std::printf("%lld appends, shared, index kept     %8.3f s  %6.1f us each  %5.2fx unindexed\n",
                static_cast<long long>(kAppends), indexed, indexed * 1e6 / kAppends, indexed / unindexed);

    TCountingFileSystem fs;
    TDbfFile t(fs);
    t.SetFileName(table);
    t.SetMode(TPagedFileMode::pfReadOnly);
    t.Open();
    storage::TIndexFile& index = ProductionIndex(t);
    index.SelectIndex(kTag);
    storage::TDbfIndexParser parser(t);
    parser.Compile(kExpression);

    // For comparison: the blocks read by First() and the step onto the first key.
    fs.Reads.clear();
    index.First();
    index.Next();
    const std::size_t firstPath = fs.Reads.size();

    std::mt19937 random(4242);
    std::vector<char> rec(static_cast<std::size_t>(t.RecordLength()));
    std::vector<std::string> keys;
    const std::int64_t count = t.RecordCount();
    for (int i = 0; i < kSeeks; ++i) {
        t.ReadRecord(1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(count)), rec.data());
        keys.emplace_back(parser.ExtractKey(rec.data()));
    }
    std::map<std::size_t, int> readsPerSeek;
    int found = 0;
    fs.Reads.clear();
    auto start = std::chrono::steady_clock::now();
    for (const std::string& k : keys) {
        const std::size_t before = fs.Reads.size();
        found += index.SearchKey(k.data(), storage::TSearchKeyType::stEqual) ? 1 : 0;
        ++readsPerSeek[fs.Reads.size() - before];
    }
    const double seeks = Seconds(start);
    std::printf("\n%d seeks                             %8.3f s  %6.1f us each, %d found\n", kSeeks, seeks,
                seeks * 1e6 / kSeeks, found);
    std::printf("index blocks read per seek:");
    for (const auto& [reads, n] : readsPerSeek) std::printf("  %zu blocks x %d seeks", reads, n);
    std::printf("\n(First() and one Next(): %zu blocks)\n", firstPath);

    fs.Reads.clear();
    start = std::chrono::steady_clock::now();
    std::int64_t walked = 0;
    index.First();
    while (index.Next()) ++walked;
    const double walk = Seconds(start);
    std::printf("\nwalk in key order                    %8.3f s  %lld keys, %zu index blocks read\n", walk,
                static_cast<long long>(walked), fs.Reads.size());
    t.Close();

    const double dump = BestOfThree({"dump", table});
    const double dumpIndex = BestOfThree({"dump", table, "--index", kTag});
    std::printf("\ndbftool dump                         %8.3f s\n", dump);
    std::printf("dbftool dump --index %-4s            %8.3f s  %5.2fx dump\n", kTag, dumpIndex, dumpIndex / dump);

    if (keep) {
        std::printf("tables kept in %s\n", dir);
        return 0;
    }
    std::remove(table.c_str());
    std::remove(plain.c_str());
    std::remove(mdx.c_str());
    rmdir(dir);
    return 0;
}

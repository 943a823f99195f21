// The cost of the table dataset: a generated guest book of 1,000,000 records walked through
// TDbf with a filter (the guest book window's default filter, and the surname prefix
// filter), beside the raw filtered scan that reads the file in blocks and evaluates the
// same filter with the same parser, and the memcmp floor. The resident memory after each
// walk is reported as a counter (it must not grow with the table). Figures only.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "storage/dbf.h"
#include "storage/dbf_dbffile.h"
#include "storage/dbf_parser.h"
#include "storage/lang/dbfglobals.h"

namespace {

using namespace lodgera;
using storage::TDbfFile;

constexpr std::int64_t kRecords = 1000000;
constexpr std::int64_t kBlock = 256;
const char* const kDefaultFilter = "dtos(D_OD)>='20170301'";
const char* const kSurnameFilter = "priezvisko='NOV*'";

const char* const kSurnames[] = {"NOVÁK", "NOVOTNÝ", "Novák", "ANOVA",  "ČERNÝ", "HORVÁTH", "KOVÁČ", "VARGA",
                                 "TÓTH",  "NAGY",    "BALÁŽ", "SZABÓ",  "ŠIMKO", "ŽÁK",     "HUDEC", "ĎURICA"};

// The guest book in code page 852, written once into a temporary folder.
class TGuestBook {
public:
    TGuestBook() {
        char dir[] = "/tmp/lodgera_dataset_bench_XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        dir_ = dir;
        path_ = dir_ + "/HOSTIA.DBF";
        Generate();
    }
    ~TGuestBook() {
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    void Generate() {
        storage::TDbfFieldDefs defs;
        const auto c = [&](const char* name, int width) { defs.Add(storage::DefineNativeField(name, 'C', width, 0, 4)); };
        c("PRIEZVISKO", 20);
        c("MENO", 15);
        defs.Add(storage::DefineNativeField("D_NAR", 'D', 8, 0, 4));
        c("MIESTO_NAR", 20);
        c("OP", 10);
        c("ULICA", 25);
        c("MESTO", 20);
        c("STAT", 15);
        c("TELEFON", 15);
        c("EMAIL", 30);
        c("POZNAMKA", 40);
        defs.Add(storage::DefineNativeField("D_OD", 'D', 8, 0, 4));
        defs.Add(storage::DefineNativeField("D_DO", 'D', 8, 0, 4));
        TDbfFile::CreateTable(path_, 4, 0x87, defs);

        // Records are added in blocks through the table file's own encoding, then the
        // header count is set (offset 4, little-endian).
        TDbfFile t;
        t.SetFileName(path_);
        t.SetMode(storage::TPagedFileMode::pfReadOnly);
        t.Open();
        const auto length = static_cast<std::size_t>(t.RecordLength());
        const std::int64_t headerLength = t.HeaderLength();
        std::vector<std::string> names;
        for (const char* s : kSurnames) names.push_back(platform::TranslateText(platform::Utf8CodePage, 852, s));
        std::mt19937 random(20160301);
        std::vector<char> block(length * kBlock);
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(headerLength);
        const double first = platform::EncodeDate(2015, 1, 1);
        for (std::int64_t n = 0; n < kRecords; n += kBlock) {
            for (std::int64_t i = 0; i < kBlock; ++i) {
                char* rec = block.data() + i * length;
                t.InitRecord(rec);
                t.SetFieldData(*t.FindField("PRIEZVISKO"), rec,
                               storage::TFieldValue::OfText(names[random() % names.size()]));
                t.SetFieldData(*t.FindField("MENO"), rec, storage::TFieldValue::OfText("Jozef"));
                t.SetFieldData(*t.FindField("MESTO"), rec, storage::TFieldValue::OfText("BRATISLAVA"));
                const double od = first + random() % 1000;
                t.SetFieldData(*t.FindField("D_OD"), rec, storage::TFieldValue::OfDate(od));
                t.SetFieldData(*t.FindField("D_DO"), rec, storage::TFieldValue::OfDate(od + 1 + random() % 14));
                if (random() % 50 == 0) rec[0] = '*';
            }
            f.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        f.put(0x1A);
        const auto count = static_cast<std::uint32_t>((kRecords + kBlock - 1) / kBlock * kBlock);
        const char le[4] = {static_cast<char>(count), static_cast<char>(count >> 8), static_cast<char>(count >> 16),
                            static_cast<char>(count >> 24)};
        f.seekp(4);
        f.write(le, 4);
    }

    std::string dir_, path_;
};

const TGuestBook& GuestBook() {
    static const TGuestBook book;
    return book;
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The raw filtered scan: blocks of records, deleted ones skipped, the filter evaluated by
// the parser as the dataset sets it up. filter null: the memcmp floor.
void RawScan(benchmark::State& state, const char* filter) {
    storage::DbfGlobals() = storage::TDbfGlobals::ForLocale("sk_SK");
    TDbfFile t;
    t.SetFileName(GuestBook().Path());
    t.SetMode(storage::TPagedFileMode::pfReadOnly);
    t.Open();
    storage::TDbfParser parser(t);
    parser.SetTextFieldMode(storage::tfmTrimmed);
    parser.SetCaseInsensitive(false);
    parser.SetPartialCompare(true);
    if (filter) parser.Compile(filter);
    const auto length = static_cast<std::size_t>(t.RecordLength());
    const std::int64_t count = t.RecordCount();
    std::vector<char> block(length * kBlock);
    std::int64_t passed = 0;
    for (auto _ : state) {
        passed = 0;
        for (std::int64_t n = 1; n <= count; n += kBlock) {
            const std::int64_t k = std::min(kBlock, count - n + 1);
            t.ReadRecords(n, k, block.data());
            for (std::int64_t i = 0; i < k; ++i) {
                const char* rec = block.data() + i * length;
                if (rec[0] == '*') continue;
                passed += (filter ? parser.Accepts(rec) : std::memcmp(rec + 1, "NOV", 3) == 0) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["passed"] = static_cast<double>(passed);
}

// Opening the table through TDbf with the filter on, and walking it to the end.
void DatasetWalk(benchmark::State& state, const char* filter) {
    storage::DbfGlobals() = storage::TDbfGlobals::ForLocale("sk_SK");
    const double before = ResidentMegabytes();
    std::int64_t passed = 0, count = 0;
    for (auto _ : state) {
        storage::TDbf t("THostia");
        t.SetTableName(GuestBook().Path());
        t.SetFilter(filter);
        t.SetFiltered(true);
        t.Open();
        passed = 0;
        for (; !t.Eof(); t.Next()) ++passed;
        count = t.RecordCount();
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["passed"] = static_cast<double>(passed);
    state.counters["rss_MB"] = ResidentMegabytes();
    state.counters["rss_growth_MB"] = ResidentMegabytes() - before;
}

BENCHMARK_CAPTURE(RawScan, floor_memcmp, nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawScan, default_filter, kDefaultFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DatasetWalk, default_filter, kDefaultFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RawScan, surname_filter, kSurnameFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DatasetWalk, surname_filter, kSurnameFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

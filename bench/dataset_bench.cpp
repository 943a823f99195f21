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

#include "bench/guestbook_generator.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "storage/dataset/dbf.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/parser/dbf_parser.h"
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
const bench::TBenchGuestBook& GuestBook() {
    static const bench::TBenchGuestBook book(kRecords, {std::begin(kSurnames), std::end(kSurnames)}, 50);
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

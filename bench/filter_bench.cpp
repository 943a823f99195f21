// Records per second of a filter scan over a generated guest book of 1,000,000 records
// stored in code page 852: the filters of the guest book and reservation windows, each
// beside the floor, a loop over the same file that only compares the raw surname bytes
// with memcmp. Every benchmark reads the whole file in blocks of records, as a scan does.
// Figures only.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/guestbook_generator.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/parser/dbf_parser.h"
#include "storage/lang/dbfglobals.h"

namespace {

using namespace lodgera;
using storage::TDbfFile;

constexpr std::int64_t kRecords = 1000000;
constexpr std::int64_t kBlock = 256;  // records read per call

const char* const kSurnames[] = {
    "NOVÁK", "NOVOTNÝ", "Novák", "ANOVA", "ČERNÝ", "HORVÁTH", "KOVÁČ", "VARGA", "TÓTH", "NAGY",
    "BALÁŽ", "SZABÓ", "MOLNÁR", "LUKÁČ", "ŠIMKO", "ŽÁK", "ONDRUŠ", "ĽUBOŠ", "ŠTEFÁNIK", "POLÁK",
    "NOVOSAD", "KRAJČÍ", "HUDEC", "CHUDÝ", "ÁRVAI", "ÔSMA", "NEMEC", "MARKO", "ĎURICA", "ŤAŽKÝ",
};

// The guest book in code page 852, written once into a temporary folder.
const bench::TBenchGuestBook& GuestBook() {
    static const bench::TBenchGuestBook book(kRecords, {std::begin(kSurnames), std::end(kSurnames)}, 0);
    return book;
}

// Reads every record of the table in blocks and hands each to visit; counts passes.
template <class Visit>
void Scan(benchmark::State& state, Visit visit) {
    storage::DbfGlobals() = storage::TDbfGlobals::ForLocale("sk_SK");
    TDbfFile t;
    t.SetFileName(GuestBook().Path());
    t.SetMode(storage::TPagedFileMode::pfReadOnly);
    t.Open();
    const auto length = static_cast<std::size_t>(t.RecordLength());
    const std::int64_t count = t.RecordCount();
    std::vector<char> block(length * kBlock);
    std::int64_t passed = 0;
    for (auto _ : state) {
        passed = 0;
        for (std::int64_t n = 1; n <= count; n += kBlock) {
            const std::int64_t k = std::min(kBlock, count - n + 1);
            t.ReadRecords(n, k, block.data());
            for (std::int64_t i = 0; i < k; ++i) passed += visit(t, block.data() + i * length) ? 1 : 0;
        }
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["passed"] = static_cast<double>(passed);
}

void Floor(benchmark::State& state) {
    Scan(state, [](const TDbfFile&, const char* rec) { return std::memcmp(rec + 1, "NOV", 3) == 0; });
}

void Filter(benchmark::State& state, const char* text, bool caseInsensitive) {
    std::unique_ptr<storage::TDbfParser> parser;
    Scan(state, [&](const TDbfFile& t, const char* rec) {
        if (!parser) {
            // As the table dataset sets up its filter (partial compare on).
            parser = std::make_unique<storage::TDbfParser>(t);
            parser->SetTextFieldMode(storage::tfmTrimmed);
            parser->SetCaseInsensitive(caseInsensitive);
            parser->SetPartialCompare(true);
            parser->Compile(text);
        }
        return parser->Accepts(rec);
    });
}

constexpr const char* kPeriod =
    "(DTOS(d_od)>='20160301' and DTOS(d_od)<='20160331') or (DTOS(d_do)>='20160301' and DTOS(d_do)<='20160331')";

BENCHMARK(Floor)->Name("floor/memcmp_surname")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Filter, prefix_case_sensitive, "priezvisko='NOV*'", false)
    ->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Filter, prefix_case_insensitive, "priezvisko='NOV*'", true)
    ->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Filter, period, kPeriod, true)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

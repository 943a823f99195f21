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

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "storage/dbf_dbffile.h"
#include "storage/dbf_parser.h"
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

// The guest book of the benchmark, written once into a temporary file.
class TGuestBook {
public:
    TGuestBook() {
        char dir[] = "/tmp/lodgera_filter_bench_XXXXXX";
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
        std::FILE* f = std::fopen(path_.c_str(), "r+b");
        std::fseek(f, static_cast<long>(headerLength), SEEK_SET);
        const double first = platform::EncodeDate(2015, 1, 1);
        for (std::int64_t n = 0; n < kRecords; n += kBlock) {
            for (std::int64_t i = 0; i < kBlock; ++i) {
                char* rec = block.data() + i * length;
                t.InitRecord(rec);
                const std::string& name = names[random() % names.size()];
                t.SetFieldData(*t.FindField("PRIEZVISKO"), rec, storage::TFieldValue::OfText(name));
                t.SetFieldData(*t.FindField("MENO"), rec, storage::TFieldValue::OfText("Jozef"));
                t.SetFieldData(*t.FindField("MESTO"), rec, storage::TFieldValue::OfText("BRATISLAVA"));
                const double od = first + random() % 1000;
                t.SetFieldData(*t.FindField("D_OD"), rec, storage::TFieldValue::OfDate(od));
                t.SetFieldData(*t.FindField("D_DO"), rec, storage::TFieldValue::OfDate(od + 1 + random() % 14));
            }
            std::fwrite(block.data(), 1, block.size(), f);
        }
        std::fputc(0x1A, f);
        // Header offset 4: the record count (little-endian).
        const std::uint32_t count = static_cast<std::uint32_t>((kRecords + kBlock - 1) / kBlock * kBlock);
        const unsigned char le[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                     static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
        std::fseek(f, 4, SEEK_SET);
        std::fwrite(le, 1, 4, f);
        std::fclose(f);
    }

    std::string dir_, path_;
};

const TGuestBook& GuestBook() {
    static const TGuestBook book;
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

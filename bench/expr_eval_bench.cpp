// Nanoseconds per evaluation of compiled expressions over variables, each beside a
// hand-written C++ function computing the same result from the same variables (the
// floor). Figures only. Both sides read the variables of a rotating set of records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "expr/dbf_prscore.h"
#include "platform/datetime.h"

namespace {

using lodgera::expr::TCustomExpressionParser;

// Fields are bound to the parser by address, so each type must match its Define call in TBound.
// The text fields are pointers to literals, so copying a record copies no characters.
struct TRecord {
    std::int32_t Nights;
    double Price;
    double Arrival;
    bool Paid;
    const char* First;
    const char* Last;
};

// 64 divides the range of unsigned, so the rotation i++ % kRecords keeps its order even when the
// counter wraps.
constexpr int kRecords = 64;

// Refills the table with the same values on each call. Record 1, for example, has 1 night, price
// 17, arrival 42413, unpaid, "Mária", "Horváthová". Four first names against five last names
// repeat a pair only after 20 records.
const TRecord* Records() {
    static TRecord records[kRecords];
    static const char* firsts[] = {"Jan", "Mária", "Peter", "Eva"};
    static const char* lasts[] = {"Novak", "Horváthová", "Kováč", "Novak", "Szabó"};
    for (int i = 0; i < kRecords; ++i)
        records[i] = TRecord{i % 11, 10.0 + (i * 7) % 60, 42400.0 + (i * 13) % 90, i % 3 == 0,
                             firsts[i % 4], lasts[i % 5]};
    return records;
}

// A parser bound to one current record, as a table parser binds a record buffer.
struct TBound {
    // The parser is given the addresses of these fields once, so a new record must be copied into
    // Current, and a TBound must stay where it was built.
    TRecord Current{};
    TCustomExpressionParser Parser;
    explicit TBound(const char* text) {
        Parser.DefineIntegerVariable("nights", &Current.Nights);
        Parser.DefineFloatVariable("price", &Current.Price);
        Parser.DefineDateTimeVariable("arrival", &Current.Arrival);
        Parser.DefineBooleanVariable("paid", &Current.Paid);
        Parser.DefineStringVariable("first", &Current.First);
        Parser.DefineStringVariable("last", &Current.Last);
        Parser.Compile(text);
    }
};

// Copies the record just as RunExpression does, so both figures carry that cost. DoNotOptimize on
// the copy keeps the compiler from working out the floor's answer ahead of time.
template <class Floor>
void RunFloor(benchmark::State& state, Floor floor) {
    const TRecord* records = Records();
    TRecord current{};
    unsigned i = 0;
    for (auto _ : state) {
        current = records[i++ % kRecords];
        benchmark::DoNotOptimize(current);
        floor(current);
    }
}

// The expression is compiled in TBound before the timed loop, so the figure covers the record
// copy, Evaluate and reading the result.
template <class Read>
void RunExpression(benchmark::State& state, const char* text, Read read) {
    const TRecord* records = Records();
    TBound bound(text);
    unsigned i = 0;
    for (auto _ : state) {
        bound.Current = records[i++ % kRecords];
        benchmark::DoNotOptimize(bound.Current);
        bound.Parser.Evaluate();
        read(bound.Parser);
    }
}

void ReadBool(const TCustomExpressionParser& p) { benchmark::DoNotOptimize(p.BooleanResult()); }
void ReadString(const TCustomExpressionParser& p) { benchmark::DoNotOptimize(p.ResultBuffer()[0]); }

// 1. A numeric comparison chain with AND/OR.
constexpr const char* kNumeric = "nights >= 2 AND nights <= 7 AND price < 50.0 OR paid AND price > 60.5";
// Brackets spell out that AND binds tighter than OR. Record 33 has 0 nights and fails the first
// group, but is paid at price 61 and passes by the second.
bool NumericFloor(const TRecord& r) {
    return (r.Nights >= 2 && r.Nights <= 7 && r.Price < 50.0) || (r.Paid && r.Price > 60.5);
}
void BM_CompareChain_Floor(benchmark::State& s) {
    RunFloor(s, [](const TRecord& r) { benchmark::DoNotOptimize(NumericFloor(r)); });
}
void BM_CompareChain_Expr(benchmark::State& s) { RunExpression(s, kNumeric, ReadBool); }

// 2. A comparison chain with a string comparison.
constexpr const char* kMixed = "nights >= 2 AND nights <= 7 OR last = 'Novak' AND NOT paid";
// Record 8 (8 nights, Novak, unpaid) passes by the name; record 30 (8 nights, Novak, paid) fails
// both sides.
bool MixedFloor(const TRecord& r) {
    return (r.Nights >= 2 && r.Nights <= 7) || (std::string_view(r.Last) == "Novak" && !r.Paid);
}
void BM_CompareChainString_Floor(benchmark::State& s) {
    RunFloor(s, [](const TRecord& r) { benchmark::DoNotOptimize(MixedFloor(r)); });
}
void BM_CompareChainString_Expr(benchmark::State& s) { RunExpression(s, kMixed, ReadBool); }

// 3. Concatenation.
constexpr const char* kConcat = "last + ', ' + first";
void BM_Concat_Floor(benchmark::State& s) {
    static char out[128];
    RunFloor(s, [](const TRecord& r) {
        // For record 0 the lengths are 5 and 3, giving "Novak, Jan" with its terminating zero at
        // out[10].
        const std::size_t a = std::strlen(r.Last), b = std::strlen(r.First);
        std::memcpy(out, r.Last, a);
        std::memcpy(out + a, ", ", 2);
        std::memcpy(out + a + 2, r.First, b);
        out[a + 2 + b] = 0;
        benchmark::DoNotOptimize(out[0]);
    });
}
void BM_Concat_Expr(benchmark::State& s) { RunExpression(s, kConcat, ReadString); }

// 4. DTOS.
void Dtos(double date, char* out) {
    const auto p = lodgera::platform::DecodeDate(date);
    // Packs the date into one number whose decimal digits are the text: 1 March 2016 gives
    // 20160301. The loop fills from the right, so short years get leading zeros; out needs 9
    // bytes.
    int v = p.Year * 10000 + p.Month * 100 + p.Day;
    for (int i = 7; i >= 0; --i, v /= 10) out[i] = static_cast<char>('0' + v % 10);
    out[8] = 0;
}
void BM_Dtos_Floor(benchmark::State& s) {
    static char out[16];
    RunFloor(s, [](const TRecord& r) {
        Dtos(r.Arrival, out);
        benchmark::DoNotOptimize(out[0]);
    });
}
void BM_Dtos_Expr(benchmark::State& s) { RunExpression(s, "DTOS(arrival)", ReadString); }

// 5. The month filter of the reservations: DTOS against two literals.
constexpr const char* kMonth = "DTOS(arrival) >= '20160301' AND DTOS(arrival) <= '20160331'";
void BM_MonthFilter_Floor(benchmark::State& s) {
    RunFloor(s, [](const TRecord& r) {
        // Eight fixed-width digits, year first, sort as bytes in date order, so memcmp is enough.
        // The date is converted once here, while the expression names DTOS(arrival) twice.
        char text[16];
        Dtos(r.Arrival, text);
        benchmark::DoNotOptimize(std::memcmp(text, "20160301", 8) >= 0 && std::memcmp(text, "20160331", 8) <= 0);
    });
}
void BM_MonthFilter_Expr(benchmark::State& s) { RunExpression(s, kMonth, ReadBool); }

// Benchmarks run in the order registered, so each floor is printed just above its expression.
BENCHMARK(BM_CompareChain_Floor);
BENCHMARK(BM_CompareChain_Expr);
BENCHMARK(BM_CompareChainString_Floor);
BENCHMARK(BM_CompareChainString_Expr);
BENCHMARK(BM_Concat_Floor);
BENCHMARK(BM_Concat_Expr);
BENCHMARK(BM_Dtos_Floor);
BENCHMARK(BM_Dtos_Expr);
BENCHMARK(BM_MonthFilter_Floor);
BENCHMARK(BM_MonthFilter_Expr);

}  // namespace

BENCHMARK_MAIN();

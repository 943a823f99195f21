// Evaluating a compiled expression allocates nothing once its string buffers have
// grown. Every operator new of this executable, and ICU's allocator, is counted.
#include <gtest/gtest.h>

#include <unicode/uloc.h>

#include "expr/dbf_prscore.h"
#include "tests/common/allocation_counter.h"

using lodgera::test::AllocationCount;

namespace lodgera::expr {
namespace {

struct TRecord {
    std::int32_t Nights;
    std::int64_t Total;
    double Price;
    double Arrival;
    bool Paid;
    const char* Name;
};

// Every kind of routine: leaves of each type, concatenation, comparisons, the logical
// operators, arithmetic of each width, STR, DTOS, SUBSTR and the case mappings.
constexpr const char* kExpression =
    "(DTOS(arrival) >= '20160301' AND DTOS(arrival) <= '20160331' OR NOT paid)"
    " AND (UPPER(name) + LOWER(name) + STR(price, 10, 2) + STR(total) + STR(nights, 3) <> 'x'"
    " OR SUBSTR(name, 2, 3) = 'ov' OR nights * 2 + 1 > total / 3 OR price - nights > 2.5)";

TEST(EvaluationAllocations, NoneOnceTheBuffersHaveGrown) {
    const TRecord records[] = {
        {3, 5000000000LL, 12.5, 42433.0, true, "Nov\xc3\xa1k"},
        {14, 7LL, 1e15, 42460.5, false, "Horv\xc3\xa1thov\xc3\xa1-Kov\xc3\xa1\xc4\x8dov\xc3\xa1 Stra\xc3\x9f" "e"},
        {0, -1LL, -0.5, 0.0, true, ""},
    };
    TRecord current = records[0];
    TCustomExpressionParser parser;
    parser.DefineIntegerVariable("nights", &current.Nights);
    parser.DefineLargeIntVariable("total", &current.Total);
    parser.DefineFloatVariable("price", &current.Price);
    parser.DefineDateTimeVariable("arrival", &current.Arrival);
    parser.DefineBooleanVariable("paid", &current.Paid);
    parser.DefineStringVariable("name", &current.Name);
    parser.Compile(kExpression);

    // One pass over the records lets every buffer reach its longest value.
    for (const TRecord& record : records) {
        current = record;
        parser.Evaluate();
    }

    const long before = AllocationCount();
    int passed = 0;
    for (int round = 0; round < 1000; ++round) {
        current = records[round % 3];
        parser.Evaluate();
        passed += parser.BooleanResult();
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_GT(passed, 0);
}

TEST(EvaluationAllocations, CounterSeesAllocations) {
    const long before = AllocationCount();
    TCustomExpressionParser parser;
    parser.Compile("UPPER('a') + 'b'");
    EXPECT_GT(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace lodgera::expr

int main(int argc, char** argv) {
    // ICU's allocator can only be replaced before ICU allocates anything.
    if (!lodgera::test::CountIcuAllocations()) return 3;
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("sk_SK", &status);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

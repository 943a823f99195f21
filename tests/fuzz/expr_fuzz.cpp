// Fuzzes the expression compiler: compiles arbitrary texts against variables of every
// type and evaluates what compiles. The first byte chooses the variables' values.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "expr/dbf_prscore.h"

namespace {

// The parser is given the addresses of these members, so the object has to outlive it and changes
// show in the next evaluation.
struct TValues {
    std::int32_t I = 0;
    std::int64_t L = 0;
    double F = 0, D = 0;
    bool B = false;
    const char* S = "";
    const char* Fixed = "";
};

// Different divisors mix the values, and D uses seed / 8 so that it varies apart from F. Seed 13
// gives I = 1, L = INT64_MIN, F = 42433.75, D = -0.5, B = true and the fourth text.
void Choose(std::uint8_t seed, TValues& v) {
    static const std::int32_t ints[] = {0, 1, -1, 7, INT32_MIN, INT32_MAX};
    static const std::int64_t larges[] = {0, -1, 5000000000LL, INT64_MIN, INT64_MAX};
    // The last two are infinity and NaN, which reach the parser as ordinary variable values.
    static const double floats[] = {0.0, -0.5, 2.5, 1e308, -1e-300, 42433.75, 1.0 / 0.0, 0.0 / 0.0};
    static const char* texts[] = {"", "abc", "Nov\xc3\xa1k", "\xff\xfe\x80", "stra\303\237e"};
    v.I = ints[seed % 6];
    v.L = larges[seed % 5];
    v.F = floats[seed % 8];
    v.D = floats[(seed / 8) % 8];
    v.B = seed & 1;
    v.S = texts[seed % 5];
    v.Fixed = "FIXED-WIDTH-TEXT";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TValues values;
    Choose(data[0], values);
    lodgera::expr::TCustomExpressionParser parser;
    parser.DefineIntegerVariable("i", &values.I);
    parser.DefineLargeIntVariable("l", &values.L);
    parser.DefineFloatVariable("f", &values.F);
    parser.DefineDateTimeVariable("d", &values.D);
    parser.DefineBooleanVariable("b", &values.B);
    parser.DefineStringVariable("s", &values.S);
    parser.DefineStringVariable("w", &values.Fixed, 5);
    try {
        parser.Compile(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const std::exception&) {
        return 0;  // every compile error is an exception with a message
    }
    (void)parser.TreeText();
    // The second round runs the same compiled expression on other values, so anything kept from
    // the first round meets changed input.
    for (int round = 0; round < 2; ++round) {
        try {
            parser.Evaluate();
        } catch (const std::exception&) {
            return 0;  // arithmetic errors
        }
        if (parser.ResultType() == lodgera::expr::TExpressionType::etString) {
            const std::string_view text = parser.StringResult();
            // The text must be followed by a zero byte in the result buffer. The trap makes a
            // missing one show up as a crash, which the fuzzer records.
            if (parser.ResultBuffer()[text.size()] != '\0') __builtin_trap();
        }
        // The cast wraps, so a first byte of 255 continues with seed 0.
        Choose(static_cast<std::uint8_t>(data[0] + 1), values);
    }
    return 0;
}

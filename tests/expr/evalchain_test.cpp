// The evaluation chain: AND/OR turned into jumps give the values of evaluating every
// operand, and operands that can raise an error are always evaluated.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "expr/dbf_prscore.h"
#include "expr/matherror.h"

namespace lodgera::expr {
namespace {

// Expected works out the same condition in plain C++ from p, q, r and n, in that order. The string
// variable s is not passed because the test derives it from n.
struct TLogicCase {
    const char* Text;
    std::function<bool(bool, bool, bool, int)> Expected;
};

TEST(EvalChain, AndOrJumpsGiveTheValuesOfFullEvaluation) {
    const TLogicCase cases[] = {
        {"p AND q", [](bool p, bool q, bool, int) { return p && q; }},
        {"p OR q", [](bool p, bool q, bool, int) { return p || q; }},
        {"p AND q AND r", [](bool p, bool q, bool r, int) { return p && q && r; }},
        {"p OR q AND r", [](bool p, bool q, bool r, int) { return p || (q && r); }},
        {"(p OR q) AND r", [](bool p, bool q, bool r, int) { return (p || q) && r; }},
        {"(p OR q) AND (r OR p)", [](bool p, bool q, bool r, int) { return (p || q) && (r || p); }},
        {"NOT (p AND q) OR r", [](bool p, bool q, bool r, int) { return !(p && q) || r; }},
        {"NOT p AND NOT q OR NOT r", [](bool p, bool q, bool r, int) { return (!p && !q) || !r; }},
        {"p AND (q OR r) AND n > 1 OR NOT p AND n = 0",
         [](bool p, bool q, bool r, int n) { return (p && (q || r) && n > 1) || (!p && n == 0); }},
        {"n > 1 AND n < 3 OR SUBSTR(s, 1, 1) = 'b' AND NOT p",
         [](bool p, bool, bool, int n) { return (n > 1 && n < 3) || (n == 3 && !p); }},
        {"STR(n) + 'x' = '2x' OR p AND (q OR r OR n = 0)",
         [](bool p, bool q, bool r, int n) { return n == 2 || (p && (q || r || n == 0)); }},
    };
    for (const TLogicCase& c : cases) {
        bool p = false, q = false, r = false;
        std::int32_t n = 0;
        const char* s = "";
        TCustomExpressionParser parser;
        parser.DefineBooleanVariable("p", &p);
        parser.DefineBooleanVariable("q", &q);
        parser.DefineBooleanVariable("r", &r);
        parser.DefineIntegerVariable("n", &n);
        parser.DefineStringVariable("s", &s);
        parser.Compile(c.Text);
        // Counts through every combination: the low three bits are p, q and r, and bits >> 3 gives
        // n from 0 to 3. For example bits = 26 (binary 11010) gives p false, q true, r false and n
        // = 3.
        for (int bits = 0; bits < 32; ++bits) {
            p = bits & 1;
            q = bits & 2;
            r = bits & 4;
            n = bits >> 3;
            // The parser was given the address of s, so pointing s at another text is enough and
            // no new Compile is needed. Only "bcd" starts with 'b', which is why the SUBSTR case
            // expects n == 3.
            s = n == 3 ? "bcd" : "abc";
            parser.Evaluate();
            EXPECT_EQ(parser.BooleanResult(), c.Expected(p, q, r, n)) << c.Text << " with bits " << bits;
        }
    }
}

TEST(EvalChain, OperandsThatCanRaiseAreAlwaysEvaluated) {
    bool t = true;
    std::int32_t zero = 0;
    double fzero = 0;
    // In each text the left operand already settles the result: t is true before an OR, or NOT t
    // is false before an AND. A jump past the right operand would lose the error. The last text
    // hides the division inside a function argument.
    for (const char* text : {"t OR 1 / zero = 1", "NOT t AND 1 / zero = 1", "(t OR t) OR 1.5 / fzero > 1",
                             "t OR STR(1 / zero) = 'x'"}) {
        TCustomExpressionParser parser;
        parser.DefineBooleanVariable("t", &t);
        parser.DefineIntegerVariable("zero", &zero);
        parser.DefineFloatVariable("fzero", &fzero);
        parser.Compile(text);
        // Compile stands outside the check, so the error must come from evaluation.
        EXPECT_THROW(parser.Evaluate(), EMathError) << text;
    }
}

TEST(EvalChain, ConcatenationWritesEachOperandAfterTheOneBefore) {
    const char* a = "ab";
    const char* b = "cde";
    TCustomExpressionParser parser;
    parser.DefineStringVariable("a", &a);
    parser.DefineStringVariable("b", &b);
    // The four pieces are "abcde", "AB-CDE", "dea" (characters 2 to 4 of "cdeab") and "ab".
    parser.Compile("(a + b) + UPPER(a + '-' + b) + SUBSTR(b + a, 2, 3) + a");
    for (int round = 0; round < 2; ++round) {  // a second run starts again at the start
        parser.Evaluate();
        EXPECT_EQ(parser.StringResult(), "abcdeAB-CDEdeaab");
    }
    a = "a much longer text that makes every buffer grow beyond its 32 bytes";
    parser.Evaluate();
    EXPECT_EQ(parser.StringResult().substr(0, 10), "a much lon");
    // a appears in full three times. The other 10 characters are b (3), '-' with b (4) and the
    // SUBSTR result (3).
    EXPECT_EQ(parser.StringResult().size(), 3 * std::string(a).size() + 10);
}

}  // namespace
}  // namespace lodgera::expr

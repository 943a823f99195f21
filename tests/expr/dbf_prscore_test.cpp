// The expression language, case by case: text -> tree, value or exact error message.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unicode/uloc.h>

#include "expr/dbf_prscore.h"
#include "expr/parserexception.h"

namespace lodgera::expr {
namespace {

// Checks the expression language from tables of short texts, each paired with the outcome it must
// have. For each TCase the parameterized test builds a new TFixture, whose parser is bound to the
// fixture's own variables, and compares Outcome with the expected text. Outcome compiles,
// evaluates unless only the tree is wanted, and reduces a tree, a typed value or an exception to
// one string, so a single comparison serves all kinds. Nesting depth is tested apart from the
// tables, because its texts are generated and one parser has to survive a failure.
enum TExpect { kTree, kValue, kError };

// Only kTree changes what Outcome does; kValue and kError take the same path and differ just in
// what Expected holds. A case marked kTree may therefore expect a message, as "a--b" does, because
// an exception yields its text whatever the kind.
struct TCase {
    const char* Text;
    TExpect Kind;
    const char* Expected;  // tree text; "letter value"; or the message
};

// GoogleTest prints a parameter through this operator, so a failing case is shown by its
// expression text and not as raw bytes. It has to be in the namespace of TCase to be found.
std::ostream& operator<<(std::ostream& out, const TCase& c) { return out << c.Text; }

// Variables of every type, as a table's fields would be.
class TFixture {
public:
    TFixture() {
        // ICU functions return at once when the status passed in already holds an error, so it
        // must start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        // This sets ICU's default locale for the whole process. It comes before the parser is
        // created, so the outcome does not depend on the language of the machine running the
        // tests.
        uloc_setDefault("sk_SK", &status);
        Parser = std::make_unique<TCustomExpressionParser>();
        // The parser receives addresses, not values. The variables are members of the same
        // fixture, so they live as long as the cases need them. The first pair is written out as
        // std::pair so that the type of the braced list can be deduced.
        for (auto [name, value] : {std::pair{"a", &A}, {"b", &B}, {"c", &C}, {"d", &D}, {"e", &E}, {"g", &G},
                                   {"x", &X}, {"y", &Y}, {"z", &Z}})
            Parser->DefineIntegerVariable(name, value);
        Parser->DefineLargeIntVariable("big", &Big);
        // The smallest 64-bit value has to come from a variable: a literal above 2147483647 is
        // refused, as the case "3000000000" shows.
        Parser->DefineLargeIntVariable("lmin", &LMin);
        Parser->DefineFloatVariable("fl", &Fl);
        Parser->DefineDateTimeVariable("dt", &Dt);
        Parser->DefineDateTimeVariable("dt0", &Dt0);
        Parser->DefineBooleanVariable("t", &T);
        // No length is given, so the string is read up to its zero byte, unlike a field of fixed
        // width.
        Parser->DefineStringVariable("s", &S);
    }

    // For "a - b - c" as kValue this compiles the text, evaluates it to 9 and returns "I 9"; as
    // kTree it stops at "(a - (b - c))". Errors from compiling and from evaluating come back the
    // same way, as the bare message.
    std::string Outcome(const TCase& c) {
        try {
            Parser->Compile(c.Text);
            // Returning before Evaluate lets a tree be checked whose evaluation would fail: "1.0 /
            // 0" gives "(1.0 / 0)" as kTree and "Floating point division by zero" as kError.
            if (c.Kind == kTree) return Parser->TreeText();
            Parser->Evaluate();
            // The type letter makes the result type part of the comparison: "7 / 2" must give "I
            // 3" and "7 / 2.0" must give "F 3.5". For an empty string the blank after the letter
            // remains, so "''" expects "S ".
            return std::string(1, TypeLetter(Parser->ResultType())) + " " + Value();
        } catch (const std::exception& e) {
            // If a kError case does not throw, Outcome returns a letter and a value instead, which
            // differs from the expected message and fails the test.
            return e.what();
        }
    }

    std::unique_ptr<TCustomExpressionParser> Parser;

private:
    // The result type selects the getter, so this may be called only after a successful Evaluate.
    std::string Value() const {
        char text[64];
        switch (Parser->ResultType()) {
            case TExpressionType::etInteger: return std::to_string(Parser->IntegerResult());
            case TExpressionType::etLargeInt: return std::to_string(Parser->LargeIntResult());
            case TExpressionType::etBoolean: return Parser->BooleanResult() ? "T" : "F";
            // The explicit std::string makes a copy, so the returned text does not depend on the
            // parser's buffer.
            case TExpressionType::etString: return std::string(Parser->StringResult());
            default:
                // Fifteen significant digits hide the binary rounding of values such as 0.15,
                // which 17 digits would reveal. They also keep 2500000000 in plain digits, where
                // the default precision of %g would print 2.5e+09. Whole results carry no decimal
                // point, so "1.5e2" expects "F 150".
                std::snprintf(text, sizeof text, "%.15g", Parser->FloatResult());
                return text;
        }
    }

    // These values tell the groupings apart: "a - b - c" is 10 - (4 - 3) = 9, while "(a - b) - c"
    // is 3. In the same way "2 * 3 + 4" is 2 * (3 + 4) = 14 and not 10. Changing a number here
    // changes the expected values in several tables.
    std::int32_t A = 10, B = 4, C = 3, D = 3, E = 5, G = 5, X = 1, Y = 2, Z = 3;
    // Big does not fit in 32 bits, so results with it must be of the large type. Its square, 25 *
    // 10^18, wraps modulo 2^64 to 6553255926290448384. LMin reaches both edges: "lmin - 1" wraps
    // to the largest value, and dividing it by -1 has no 64-bit result and must report an
    // overflow.
    std::int64_t Big = 5000000000LL, LMin = INT64_MIN;
    // 2.5 is exact in binary, so "fl = 2.5" can be expected to hold. The fraction .75 is the time
    // of day, which DTOS drops to give 20160304; day 0 is 30.12.1899, hence 18991230 for dt0.
    double Fl = 2.5, Dt = 42433.75 /* 4.3.2016 18:00 */, Dt0 = 0;
    bool T = true;
    // Positions in SUBSTR count from 1 and the length is cut at the end of the text, so "SUBS(s,
    // 4, 99)" gives "lo".
    const char* S = "hello";
};

// The suites below share this one test body; a new case needs only another TCase in the fitting
// table.
class ExpressionCase : public testing::TestWithParam<TCase> {};

TEST_P(ExpressionCase, GivesExpectedOutcome) {
    // A new fixture for each case keeps words and expressions of one case from affecting another.
    TFixture fixture;
    // The left side is a std::string, so the texts are compared by content and not by pointer.
    EXPECT_EQ(fixture.Outcome(GetParam()), GetParam().Expected);
}

// One level of precedence groups to the right; NOT binds more tightly than AND, AND
// than OR; brackets override; enclosing brackets disappear.
INSTANTIATE_TEST_SUITE_P(Grouping, ExpressionCase, testing::Values(
    TCase{"a - b - c", kTree, "(a - (b - c))"},
    TCase{"a - b - c", kValue, "I 9"},
    TCase{"2 * 3 + 4", kTree, "(2 * (3 + 4))"},
    TCase{"2 * 3 + 4", kValue, "I 14"},
    TCase{"a * b + c", kTree, "(a * (b + c))"},
    TCase{"a + b * c", kTree, "(a + (b * c))"},
    TCase{"(a - b) - c", kValue, "I 3"},
    TCase{"NOT a = b", kTree, "(NOT (a = b))"},
    TCase{"x = 1 AND y = 2 AND z = 3", kTree, "((x = 1) AND ((y = 2) AND (z = 3)))"},
    TCase{"a = b OR c = d AND e = g", kTree, "((a = b) OR ((c = d) AND (e = g)))"},
    TCase{"(a = 1) AND (b = 2)", kTree, "((a = 1) AND (b = 2))"},
    TCase{"a = 1 AND b = 2", kTree, "((a = 1) AND (b = 2))"},
    TCase{"t AND NOT t", kTree, "(t AND (NOT t))"},
    TCase{"NOT t AND t", kTree, "((NOT t) AND t)"},
    TCase{"(a) + (b)", kTree, "(a + b)"},
    TCase{"((a + b))", kTree, "(a + b)"},
    TCase{"((a) + (b))", kTree, "(a + b)"},
    TCase{"((1.5))", kTree, "1.5"},
    TCase{"0 - 5", kValue, "I -5"},
    TCase{"upper(s)", kTree, "UPPERCASE(s)"},
    TCase{"UpperCase(S)", kTree, "UPPERCASE(s)"},
    TCase{"subs(s, 1, 2)", kTree, "SUBSTR(s,1,2)"},
    TCase{"STR(a, SUBSTR(s, 1, 2) = 'he' AND t)", kError, "Argument type mismatch"}));

// Names, numbers, hexadecimal numbers, literals and the two-character operators.
INSTANTIATE_TEST_SUITE_P(Lexical, ExpressionCase, testing::Values(
    TCase{" \t 1 + 2 \n", kValue, "I 3"},
    TCase{"1+2", kValue, "I 3"},
    TCase{"$ff + $10", kValue, "I 271"},
    TCase{"$1e5", kValue, "I 485"},
    TCase{"$g", kError, "Unknown variable '$g' found."},
    TCase{"$FF.5", kError, "\"$FF.5\" is an invalid integer"},
    TCase{".5 + 1.0", kValue, "F 1.5"},
    TCase{"1.5e2", kValue, "F 150"},
    TCase{"1.5e-1", kValue, "F 0.15"},
    TCase{"1.5E2", kError, "Unknown variable 'E2' found."},
    TCase{"1e5", kError, "\"1e5\" is an invalid integer"},
    TCase{"3000000000", kError, "\"3000000000\" is an invalid integer"},
    TCase{"2147483647", kValue, "I 2147483647"},
    TCase{".", kError, "\".\" is not a valid floating point value"},
    TCase{"1..2", kError, "Missing operator between '1.' and '.2'"},
    TCase{"'ab\"c'", kValue, "S ab\"c"},
    TCase{"\"it's\"", kValue, "S it's"},
    TCase{"'abc", kValue, "S 'abc"},
    TCase{"'", kValue, "S '"},
    TCase{"''", kValue, "S "},
    TCase{"'a' + 'b", kValue, "S a'b"},
    TCase{"a<>b", kValue, "B T"},
    TCase{"a>=b", kValue, "B T"},
    TCase{"a=<b", kError, "Unknown variable '=<' found."},
    TCase{"a == b", kError, "Unknown variable '==' found."},
    TCase{"a != b", kError, "Unknown variable '!=' found."},
    TCase{"t && t", kError, "Unknown variable '&&' found."},
    TCase{"t || t", kError, "Unknown variable '||' found."},
    TCase{"a--b", kTree, "Argument type mismatch"},  // no "--" word: two minus signs
    TCase{"1\t+ 2", kError, "Unknown variable '\t' found."},
    TCase{"A + B", kValue, "I 14"},
    TCase{"a AnD t", kError, "Argument type mismatch"},
    TCase{"nosuch", kError, "Unknown variable 'nosuch' found."}));

// The token-list checks, in their order.
INSTANTIATE_TEST_SUITE_P(Checks, ExpressionCase, testing::Values(
    TCase{"(a + b", kError, "Unequal brackets"},
    TCase{"a + b)", kError, "Unequal brackets"},
    TCase{"a b", kError, "Missing operator between 'a' and 'b'"},
    TCase{"A  B", kError, "Missing operator between 'A' and 'B'"},
    TCase{"'x' 1", kError, "Missing operator between ''x'' and '1'"},
    TCase{")+(", kError, "Missing closing bracket"},
    TCase{")(", kError, "Missing operator between )("},
    TCase{"(a)(b)", kError, "Missing operator between )("},
    TCase{"(a) b", kError, "Missing operator between ) and constant/variable"},
    TCase{"a (b)", kError, "Missing operator between constant/variable and ("}));

// Tree building failures, and texts without any operand.
INSTANTIATE_TEST_SUITE_P(Tree, ExpressionCase, testing::Values(
    TCase{"1, 2", kError, "Operator/function missing"},
    TCase{",", kError, "Operator/function missing"},
    TCase{")+(1", kError, "Operator/function missing"},
    TCase{"STR(1) STR(2)", kError, "Operator/function missing"},
    TCase{"STR 1", kError, "Operator/function missing"},
    TCase{"", kError, "Empty expression"},
    TCase{"   ", kError, "Empty expression"},
    TCase{"()", kError, "Empty expression"},
    TCase{"((()))", kError, "Empty expression"},
    TCase{"STR(1,2,3,4,5,6,7)", kError, "Function or operand has too many arguments"}));

// The argument check and its four errors.
INSTANTIATE_TEST_SUITE_P(Arguments, ExpressionCase, testing::Values(
    TCase{"SUBSTR(s, 1)", kError, "Function or operand has too few arguments"},
    TCase{"DTOS(dt, 1)", kError, "Function or operand has too many arguments"},
    TCase{"STR(1, 2, 3, 4)", kError, "Argument type mismatch"},  // the last STR tried takes a float
    TCase{"STR(1.5, 2, 3, 4)", kError, "Function or operand has too many arguments"},
    TCase{"STR()", kError, "Function or operand has too few arguments"},
    TCase{"STR(1,)", kError, "Argument type mismatch"},
    TCase{"STR(s)", kError, "Argument type mismatch"},
    TCase{"STR", kError, "No function with this name, remove brackets for variable"},
    TCase{"a + STR", kError, "No function with this name, remove brackets for variable"},
    TCase{"NOT", kError, "No function with this name, remove brackets for variable"},
    TCase{"- 5", kError, "Argument type mismatch"},
    TCase{"a * - 5", kError, "Argument type mismatch"},
    TCase{"1 + + 2", kError, "Argument type mismatch"},
    TCase{"1.5 -", kError, "Function or operand has too few arguments"},
    TCase{"dt >= '20160301'", kError, "Argument type mismatch"},
    TCase{"dt = dt", kError, "Argument type mismatch"},
    TCase{"dt + 1", kError, "Argument type mismatch"},
    TCase{"DTOS(dt) >= '20160301'", kValue, "B T"},
    TCase{"t AND 1", kError, "Argument type mismatch"},
    TCase{"'a' + 1", kError, "Argument type mismatch"},
    TCase{"1 NOT 2", kError, "Argument type mismatch"}));

// What becomes a constant: string, boolean and float subtrees without variables; integer,
// large-integer and date-time subtrees stay.
INSTANTIATE_TEST_SUITE_P(Folding, ExpressionCase, testing::Values(
    TCase{"'a' + 'b'", kTree, "'ab'"},
    TCase{"1.5 + 1", kTree, "2.5"},
    TCase{"1 = 1", kTree, ".T."},
    TCase{"NOT 1 = 2 AND 'a' < 'b'", kTree, ".T."},
    TCase{"STR(2 * 3)", kTree, "'6'"},
    TCase{"STR(12) + s", kTree, "('12' + s)"},
    TCase{"fl + 1.5 * 2", kTree, "(fl + 3)"},
    TCase{"2 * 3", kTree, "(2 * 3)"},
    TCase{"$10 + 1", kTree, "($10 + 1)"},
    TCase{"big + 1", kTree, "(big + 1)"},
    TCase{"a = 1 + 2", kTree, "(a = (1 + 2))"},
    TCase{"DTOS(dt)", kTree, "DTOS(dt)"},
    TCase{"UPPER('ab' + s)", kTree, "UPPERCASE(('ab' + s))"},
    TCase{"1.0 / 0", kTree, "(1.0 / 0)"},
    TCase{"STR(1 / 0)", kTree, "STR((1 / 0))"}));

// Arithmetic and comparisons with their result types, wrap-around and errors.
INSTANTIATE_TEST_SUITE_P(Arithmetic, ExpressionCase, testing::Values(
    TCase{"2147483647 + 1", kValue, "I -2147483648"},
    TCase{"65536 * 65536", kValue, "I 0"},
    TCase{"big + 1", kValue, "L 5000000001"},
    TCase{"a + big", kValue, "L 5000000010"},
    TCase{"big * big", kValue, "L 6553255926290448384"},
    TCase{"lmin - 1", kValue, "L 9223372036854775807"},
    TCase{"big / 3", kValue, "L 1666666666"},
    TCase{"7 / 2", kValue, "I 3"},
    TCase{"(0 - 7) / 2", kValue, "I -3"},
    TCase{"7 / 2.0", kValue, "F 3.5"},
    TCase{"big / 2.0", kValue, "F 2500000000"},
    TCase{"fl * 2", kValue, "F 5"},
    TCase{"a - fl", kValue, "F 7.5"},
    TCase{"a / 0", kError, "Division by zero"},
    TCase{"big / 0", kError, "Division by zero"},
    TCase{"((0 - 2147483647) - 1) / (0 - 1)", kError, "Integer overflow"},
    TCase{"lmin / (0 - 1)", kError, "Integer overflow"},
    TCase{"lmin / (0 - 2)", kValue, "L 4611686018427387904"},
    TCase{"1.0 / 0", kError, "Floating point division by zero"},
    TCase{"0.0 / 0", kError, "Invalid floating point operation"},
    TCase{"1.0e308 * 10.0", kError, "Floating point overflow"},
    TCase{"a > 2.5", kValue, "B T"},
    TCase{"big > a", kValue, "B T"},
    TCase{"a = big", kValue, "B F"},
    TCase{"fl = 2.5", kValue, "B T"},
    TCase{"fl <= big", kValue, "B T"},
    TCase{"'abc' < 'abd'", kValue, "B T"},
    TCase{"'ab' < 'abc'", kValue, "B T"},
    TCase{"'b' > 'abc'", kValue, "B T"},
    TCase{"'a ' = 'a'", kValue, "B F"},
    TCase{"s = 'hello'", kValue, "B T"},
    TCase{"s <> 'hello'", kValue, "B F"},
    TCase{"NOT t", kValue, "B F"},
    TCase{"t AND NOT t", kValue, "B F"},
    TCase{"t OR NOT t", kValue, "B T"},
    TCase{"s + ' ' + s", kValue, "S hello hello"},
    TCase{"(s + s) + (s + '!')", kValue, "S hellohellohello!"},
    TCase{"UPPER(s) + s", kValue, "S HELLOhello"}));

// STR, DTOS, SUBSTR and the case mappings.
INSTANTIATE_TEST_SUITE_P(Functions, ExpressionCase, testing::Values(
    TCase{"STR(0 - 5)", kValue, "S -5"},
    TCase{"STR(0 - 5, 4)", kValue, "S   -5"},
    TCase{"STR(123456, 3)", kValue, "S 456"},
    TCase{"STR(0 - 12345, 3)", kValue, "S -45"},
    TCase{"STR(0 - 5, 1)", kValue, "S -"},
    TCase{"STR(7, 0)", kValue, "S "},
    TCase{"STR(5, 3, 2)", kValue, "S   5.00"},
    TCase{"STR(5, 3, 0)", kValue, "S   5"},
    TCase{"STR(big)", kValue, "S 5000000000"},
    TCase{"STR(big, 12)", kValue, "S   5000000000"},
    TCase{"STR(lmin)", kValue, "S -9223372036854775808"},
    TCase{"STR(1234.56)", kValue, "S 1235"},
    TCase{"STR(1234.56, 8, 2)", kValue, "S  1234.56"},
    TCase{"STR(2.5)", kValue, "S 3"},
    TCase{"STR(0 - 2.5)", kValue, "S -3"},
    TCase{"STR(0.125, 5, 2)", kValue, "S  0.13"},
    TCase{"STR(1.005, 4, 2)", kValue, "S 1.00"},
    TCase{"STR(9.995, 5, 2)", kValue, "S  9.99"},
    TCase{"STR(99.96, 5, 1)", kValue, "S 100.0"},
    TCase{"STR(0 - 0.4)", kValue, "S 0"},
    TCase{"STR(0.004, 4, 2)", kValue, "S 0.00"},
    TCase{"STR(0.005, 4, 2)", kValue, "S 0.01"},
    TCase{"STR(123.456, 2)", kValue, "S 12"},
    TCase{"STR(1.0e20)", kValue, "S 100000000000000000"},
    TCase{"STR(0.1, 20, 18)", kValue, "S 0.100000000000000006"},
    TCase{"STR(fl, 6, 3)", kValue, "S  2.500"},
    TCase{"DTOS(dt)", kValue, "S 20160304"},
    TCase{"DTOS(dt0)", kValue, "S 18991230"},
    TCase{"SUBSTR('abcdef', 2, 3)", kValue, "S bcd"},
    TCase{"SUBS(s, 4, 99)", kValue, "S lo"},
    TCase{"SUBSTR('abc', 0, 2)", kValue, "S ab"},
    TCase{"SUBSTR('abc', 0 - 5, 2)", kValue, "S ab"},
    TCase{"SUBSTR('abc', 4, 1)", kValue, "S "},
    TCase{"SUBSTR('abc', 99999, 99999)", kValue, "S "},
    TCase{"SUBSTR('abc', 2, 0 - 1)", kValue, "S "},
    TCase{"UPPER('žluťoučký kůň')", kValue, "S ŽLUŤOUČKÝ KŮŇ"},
    TCase{"LOWER('ČREŠŇA Abc')", kValue, "S črešňa abc"},
    TCase{"UPPERCASE('straße')", kValue, "S STRASSE"},
    TCase{"lowercase(s) = LOWER(UPPER(s))", kValue, "B T"}));

// Nesting is limited so that a hostile text cannot exhaust the stack.
TEST(ExpressionDepth, DeepTextsCompileUpToTheLimitAndFailCleanlyBeyondIt) {
    // Builds "1+1+...+1" with the given number of operators, hence one more operand. Since equal
    // precedence groups to the right, each operator adds a level to the tree, so the argument is
    // also the nesting depth.
    const auto chain = [](int operators) {
        std::string text = "1";
        for (int i = 0; i < operators; ++i) text += "+1";
        return text;
    };
    TCustomExpressionParser parser;
    // 900 levels must still be accepted, which bounds the limit from below; the 5000 further on
    // bound it from above. The exact limit is left open.
    parser.Compile(chain(900));
    parser.Evaluate();
    // 900 operators join 901 ones.
    EXPECT_EQ(parser.IntegerResult(), 901);
    try {
        // The failure has to arrive as an ordinary parser exception; FAIL is reached, and ends the
        // test, only if Compile accepts the text.
        parser.Compile(chain(5000));
        FAIL();
    } catch (const EParserException& e) {
        EXPECT_STREQ(e.what(), "Expression nested too deeply");
    }
    // Enclosing brackets leave no node in the tree, so 5000 pairs do not count towards the depth.
    // Using the same parser also shows that it still works after the refused text.
    parser.Compile(std::string(5000, '(') + "2" + std::string(5000, ')'));  // one level
    parser.Evaluate();
    EXPECT_EQ(parser.IntegerResult(), 2);
}

}  // namespace
}  // namespace lodgera::expr

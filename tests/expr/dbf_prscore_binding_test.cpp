// What a binding layer relies on: variables over caller storage, the unknown-name hook,
// replacing an expression only on success, and the string comparison words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "expr/dbf_prscore.h"
#include "expr/parserexception.h"
#include "expr/vocabulary.h"

namespace lodgera::expr {
namespace {

// Drives the expression compiler through two subclasses that bind names and add operator words by
// overriding its protected hooks. Compile turns a text into a tree and passes names it cannot
// resolve to HandleUnknownVariable, which defines a variable over one of the parser's own members
// or throws EFieldError out through Compile. Evaluate then reads those members, so tests can
// change them between evaluations without compiling again. LoadStringCompareWords supplies the
// string operators, and a change of options has to invalidate the word list before the next
// Compile.
class EFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A compiler bound to a few "fields" the way a table parser binds them: through the
// hook, by upper-cased name, defining the variable under the name as written.
class TFieldParser : public TCustomExpressionParser {
public:
    std::int32_t Nights = 3;
    double Price = 12.5;
    // The two trailing blanks are part of the value: the hook binds this pointer with length 4.
    const char* Str = "ab  ";  // a field named like a function, 4 bytes wide
    const char* Meno = "Novak";
    std::vector<std::string> HookCalls;
    bool IgnoreCase = false;

    // The flag is set before the list is invalidated, so the words follow the new value whenever
    // they are loaded again.
    void SetIgnoreCase(bool value) {
        IgnoreCase = value;
        InvalidateWordList();
    }

protected:
    // Matching is done on the upper-cased copy, but the variable keeps the spelling received,
    // which TreeText shows later. A name must leave here either defined or refused by an
    // exception.
    void HandleUnknownVariable(const std::string& name) override {
        HookCalls.push_back(name);
        std::string upper = name;
        // The cast is needed because toupper is undefined for negative values, which bytes above
        // 127 have where char is signed.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "NIGHTS") DefineIntegerVariable(name, &Nights);
        else if (upper == "PRICE") DefineFloatVariable(name, &Price);
        else if (upper == "STR") DefineStringVariable(name, &Str, 4);
        else if (upper == "MENO") DefineStringVariable(name, &Meno);
        else throw EFieldError("Index based on unknown field \"" + name + "\".");
    }

    // With IgnoreCase set the base words are left out, so "=" is the only comparison for two
    // strings.
    void LoadStringCompareWords(TExpressList& list) override {
        if (!IgnoreCase) return TCustomExpressionParser::LoadStringCompareWords(list);
        list.Add(TFunction::MakeOperator("=", "SS", TExpressionType::etBoolean, &EqualIgnoringCase,
                                         kComparePrecedence));
    }

private:
    static void EqualIgnoringCase(TExprNode& node) {
        const std::string_view a(ArgStr(node, 0).Memory(), ArgStr(node, 0).Length());
        const std::string_view b(ArgStr(node, 1).Memory(), ArgStr(node, 1).Length());
        // Equal lengths are required first, which also keeps b[i] in range in the loop; trailing
        // blanks therefore count.
        bool same = a.size() == b.size();
        for (std::size_t i = 0; same && i < a.size(); ++i)
            same = std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(b[i]));
        SetResult<bool>(node, same);
    }
};

TEST(Binding, VariablesReadTheCallersStorageAtEachEvaluation) {
    TFieldParser parser;
    parser.Compile("nights * 2 + 1");
    parser.Evaluate();
    EXPECT_EQ(parser.IntegerResult(), 9);  // 3 * (2 + 1)
    parser.Nights = 5;
    parser.Evaluate();
    EXPECT_EQ(parser.IntegerResult(), 15);
    // One call after two evaluations: names are resolved by Compile, not by Evaluate.
    EXPECT_EQ(parser.HookCalls, std::vector<std::string>{"nights"});

    // Later occurrences in any letter case find the word defined for the first.
    parser.Compile("NIGHTS + Nights + nights");
    parser.Evaluate();
    EXPECT_EQ(parser.IntegerResult(), 15);
    // The second Compile asks again, but once for all three spellings, with the first one as
    // written.
    EXPECT_EQ(parser.HookCalls.size(), 2u);
    EXPECT_EQ(parser.HookCalls.back(), "NIGHTS");
}

TEST(Binding, StringVariablesCopyTheirFixedLengthOrUpToTheZeroByte) {
    TFieldParser parser;
    parser.Compile("meno + '|'");
    parser.Evaluate();
    EXPECT_EQ(parser.StringResult(), "Novak|");
    parser.Meno = "Horvathova";  // a longer value grows the buffers
    parser.Evaluate();
    EXPECT_EQ(parser.StringResult(), "Horvathova|");
    EXPECT_EQ(parser.ResultBuffer()[parser.StringResult().size()], '\0');

    parser.Compile("str + '|'");
    // Only the first 4 bytes are taken and "FIELD" is ignored. The variable holds the address of
    // the pointer, so pointing it at another record needs no new Compile.
    const char record[] = "xyzwFIELD";
    parser.Str = record;
    parser.Evaluate();
    EXPECT_EQ(parser.StringResult(), "xyzw|");
}

TEST(Binding, FieldNamedLikeAFunctionIsUsedByItsBareName) {
    TFieldParser parser;
    parser.Compile("str + STR(nights, 2)");
    EXPECT_EQ(parser.TreeText(), "(str + STR(nights,2))");
    parser.Evaluate();
    EXPECT_EQ(parser.StringResult(), "ab   3");
    // The hook gets "nights" first although "str" leads the text: "str" already matches the
    // function STR and is asked for only once it turns out to have no arguments.
    EXPECT_EQ(parser.HookCalls, (std::vector<std::string>{"nights", "str"}));
}

TEST(Binding, OperatorThatFitsNoDefinitionGoesToTheHook) {
    TFieldParser parser;
    try {
        parser.Compile("price >= 'x'");
        FAIL();
    } catch (const EFieldError& e) {
        // A float and a string fit no ">=", so the operator's own text reaches the hook as if it
        // were a name.
        EXPECT_STREQ(e.what(), "Index based on unknown field \">=\".");
    }
    try {
        parser.Compile("0 + - 5");
        FAIL();
    } catch (const EFieldError& e) {
        EXPECT_STREQ(e.what(), "Index based on unknown field \"-\".");
    }
    EXPECT_THROW(parser.Compile("priezvisko = 'x'"), EFieldError);
}

// The two failures take different routes, a bracket error from the parser and an exception from
// the hook, and neither may disturb "price * 2" = 25.
TEST(Binding, FailedCompileLeavesThePreviousExpressionInForce) {
    TFieldParser parser;
    parser.Compile("price * 2");
    EXPECT_THROW(parser.Compile("nights + (1"), EParserException);
    EXPECT_THROW(parser.Compile("nosuch + 1"), EFieldError);
    ASSERT_EQ(parser.ResultType(), TExpressionType::etFloat);
    parser.Evaluate();
    EXPECT_EQ(parser.FloatResult(), 25.0);
    EXPECT_EQ(parser.TreeText(), "(price * 2)");

    // The variable defined for the failed text went with it: the name is bound anew.
    parser.HookCalls.clear();
    parser.Compile("nights");
    EXPECT_EQ(parser.HookCalls, std::vector<std::string>{"nights"});
    parser.ClearExpression();
    EXPECT_FALSE(parser.HasExpression());
    EXPECT_EQ(parser.ResultType(), TExpressionType::etUnknown);
}

TEST(Binding, StringComparisonWordsFollowTheOptions) {
    TFieldParser parser;
    parser.Compile("meno = 'NOVAK'");
    parser.Evaluate();
    EXPECT_FALSE(parser.BooleanResult());

    parser.SetIgnoreCase(true);
    // The same text is compiled again because the tree keeps the words it was built with.
    parser.Compile("meno = 'NOVAK'");
    parser.Evaluate();
    EXPECT_TRUE(parser.BooleanResult());
    // Only "=" was loaded for strings this time.
    EXPECT_THROW(parser.Compile("meno < 'NOVAK'"), EFieldError);
}

TEST(Binding, WordsOfTheTreeCanBeVisited) {
    TFieldParser parser;
    parser.Compile("upper(meno) = 'A' AND nights > 1");
    std::vector<std::string> names;
    parser.VisitWords([&](const TExprWord& word) { names.push_back(word.Name()); });
    // Arguments come before the word that uses them, left to right, and "upper" is reported under
    // its full name.
    EXPECT_EQ(names, (std::vector<std::string>{"meno", "UPPERCASE", "'A'", "=", "nights", "1", ">", "AND"}));
}

// A compiler whose word list has a "--" operator: the scanner then reads two minus
// signs as one token.
class TDecrementParser : public TCustomExpressionParser {
protected:
    void LoadStringCompareWords(TExpressList& list) override {
        // The base words are loaded first, so "--" is an addition and not a replacement.
        TCustomExpressionParser::LoadStringCompareWords(list);
        list.Add(TFunction::MakeOperator("--", "II", TExpressionType::etInteger, &Distance, kArithmeticPrecedence));
    }

private:
    static void Distance(TExprNode& node) { SetResult<std::int32_t>(node, std::abs(Arg<std::int32_t>(node, 0) - Arg<std::int32_t>(node, 1))); }
};

TEST(Binding, DoubledMinusIsOneTokenOnlyWhenSuchAWordExists) {
    TDecrementParser withWord;
    withWord.Compile("2--7");
    EXPECT_EQ(withWord.TreeText(), "(2 -- 7)");
    withWord.Evaluate();
    // Distance gives |2 - 7| = 5; subtracting a negative number would have given 9.
    EXPECT_EQ(withWord.IntegerResult(), 5);
    EXPECT_THROW(withWord.Compile("2++7"), EParserException);  // no "++" word: two plus signs
}

TEST(Binding, WithoutAHookUnknownNamesAreReported) {
    TCustomExpressionParser parser;
    try {
        parser.Compile("Meno + 'x'");
        FAIL();
    } catch (const EParserException& e) {
        EXPECT_STREQ(e.what(), "Unknown variable 'Meno' found.");
    }
}

}  // namespace
}  // namespace lodgera::expr

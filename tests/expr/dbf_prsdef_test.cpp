// Words and word lists: order, letter case, short names, sharing.
#include <gtest/gtest.h>

#include "expr/dbf_prsdef.h"
#include "expr/parserexception.h"
#include "expr/vocabulary.h"

namespace lodgera::expr {
namespace {

// Checks the words an expression is made of and the sorted list that finds them by name. The
// helper makes one-parameter string functions without code, which is enough because nothing here
// is evaluated. List tests add such words and look at order, lookup and shared ownership; the
// others query words built directly and the common vocabulary.
std::shared_ptr<TExprWord> Word(const char* name, const char* shortName = "") {
    return TFunction::MakeFunction(name, shortName, "S", 1, TExpressionType::etString, nullptr);
}

TEST(ExpressList, SortsByNameIgnoringTheCaseOfAsciiLettersOnly) {
    TExpressList list;
    for (const char* name : {"beta", "ALPHA", "Gamma", "_x", "\xc3\xa9", "\xc3\x89"}) list.Add(Word(name));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.Count(); ++i) names.push_back(list.At(i)->Name());
    // "_x" after "Gamma" shows that letters are compared as upper case: "_" is 0x5F, above "G"
    // (0x47) but below "g" (0x67). The accented names follow in byte order, 0x89 before 0xA9.
    EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "beta", "Gamma", "_x", "\xc3\x89", "\xc3\xa9"}));
    EXPECT_EQ(list.Find("alpha")->Name(), "ALPHA");
    EXPECT_EQ(list.Find("GAMMA")->Name(), "Gamma");
    EXPECT_EQ(list.Find("\xc3\x89")->Name(), "\xc3\x89");  // É and é are different names
    EXPECT_EQ(list.Find("delta"), nullptr);
}

TEST(ExpressList, LaterWordOfEqualNameComesFirst) {
    TExpressList list;
    auto first = Word("STR"), second = Word("str"), third = Word("Str");
    list.Add(first);
    list.Add(Word("SUBSTR"));
    list.Add(second);
    list.Add(third);
    EXPECT_EQ(list.Find("STR"), third);
    // IndexOf looks for this very object, not for its name, which is why a new word "STR" is not
    // found at the end.
    const std::size_t at = list.IndexOf(third.get());
    EXPECT_EQ(list.At(at + 1), second.get());
    EXPECT_EQ(list.At(at + 2), first.get());

    // A variable for a name that has words goes right after the first of them.
    auto variable = std::make_shared<TIntegerVariable>("str", nullptr);
    list.InsertAfterFirst(variable);
    // The order is now third, variable, second, first, so Find still returns the function and the
    // variable is its neighbour.
    EXPECT_EQ(list.At(at + 1), variable.get());
    EXPECT_EQ(list.At(at + 2), second.get());
    EXPECT_EQ(list.IndexOf(Word("STR").get()), TExpressList::npos);
}

TEST(ExpressList, FallsBackToShortNames) {
    TExpressList list;
    auto substr = Word("SUBSTR", "SUBS");
    list.Add(substr);
    list.Add(Word("SUB"));
    EXPECT_EQ(list.Find("subs"), substr);
    EXPECT_EQ(list.Find("sub")->Name(), "SUB");  // a name wins over a short name
    // A short name must match in full; a mere beginning of "SUBSTR" is not enough.
    EXPECT_EQ(list.Find("SUBST"), nullptr);
}

TEST(ExpressList, WordIsReleasedWithTheLastListHoldingIt) {
    std::weak_ptr<TExprWord> watch;
    {
        TExpressList one;
        {
            TExpressList two;
            auto word = Word("X");
            watch = word;
            two.Add(word);
            // AddAll shares the word and does not copy it, so it outlives both the other list and
            // the local pointer.
            one.AddAll(two);
        }
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Words, FunctionWithMoreThanSixParametersIsRefused) {
    // The length of the type string is the number of parameters, so six letters are the most
    // allowed.
    EXPECT_NO_THROW(TFunction::MakeFunction("F6", "", "IIIIII", 0, TExpressionType::etInteger, nullptr));
    try {
        TFunction::MakeFunction("F7", "", "IIIIIII", 0, TExpressionType::etInteger, nullptr);
        FAIL();
    } catch (const EParserException& e) {
        EXPECT_STREQ(e.what(), "Too many arguments");
    }
}

TEST(Words, KindsAnswerTheirProperties) {
    const auto op = TFunction::MakeOperator("-", "FI", TExpressionType::etFloat, nullptr, kArithmeticPrecedence);
    EXPECT_TRUE(op->IsOperator());
    EXPECT_EQ(op->MinArgs(), 2);
    EXPECT_EQ(op->MaxArgs(), 2);
    const auto fn = TFunction::MakeFunction("STR", "", "FII", 1, TExpressionType::etString, nullptr);
    EXPECT_FALSE(fn->IsOperator());
    // The minimum is passed in and the maximum is the length of "FII"; an operator needs all its
    // operands, so both are 2 there.
    EXPECT_EQ(fn->MinArgs(), 1);
    EXPECT_EQ(fn->MaxArgs(), 3);
    EXPECT_FALSE(fn->CanVary());
    const char* text = nullptr;
    TStringVariable variable("NAME", &text, 10);
    EXPECT_TRUE(variable.CanVary());
    EXPECT_EQ(variable.FixedLen(), 10);
    EXPECT_FALSE(TStringConstant("'a'", "a").CanVary());
}

TEST(Vocabulary, TemplatesAreBuiltOnceAndHoldEveryWord) {
    // Comparing addresses proves that both calls return the same list.
    EXPECT_EQ(&GeneralWords(), &GeneralWords());
    const TExpressList& words = GeneralWords();
    for (const char* name : {"+", "-", "*", "/", "=", "<>", "<", ">", "<=", ">=", "NOT", "AND", "OR", "STR",
                             "DTOS", "SUBSTR", "SUBS", "UPPERCASE", "UPPER", "LOWERCASE", "LOWER", "(", ")", ","})
        EXPECT_NE(words.Find(name), nullptr) << name;
    EXPECT_EQ(words.Find("++"), nullptr);
    EXPECT_EQ(words.Find("not")->Precedence(), kNotPrecedence);
    EXPECT_EQ(words.Find("or")->Precedence(), kOrPrecedence);
}

}  // namespace
}  // namespace lodgera::expr

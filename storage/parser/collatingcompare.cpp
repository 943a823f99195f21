#include "storage/parser/collatingcompare.h"

#include <functional>
#include <string_view>

#include "expr/exprnode.h"

namespace lodgera::storage {

namespace {

using expr::TExprNode;

// A comparison operator on S,S that knows the comparer its routine asks. The routine
// finds it through the node's word, so one routine serves every compiler.
class TCollatingCompare : public expr::TFunction {
public:
    TCollatingCompare(const char* name, expr::TExprFunc func, const TStringComparer& comparer)
        : TFunction(name, "", "SS", 2, expr::TExpressionType::etBoolean, func, true, expr::kComparePrecedence),
          Comparer(comparer) {}
    const TStringComparer& Comparer;
};

std::string_view ArgText(const TExprNode& node, int index) {
    const expr::TDynamicType& s = expr::ArgStr(node, index);
    return std::string_view(s.Memory(), s.Length());
}

const TStringComparer& ComparerOf(const TExprNode& node) {
    return static_cast<const TCollatingCompare&>(*node.Word).Comparer;
}

template <class Cmp>
void CollationCompare(TExprNode& node) {
    const int c = ComparerOf(node).Compare(ArgText(node, 0), ArgText(node, 1));
    expr::SetResult<bool>(node, Cmp{}(c, 0));
}

void WholeEqual(TExprNode& node) {
    expr::SetResult<bool>(node, ComparerOf(node).Equal(ArgText(node, 0), ArgText(node, 1)));
}

void NotEqual(TExprNode& node) {
    expr::SetResult<bool>(node, !ComparerOf(node).Equal(ArgText(node, 0), ArgText(node, 1)));
}

void PartialEqual(TExprNode& node) {
    expr::SetResult<bool>(node, ComparerOf(node).PartialEqual(ArgText(node, 0), ArgText(node, 1)));
}

}  // namespace

void AddCollatingCompareWords(expr::TExpressList& list, const TStringComparer& comparer,
                              bool partialCompare) {
    const auto add = [&](const char* name, expr::TExprFunc func) {
        list.Add(std::make_shared<TCollatingCompare>(name, func, comparer));
    };
    add("=", partialCompare ? &PartialEqual : &WholeEqual);
    add("<>", &NotEqual);
    add("<", &CollationCompare<std::less<>>);
    add(">", &CollationCompare<std::greater<>>);
    add("<=", &CollationCompare<std::less_equal<>>);
    add(">=", &CollationCompare<std::greater_equal<>>);
}

// The six routines are this file's own and only TCollatingCompare words carry them, so a
// word is one of those comparisons exactly when its routine is one of them.
bool IsCollatingCompareWord(const expr::TExprWord& word) {
    const expr::TExprFunc f = word.Func();
    return f == &PartialEqual || f == &WholeEqual || f == &NotEqual || f == &CollationCompare<std::less<>> ||
           f == &CollationCompare<std::greater<>> || f == &CollationCompare<std::less_equal<>> ||
           f == &CollationCompare<std::greater_equal<>>;
}

const TStringComparer* CollatingEquality(const expr::TExprWord& word, bool& partial) {
    if (word.Func() != &WholeEqual && word.Func() != &PartialEqual) return nullptr;
    partial = word.Func() == &PartialEqual;
    return &static_cast<const TCollatingCompare&>(word).Comparer;
}

}  // namespace lodgera::storage

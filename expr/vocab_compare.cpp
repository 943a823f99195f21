// Comparisons (numeric, and strings by byte order) and the logical operators.
// NOT, AND and OR take already computed operands: both sides are always evaluated.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "expr/exprnode.h"
#include "expr/vocabulary.h"
#include "expr/widened.h"

namespace lodgera::expr {
namespace {

using std::int32_t;
using std::int64_t;

// Compares in the widened type, so an int64_t against a double is compared as double:
// 9007199254740993 equals 9007199254740992.0. With a NaN operand only "<>" is true.
template <class Cmp, class A, class B>
void CompareNumbers(TExprNode& node) {
    using C = TWidened<A, B>;
    SetResult<bool>(node, Cmp{}(static_cast<C>(Arg<A>(node, 0)), static_cast<C>(Arg<B>(node, 1))));
}

// Orders by the common prefix first, then by length. For "AB" and "ABC" n is 2, memcmp gives 0 and
// the shorter length gives -1; two empty texts give 0.
int CompareBytes(const TDynamicType& a, const TDynamicType& b) {
    const std::size_t n = std::min(a.Length(), b.Length());
    // memcmp must not get a null pointer even for zero bytes, so an empty text skips it.
    const int c = n ? std::memcmp(a.Memory(), b.Memory(), n) : 0;
    if (c != 0) return c;
    return a.Length() == b.Length() ? 0 : (a.Length() < b.Length() ? -1 : 1);
}

// Only the sign of CompareBytes counts, since memcmp may return any magnitude: Cmp sets it against
// 0, so "<" becomes c < 0 and "=" becomes c == 0.
template <class Cmp>
void CompareStrings(TExprNode& node) {
    SetResult<bool>(node, Cmp{}(CompareBytes(ArgStr(node, 0), ArgStr(node, 1)), 0));
}

void Not(TExprNode& node) { SetResult<bool>(node, !Arg<bool>(node, 0)); }

template <class Cmp>
void AddComparison(TExpressList& list, const char* name) {
    // The letters must name the same types as the template arguments beside them, since
    // CompareNumbers reads its operands by the latter.
    const auto add = [&](const char* types, TExprFunc func) {
        list.Add(TFunction::MakeOperator(name, types, TExpressionType::etBoolean, func, kComparePrecedence));
    };
    add("FF", &CompareNumbers<Cmp, double, double>);
    add("FI", &CompareNumbers<Cmp, double, int32_t>);
    add("IF", &CompareNumbers<Cmp, int32_t, double>);
    add("II", &CompareNumbers<Cmp, int32_t, int32_t>);
    add("LL", &CompareNumbers<Cmp, int64_t, int64_t>);
    add("LF", &CompareNumbers<Cmp, int64_t, double>);
    add("LI", &CompareNumbers<Cmp, int64_t, int32_t>);
    add("FL", &CompareNumbers<Cmp, double, int64_t>);
    add("IL", &CompareNumbers<Cmp, int32_t, int64_t>);
}

template <class Cmp>
void AddStringComparison(TExpressList& list, const char* name) {
    list.Add(TFunction::MakeOperator(name, "SS", TExpressionType::etBoolean, &CompareStrings<Cmp>,
                                     kComparePrecedence));
}

}  // namespace

// Has external linkage, unlike Not, because vocabulary.h declares it for other code;
// AddLogicalWords registers this same routine for AND.
void LogicalAnd(TExprNode& node) { SetResult<bool>(node, Arg<bool>(node, 0) && Arg<bool>(node, 1)); }
void LogicalOr(TExprNode& node) { SetResult<bool>(node, Arg<bool>(node, 0) || Arg<bool>(node, 1)); }

void AddNumericCompareWords(TExpressList& list) {
    AddComparison<std::equal_to<>>(list, "=");
    AddComparison<std::not_equal_to<>>(list, "<>");
    AddComparison<std::less<>>(list, "<");
    AddComparison<std::greater<>>(list, ">");
    AddComparison<std::less_equal<>>(list, "<=");
    AddComparison<std::greater_equal<>>(list, ">=");
}

// Registers the same six names as AddNumericCompareWords; the operand letters "SS" are what tells
// the two sets apart.
void AddByteOrderCompareWords(TExpressList& list) {
    AddStringComparison<std::equal_to<>>(list, "=");
    AddStringComparison<std::not_equal_to<>>(list, "<>");
    AddStringComparison<std::less<>>(list, "<");
    AddStringComparison<std::greater<>>(list, ">");
    AddStringComparison<std::less_equal<>>(list, "<=");
    AddStringComparison<std::greater_equal<>>(list, ">=");
}

void AddLogicalWords(TExpressList& list) {
    constexpr auto B = TExpressionType::etBoolean;
    list.Add(TFunction::MakeOperator("NOT", "B", B, &Not, kNotPrecedence));
    list.Add(TFunction::MakeOperator("AND", "BB", B, &LogicalAnd, kAndPrecedence));
    list.Add(TFunction::MakeOperator("OR", "BB", B, &LogicalOr, kOrPrecedence));
}

}  // namespace lodgera::expr

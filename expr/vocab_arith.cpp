// Arithmetic: + - * / over integer (I), large integer (L) and float (F) operands, and
// string concatenation. Integers wrap around; errors are raised only for division by
// zero, the one quotient that does not fit (smallest value / -1) and float overflow.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "expr/exprnode.h"
#include "expr/matherror.h"
#include "expr/vocabulary.h"
#include "expr/widened.h"

namespace lodgera::expr {
namespace {

using std::int32_t;
using std::int64_t;

[[noreturn, gnu::noinline, gnu::cold]] void Fail(const char* message) { throw EMathError(message); }

// Tells an overflow from an infinity or NaN that was already there: only two finite operands with
// a non-finite result raise. 1e308 * 10 fails, while infinity + 1 passes through.
inline double CheckFloat(double result, double a, double b) {
    if (!std::isfinite(result) && std::isfinite(a) && std::isfinite(b)) Fail("Floating point overflow");
    return result;
}

template <class T>
inline T Wrap(std::make_unsigned_t<T> value) { return static_cast<T>(value); }
// Signed overflow is undefined in C++, so + - and * on integers compute in the unsigned type,
// which wraps, and Wrap brings the result back to the signed one.
template <class T>
inline std::make_unsigned_t<T> U(T value) { return static_cast<std::make_unsigned_t<T>>(value); }

struct TAdd {
    template <class T>
    static T Apply(T a, T b) { return Wrap<T>(U(a) + U(b)); }
    static double Apply(double a, double b) { return CheckFloat(a + b, a, b); }
};
struct TSubtract {
    template <class T>
    static T Apply(T a, T b) { return Wrap<T>(U(a) - U(b)); }
    static double Apply(double a, double b) { return CheckFloat(a - b, a, b); }
};
// The product keeps the operands' common width: 65536 * 65536 gives 0 for two int32_t values, but
// 4294967296 once either is int64_t.
struct TMultiply {
    template <class T>
    static T Apply(T a, T b) { return Wrap<T>(static_cast<std::make_unsigned_t<T>>(U(a) * U(b))); }
    static double Apply(double a, double b) { return CheckFloat(a * b, a, b); }
};
struct TDivide {
    // Truncates toward zero.
    template <class T>
    static T Apply(T a, T b) {
        if (b == 0) Fail("Division by zero");
        // Must precede the division, which is undefined for this pair. The limit is that of the
        // widened type: -2147483648 / -1 raises for two int32_t, but gives 2147483648 when one
        // operand is int64_t.
        if (b == -1 && a == std::numeric_limits<T>::min()) Fail("Integer overflow");
        return a / b;
    }
    static double Apply(double a, double b) {
        // Also true for -0.0. 0 / 0 and NaN / 0 are reported as invalid, 5 / 0 as a division by
        // zero; CheckFloat alone would let NaN / 0 through.
        if (b == 0) Fail(a == 0 || std::isnan(a) ? "Invalid floating point operation" : "Floating point division by zero");
        return CheckFloat(a / b, a, b);
    }
};

// Both operands are widened before Op runs, so it gets two arguments of one type and the result
// has that type too. An int64_t beyond 2^53 may lose its lowest digits when the other side is a
// double.
template <class Op, class A, class B>
void Arith(TExprNode& node) {
    using R = TWidened<A, B>;
    SetResult<R>(node, Op::Apply(static_cast<R>(Arg<A>(node, 0)), static_cast<R>(Arg<B>(node, 1))));
}

template <class Op>
void AddOperator(TExpressList& list, const char* name) {
    constexpr auto F = TExpressionType::etFloat, I = TExpressionType::etInteger, L = TExpressionType::etLargeInt;
    // Letters, result type and template arguments must be changed together: the compiler does not
    // check that "FL" goes with double and int64_t, and Arith reads and stores by the template
    // arguments alone.
    const auto add = [&](const char* types, TExpressionType result, TExprFunc func) {
        list.Add(TFunction::MakeOperator(name, types, result, func, kArithmeticPrecedence));
    };
    add("FF", F, &Arith<Op, double, double>);
    add("FI", F, &Arith<Op, double, int32_t>);
    add("IF", F, &Arith<Op, int32_t, double>);
    add("FL", F, &Arith<Op, double, int64_t>);
    add("LF", F, &Arith<Op, int64_t, double>);
    add("II", I, &Arith<Op, int32_t, int32_t>);
    add("IL", L, &Arith<Op, int32_t, int64_t>);
    add("LI", L, &Arith<Op, int64_t, int32_t>);
    add("LL", L, &Arith<Op, int64_t, int64_t>);
}

}  // namespace

void AddArithmeticWords(TExpressList& list) {
    // Concatenation has no routine: the chain lets both operands write into its destination.
    list.Add(TFunction::MakeOperator("+", "SS", TExpressionType::etString, nullptr, kArithmeticPrecedence));
    AddOperator<TAdd>(list, "+");
    AddOperator<TSubtract>(list, "-");
    AddOperator<TMultiply>(list, "*");
    AddOperator<TDivide>(list, "/");
}

}  // namespace lodgera::expr

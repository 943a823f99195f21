/*
 * Scans a token list twice and throws at the first fault: one pass sums the brackets, the next
 * looks at neighbouring pairs for a place where an operator is missing. The helpers sort tokens by
 * their word's result type. The list is only read, and an empty one passes.
 */
#include "expr/tokenchecker.h"

#include "expr/dbf_prsdef.h"
#include "expr/parserexception.h"

namespace lodgera::expr {
namespace {

// Relies on the order of TExpressionType: value types must stand before etLeftBracket. A function
// word is no operand, so a function name followed by "(" passes.
bool IsOperand(const TExprToken& token) {
    return !token.Word->IsFunction() && token.Word->ResultType() < TExpressionType::etLeftBracket;
}
bool IsLeft(const TExprToken& token) { return token.Word->ResultType() == TExpressionType::etLeftBracket; }
bool IsRight(const TExprToken& token) { return token.Word->ResultType() == TExpressionType::etRightBracket; }

}  // namespace

void TTokenChecker::Check(const TExprCollection& tokens) {
    // 1. As many left brackets as right brackets.
    int balance = 0;
    for (int i = 0; i < tokens.Count(); ++i) {
        if (IsLeft(tokens[i])) ++balance;
        else if (IsRight(tokens[i])) --balance;
    }
    if (balance != 0) throw EParserException("Unequal brackets");

    // 2. Each token against its neighbours, first to last.
    for (int i = 0; i < tokens.Count(); ++i) {
        const TExprToken& t = tokens[i];
        const TExprToken* next = i + 1 < tokens.Count() ? &tokens[i + 1] : nullptr;
        if (IsOperand(t) && next && IsOperand(*next))
            throw EParserException("Missing operator between '" + t.Text + "' and '" + next->Text + "'");
        // Can be reached although the totals agree: ")+(" sums to 0, yet its last "(" has nothing
        // after it.
        if (IsLeft(t) && !next) throw EParserException("Missing closing bracket");
        if (IsRight(t) && next && IsLeft(*next)) throw EParserException("Missing operator between )(");
        if (IsRight(t) && next && IsOperand(*next))
            throw EParserException("Missing operator between ) and constant/variable");
        if (IsLeft(t) && i > 0 && IsOperand(tokens[i - 1]))
            throw EParserException("Missing operator between constant/variable and (");
    }
}

}  // namespace lodgera::expr

#include "expr/exprtreebuilder.h"

#include <algorithm>

#include "expr/parserexception.h"

namespace lodgera::expr {
namespace {

[[noreturn]] void OperatorMissing() { throw EParserException("Operator/function missing"); }

}  // namespace

bool TExprTreeBuilder::IsLeft(int index) const {
    return tokens_[index].Word->ResultType() == TExpressionType::etLeftBracket;
}
bool TExprTreeBuilder::IsRight(int index) const {
    return tokens_[index].Word->ResultType() == TExpressionType::etRightBracket;
}

std::unique_ptr<TExprNode> TExprTreeBuilder::MakeNode(int index, TNodeKind kind) const {
    auto node = std::make_unique<TExprNode>();
    node->Word = tokens_[index].Word;
    node->Text = tokens_[index].Text;
    node->Kind = kind;
    return node;
}

std::unique_ptr<TExprNode> TExprTreeBuilder::Build() {
    auto root = BuildRange(0, tokens_.Count() - 1, 0);
    if (!root) throw EParserException("Empty expression");
    return root;
}

std::unique_ptr<TExprNode> TExprTreeBuilder::BuildRange(int first, int last, int depth) {
    if (depth > kMaxDepth) throw EParserException("Expression nested too deeply");

    // 1. Enclosing brackets: the smaller of the leading "(" and trailing ")" counts,
    //    limited by the lowest depth reached between them. ((a)) loses two pairs,
    //    (a) + (b) none.
    int leading = 0, trailing = 0;
    while (first + leading <= last && IsLeft(first + leading)) ++leading;
    while (last - trailing >= first && IsRight(last - trailing)) ++trailing;
    const int pairs = std::min(leading, trailing);
    if (pairs > 0) {
        int level = pairs, lowest = pairs;
        for (int i = first + pairs; i <= last - pairs; ++i) {
            if (IsLeft(i)) ++level;
            else if (IsRight(i)) lowest = std::min(lowest, --level);
        }
        const int removed = std::max(0, lowest);
        first += removed;
        last -= removed;
    }

    // 2. Nothing, or a single word.
    if (first > last) return nullptr;
    if (first == last) {
        if (tokens_[first].Word->ResultType() >= TExpressionType::etLeftBracket) OperatorMissing();
        return MakeNode(first, TNodeKind::nkLeaf);
    }

    // 3. The operator of highest precedence number at depth 0, leftmost on ties.
    int best = -1, level = 0;
    for (int i = first; i <= last; ++i) {
        if (IsLeft(i)) ++level;
        else if (IsRight(i)) --level;
        else if (level == 0 && tokens_[i].Word->IsOperator() &&
                 (best < 0 || tokens_[i].Word->Precedence() > tokens_[best].Word->Precedence()))
            best = i;
    }
    if (best >= 0) {
        auto node = MakeNode(best, TNodeKind::nkOperator);
        if (best == first) {
            node->ArgNodes[0] = BuildRange(first + 1, last, depth + 1);  // prefix use: NOT x
        } else {
            node->ArgNodes[0] = BuildRange(first, best - 1, depth + 1);
            node->ArgNodes[1] = BuildRange(best + 1, last, depth + 1);
        }
        node->ArgCount = node->ArgNodes[1] ? 2 : (node->ArgNodes[0] ? 1 : 0);
        return node;
    }

    // 4. A function call.
    if (tokens_[first].Word->IsFunction()) return BuildCall(first, last, depth);
    OperatorMissing();
}

std::unique_ptr<TExprNode> TExprTreeBuilder::BuildCall(int first, int last, int depth) {
    // The call is the function and its bracketed list; anything after it would be lost.
    if (!IsLeft(first + 1)) OperatorMissing();
    int close = -1, level = 0;
    for (int i = first + 1; i <= last && close < 0; ++i) {
        if (IsLeft(i)) ++level;
        else if (IsRight(i) && --level == 0) close = i;
    }
    if (close != last) OperatorMissing();

    auto node = MakeNode(first, TNodeKind::nkCall);
    if (close == first + 2) return node;  // f(): no arguments
    // Split at the commas of depth 1; an empty piece is an argument without a value.
    int start = first + 2, count = 0;
    level = 0;
    for (int i = first + 2; i <= close; ++i) {
        const bool end = i == close;
        if (!end && IsLeft(i)) ++level;
        else if (!end && IsRight(i)) --level;
        if (end || (level == 0 && tokens_[i].Word->ResultType() == TExpressionType::etComma)) {
            if (count == kMaxArgs) throw EParserException("Function or operand has too many arguments");
            node->ArgNodes[count++] = BuildRange(start, i - 1, depth + 1);
            start = i + 1;
        }
    }
    node->ArgCount = count;
    return node;
}

}  // namespace lodgera::expr

/*
 * Turns a tree into text by recursion, using the word's name rather than the token as written,
 * with brackets around every operator so that the grouping shows.
 */
#include "expr/exprnode.h"

namespace lodgera::expr {

std::string PrintTree(const TExprNode& node) {
    // An omitted argument prints as nothing, so a call keeps its commas: F(a,,b).
    const auto arg = [&](int i) { return node.ArgNodes[i] ? PrintTree(*node.ArgNodes[i]) : std::string(); };
    switch (node.Kind) {
        case TNodeKind::nkLeaf:
            return node.Word->Name();
        case TNodeKind::nkOperator:
            if (node.ArgCount == 1) return "(" + node.Word->Name() + " " + arg(0) + ")";
            return "(" + arg(0) + " " + node.Word->Name() + " " + arg(1) + ")";
        case TNodeKind::nkCall: {
            std::string text = node.Word->Name() + "(";
            for (int i = 0; i < node.ArgCount; ++i) text += (i ? "," : "") + arg(i);
            return text + ")";
        }
    }
    return std::string();
}

}  // namespace lodgera::expr

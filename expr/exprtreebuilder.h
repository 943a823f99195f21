// Builds the expression tree from a checked token list: enclosing brackets, operator
// precedence, prefix operators and function calls.
#pragma once

#include <memory>

#include "expr/dbf_prssupp.h"
#include "expr/exprnode.h"

namespace lodgera::expr {

class TExprTreeBuilder {
public:
    // Deeper nesting than this fails cleanly instead of exhausting the stack.
    static constexpr int kMaxDepth = 1000;

    explicit TExprTreeBuilder(const TExprCollection& tokens) : tokens_(tokens) {}

    // The tree of the whole list. Raises EParserException "Operator/function missing",
    // or "Empty expression" when the text holds no operand at all.
    std::unique_ptr<TExprNode> Build();

private:
    std::unique_ptr<TExprNode> BuildRange(int first, int last, int depth);
    std::unique_ptr<TExprNode> BuildCall(int first, int last, int depth);
    std::unique_ptr<TExprNode> MakeNode(int index, TNodeKind kind) const;
    bool IsLeft(int index) const;
    bool IsRight(int index) const;

    const TExprCollection& tokens_;
};

}  // namespace lodgera::expr

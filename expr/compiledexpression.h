// One compiled expression: its tree, its evaluation chain, the words made for it
// (constants, variables defined while compiling it) and its result buffer.
#pragma once

#include <memory>
#include <vector>

#include "expr/evalchain.h"
#include "expr/exprnode.h"

namespace lodgera::expr {

class TCompiledExpression {
public:
    // REQUIRES: root is checked, bound and folded.
    TCompiledExpression(std::unique_ptr<TExprNode> root, std::vector<std::shared_ptr<TExprWord>> words);
    TCompiledExpression(const TCompiledExpression&) = delete;
    TCompiledExpression& operator=(const TCompiledExpression&) = delete;

    void Run() { TEvalChain::Run(FFirst); }
    TExpressionType ResultType() const { return FRoot->Type(); }
    // The value at the start; a string result's length is Length().
    const TDynamicType& Result() const { return FResult; }
    const TExprNode& Root() const { return *FRoot; }

private:
    std::unique_ptr<TExprNode> FRoot;
    std::vector<std::shared_ptr<TExprWord>> FWords;
    TDynamicType FResult{TDynamicType::kStep};
    TExprNode* FFirst = nullptr;
};

}  // namespace lodgera::expr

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

    void Run() { TEvalChain::Run(first_); }
    TExpressionType ResultType() const { return root_->Type(); }
    // The value at the start; a string result's length is Length().
    const TDynamicType& Result() const { return result_; }
    const TExprNode& Root() const { return *root_; }

private:
    std::unique_ptr<TExprNode> root_;
    std::vector<std::shared_ptr<TExprWord>> words_;
    TDynamicType result_{TDynamicType::kStep};
    TExprNode* first_ = nullptr;
};

}  // namespace lodgera::expr

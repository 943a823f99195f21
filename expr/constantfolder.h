// Constant folding: a subtree without variables whose result is a string, boolean or
// float is evaluated once while compiling and replaced by a constant.
#pragma once

#include <memory>
#include <vector>

#include "expr/exprnode.h"

namespace lodgera::expr {

class TConstantFolder {
public:
    // New constants go to constants (the expression keeps them); context as for Bind.
    TConstantFolder(std::vector<std::shared_ptr<TExprWord>>& constants, const void* context)
        : constants_(constants), context_(context) {}

    // REQUIRES: the tree is checked and bound (TEvalChain::Bind).
    void Fold(std::unique_ptr<TExprNode>& node);

private:
    bool TryFold(std::unique_ptr<TExprNode>& node);

    std::vector<std::shared_ptr<TExprWord>>& constants_;
    const void* context_;
};

}  // namespace lodgera::expr

/*
 * Takes ownership of the tree and its words and links the tree into the chain that Run follows.
 */
#include "expr/compiledexpression.h"

#include "expr/evalchain.h"

namespace lodgera::expr {

TCompiledExpression::TCompiledExpression(std::unique_ptr<TExprNode> root,
                                         std::vector<std::shared_ptr<TExprWord>> words)
    : root_(std::move(root)), words_(std::move(words)) {
    // A string root gets the buffer object, which can grow; other types write straight into its
    // memory.
    void* dest = root_->Type() == TExpressionType::etString ? static_cast<void*>(&result_) : result_.Memory();
    first_ = TEvalChain::Link(*root_, dest);
}

}  // namespace lodgera::expr

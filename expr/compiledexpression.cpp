/*
 * Takes over a finished tree and the words it uses, then links its evaluation chain once, with the
 * object's own buffer as destination.
 */
#include "expr/compiledexpression.h"

#include "expr/evalchain.h"

namespace lodgera::expr {

TCompiledExpression::TCompiledExpression(std::unique_ptr<TExprNode> root,
                                         std::vector<std::shared_ptr<TExprWord>> words)
    : FRoot(std::move(root)), FWords(std::move(words)) {
    void* dest = FRoot->Type() == TExpressionType::etString ? static_cast<void*>(&FResult) : FResult.Memory();
    FFirst = TEvalChain::Link(*FRoot, dest);
}

}  // namespace lodgera::expr

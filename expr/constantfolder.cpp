/*
 * Replaces constant subtrees by leaves, working from the root down so that the largest possible
 * subtree is folded at once. Fold decides whether a node qualifies, and TryFold evaluates it
 * through a temporary chain and builds the leaf.
 */
#include "expr/constantfolder.h"

#include <cstdio>

#include "expr/evalchain.h"
#include "expr/matherror.h"

namespace lodgera::expr {
namespace {

// One varying word anywhere below is enough to keep the whole subtree from being folded.
bool CanVary(const TExprNode& node) {
    if (node.Word->CanVary()) return true;
    for (int i = 0; i < node.ArgCount; ++i)
        if (node.ArgNodes[i] && CanVary(*node.ArgNodes[i])) return true;
    return false;
}

// Builds the constant's name; a value with an apostrophe, such as it's, is put in double quotes.
std::string QuoteString(const std::string& value) {
    const char quote = value.find('\'') == std::string::npos ? '\'' : '"';
    return quote + value + quote;
}

// Only the name is rounded to 15 digits: 0.1 + 0.2 is named 0.3, while the constant keeps the
// exact double.
std::string FloatName(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

void TConstantFolder::Fold(std::unique_ptr<TExprNode>& node) {
    if (!node || node->Kind == TNodeKind::nkLeaf) return;
    const TExpressionType type = node->Type();
    const bool foldable = type == TExpressionType::etString || type == TExpressionType::etBoolean ||
                          type == TExpressionType::etFloat;
    if (foldable && !CanVary(*node) && TryFold(node)) return;
    // Reached also when the node has another type, varies or failed to evaluate: smaller parts may
    // still fold, as 1.5 + 2.5 does in x + (1.5 + 2.5).
    for (int i = 0; i < node->ArgCount; ++i) Fold(node->ArgNodes[i]);
}

// Evaluates the subtree once. A subtree whose evaluation fails stays in place, so that
// its error is raised when the expression is evaluated, not when it is compiled.
bool TConstantFolder::TryFold(std::unique_ptr<TExprNode>& node) {
    TDynamicType buffer(TDynamicType::kStep);
    const TExpressionType type = node->Type();
    void* dest = type == TExpressionType::etString ? static_cast<void*>(&buffer) : buffer.Memory();
    try {
        TEvalChain::Run(TEvalChain::Link(*node, dest));
    } catch (const EMathError&) {
        return false;
    }

    std::shared_ptr<TExprWord> word;
    if (type == TExpressionType::etString) {
        std::string value(buffer.Memory(), buffer.Length());
        // The name is built before make_shared runs, and std::move by itself moves nothing, so
        // QuoteString still sees the whole value.
        word = std::make_shared<TStringConstant>(QuoteString(value), std::move(value));
    } else if (type == TExpressionType::etBoolean) {
        const bool value = *reinterpret_cast<const bool*>(buffer.Memory());
        word = std::make_shared<TBooleanConstant>(value ? ".T." : ".F.", value);
    } else {
        const double value = *reinterpret_cast<const double*>(buffer.Memory());
        word = std::make_shared<TFloatConstant>(FloatName(value), value);
    }
    auto leaf = std::make_unique<TExprNode>();
    leaf->Word = word;
    leaf->Text = word->Name();
    leaf->Kind = TNodeKind::nkLeaf;
    // The tree was bound before folding, so a leaf made now has to be bound here.
    TEvalChain::Bind(*leaf, context_);
    constants_.push_back(std::move(word));
    node = std::move(leaf);
    return true;
}

}  // namespace lodgera::expr

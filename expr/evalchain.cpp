#include "expr/evalchain.h"

#include <string>
#include <vector>

#include "expr/vocabulary.h"

namespace lodgera::expr {
namespace {

bool IsConcatenation(const TExprNode& node) {
    return node.Kind == TNodeKind::nkOperator && node.Func == nullptr &&
           node.Type() == TExpressionType::etString && node.ArgCount == 2;
}

bool IsStringConstant(const TExprNode& node) {
    return node.Kind == TNodeKind::nkLeaf && !node.Word->CanVary() && node.Type() == TExpressionType::etString;
}

bool IsLogical(const TExprNode& node) {
    return node.ArgCount == 2 && (node.Word->Func() == &LogicalAnd || node.Word->Func() == &LogicalOr);
}

// Only arithmetic raises errors while evaluating: division, and float overflow.
bool MayRaise(const TExprNode& node) {
    const TExprWord& w = *node.Word;
    if (w.IsOperator() && w.Precedence() == kArithmeticPrecedence && w.Func() != nullptr &&
        (w.ResultType() == TExpressionType::etFloat || w.Name() == "/"))
        return true;
    for (int i = 0; i < node.ArgCount; ++i)
        if (node.ArgNodes[i] && MayRaise(*node.ArgNodes[i])) return true;
    return false;
}

// Links nodes into a chain. Every node's successor is set when the next node is
// appended ("pending" slots), so that jumps out of an AND/OR region land on whatever
// follows it.
class TLinker {
public:
    TExprNode* First() const { return first_; }

    void Visit(TExprNode& node, void* dest, bool reset) {
        node.Branching = false;  // may have been linked before (a fold attempt)
        node.Res = dest;
        node.ResetDest = reset;
        if (IsConcatenation(node)) {
            Visit(*node.ArgNodes[0], dest, reset);
            Visit(*node.ArgNodes[1], dest, false);
            return;
        }
        if (IsLogical(node) && !MayRaise(node)) {
            // AND/OR as jumps: both operands write into this destination; an operand that
            // decides the outcome skips the rest. Nothing skipped could raise an error, so
            // the value is the same as evaluating both operands.
            std::vector<TExprNode**> exits;
            TExprNode* entry = Emit(node, dest, nullptr, nullptr, exits);
            for (TExprNode** slot : pending_) *slot = entry;
            if (!first_) first_ = entry;
            pending_ = std::move(exits);
            return;
        }
        for (int i = 0; i < node.ArgCount; ++i) {
            TExprNode& arg = *node.ArgNodes[i];
            if (arg.Type() == TExpressionType::etString) {
                TDynamicType& slot = node.ArgStrings[i];
                if (!slot.Memory()) slot.Allocate();
                node.Args[i] = &slot;
                if (IsStringConstant(arg)) {
                    // Written once now: nothing else writes into this slot.
                    const auto& value = *static_cast<const std::string*>(arg.Src);
                    slot.Rewind();
                    slot.Append(value.data(), value.size());
                } else {
                    Visit(arg, &slot, true);
                }
            } else if (arg.Kind == TNodeKind::nkLeaf) {
                node.Args[i] = arg.Src;  // a scalar leaf is read where its word keeps it
            } else {
                node.Args[i] = &node.ArgValues[i];
                Visit(arg, &node.ArgValues[i], true);
            }
        }
        Append(node);
    }

private:
    void Append(TExprNode& node) {
        node.IfTrue = node.IfFalse = nullptr;
        if (!first_) first_ = &node;
        for (TExprNode** slot : pending_) *slot = &node;
        pending_.assign(1, &node.IfTrue);
    }

    // Links node to continue at whenTrue or whenFalse (null: whatever follows the region,
    // recorded in exits) and returns its entry. AND: a false left operand decides; OR: a
    // true one. The right operand is linked first so that the left can jump to it.
    static TExprNode* Emit(TExprNode& node, void* dest, TExprNode* whenTrue, TExprNode* whenFalse,
                           std::vector<TExprNode**>& exits) {
        if (IsLogical(node)) {
            node.Res = dest;
            TExprNode* right = Emit(*node.ArgNodes[1], dest, whenTrue, whenFalse, exits);
            if (node.Word->Func() == &LogicalAnd) return Emit(*node.ArgNodes[0], dest, right, whenFalse, exits);
            return Emit(*node.ArgNodes[0], dest, whenTrue, right, exits);
        }
        TLinker operand;
        operand.Visit(node, dest, true);
        node.Branching = true;
        node.IfTrue = whenTrue;
        node.IfFalse = whenFalse;
        if (!whenTrue) exits.push_back(&node.IfTrue);
        if (!whenFalse) exits.push_back(&node.IfFalse);
        return operand.First();
    }

    TExprNode* first_ = nullptr;
    std::vector<TExprNode**> pending_;
};

}  // namespace

void TEvalChain::Bind(TExprNode& node, const void* context) {
    node.Func = node.Word->Func();
    node.Context = context;
    if (node.Kind == TNodeKind::nkLeaf) {
        node.Src = node.Word->ValuePtr();
        node.FixedLen = node.Word->FixedLen();
    }
    for (int i = 0; i < node.ArgCount; ++i)
        if (node.ArgNodes[i]) Bind(*node.ArgNodes[i], context);
}

TExprNode* TEvalChain::Link(TExprNode& root, void* dest) {
    TLinker linker;
    linker.Visit(root, dest, true);
    return linker.First();
}

}  // namespace lodgera::expr

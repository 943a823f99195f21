#include "expr/evalchain.h"

namespace lodgera::expr {
namespace {

bool IsConcatenation(const TExprNode& node) {
    return node.Kind == TNodeKind::nkOperator && node.Func == nullptr &&
           node.Type() == TExpressionType::etString && node.ArgCount == 2;
}

class TLinker {
public:
    TExprNode* First() const { return FFirst; }

    void Visit(TExprNode& node, void* dest, bool reset) {
        node.Res = dest;
        node.ResetDest = reset;
        if (IsConcatenation(node)) {
            Visit(*node.ArgNodes[0], dest, reset);
            Visit(*node.ArgNodes[1], dest, false);
            return;
        }
        for (int i = 0; i < node.ArgCount; ++i) {
            TExprNode& arg = *node.ArgNodes[i];
            if (arg.Type() == TExpressionType::etString) {
                TDynamicType& slot = node.ArgStrings[i];
                if (!slot.Memory()) slot.Allocate();
                node.Args[i] = &slot;
                Visit(arg, &slot, true);
            } else if (arg.Kind == TNodeKind::nkLeaf) {
                node.Args[i] = arg.Src;
            } else {
                node.Args[i] = &node.ArgValues[i];
                Visit(arg, &node.ArgValues[i], true);
            }
        }
        Append(node);
    }

private:
    void Append(TExprNode& node) {
        node.Next = nullptr;
        if (FLast) FLast->Next = &node;
        else FFirst = &node;
        FLast = &node;
    }

    TExprNode* FFirst = nullptr;
    TExprNode* FLast = nullptr;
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

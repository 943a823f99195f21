// An evaluation node: one node of the expression tree while compiling, and one link of
// the evaluation chain afterwards. Routines read their arguments through Args and write
// their result to Res; nothing here allocates once string buffers have grown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "expr/dbf_prsdef.h"
#include "expr/dbf_prssupp.h"

namespace lodgera::expr {

enum class TNodeKind : std::uint8_t {
    nkLeaf,      // a single word: constant or variable
    nkOperator,  // an operator with its operands
    nkCall       // a function with its bracketed arguments
};

union TScalarValue {
    std::int32_t I;
    std::int64_t L;
    double F;  // float and date-time
    bool B;
};

struct TExprNode {
    TExprNode() = default;
    TExprNode(const TExprNode&) = delete;
    TExprNode& operator=(const TExprNode&) = delete;

    // Evaluation, in chain order.
    TExprFunc Func = nullptr;
    // The next node is IfTrue; for a branching node (an operand inside AND/OR, which skips
    // what its value decides) IfTrue or IfFalse by the boolean it wrote.
    TExprNode* IfTrue = nullptr;
    TExprNode* IfFalse = nullptr;
    bool Branching = false;
    // Destination: the scalar, or for a string result the TDynamicType written into.
    void* Res = nullptr;
    // Where argument i is read: the node's own slot, or a scalar leaf's storage directly.
    // A string argument is always a TDynamicType slot.
    const void* Args[kMaxArgs] = {};
    const void* Src = nullptr;      // leaves: the word's value
    const void* Context = nullptr;  // the compiler's services (case mapping)
    int ArgCount = 0;
    int FixedLen = -1;              // string variable leaves: bytes to copy, -1 to the zero
    bool ResetDest = true;          // write at the start of the destination
    TScalarValue ArgValues[kMaxArgs] = {};
    TDynamicType ArgStrings[kMaxArgs];

    // The tree, while compiling (and for printing).
    std::shared_ptr<TExprWord> Word;
    std::string Text;  // the token as written
    TNodeKind Kind = TNodeKind::nkLeaf;
    std::unique_ptr<TExprNode> ArgNodes[kMaxArgs];

    TExpressionType Type() const { return Word ? Word->ResultType() : TExpressionType::etUnknown; }
};

// Argument and result access for evaluation routines.
template <class T>
inline T Arg(const TExprNode& node, int index) {
    return *static_cast<const T*>(node.Args[index]);
}
inline const TDynamicType& ArgStr(const TExprNode& node, int index) {
    return *static_cast<const TDynamicType*>(node.Args[index]);
}
template <class T>
inline void SetResult(TExprNode& node, T value) {
    *static_cast<T*>(node.Res) = value;
}
// The string destination, its write position set back first when the node writes at
// the start of it.
inline TDynamicType& ResultStr(TExprNode& node) {
    auto& dest = *static_cast<TDynamicType*>(node.Res);
    if (node.ResetDest) dest.Rewind();
    return dest;
}

// A compact bracketed form of the tree: (a - (b - c)), (NOT x), STR(x,5), 'text', 2.5.
std::string PrintTree(const TExprNode& node);

}  // namespace lodgera::expr

// The evaluation chain: the tree's nodes in post-order, each writing its result into
// its parent's slot for it, the root into the expression's result buffer.
#pragma once

#include "expr/exprnode.h"

namespace lodgera::expr {

class TEvalChain {
public:
    // Gives every node its word's routine and every leaf direct access to its word's
    // value; context is handed to the routines (case mapping).
    static void Bind(TExprNode& node, const void* context);

    // Links the (checked, bound) tree in post-order and returns the first node. The root
    // writes to dest: a TDynamicType for a string root, scalar storage otherwise.
    // A string concatenation takes no link of its own: its operands write one after the
    // other into its destination. A scalar leaf takes none either: its parent reads the
    // word's storage directly. AND and OR over operands that cannot raise an error become
    // jumps: the operands write into their destination and skip what their value decides.
    // REQUIRES: only arithmetic routines raise errors (comparison and function routines
    // added by a binding layer never do), so that skipping an operand is unobservable.
    static TExprNode* Link(TExprNode& root, void* dest);

    static void Run(TExprNode* node) {
        while (node) {
            node->Func(*node);
            // A branch, not a conditional move: the next node stays predictable instead of
            // waiting for the value just written.
            if (node->Branching) {
                if (*static_cast<const unsigned char*>(node->Res)) node = node->IfTrue;
                else node = node->IfFalse;
            } else {
                node = node->IfTrue;
            }
        }
    }
};

}  // namespace lodgera::expr

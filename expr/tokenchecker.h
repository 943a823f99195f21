// Checks of a token list before the tree is built: bracket balance and missing operators.
#pragma once

#include "expr/dbf_prssupp.h"

namespace lodgera::expr {

class TTokenChecker {
public:
    // Raises EParserException with the first fault found, in the order of the rules.
    static void Check(const TExprCollection& tokens);
};

}  // namespace lodgera::expr

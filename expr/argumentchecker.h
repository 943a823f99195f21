// The argument check: chooses, for every node, the word of its name whose parameter
// letters fit the types of its arguments.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "expr/dbf_prsdef.h"
#include "expr/exprnode.h"

namespace lodgera::expr {

class TArgumentChecker {
public:
    // Called with a name when no word of it fits an operator node or an operand leaf;
    // returns the variable it defined for that name, or null.
    using THook = std::function<std::shared_ptr<TExprWord>(const std::string& name)>;

    TArgumentChecker(const TExpressList& words, THook hook) : words_(words), hook_(std::move(hook)) {}

    // Checks the tree from the root, each argument's subtree before its type is used.
    // Raises EParserException with the error of the last candidate tried.
    void Check(TExprNode& node);

private:
    bool TryCandidates(TExprNode& node, const TExprWord& start, int& error) const;
    static int Fits(const TExprNode& node, const TExprWord& word);

    const TExpressList& words_;
    THook hook_;
};

}  // namespace lodgera::expr

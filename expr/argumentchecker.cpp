#include "expr/argumentchecker.h"

#include <algorithm>

#include "expr/parserexception.h"

namespace lodgera::expr {
namespace {

enum : int {
    kFits = 0,
    kTooFew = 1,
    kTypeMismatch = 2,
    kTooMany = 3,
    kNotAFunction = 4
};

const char* Message(int error) {
    switch (error) {
        case kTooFew: return "Function or operand has too few arguments";
        case kTooMany: return "Function or operand has too many arguments";
        case kNotAFunction: return "No function with this name, remove brackets for variable";
        default: return "Argument type mismatch";
    }
}

}  // namespace

// A candidate fits when: it is a function exactly when the node has arguments (an
// operator or a call), each argument up to its maximum has its parameter's type, and
// the number of arguments lies between its minimum and maximum. First failure counts.
int TArgumentChecker::Fits(const TExprNode& node, const TExprWord& word) {
    if (word.IsFunction() != (node.Kind != TNodeKind::nkLeaf)) return kNotAFunction;
    const std::string_view types = word.ParamTypes();
    const int checked = std::min(node.ArgCount, word.MaxArgs());
    for (int i = 0; i < checked; ++i) {
        const TExprNode* arg = node.ArgNodes[i].get();
        if (!arg || arg->Type() != TypeOfLetter(types[static_cast<std::size_t>(i)])) return kTypeMismatch;
    }
    if (node.ArgCount < word.MinArgs()) return kTooFew;
    if (node.ArgCount > word.MaxArgs()) return kTooMany;
    return kFits;
}

// The candidates are start and the words of equal name after it, in list order.
bool TArgumentChecker::TryCandidates(TExprNode& node, const TExprWord& start, int& error) const {
    std::size_t i = words_.IndexOf(&start);
    if (i == TExpressList::npos) {
        error = Fits(node, start);
        return error == kFits;
    }
    for (; i < words_.Count() && SameName(words_.At(i)->Name(), start.Name()); ++i) {
        error = Fits(node, *words_.At(i));
        if (error == kFits) {
            node.Word = words_.Shared(i);
            return true;
        }
    }
    return false;
}

void TArgumentChecker::Check(TExprNode& node) {
    for (int i = 0; i < node.ArgCount; ++i)
        if (node.ArgNodes[i]) Check(*node.ArgNodes[i]);

    int error = kFits;
    if (TryCandidates(node, *node.Word, error)) return;
    // An operator or operand that fits no word of its name: the binding layer may know
    // the name as a variable (a table field named like a function, used bare).
    if (node.Kind != TNodeKind::nkCall && hook_) {
        if (auto variable = hook_(node.Text)) {
            node.Word = variable;
            if (TryCandidates(node, *variable, error)) return;
        }
    }
    throw EParserException(Message(error));
}

}  // namespace lodgera::expr

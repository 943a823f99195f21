// The expression compiler: compiles a text once into a chain of evaluation nodes and
// evaluates it as often as needed. A binding layer derives from it to give names a
// meaning (table fields) through variables and the unknown-name hook.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/compiledexpression.h"
#include "expr/dbf_prsdef.h"

namespace lodgera::expr {

class TCaseMapper;

class TCustomExpressionParser {
public:
    TCustomExpressionParser();
    virtual ~TCustomExpressionParser();
    TCustomExpressionParser(const TCustomExpressionParser&) = delete;
    TCustomExpressionParser& operator=(const TCustomExpressionParser&) = delete;

    // Compiles text and makes it the current expression; the previous one is replaced
    // only when the new one compiled. Raises EParserException, platform::EConvertError
    // for a number that does not convert, or the unknown-name hook's error.
    virtual void Compile(std::string_view text);
    // Discards the current expression with its constants and the variables defined for it.
    void ClearExpression() { current_.reset(); }
    bool HasExpression() const { return current_ != nullptr; }
    // The root's result type; etUnknown without an expression.
    TExpressionType ResultType() const;

    // Runs the chain. REQUIRES: HasExpression(). Raises EMathError. Allocates nothing once
    // the string buffers have seen their longest values.
    void Evaluate() { current_->Run(); }
    // The value, at the start of the result buffer. REQUIRES: HasExpression() and, for the
    // typed readers, the matching ResultType() (FloatResult serves date-times too).
    const char* ResultBuffer() const { return current_->Result().Memory(); }
    std::int32_t IntegerResult() const;
    std::int64_t LargeIntResult() const;
    double FloatResult() const;
    bool BooleanResult() const;
    std::string_view StringResult() const;

    // The current tree in a compact bracketed form: (a - (b - c)), STR(x,5), 'folded'.
    std::string TreeText() const;
    // Calls visit for the word of every node of the current tree, root last.
    void VisitWords(const std::function<void(const TExprWord&)>& visit) const;

    // Variables reading storage the caller owns (no copy is made when binding). Defined
    // while compiling (from the hook), a variable belongs to that expression; otherwise
    // it stays for every later expression. REQUIRES: the storage outlives its use.
    void DefineIntegerVariable(std::string_view name, const std::int32_t* value);
    void DefineLargeIntVariable(std::string_view name, const std::int64_t* value);
    void DefineFloatVariable(std::string_view name, const double* value);
    void DefineDateTimeVariable(std::string_view name, const double* value);
    void DefineBooleanVariable(std::string_view name, const bool* value);
    // *value points to the text; fixedLength bytes of it, or up to its zero byte when -1.
    void DefineStringVariable(std::string_view name, const char* const* value, int fixedLength = -1);

protected:
    // The unknown-name hook: called with a name as written that is no word, or whose
    // words fit none of their uses (an operator, or a function name used bare). It may
    // define a variable of that name, or raise its own error; doing nothing lets the
    // compiler report its own error.
    virtual void HandleUnknownVariable(const std::string& name);
    // Loads the string comparison words ("=", "<>", "<", ">", "<=", ">=" on S,S) into the
    // word list; by default they compare bytes.
    virtual void LoadStringCompareWords(TExpressList& list);
    // Makes the next Compile reload the word list (after an option that chooses the
    // string comparison words has changed).
    void InvalidateWordList() { wordListValid_ = false; }
    // The current tree's root; null without an expression.
    const TExprNode* CurrentRoot() const { return current_ ? &current_->Root() : nullptr; }

private:
    struct TCompileState;

    void EnsureWordList();
    void AddVariable(std::shared_ptr<TExprWord> word);
    TExprCollection Tokenize(std::string_view text, TCompileState& state);
    std::shared_ptr<TExprWord> WordOf(int kind, std::string_view text, TCompileState& state);
    std::shared_ptr<TExprWord> ResolveFromHook(const std::string& name, TCompileState& state);

    TExpressList wordList_;
    bool wordListValid_ = false;
    std::vector<std::shared_ptr<TExprWord>> lastingVariables_;  // defined outside Compile
    std::unique_ptr<TCaseMapper> caseMapper_;
    std::unique_ptr<TCompiledExpression> current_;
    TCompileState* compiling_ = nullptr;
};

}  // namespace lodgera::expr

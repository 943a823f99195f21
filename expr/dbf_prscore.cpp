/*
 * Compile turns text into tokens and a tree, lets the argument check pick the fitting words, then
 * binds, folds and hands the tree to a TCompiledExpression, whose result buffer the typed readers
 * use. Names are looked up in a copy of the word list made for that compile. A name missing there,
 * or one whose words do not fit, goes to HandleUnknownVariable, which may answer by calling a
 * Define method. Those methods meet in AddVariable, where compiling_ decides whether the variable
 * belongs to the running compile or to the parser.
 */
#include "expr/dbf_prscore.h"

#include <charconv>
#include <cstring>

#include "expr/argumentchecker.h"
#include "expr/casemapper.h"
#include "expr/constantfolder.h"
#include "expr/evalchain.h"
#include "expr/exprscanner.h"
#include "expr/exprtreebuilder.h"
#include "expr/parserexception.h"
#include "expr/tokenchecker.h"
#include "expr/vocabulary.h"
#include "platform/convert.h"

namespace lodgera::expr {

// What one Compile builds; dropped with everything in it when compiling fails.
struct TCustomExpressionParser::TCompileState {
    // Works on a copy of the word list, so variables added while compiling do not reach the next
    // text.
    explicit TCompileState(const TExpressList& words) : List(words) {}
    TExpressList List;                               // the word list plus this text's variables
    std::vector<std::shared_ptr<TExprWord>> Words;   // constants and variables made for it
    bool InsertAfterFirst = false;                   // a variable for a name that has words
    // Set by AddVariable and read by ResolveFromHook, since the hook itself returns nothing.
    std::shared_ptr<TExprWord> LastDefined;
};

namespace {

// A number with the decimal separator, converted with "." whatever the system's is.
double ToFloat(std::string_view text) {
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: for 1.2.3 the conversion stops after 1.2 without an error
    // code, and the pointer comparison rejects it.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw platform::EConvertError("\"" + std::string(text) + "\" is not a valid floating point value");
    return value;
}

// A literal's value: the text between its quotes; an unterminated one keeps its opening quote.
std::string LiteralValue(std::string_view token) {
    // 'abc' gives abc, while 'abc without its closing quote is returned as it stands. The size
    // test keeps a lone quote from being taken as its own closing quote.
    if (token.size() >= 2 && token.back() == token.front()) return std::string(token.substr(1, token.size() - 2));
    return std::string(token);
}

void CollectWords(const TExprNode& node, const std::function<void(const TExprWord&)>& visit) {
    for (int i = 0; i < node.ArgCount; ++i)
        if (node.ArgNodes[i]) CollectWords(*node.ArgNodes[i], visit);
    visit(*node.Word);
}

}  // namespace

// The mapper is passed as context when binding. It is declared before current_ and so destroyed
// after it, which lets it outlive the expression bound with it.
TCustomExpressionParser::TCustomExpressionParser() : caseMapper_(std::make_unique<TCaseMapper>()) {}

// Defined here because the header only declares TCaseMapper, and destroying the unique_ptr needs
// the complete type.
TCustomExpressionParser::~TCustomExpressionParser() = default;

void TCustomExpressionParser::HandleUnknownVariable(const std::string&) {}

void TCustomExpressionParser::LoadStringCompareWords(TExpressList& list) {
    list.AddAll(ByteOrderCompareWords());
}

// Rebuilds the list from scratch after InvalidateWordList. The lasting variables are added again
// from their own vector, as the assignment from GeneralWords drops them.
void TCustomExpressionParser::EnsureWordList() {
    if (wordListValid_) return;
    wordList_ = GeneralWords();
    LoadStringCompareWords(wordList_);
    for (const auto& variable : lastingVariables_) wordList_.Add(variable);
    wordListValid_ = true;
}

void TCustomExpressionParser::Compile(std::string_view text) {
    EnsureWordList();
    TCompileState state(wordList_);
    // Clears compiling_ on return and on an exception alike. Being declared after state, the guard
    // is destroyed first, so compiling_ does not point to a dead state and later definitions
    // become lasting ones.
    struct TGuard {
        TCompileState*& Slot;
        ~TGuard() { Slot = nullptr; }
    } guard{compiling_};
    compiling_ = &state;

    // Tokens and their checks, the tree, the check of every call's arguments.
    const TExprCollection tokens = Tokenize(text, state);
    TTokenChecker::Check(tokens);
    std::unique_ptr<TExprNode> root = TExprTreeBuilder(tokens).Build();
    TArgumentChecker(state.List, [&](const std::string& name) { return ResolveFromHook(name, state); })
        .Check(*root);
    // Leaves bound to their words' values, constants folded, the evaluation chain (built by
    // the expression).
    TEvalChain::Bind(*root, caseMapper_.get());
    // Needs the bound leaves because it evaluates subtrees. Its constants join state.Words and
    // must be there before the next line moves that vector.
    TConstantFolder(state.Words, caseMapper_.get()).Fold(root);
    // The new expression is complete before the assignment, so an exception in any step above
    // leaves the old one in place.
    current_ = std::make_unique<TCompiledExpression>(std::move(root), std::move(state.Words));
}

TExprCollection TCustomExpressionParser::Tokenize(std::string_view text, TCompileState& state) {
    const TExprScanner scanner([&state](std::string_view name) { return state.List.Find(name) != nullptr; });
    TExprCollection tokens;
    for (const TRawToken& raw : scanner.Scan(text))
        tokens.Add(std::string(raw.Text), WordOf(static_cast<int>(raw.Kind), raw.Text, state));
    return tokens;
}

std::shared_ptr<TExprWord> TCustomExpressionParser::WordOf(int kind, std::string_view text, TCompileState& state) {
    std::shared_ptr<TExprWord> word;
    const std::string name(text);
    switch (static_cast<TTokenKind>(kind)) {
        case TTokenKind::tkHexNumber:
            word = std::make_shared<TIntegerConstant>(name, platform::StrToInt(text));
            break;
        case TTokenKind::tkString:
            word = std::make_shared<TStringConstant>(name, LiteralValue(text));
            break;
        case TTokenKind::tkNumber:
            // The point decides the type: 12.5 becomes a float constant, 12 an integer.
            if (text.find('.') != std::string_view::npos) word = std::make_shared<TFloatConstant>(name, ToFloat(text));
            else word = std::make_shared<TIntegerConstant>(name, platform::StrToInt(text));
            break;
        default:
            if (auto found = state.List.Find(text)) return found;
            state.InsertAfterFirst = false;
            HandleUnknownVariable(name);
            // Looks again, because the hook may have defined the name in state.List through
            // AddVariable.
            if (auto found = state.List.Find(text)) return found;
            throw EParserException("Unknown variable '" + name + "' found.");
    }
    // Only literals get here; words found by name have already returned and need no entry.
    state.Words.push_back(word);
    return word;
}

std::shared_ptr<TExprWord> TCustomExpressionParser::ResolveFromHook(const std::string& name, TCompileState& state) {
    state.InsertAfterFirst = true;
    // Forgets definitions from earlier hook calls, so that only one made by the call below can be
    // the answer.
    state.LastDefined.reset();
    // Resets the flag even when the hook raises its own error.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{state.InsertAfterFirst};
    HandleUnknownVariable(name);
    // The hook may define other names too; only its last definition counts, and only when it bears
    // the requested name. Null makes the argument check raise its own error.
    if (state.LastDefined && SameName(state.LastDefined->Name(), name)) return state.LastDefined;
    return nullptr;
}

void TCustomExpressionParser::AddVariable(std::shared_ptr<TExprWord> word) {
    if (TCompileState* state = compiling_) {
        if (state->InsertAfterFirst) state->List.InsertAfterFirst(word);
        else state->List.Add(word);
        state->Words.push_back(word);
        state->LastDefined = std::move(word);
        return;
    }
    // An invalid list needs no entry now, since EnsureWordList will take the variable from
    // lastingVariables_.
    if (wordListValid_) wordList_.Add(word);
    lastingVariables_.push_back(std::move(word));
}

void TCustomExpressionParser::DefineIntegerVariable(std::string_view name, const std::int32_t* value) {
    AddVariable(std::make_shared<TIntegerVariable>(std::string(name), value));
}
void TCustomExpressionParser::DefineLargeIntVariable(std::string_view name, const std::int64_t* value) {
    AddVariable(std::make_shared<TLargeIntVariable>(std::string(name), value));
}
void TCustomExpressionParser::DefineFloatVariable(std::string_view name, const double* value) {
    AddVariable(std::make_shared<TFloatVariable>(std::string(name), value));
}
void TCustomExpressionParser::DefineDateTimeVariable(std::string_view name, const double* value) {
    AddVariable(std::make_shared<TDateTimeVariable>(std::string(name), value));
}
void TCustomExpressionParser::DefineBooleanVariable(std::string_view name, const bool* value) {
    AddVariable(std::make_shared<TBooleanVariable>(std::string(name), value));
}
void TCustomExpressionParser::DefineStringVariable(std::string_view name, const char* const* value, int fixedLength) {
    AddVariable(std::make_shared<TStringVariable>(std::string(name), value, fixedLength));
}

TExpressionType TCustomExpressionParser::ResultType() const {
    return current_ ? current_->ResultType() : TExpressionType::etUnknown;
}

std::int32_t TCustomExpressionParser::IntegerResult() const {
    std::int32_t value;
    // Copying the bytes avoids reading the character buffer through a pointer of another type.
    std::memcpy(&value, ResultBuffer(), sizeof value);
    return value;
}
std::int64_t TCustomExpressionParser::LargeIntResult() const {
    std::int64_t value;
    std::memcpy(&value, ResultBuffer(), sizeof value);
    return value;
}
double TCustomExpressionParser::FloatResult() const {
    double value;
    std::memcpy(&value, ResultBuffer(), sizeof value);
    return value;
}
bool TCustomExpressionParser::BooleanResult() const { return ResultBuffer()[0] != 0; }
// The view points into the current expression's buffer, so copy the text before evaluating again
// or replacing the expression.
std::string_view TCustomExpressionParser::StringResult() const {
    return std::string_view(current_->Result().Memory(), current_->Result().Length());
}

std::string TCustomExpressionParser::TreeText() const { return current_ ? PrintTree(current_->Root()) : std::string(); }

void TCustomExpressionParser::VisitWords(const std::function<void(const TExprWord&)>& visit) const {
    if (current_) CollectWords(current_->Root(), visit);
}

}  // namespace lodgera::expr

/*
 * Defines the words of the expression language and the sorted lists that resolve names to them. A
 * leaf word carries one of the copy routines below, which reads through node.Src and writes to the
 * node's destination, so the routine and the storage behind ValuePtr() must agree on the type.
 * Functions and operators share one class and differ in their flag, precedence and minimum
 * argument count. Both lists are kept ordered by CompareNames and searched by bisection, so each
 * insertion has to go through the same comparison.
 */
#include "expr/dbf_prsdef.h"

#include <algorithm>
#include <cstring>

#include "expr/exprnode.h"
#include "expr/parserexception.h"

namespace lodgera::expr {
namespace {

// Leaf routines: copy the word's value into the destination.
template <class T>
void CopyScalar(TExprNode& node) {
    // Src is untyped, so T must be exactly the type the word stores; date-time words use double
    // here, just as float words do.
    SetResult<T>(node, *static_cast<const T*>(node.Src));
}

void CopyStringConstant(TExprNode& node) {
    // Src points to the std::string object itself, so its stored size is used and zero bytes
    // inside the text are copied too.
    const auto& value = *static_cast<const std::string*>(node.Src);
    ResultStr(node).Append(value.data(), value.size());
}

void CopyStringVariable(TExprNode& node) {
    // Src holds the address of the caller's pointer, not of the text, so a repointed variable is
    // picked up at the next evaluation.
    const char* text = *static_cast<const char* const*>(node.Src);
    std::size_t length = 0;
    // A null pointer gives length 0, an empty string, even when a fixed length is set. A fixed
    // length is taken as it stands, without looking for a zero byte, so the caller's buffer must
    // hold that many bytes.
    if (text) length = node.FixedLen >= 0 ? static_cast<std::size_t>(node.FixedLen) : std::strlen(text);
    // ResultStr rewinds only when ResetDest is set; the right operand of a concatenation therefore
    // lands behind the left one.
    ResultStr(node).Append(text, length);
}

unsigned char FoldLetter(char c) {
    // Going through unsigned char makes bytes from 128 up sort after ASCII, whether or not plain
    // char is signed.
    const auto b = static_cast<unsigned char>(c);
    return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

}  // namespace

char TypeLetter(TExpressionType type) {
    switch (type) {
        case TExpressionType::etInteger: return 'I';
        case TExpressionType::etLargeInt: return 'L';
        case TExpressionType::etFloat: return 'F';
        case TExpressionType::etDateTime: return 'D';
        case TExpressionType::etString: return 'S';
        case TExpressionType::etBoolean: return 'B';
        default: return '?';
    }
}

// Letters are matched in upper case only: 'i' gives etUnknown. Brackets and comma do not survive a
// round trip, since TypeLetter turns them into '?'.
TExpressionType TypeOfLetter(char letter) {
    switch (letter) {
        case 'I': return TExpressionType::etInteger;
        case 'L': return TExpressionType::etLargeInt;
        case 'F': return TExpressionType::etFloat;
        case 'D': return TExpressionType::etDateTime;
        case 'S': return TExpressionType::etString;
        case 'B': return TExpressionType::etBoolean;
        default: return TExpressionType::etUnknown;
    }
}

TFloatConstant::TFloatConstant(std::string name, double value)
    : TConstant(std::move(name), TExpressionType::etFloat, &CopyScalar<double>), value_(value) {}
TIntegerConstant::TIntegerConstant(std::string name, std::int32_t value)
    : TConstant(std::move(name), TExpressionType::etInteger, &CopyScalar<std::int32_t>), value_(value) {}
TBooleanConstant::TBooleanConstant(std::string name, bool value)
    : TConstant(std::move(name), TExpressionType::etBoolean, &CopyScalar<bool>), value_(value) {}
TStringConstant::TStringConstant(std::string name, std::string value)
    : TConstant(std::move(name), TExpressionType::etString, &CopyStringConstant), value_(std::move(value)) {}

TFloatVariable::TFloatVariable(std::string name, const double* value)
    : TVariable(std::move(name), TExpressionType::etFloat, &CopyScalar<double>, value) {}
TDateTimeVariable::TDateTimeVariable(std::string name, const double* value)
    : TVariable(std::move(name), TExpressionType::etDateTime, &CopyScalar<double>, value) {}
TIntegerVariable::TIntegerVariable(std::string name, const std::int32_t* value)
    : TVariable(std::move(name), TExpressionType::etInteger, &CopyScalar<std::int32_t>, value) {}
TLargeIntVariable::TLargeIntVariable(std::string name, const std::int64_t* value)
    : TVariable(std::move(name), TExpressionType::etLargeInt, &CopyScalar<std::int64_t>, value) {}
TBooleanVariable::TBooleanVariable(std::string name, const bool* value)
    : TVariable(std::move(name), TExpressionType::etBoolean, &CopyScalar<bool>, value) {}
// Every negative length is stored as -1, so -5 means "up to the zero byte", while 0 is a real
// length and yields an empty string.
TStringVariable::TStringVariable(std::string name, const char* const* value, int fixedLength)
    : TVariable(std::move(name), TExpressionType::etString, &CopyStringVariable, value),
      fixedLen_(fixedLength < 0 ? -1 : fixedLength) {}

TFunction::TFunction(std::string name, std::string shortName, std::string paramTypes, int minArgs,
                     TExpressionType resultType, TExprFunc func, bool isOperator, int precedence)
    : TExprWord(std::move(name), resultType, func),
      shortName_(std::move(shortName)),
      paramTypes_(std::move(paramTypes)),
      minArgs_(minArgs),
      isOperator_(isOperator),
      precedence_(precedence) {
    // Tests the member because the parameter has already been moved from. The limit is also the
    // size of the argument arrays in TExprNode, which are indexed by parameter position.
    if (paramTypes_.size() > static_cast<std::size_t>(kMaxArgs)) throw EParserException("Too many arguments");
}

std::shared_ptr<TFunction> TFunction::MakeFunction(std::string name, std::string shortName,
                                                   std::string paramTypes, int minArgs,
                                                   TExpressionType resultType, TExprFunc func) {
    return std::make_shared<TFunction>(std::move(name), std::move(shortName), std::move(paramTypes),
                                       minArgs, resultType, func, false, 0);
}

std::shared_ptr<TFunction> TFunction::MakeOperator(std::string name, std::string paramTypes,
                                                   TExpressionType resultType, TExprFunc func,
                                                   int precedence) {
    // The minimum equals the number of parameter letters, so "FF" requires exactly two operands.
    const int count = static_cast<int>(paramTypes.size());
    return std::make_shared<TFunction>(std::move(name), std::string(), std::move(paramTypes), count,
                                       resultType, func, true, precedence);
}

// The first differing byte after folding decides; if there is none, the shorter name comes first.
// "ab" against "ABC" matches for two bytes and returns -1. Letters fold to upper case, so '_' (95)
// sorts after 'Z' (90).
int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldLetter(a[i]), y = FoldLetter(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TExpressShortList::Add(const std::shared_ptr<TExprWord>& word) {
    const auto at = std::lower_bound(words_.begin(), words_.end(), word->ShortName(),
        [](const std::shared_ptr<TExprWord>& w, std::string_view name) {
            return CompareNames(w->ShortName(), name) < 0;
        });
    // lower_bound stops before equal short names, so the word added last is the one Find returns.
    words_.insert(at, word);
}

std::shared_ptr<TExprWord> TExpressShortList::Find(std::string_view shortName) const {
    const auto at = std::lower_bound(words_.begin(), words_.end(), shortName,
        [](const std::shared_ptr<TExprWord>& w, std::string_view name) {
            return CompareNames(w->ShortName(), name) < 0;
        });
    // The bisection yields the first name not less than the one sought, which may be a different
    // one: looking for "B" among "A" and "C" stops at "C". Hence the equality test, after the end
    // check.
    return at != words_.end() && SameName((*at)->ShortName(), shortName) ? *at : nullptr;
}

// Returns the index of the first word whose name is not less than the given one, or the word count
// if all are less. It serves as both search start and insertion point.
std::size_t TExpressList::LowerBound(std::string_view name) const {
    const auto at = std::lower_bound(words_.begin(), words_.end(), name,
        [](const std::shared_ptr<TExprWord>& w, std::string_view n) { return CompareNames(w->Name(), n) < 0; });
    return static_cast<std::size_t>(at - words_.begin());
}

void TExpressList::Add(std::shared_ptr<TExprWord> word) {
    // Must come before the insertion below, which moves the pointer away and leaves word null.
    if (!word->ShortName().empty()) shortList_.Add(word);
    const std::size_t at = LowerBound(word->Name());
    words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(at), std::move(word));
}

void TExpressList::InsertAfterFirst(std::shared_ptr<TExprWord> word) {
    if (!word->ShortName().empty()) shortList_.Add(word);
    std::size_t at = LowerBound(word->Name());
    // Steps over one equal word only: with A1, A2 present, a new A3 gives A1, A3, A2, and Find by
    // that name still returns A1.
    if (at < words_.size() && SameName(words_[at]->Name(), word->Name())) ++at;
    words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(at), std::move(word));
}

// Words already here stay behind added ones of the same name: adding x1, x2 to a list holding x0
// gives x1, x2, x0.
void TExpressList::AddAll(const TExpressList& other) {
    // Backwards, so that words of equal name keep other's order.
    for (std::size_t i = other.words_.size(); i-- > 0;) Add(other.words_[i]);
}

// Both lists share ownership, so clearing only one would keep words alive and, through the
// fallback in Find, still reachable by short name.
void TExpressList::Clear() {
    words_.clear();
    shortList_.Clear();
}

// A full name takes priority over an equal short name of another word, because the short list is
// consulted only after the main list fails.
std::shared_ptr<TExprWord> TExpressList::Find(std::string_view name) const {
    const std::size_t at = LowerBound(name);
    if (at < words_.size() && SameName(words_[at]->Name(), name)) return words_[at];
    return shortList_.Find(name);
}

std::size_t TExpressList::IndexOf(const TExprWord* word) const {
    // Matches by address, not by name, since several words may share a name. The scan covers just
    // the run of equal names, which sorting keeps together; word must not be null.
    for (std::size_t i = LowerBound(word->Name()); i < words_.size() && SameName(words_[i]->Name(), word->Name()); ++i)
        if (words_[i].get() == word) return i;
    return npos;
}

}  // namespace lodgera::expr

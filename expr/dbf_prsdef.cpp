/*
 * Implements the words of the expression language and the sorted lists that find them by name.
 * Each constant or variable pairs a result type with a leaf routine that copies its value from the
 * node's Src into the result, so type, routine and storage must agree. The lists insert and search
 * by binary search over CompareNames, and both must keep using that same order. Among equal names
 * the position matters, because Find returns the first one.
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
    // The cast is unchecked: T must be the type Src really points to, which the constructors below
    // settle by their choice of CopyScalar instance.
    SetResult<T>(node, *static_cast<const T*>(node.Src));
}

void CopyStringConstant(TExprNode& node) {
    const auto& value = *static_cast<const std::string*>(node.Src);
    // Passing the size keeps zero bytes inside the literal.
    ResultStr(node).Append(value.data(), value.size());
}

// Follows the caller's pointer anew on each run, so a repointed text is picked up without
// compiling again.
void CopyStringVariable(TExprNode& node) {
    const char* text = *static_cast<const char* const*>(node.Src);
    std::size_t length = 0;
    // A null text gets length 0 even with a fixed length. Over "abcdef", a FixedLen of 3 copies
    // "abc" and -1 copies all six bytes; a fixed length does not stop at a zero byte.
    if (text) length = node.FixedLen >= 0 ? static_cast<std::size_t>(node.FixedLen) : std::strlen(text);
    ResultStr(node).Append(text, length);
}

// Works on unsigned values so that bytes from 128 up sort after the ASCII letters whether or not
// char is signed.
unsigned char FoldLetter(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

}  // namespace

// The inverse of TypeOfLetter for the six value types; brackets, comma and etUnknown all give '?',
// which maps back to etUnknown.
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

// Letters are case-sensitive: 'i' gives etUnknown.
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

// ValuePtr() of a constant is the address of its own FValue, so the word must stay alive as long
// as a node reads through it.
TFloatConstant::TFloatConstant(std::string name, double value)
    : TConstant(std::move(name), TExpressionType::etFloat, &CopyScalar<double>), FValue(value) {}
TIntegerConstant::TIntegerConstant(std::string name, std::int32_t value)
    : TConstant(std::move(name), TExpressionType::etInteger, &CopyScalar<std::int32_t>), FValue(value) {}
TBooleanConstant::TBooleanConstant(std::string name, bool value)
    : TConstant(std::move(name), TExpressionType::etBoolean, &CopyScalar<bool>), FValue(value) {}
// Needs its own routine because Src is a std::string here, whereas for a string variable it is a
// pointer to a char pointer.
TStringConstant::TStringConstant(std::string name, std::string value)
    : TConstant(std::move(name), TExpressionType::etString, &CopyStringConstant), FValue(std::move(value)) {}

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
// Any negative length becomes -1, so -7 also means up to the zero byte; 0 is kept and copies
// nothing.
TStringVariable::TStringVariable(std::string name, const char* const* value, int fixedLength)
    : TVariable(std::move(name), TExpressionType::etString, &CopyStringVariable, value),
      FFixedLen(fixedLength < 0 ? -1 : fixedLength) {}

TFunction::TFunction(std::string name, std::string shortName, std::string paramTypes, int minArgs,
                     TExpressionType resultType, TExprFunc func, bool isOperator, int precedence)
    : TExprWord(std::move(name), resultType, func),
      FShortName(std::move(shortName)),
      FParamTypes(std::move(paramTypes)),
      FMinArgs(minArgs),
      FIsOperator(isOperator),
      FPrecedence(precedence) {
    // Tests the member because the parameter has been moved from by now. Six letters pass, seven
    // raise the error.
    if (FParamTypes.size() > static_cast<std::size_t>(kMaxArgs)) throw EParserException("Too many arguments");
}

// Parameters beyond minArgs are optional: "SII" with minArgs 2 gives MinArgs() 2 and MaxArgs() 3.
// The precedence of 0 is just a filler, as functions are not operators.
std::shared_ptr<TFunction> TFunction::MakeFunction(std::string name, std::string shortName,
                                                   std::string paramTypes, int minArgs,
                                                   TExpressionType resultType, TExprFunc func) {
    return std::make_shared<TFunction>(std::move(name), std::move(shortName), std::move(paramTypes),
                                       minArgs, resultType, func, false, 0);
}

std::shared_ptr<TFunction> TFunction::MakeOperator(std::string name, std::string paramTypes,
                                                   TExpressionType resultType, TExprFunc func,
                                                   int precedence) {
    // Counted in a statement of its own, since paramTypes is moved in the call below. "II" gives 2
    // for both minimum and maximum.
    const int count = static_cast<int>(paramTypes.size());
    return std::make_shared<TFunction>(std::move(name), std::string(), std::move(paramTypes), count,
                                       resultType, func, true, precedence);
}

// Letters are folded to upper case, which also fixes the order against other characters: '_' (95)
// sorts after 'B' (66), so "a_" comes after "ab".
int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldLetter(a[i]), y = FoldLetter(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name is the start of the other, the shorter sorts first: "AB" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// lower_bound lands before equal short names, so the word added last is found first.
void TExpressShortList::Add(const std::shared_ptr<TExprWord>& word) {
    const auto at = std::lower_bound(FWords.begin(), FWords.end(), word->ShortName(),
        [](const std::shared_ptr<TExprWord>& w, std::string_view name) {
            return CompareNames(w->ShortName(), name) < 0;
        });
    FWords.insert(at, word);
}

std::shared_ptr<TExprWord> TExpressShortList::Find(std::string_view shortName) const {
    const auto at = std::lower_bound(FWords.begin(), FWords.end(), shortName,
        [](const std::shared_ptr<TExprWord>& w, std::string_view name) {
            return CompareNames(w->ShortName(), name) < 0;
        });
    // lower_bound gives the first name not less than the one sought, which may be a different name
    // or the end, hence both tests.
    return at != FWords.end() && SameName((*at)->ShortName(), shortName) ? *at : nullptr;
}

// Index of the first word whose name is not less than name; it equals the word count when all are
// less, so callers check the range before reading.
std::size_t TExpressList::LowerBound(std::string_view name) const {
    const auto at = std::lower_bound(FWords.begin(), FWords.end(), name,
        [](const std::shared_ptr<TExprWord>& w, std::string_view n) { return CompareNames(w->Name(), n) < 0; });
    return static_cast<std::size_t>(at - FWords.begin());
}

void TExpressList::Add(std::shared_ptr<TExprWord> word) {
    // The short list takes its share before word is moved into FWords.
    if (!word->ShortName().empty()) FShortList.Add(word);
    const std::size_t at = LowerBound(word->Name());
    FWords.insert(FWords.begin() + static_cast<std::ptrdiff_t>(at), std::move(word));
}

void TExpressList::InsertAfterFirst(std::shared_ptr<TExprWord> word) {
    if (!word->ShortName().empty()) FShortList.Add(word);
    std::size_t at = LowerBound(word->Name());
    // Steps over one equal word only. With A1, A2 present, A3 gives A1, A3, A2, where Add would
    // give A3, A1, A2.
    if (at < FWords.size() && SameName(FWords[at]->Name(), word->Name())) ++at;
    FWords.insert(FWords.begin() + static_cast<std::ptrdiff_t>(at), std::move(word));
}

// Words of other end up ahead of words of equal name already in this list.
void TExpressList::AddAll(const TExpressList& other) {
    // Backwards, so that words of equal name keep other's order.
    for (std::size_t i = other.FWords.size(); i-- > 0;) Add(other.FWords[i]);
}

// Both lists hold the words; clearing FWords alone would leave them reachable by short name.
void TExpressList::Clear() {
    FWords.clear();
    FShortList.Clear();
}

// A full name wins over an equal short name, as the short list is searched only when no full name
// matches.
std::shared_ptr<TExprWord> TExpressList::Find(std::string_view name) const {
    const std::size_t at = LowerBound(name);
    if (at < FWords.size() && SameName(FWords[at]->Name(), name)) return FWords[at];
    return FShortList.Find(name);
}

// Looks for this very object, not just its name: it starts at the first equal name and gives up at
// the first different one.
std::size_t TExpressList::IndexOf(const TExprWord* word) const {
    for (std::size_t i = LowerBound(word->Name()); i < FWords.size() && SameName(FWords[i]->Name(), word->Name()); ++i)
        if (FWords[i].get() == word) return i;
    return npos;
}

}  // namespace lodgera::expr

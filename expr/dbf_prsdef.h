// The words of the expression language (constants, variables, brackets, comma,
// functions and operators) and the sorted word lists a compiler looks names up in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lodgera::expr {

enum class TExpressionType : std::uint8_t {
    etInteger,   // I: signed 32-bit
    etLargeInt,  // L: signed 64-bit
    etFloat,     // F: double
    etDateTime,  // D: double day count from 1899-12-30
    etString,    // S: bytes ended by a zero byte
    etBoolean,   // B: one byte, 0 or 1
    etLeftBracket,
    etRightBracket,
    etComma,
    etUnknown
};

// The parameter letter of a value type ('I', 'L', 'F', 'D', 'S', 'B'); '?' for the rest.
char TypeLetter(TExpressionType type);
// The value type of a parameter letter; etUnknown for any other character.
TExpressionType TypeOfLetter(char letter);

constexpr int kMaxArgs = 6;
// Precedence numbers: a higher number binds more loosely.
constexpr int kArithmeticPrecedence = 40;
constexpr int kComparePrecedence = 80;
constexpr int kNotPrecedence = 85;
constexpr int kAndPrecedence = 90;
constexpr int kOrPrecedence = 100;

struct TExprNode;
using TExprFunc = void (*)(TExprNode& node);

// A word: name, evaluation routine and result type; the rest is answered per kind.
class TExprWord {
public:
    TExprWord(std::string name, TExpressionType resultType, TExprFunc func)
        : name_(std::move(name)), resultType_(resultType), func_(func) {}
    virtual ~TExprWord() = default;
    TExprWord(const TExprWord&) = delete;
    TExprWord& operator=(const TExprWord&) = delete;

    const std::string& Name() const { return name_; }
    TExpressionType ResultType() const { return resultType_; }
    TExprFunc Func() const { return func_; }  // a leaf's routine copies ValuePtr()

    virtual bool IsFunction() const { return false; }  // operators included
    virtual bool IsOperator() const { return false; }
    virtual bool CanVary() const { return false; }
    virtual int MinArgs() const { return 0; }
    virtual int MaxArgs() const { return 0; }
    virtual std::string_view ParamTypes() const { return {}; }
    virtual std::string_view ShortName() const { return {}; }
    virtual int Precedence() const { return 0; }
    virtual int FixedLen() const { return -1; }  // bytes a string variable copies; -1: to its zero
    virtual const void* ValuePtr() const { return nullptr; }  // where a leaf reads the value
    // A string variable's word (its value is read from the caller's storage).
    virtual bool IsStringVariable() const { return false; }
    // A string constant's text; null for every other word.
    virtual const std::string* StringConstant() const { return nullptr; }

private:
    std::string name_;
    TExpressionType resultType_;
    TExprFunc func_;
};

// Constants: literals and folded values, holding their value.
class TConstant : public TExprWord {
public:
    using TExprWord::TExprWord;
};
class TFloatConstant : public TConstant {
public:
    TFloatConstant(std::string name, double value);
    const void* ValuePtr() const override { return &value_; }
    double Value() const { return value_; }
private:
    double value_;
};
class TIntegerConstant : public TConstant {
public:
    TIntegerConstant(std::string name, std::int32_t value);
    const void* ValuePtr() const override { return &value_; }
private:
    std::int32_t value_;
};
class TBooleanConstant : public TConstant {
public:
    TBooleanConstant(std::string name, bool value);
    const void* ValuePtr() const override { return &value_; }
private:
    bool value_;
};
// The name is the literal as written (quotes included); ValuePtr() is the std::string.
class TStringConstant : public TConstant {
public:
    TStringConstant(std::string name, std::string value);
    const void* ValuePtr() const override { return &value_; }
    const std::string& Value() const { return value_; }
    const std::string* StringConstant() const override { return &value_; }
private:
    std::string value_;
};

// Variables read storage owned by the caller, whose value may change between
// evaluations. REQUIRES: the storage outlives every expression that uses the word.
class TVariable : public TExprWord {
public:
    TVariable(std::string name, TExpressionType type, TExprFunc func, const void* value)
        : TExprWord(std::move(name), type, func), value_(value) {}
    bool CanVary() const override { return true; }
    const void* ValuePtr() const override { return value_; }
private:
    const void* value_;
};
class TFloatVariable : public TVariable {
public:
    TFloatVariable(std::string name, const double* value);
};
class TDateTimeVariable : public TVariable {
public:
    TDateTimeVariable(std::string name, const double* value);
};
class TIntegerVariable : public TVariable {
public:
    TIntegerVariable(std::string name, const std::int32_t* value);
};
class TLargeIntVariable : public TVariable {
public:
    TLargeIntVariable(std::string name, const std::int64_t* value);
};
class TBooleanVariable : public TVariable {
public:
    TBooleanVariable(std::string name, const bool* value);
};
// Reads the text that *value points to: exactly fixedLength bytes, or with a negative
// fixedLength up to its zero byte. The caller may repoint *value between evaluations.
class TStringVariable : public TVariable {
public:
    TStringVariable(std::string name, const char* const* value, int fixedLength = -1);
    int FixedLen() const override { return fixedLen_; }
    bool IsStringVariable() const override { return true; }
private:
    int fixedLen_;
};

class TLeftBracket : public TExprWord {
public:
    TLeftBracket() : TExprWord("(", TExpressionType::etLeftBracket, nullptr) {}
};
class TRightBracket : public TExprWord {
public:
    TRightBracket() : TExprWord(")", TExpressionType::etRightBracket, nullptr) {}
};
class TComma : public TExprWord {
public:
    TComma() : TExprWord(",", TExpressionType::etComma, nullptr) {}
};

// A function or an operator. paramTypes holds one parameter letter per parameter (at
// most six, else EParserException "Too many arguments"). An operator needs all its
// arguments and has a precedence; a function has a minimum and may have a short name.
// A null routine marks string concatenation, which the chain performs by layout.
class TFunction : public TExprWord {
public:
    static std::shared_ptr<TFunction> MakeFunction(std::string name, std::string shortName,
                                                   std::string paramTypes, int minArgs,
                                                   TExpressionType resultType, TExprFunc func);
    static std::shared_ptr<TFunction> MakeOperator(std::string name, std::string paramTypes,
                                                   TExpressionType resultType, TExprFunc func,
                                                   int precedence);

    TFunction(std::string name, std::string shortName, std::string paramTypes, int minArgs,
              TExpressionType resultType, TExprFunc func, bool isOperator, int precedence);

    bool IsFunction() const override { return true; }
    bool IsOperator() const override { return isOperator_; }
    int MinArgs() const override { return minArgs_; }
    int MaxArgs() const override { return static_cast<int>(paramTypes_.size()); }
    std::string_view ParamTypes() const override { return paramTypes_; }
    std::string_view ShortName() const override { return shortName_; }
    int Precedence() const override { return precedence_; }

private:
    std::string shortName_;
    std::string paramTypes_;
    int minArgs_;
    bool isOperator_;
    int precedence_;
};

// Compares names ignoring the case of A-Z/a-z only (other bytes compare exactly):
// negative, zero or positive.
int CompareNames(std::string_view a, std::string_view b);
inline bool SameName(std::string_view a, std::string_view b) { return CompareNames(a, b) == 0; }

// The words that have a short name, sorted by it.
class TExpressShortList {
public:
    void Add(const std::shared_ptr<TExprWord>& word);
    std::shared_ptr<TExprWord> Find(std::string_view shortName) const;
    void Clear() { words_.clear(); }
private:
    std::vector<std::shared_ptr<TExprWord>> words_;
};

// A compiler's word list, sorted by name. Words of equal name stand together, the one
// added later first. Words are shared between lists; the last list releases a word.
class TExpressList {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    void Add(std::shared_ptr<TExprWord> word);
    // Places the word right after the first word of its name (at its sorted place when
    // there is none).
    void InsertAfterFirst(std::shared_ptr<TExprWord> word);
    void AddAll(const TExpressList& other);  // every word of other, in its order
    void Clear();

    // The first word of that name, else the word found by short name; null if none.
    std::shared_ptr<TExprWord> Find(std::string_view name) const;
    std::size_t IndexOf(const TExprWord* word) const;  // npos when absent
    std::size_t Count() const { return words_.size(); }
    TExprWord* At(std::size_t index) const { return words_[index].get(); }
    const std::shared_ptr<TExprWord>& Shared(std::size_t index) const { return words_[index]; }

private:
    std::size_t LowerBound(std::string_view name) const;

    std::vector<std::shared_ptr<TExprWord>> words_;
    TExpressShortList shortList_;
};

}  // namespace lodgera::expr

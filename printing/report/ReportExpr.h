// Report expressions: the small language inside the square brackets of a report's texts
// and in its variables.
//
//   expr    := or
//   or      := and { "or" and }
//   and     := not { "and" not }
//   not     := "not" not | compare
//   compare := sum [ ("=" | "<>" | "<" | ">" | "<=" | ">=") sum ]
//   sum     := product { ("+" | "-") product }
//   product := unary { ("*" | "/") unary }
//   unary   := "-" unary | primary
//   primary := number | 'text' | "[" expr "]" | "(" expr ")" | name [ "(" [ expr { "," expr } ] ")" ]
//
// A name is a field of the report's dataset, a report variable, or PAGE#, TOTALPAGES,
// DATE (letter case ignored). Functions: IF(cond, a, b), INT(x) (truncated toward zero),
// COUNT(data band), SUM(x) over the data band's records; any other function goes to the
// user function with the texts of its (at most three) arguments.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printing/report/ReportValue.h"

namespace lodgera::printing::report {

struct TNode;

// What the names of an expression stand for; the compiler asks as it meets them.
class INameScope {
public:
    virtual ~INameScope() = default;
    virtual int FindVariable(std::string_view upperName) = 0;  // -1: none
    virtual int FindField(std::string_view upperName) = 0;     // -1: none
    virtual bool IsDataBand(std::string_view upperName) = 0;
    // A new aggregate slot over the argument (null: a count); returns its index.
    virtual int AddAggregate(const TNode* argument) = 0;
};

struct TNode {
    enum class TOp {
        Const, Field, Variable, PageNo, TotalPages, Date,
        Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or,
        If, Int, Aggregate, User
    };
    TOp Op = TOp::Const;
    TRValue Value;                            // Const
    int Index = -1;                           // Field, Variable, Aggregate
    std::vector<std::unique_ptr<TNode>> Args;
    std::string Name;                         // User: the name in capitals
    std::array<std::string, 3> ArgTexts;      // User: the argument texts ("" when not given)
};

// Compiles an expression; raises EReportError naming the fault and the expression.
std::unique_ptr<TNode> CompileExpression(std::string_view text, INameScope& scope);

// A text with expressions in brackets: "Strana [PAGE#] / [TOTALPAGES]".
struct TTextPart {
    std::string Literal;              // printed as it is
    std::unique_ptr<TNode> Expr;      // or, when set, the expression's value
};
std::vector<TTextPart> CompileText(std::string_view text, INameScope& scope);

}  // namespace lodgera::printing::report

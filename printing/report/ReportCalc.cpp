/*
 * Evaluates compiled expression trees against the current record and the state of the report.
 * While an expression is compiled, the parser calls back the Find and Add methods here, which turn
 * names into indices that the tree's nodes keep; such a tree therefore works only with the
 * calculator that compiled it. Eval walks the tree and reads fields live, so moving the dataset
 * changes the results. Sums are different: they change only in Accumulate, and Eval just reads
 * them. SetPage must be called before texts that show page numbers are evaluated.
 */
#include "printing/report/ReportCalc.h"

#include <cctype>
#include <cmath>

#include "db/field.h"

namespace lodgera::printing::report {

namespace {

std::string Upper(std::string_view s) {
    std::string u(s);
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Variables may use each other; deeper than this is a variable that uses itself.
constexpr int kMaxDepth = 64;

}  // namespace

TReportCalc::TReportCalc(db::TDataSet& dataset, const std::vector<TVariableDef>& variables,
                         std::vector<std::string> dataBands, TUserFunction userFunction, platform::TDateTime today)
    : dataset_(dataset), userFunction_(std::move(userFunction)), today_(today) {
    for (const std::string& band : dataBands) dataBands_.push_back(Upper(band));
    for (const TVariableDef& v : variables) variables_.push_back({Upper(v.Name), nullptr});
    // Every name is known before any definition is compiled, so variables may use each other.
    for (std::size_t i = 0; i < variables.size(); ++i) variables_[i].Root = Compile(variables[i].Expression);
}

TReportCalc::~TReportCalc() = default;

std::unique_ptr<TNode> TReportCalc::Compile(std::string_view expression) {
    return CompileExpression(expression, *this);
}

std::vector<TTextPart> TReportCalc::CompileText(std::string_view text) {
    return report::CompileText(text, *this);
}

int TReportCalc::FindVariable(std::string_view upperName) {
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (variables_[i].UpperName == upperName) return static_cast<int>(i);
    return -1;
}

// Fields are bound on first use; a second mention of the same field gets the same index.
int TReportCalc::FindField(std::string_view upperName) {
    db::TField* field = dataset_.FindField(upperName);
    if (!field) return -1;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] == field) return static_cast<int>(i);
    fields_.push_back(field);
    return static_cast<int>(fields_.size() - 1);
}

bool TReportCalc::IsDataBand(std::string_view upperName) {
    for (const std::string& band : dataBands_)
        if (band == upperName) return true;
    return false;
}

// Each SUM or COUNT gets a slot of its own, even for equal arguments. The argument belongs to the
// compiled tree, which must live as long as Accumulate is called.
int TReportCalc::AddAggregate(const TNode* argument) {
    aggregates_.push_back({argument, 0});
    return static_cast<int>(aggregates_.size() - 1);
}

void TReportCalc::ResetAggregates() {
    // Only the values go back to 0; the slots stay, because compiled nodes hold their indices.
    for (TAggregate& a : aggregates_) a.Value = 0;
}

void TReportCalc::Accumulate() {
    // A count has no argument and grows by 1 per call; a sum evaluates its argument on the current
    // record.
    for (TAggregate& a : aggregates_) a.Value += a.Argument ? Eval(*a.Argument).AsNumber() : 1;
}

TRValue TReportCalc::FieldValue(int index) const {
    const db::TField& field = *fields_[static_cast<std::size_t>(index)];
    // A null number becomes an empty value rather than 0.
    if (db::IsNumericFieldType(field.DataType())) return field.IsNull() ? TRValue{} : TRValue::Number(field.AsFloat());
    switch (field.DataType()) {
        case db::ftDate:
        case db::ftDateTime:
        case db::ftTime:
            return TRValue::Date(field.AsDateTime(), field.IsNull());
        case db::ftBoolean:
            return TRValue::Bool(field.AsBoolean());
        default:
            return TRValue::String(field.AsString());
    }
}

TRValue TReportCalc::Arithmetic(TNode::TOp op, const TRValue& a, const TRValue& b) const {
    using K = TRValue::TKind;
    // One text is enough to make "+" join: 'No. ' + 5 formats the 5 and appends it. The other
    // operators work on numbers.
    if (op == TNode::TOp::Add && (a.Kind == K::String || b.Kind == K::String))
        return TRValue::String(FormatValue(a) + FormatValue(b));
    const double x = a.AsNumber(), y = b.AsNumber();
    switch (op) {
        case TNode::TOp::Add:
            // A date moved by days stays a date.
            return (a.Kind == K::Date) != (b.Kind == K::Date) ? TRValue::Date(x + y) : TRValue::Number(x + y);
        case TNode::TOp::Sub:
            // Two dates give days; a date less days is a date.
            return a.Kind == K::Date && b.Kind != K::Date ? TRValue::Date(x - y) : TRValue::Number(x - y);
        case TNode::TOp::Mul:
            return TRValue::Number(x * y);
        default:
            // Raised as an error, since floating-point division would print an infinity or NaN.
            if (y == 0) throw EReportError("Division by zero in a report expression");
            return TRValue::Number(x / y);
    }
}

bool TReportCalc::Relation(TNode::TOp op, const TRValue& a, const TRValue& b) {
    using K = TRValue::TKind;
    int order;
    // Two texts compare byte by byte, so '10' comes before '9'. With a number on either side both
    // are compared as numbers, and 10 is greater than 9.
    if (a.Kind == K::String && b.Kind == K::String) {
        order = a.Str.compare(b.Str);
    } else {
        const double x = a.AsNumber(), y = b.AsNumber();
        order = x < y ? -1 : x > y ? 1 : 0;
    }
    switch (op) {
        case TNode::TOp::Eq: return order == 0;
        case TNode::TOp::Ne: return order != 0;
        case TNode::TOp::Lt: return order < 0;
        case TNode::TOp::Gt: return order > 0;
        case TNode::TOp::Le: return order <= 0;
        default: return order >= 0;
    }
}

TRValue TReportCalc::Eval(const TNode& node) {
    using Op = TNode::TOp;
    switch (node.Op) {
        case Op::Const: return node.Value;
        case Op::Field: return FieldValue(node.Index);
        case Op::Variable: {
            const TVariable& v = variables_[static_cast<std::size_t>(node.Index)];
            // depth_ counts variables nested in each other: a chain of 64 is evaluated and the
            // next one raises the error, before endless recursion can exhaust the stack.
            if (depth_ >= kMaxDepth) throw EReportError("Report variable \"" + v.UpperName + "\" uses itself");
            struct TDepth {
                int& Depth;
                // Runs on exceptions too, so a failed evaluation does not leave the count raised
                // for later ones.
                ~TDepth() { --Depth; }
            } guard{++depth_};
            return Eval(*v.Root);
        }
        case Op::PageNo: return TRValue::Number(page_);
        case Op::TotalPages: return TRValue::Number(totalPages_);
        case Op::Date: return TRValue::Date(today_);
        case Op::Neg: return TRValue::Number(-Eval(*node.Args[0]).AsNumber());
        case Op::Not: return TRValue::Bool(!Eval(*node.Args[0]).AsBool());
        // The right side is skipped when the left decides, so N <> 0 AND 10 / N > 1 does not
        // divide when N is 0.
        case Op::And: return TRValue::Bool(Eval(*node.Args[0]).AsBool() && Eval(*node.Args[1]).AsBool());
        case Op::Or: return TRValue::Bool(Eval(*node.Args[0]).AsBool() || Eval(*node.Args[1]).AsBool());
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div: return Arithmetic(node.Op, Eval(*node.Args[0]), Eval(*node.Args[1]));
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge: return TRValue::Bool(Relation(node.Op, Eval(*node.Args[0]), Eval(*node.Args[1])));
        // Only the chosen branch is evaluated: IF(N = 0, 0, 10 / N) gives 0 for N = 0 without a
        // division error.
        case Op::If: return Eval(*node.Args[Eval(*node.Args[0]).AsBool() ? 1 : 2]);
        // Cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
        case Op::Int: return TRValue::Number(std::trunc(Eval(*node.Args[0]).AsNumber()));
        // The running value: on a page in the middle of the walk it covers the records accumulated
        // so far.
        case Op::Aggregate: return TRValue::Number(aggregates_[static_cast<std::size_t>(node.Index)].Value);
        case Op::User: {
            // This 0 stands when no user function was given or when it leaves the result alone.
            TRValue result = TRValue::Number(0);
            if (userFunction_) userFunction_(node.Name, node.ArgTexts, *this, result);
            return result;
        }
    }
    return {};
}

// Lets a user function evaluate the argument texts it receives. The key is the exact text, so the
// same expression with other spacing is compiled again.
TRValue TReportCalc::Evaluate(std::string_view expression) {
    auto it = cache_.find(std::string(expression));
    // Compile runs before the insertion, so an expression that fails leaves no entry and fails
    // again next time.
    if (it == cache_.end()) it = cache_.emplace(std::string(expression), Compile(expression)).first;
    return Eval(*it->second);
}

std::string TReportCalc::EvalText(const std::vector<TTextPart>& parts, std::string_view datePattern) {
    std::string text;
    // A part without an expression is literal text and is copied as it is.
    for (const TTextPart& part : parts) text += part.Expr ? FormatValue(Eval(*part.Expr), datePattern) : part.Literal;
    return text;
}

}  // namespace lodgera::printing::report

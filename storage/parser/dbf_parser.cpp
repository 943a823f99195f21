// TDbfParser: names bound to table fields, filters' string comparison, evaluation of a
// record.
#include "storage/parser/dbf_parser.h"

#include "expr/exprnode.h"
#include "expr/parserexception.h"
#include "platform/casemap.h"
#include "storage/parser/collatingcompare.h"
#include "storage/parser/fieldpatternmatch.h"
#include "storage/lang/dbfglobals.h"
#include "storage/lang/stringcomparer.h"

namespace lodgera::storage {

namespace {

std::string UnknownField(const std::string& name) { return "Index based on unknown field \"" + name + "\"."; }
std::string InvalidFieldType(const std::string& name) {
    return "Field \"" + name + "\" is an invalid field type to base index on.";
}

}  // namespace

TDbfParser::TDbfParser(const TDbfFile& file)
    : file_(file), nameCase_(std::make_unique<platform::TCaseMap>(DbfGlobals().UserLocale)) {}

TDbfParser::~TDbfParser() {
    // The expression's variables read the bindings: drop it first.
    ClearExpression();
}

const TDbfFieldDef* TDbfParser::FindField(const std::string& name) const {
    // Field names are stored in upper case; the name is upper-cased by the user's locale.
    const std::string upper = nameCase_->ToUpper(name);
    for (const TDbfFieldDef& f : file_.FieldDefs())
        if (!f.IsSystemField && f.FieldName == upper) return &f;
    return nullptr;
}

TFieldVar& TDbfParser::Bind(const TDbfFieldDef& field, const std::string& name) {
    for (const auto& binding : pending_)
        if (&binding->FieldDef() == &field) return *binding;  // one binding per field
    std::unique_ptr<TFieldVar> binding = MakeFieldVar(file_, field, mode_);
    if (!binding) throw EDbfError(InvalidFieldType(name));
    pending_.push_back(std::move(binding));
    return *pending_.back();
}

void TDbfParser::HandleUnknownVariable(const std::string& name) {
    const TDbfFieldDef* field = FindField(name);
    if (!field) throw EDbfError(UnknownField(name));
    Bind(*field, name).DefineVariable(*this, name);
}

void TDbfParser::LoadStringCompareWords(expr::TExpressList& list) {
    std::unique_ptr<TStringComparer>& comparer = comparers_[caseInsensitive_ ? 1 : 0];
    if (!comparer) comparer = std::make_unique<TStringComparer>(DbfGlobals().UserLocale, !caseInsensitive_);
    AddCollatingCompareWords(list, *comparer, partialCompare_);
}

void TDbfParser::Compile(std::string_view text) {
    pending_.clear();
    std::string source(text);
    // 1. A bare field: bound, nothing compiled.
    if (const TDbfFieldDef* field = FindField(source)) {
        Bind(*field, source);
        ClearExpression();
        bindings_ = std::move(pending_);
        pending_.clear();
        bare_ = true;
        text_ = std::move(source);
        patternMatch_.reset();
        patternMatchPending_ = false;
        return;
    }
    // 2. An expression; its names are bound by the hook into pending_.
    try {
        TCustomExpressionParser::Compile(text);
    } catch (...) {
        pending_.clear();
        throw;
    }
    // 3. The new expression is in force (the previous one, reading the old bindings, is gone).
    bindings_ = std::move(pending_);
    pending_.clear();
    bare_ = false;
    text_ = std::move(source);
    patternMatch_.reset();
    // Made at the first record (a compile alone need not pay for it), for the mode of
    // the bindings just made.
    patternMatchPending_ = mode_ == tfmTrimmed;
}

void TDbfParser::PreparePatternMatch() {
    // The whole expression is one "=" of a character field (trimmed, as filters take it)
    // and a string constant.
    patternMatch_.reset();
    const expr::TExprNode* root = CurrentRoot();
    if (!root || root->ArgCount != 2 || !root->Word) return;
    bool partial = false;
    const TStringComparer* comparer = CollatingEquality(*root->Word, partial);
    if (!comparer) return;
    const expr::TExprNode& left = *root->ArgNodes[0];
    const expr::TExprNode& right = *root->ArgNodes[1];
    if (left.Kind != expr::TNodeKind::nkLeaf || right.Kind != expr::TNodeKind::nkLeaf) return;
    if (!left.Word->IsStringVariable()) return;
    const std::string* constant = right.Word->StringConstant();
    const TDbfFieldDef* field = constant ? FindField(left.Word->Name()) : nullptr;
    if (!field || field->FieldType != ftString) return;
    for (const auto& binding : bindings_)
        if (&binding->FieldDef() == field)
            patternMatch_ = TFieldPatternMatch::Make(file_, *field, *constant, partial, *comparer);
}

void TDbfParser::Recompile() {
    if (text_.empty()) return;
    const std::string text = text_;
    Compile(text);
}

void TDbfParser::SetCaseInsensitive(bool value) {
    if (value == caseInsensitive_) return;
    caseInsensitive_ = value;
    InvalidateWordList();
    Recompile();
}

void TDbfParser::SetPartialCompare(bool value) {
    if (value == partialCompare_) return;
    partialCompare_ = value;
    InvalidateWordList();
    Recompile();
}

void TDbfParser::SetTextFieldMode(TTextFieldMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    // A compiled expression's string variables follow the mode's length rule: new
    // bindings, compiled again. A bare field has no variable.
    if (bare_) bindings_.front()->SetMode(mode);
    else Recompile();
}

const char* TDbfParser::EvaluateRecord(const char* record) {
    for (const auto& binding : bindings_) binding->Refresh(record);
    if (bare_) return bindings_.front()->Value();
    Evaluate();
    return ResultBuffer();
}

std::string_view TDbfParser::StringValue() const {
    if (bare_) return std::string_view(bindings_.front()->Value(), bindings_.front()->ValueLength());
    return StringResult();
}

bool TDbfParser::Accepts(const char* record) {
    if (patternMatchPending_) {
        patternMatchPending_ = false;
        PreparePatternMatch();
    }
    if (patternMatch_ && HasExpression()) {
        const TFieldPatternMatch::TVerdict verdict = patternMatch_->Decide(record);
        if (verdict != TFieldPatternMatch::vUndecided) return verdict == TFieldPatternMatch::vPass;
    }
    const char* value = EvaluateRecord(record);
    return ResultType() == expr::TExpressionType::etBoolean && *value != 0;
}

expr::TExpressionType TDbfParser::ResultType() const {
    if (bare_) return bindings_.front()->ExprType();
    return TCustomExpressionParser::ResultType();
}

int TDbfParser::ResultLength() const {
    switch (ResultType()) {
    case expr::TExpressionType::etInteger: return 4;
    case expr::TExpressionType::etLargeInt: return 8;
    case expr::TExpressionType::etFloat:
    case expr::TExpressionType::etDateTime: return 8;
    case expr::TExpressionType::etBoolean: return 1;
    case expr::TExpressionType::etString:
        if (bare_ && mode_ != tfmTrimmed) return bindings_.front()->FieldDef().Width;
        return -1;
    default: return -1;
    }
}

}  // namespace lodgera::storage

// Expressions over the records of a table file: TDbfParser (filters) and TDbfIndexParser
// (index keys) bind the expression compiler's names to the fields of a TDbfFile.
// (The expression core in expr/ knows nothing of tables; these classes live with the
// table engine.)
//
// Filters:  TDbfParser p(file); p.SetTextFieldMode(tfmTrimmed); p.SetCaseInsensitive(false);
//           p.Compile("priezvisko='NOV*'"); ... if (p.Accepts(record)) ...
// Keys:     TDbfIndexParser k(file); k.Compile("DTOS(D_OD)+IZBA"); k.KeyType();
//           std::string_view key = k.ExtractKey(record);   // KeyLength() bytes, or 12
//
// A name that is no word of the language is looked up among the table's fields (upper-
// cased by the user's locale): unknown: EDbfError "Index based on unknown field \"%s\".";
// a field of a type no binding takes: "Field \"%s\" is an invalid field type to base
// index on.". Compiling keeps the previous expression when it fails.
// Strings compare by the collator of DbfGlobals().UserLocale (storage/lang/stringcomparer.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/dbf_prscore.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/parser/fieldvar.h"

namespace lodgera::platform {
class TCaseMap;
class TCodePage;
}  // namespace lodgera::platform

namespace lodgera::storage {

class TFieldPatternMatch;
class TStringComparer;

class TDbfParser : public expr::TCustomExpressionParser {
public:
    // REQUIRES: file is open and outlives the parser.
    explicit TDbfParser(const TDbfFile& file);
    ~TDbfParser() override;

    // A text that is exactly a field's name is a bare field (nothing compiled); any other
    // is compiled. Raises EParserException, platform::EConvertError or EDbfError.
    void Compile(std::string_view text) override;
    const std::string& Expression() const { return text_; }
    bool IsBareField() const { return bare_; }

    // Reads the bound fields from record and evaluates; returns the value's address (a
    // string: StringValue() gives its length; a raw bare field is not zero-terminated).
    // REQUIRES: an expression; record holds the table's record length.
    const char* EvaluateRecord(const char* record);
    std::string_view StringValue() const;  // REQUIRES: a string result was evaluated
    // A filter's decision: the value is the boolean true (a non-boolean passes nothing).
    bool Accepts(const char* record);

    expr::TExpressionType ResultType() const;
    // 4 integer, 8 large integer, 8 float, 8 date-time, 1 boolean; the field's width for a
    // bare character field in tfmRaw or tfmTranslated mode; -1 otherwise.
    int ResultLength() const;

    // Changing an option reloads the comparison words and compiles the text again.
    bool CaseInsensitive() const { return caseInsensitive_; }  // initially true
    void SetCaseInsensitive(bool value);
    bool PartialCompare() const { return partialCompare_; }    // initially false
    void SetPartialCompare(bool value);
    TTextFieldMode TextFieldMode() const { return mode_; }       // initially tfmRaw
    void SetTextFieldMode(TTextFieldMode mode);

    const TDbfFile& DbfFile() const { return file_; }

protected:
    void HandleUnknownVariable(const std::string& name) override;
    void LoadStringCompareWords(expr::TExpressList& list) override;
    // The mode of the bindings the next Compile makes (the current ones keep theirs).
    void SetModeOfNextCompile(TTextFieldMode mode) { mode_ = mode; }

private:
    const TDbfFieldDef* FindField(const std::string& name) const;
    TFieldVar& Bind(const TDbfFieldDef& field, const std::string& name);
    void Recompile();
    // The shortcut of a filter FIELD = 'text' or FIELD = 'text*' (storage/parser/fieldpatternmatch.h).
    void PreparePatternMatch();

    const TDbfFile& file_;
    bool caseInsensitive_ = true;
    bool partialCompare_ = false;
    TTextFieldMode mode_ = tfmRaw;
    std::string text_;
    bool bare_ = false;
    std::vector<std::unique_ptr<TFieldVar>> bindings_;  // of the current expression
    std::vector<std::unique_ptr<TFieldVar>> pending_;   // of the text being compiled
    std::unique_ptr<TStringComparer> comparers_[2];     // [caseInsensitive], made on demand
    std::unique_ptr<platform::TCaseMap> nameCase_;
    std::unique_ptr<TFieldPatternMatch> patternMatch_;  // of the current expression, when it has one
    bool patternMatchPending_ = false;                  // not yet looked for
};

class TDbfIndexParser : public TDbfParser {
public:
    explicit TDbfIndexParser(const TDbfFile& file);
    ~TDbfIndexParser() override;

    // Compiles, chooses the mode (tfmTranslated when the expression calls UPPERCASE or
    // LOWERCASE or compares strings, else tfmRaw) and computes KeyLength. Raises also
    // EDbfError "Index result for \"%s\" too long, >100 characters (%d).".
    void Compile(std::string_view text) override;
    // ResultLength(), or when that is -1 the length of the value of a blank record.
    int KeyLength() const { return keyLength_; }
    // 'C' for a string result, 'N' for integers and floats; EDbfError "Invalid index type:
    // can only be string or float." for the others.
    char KeyType() const;
    // The record's key: a character key of KeyLength() bytes in the table's code page
    // (blank-padded), or the 12-byte numeric key. Valid until the next call.
    // REQUIRES: KeyType() succeeded.
    std::string_view ExtractKey(const char* record);

private:
    std::string_view StoredText(std::string_view value);

    int keyLength_ = 0;
    const platform::TCodePage* codePage_;  // the table's, for keys in tfmTranslated
    std::string key_;
    std::string scratch_;
};

}  // namespace lodgera::storage

// Lexical rules of the expression language: splits a text into tokens.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace lodgera::expr {

enum class TTokenKind {
    tkName,       // letters, digits, "_" (or "$" without hexadecimal digits)
    tkNumber,     // decimal, with optional "." part and lower-case "e" exponent
    tkHexNumber,  // "$" and hexadecimal digits
    tkString,     // quoted; may lack its closing quote
    tkOther       // operators, brackets, comma, any other character
};

struct TRawToken {
    TTokenKind Kind;
    std::string_view Text;  // a view into the scanned text
};

class TExprScanner {
public:
    // hasWord tells whether a word of a name exists ("++" and "--" are tokens only then).
    explicit TExprScanner(std::function<bool(std::string_view)> hasWord) : hasWord_(std::move(hasWord)) {}

    // The tokens of text, after stripping characters with codes up to 32 at both ends.
    std::vector<TRawToken> Scan(std::string_view text) const;

private:
    std::function<bool(std::string_view)> hasWord_;
};

}  // namespace lodgera::expr

/*
 * Splits an expression text into tokens in one pass from left to right. Scan trims the text and
 * lays a cursor over it; the first character of each token chooses its kind and how far the cursor
 * runs on, and the piece between the two positions becomes the token. No text is rejected here:
 * half-written numbers, unclosed strings and odd characters come out as tokens too. The tokens are
 * views, so the caller's text must outlive them.
 */
#include "expr/exprscanner.h"

namespace lodgera::expr {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsNamePart(char c) { return IsLetter(c) || IsDigit(c); }
// Without the cast, bytes from 128 up would be negative where char is signed and would be trimmed
// like blanks.
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

class TCursor {
public:
    explicit TCursor(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end is no hex digit and no sign, so Scan can look ahead without testing for
    // the end.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    std::size_t Pos() const { return pos_; }
    void Skip() { ++pos_; }
    bool SkipIf(char c) {
        if (AtEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    template <class Pred>
    void SkipWhile(Pred pred) {
        while (!AtEnd() && pred(text_[pos_])) ++pos_;
    }
    std::string_view From(std::size_t start) const { return text_.substr(start, pos_ - start); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Number tail: digits, then "." and digits, then "e", an optional sign and digits.
void ScanDecimalPart(TCursor& in) {
    // Each part may be empty, so "1.", "1e" and "1e+" are whole tokens. The "e" must be small:
    // "1E5" gives the number "1" and the name "E5".
    in.SkipWhile(IsDigit);
    if (in.SkipIf('.')) in.SkipWhile(IsDigit);
    if (in.SkipIf('e')) {
        if (!in.SkipIf('+')) in.SkipIf('-');
        in.SkipWhile(IsDigit);
    }
}

}  // namespace

std::vector<TRawToken> TExprScanner::Scan(std::string_view text) const {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsControlOrBlank(text[begin])) ++begin;
    while (end > begin && IsControlOrBlank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);

    std::vector<TRawToken> tokens;
    TCursor in(text);
    while (true) {
        // Only blanks separate tokens; a tab inside the text becomes a tkOther token.
        in.SkipWhile([](char c) { return c == ' '; });
        if (in.AtEnd()) break;
        const std::size_t start = in.Pos();
        const char first = in.Peek();
        // Taken before the kind is known, so every round consumes at least one character and the
        // loop ends.
        in.Skip();
        TTokenKind kind = TTokenKind::tkOther;
        if (IsLetter(first)) {
            // Name: letters, digits and "_".
            in.SkipWhile(IsNamePart);
            kind = TTokenKind::tkName;
        } else if (IsDigit(first) || first == '.') {
            // Number: the first character is a digit or the point itself.
            if (first == '.') in.SkipWhile(IsDigit);
            else ScanDecimalPart(in);
            // The exponent of ".5e3". ScanDecimalPart would accept a second point here: ".5.2"
            // must give ".5" and ".2".
            if (first == '.' && in.SkipIf('e')) {
                if (!in.SkipIf('+')) in.SkipIf('-');
                in.SkipWhile(IsDigit);
            }
            kind = TTokenKind::tkNumber;
        } else if (first == '$') {
            // Hexadecimal number, or a name beginning with "$" when no hex digit follows.
            if (IsHexDigit(in.Peek())) {
                // This also takes "e" as a hex digit, so "$1e5" ends here; an exponent can follow
                // only after a point, as in "$1.5e2".
                in.SkipWhile(IsHexDigit);
                if (in.SkipIf('.')) in.SkipWhile(IsDigit);
                if (in.SkipIf('e')) {
                    if (!in.SkipIf('+')) in.SkipIf('-');
                    in.SkipWhile(IsDigit);
                }
                kind = TTokenKind::tkHexNumber;
            } else {
                in.SkipWhile(IsNamePart);
                kind = TTokenKind::tkName;
            }
        } else if (first == '\'' || first == '"') {
            // String literal: up to the same quote, or to the end; no escapes.
            in.SkipWhile([first](char c) { return c != first; });
            // A doubled quote is no escape: 'a''b' gives two string tokens.
            in.SkipIf(first);
            kind = TTokenKind::tkString;
        } else if (first == '<' || first == '>' || first == '=') {
            // At most two characters are joined: "<=>" gives "<=" and ">".
            if (!in.SkipIf('<') && !in.SkipIf('=')) in.SkipIf('>');
        } else if (first == '!' || first == ':') {
            in.SkipIf('=');
        } else if (first == '&' || first == '|') {
            in.SkipIf(first);
        } else if (first == '+' || first == '-') {
            const char pair[2] = {first, first};
            if (in.Peek() == first && hasWord_(std::string_view(pair, 2))) in.Skip();
        }
        tokens.push_back(TRawToken{kind, in.From(start)});
    }
    return tokens;
}

}  // namespace lodgera::expr

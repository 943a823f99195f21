/*
 * Turns the text of a report expression into a tree of nodes, and splits a text with bracketed
 * expressions into literal and compiled parts. The parser descends one method per precedence
 * level, from Or down to Primary, looking one token ahead: tok_ is the token not yet used, and
 * Advance replaces it. Names are resolved during parsing through the scope, which returns indices
 * for the nodes, so unknown names and wrong argument counts fail here and not during printing.
 * Errors are raised as EReportError with the whole expression in the message.
 */
#include "printing/report/ReportExpr.h"

#include <cctype>
#include <cstdlib>

namespace lodgera::printing::report {

namespace {

enum class TTok { End, Number, String, Name, Op };

// One token; Start lets Call cut an argument's own text out of the source.
struct TToken {
    TTok Kind = TTok::End;
    std::string Text;  // Name in capitals; Op its characters; String unquoted
    double Number = 0;
    std::size_t Start = 0, Stop = 0;  // in the source
};

// Bytes from 0x80 up count as letters, so names with UTF-8 accented letters stay whole.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
// The "#" keeps PAGE# one name; neither it nor a digit or a point can begin a name.
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '#' || c == '.'; }

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

class TParser {
public:
    // Reads the first token, so the grammar methods find tok_ filled. The text is only viewed and
    // must outlive the parser.
    TParser(std::string_view text, INameScope& scope) : text_(text), scope_(scope) { Advance(); }

    std::unique_ptr<TNode> Parse() {
        auto node = Or();
        // Input left over is an error: "1 2" parses the 1 and fails on the 2.
        if (tok_.Kind != TTok::End) Fail("unexpected \"" + tok_.Text + "\"");
        return node;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw EReportError("Report expression \"" + std::string(text_) + "\": " + what);
    }

    void Advance() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        tok_ = TToken{};
        tok_.Start = pos_;
        if (pos_ >= text_.size()) {
            tok_.Stop = pos_;
            return;
        }
        const unsigned char c = static_cast<unsigned char>(text_[pos_]);
        // A point starts a number only before a digit, as in .5. A sign is not part of the number;
        // Unary deals with it.
        if (std::isdigit(c) || (c == '.' && pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
            std::size_t end = pos_;
            while (end < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[end])) || text_[end] == '.')) ++end;
            tok_.Kind = TTok::Number;
            tok_.Text = std::string(text_.substr(pos_, end - pos_));
            tok_.Number = std::strtod(tok_.Text.c_str(), nullptr);
            pos_ = end;
        } else if (c == '\'') {
            tok_.Kind = TTok::String;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size()) Fail("text without its closing apostrophe");
                if (text_[pos_] == '\'') {
                    // A doubled apostrophe stands for one: 'it''s' gives it's. A single one ends
                    // the text.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                        tok_.Text += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                tok_.Text += text_[pos_++];
            }
        } else if (IsNameStart(c)) {
            std::size_t end = pos_;
            while (end < text_.size() && IsNameChar(static_cast<unsigned char>(text_[end]))) ++end;
            tok_.Kind = TTok::Name;
            // Capitals make names and the words AND, OR and NOT independent of letter case, and
            // match the capitals in which the calculator keeps its names.
            tok_.Text = Upper(text_.substr(pos_, end - pos_));
            pos_ = end;
        } else {
            tok_.Kind = TTok::Op;
            // Two-character operators are tried first, or "<=" would be read as "<" followed by
            // "=".
            const std::string_view two = text_.substr(pos_, 2);
            if (two == "<>" || two == "<=" || two == ">=") {
                tok_.Text = std::string(two);
                pos_ += 2;
            } else if (std::string_view("+-*/=<>()[],").find(static_cast<char>(c)) != std::string_view::npos) {
                tok_.Text = std::string(1, static_cast<char>(c));
                ++pos_;
            } else {
                Fail(std::string("unexpected character \"") + static_cast<char>(c) + "\"");
            }
        }
        tok_.Stop = pos_;
    }

    bool IsOp(const char* op) const { return tok_.Kind == TTok::Op && tok_.Text == op; }
    bool IsWord(const char* word) const { return tok_.Kind == TTok::Name && tok_.Text == word; }
    void Expect(const char* op) {
        if (!IsOp(op)) Fail(std::string("\"") + op + "\" expected");
        Advance();
    }

    // Operands go into Args in order, the left one at 0 and the right one at 1, where evaluation
    // expects them.
    static std::unique_ptr<TNode> Make(TNode::TOp op, std::unique_ptr<TNode> a = nullptr, std::unique_ptr<TNode> b = nullptr) {
        auto node = std::make_unique<TNode>();
        node->Op = op;
        if (a) node->Args.push_back(std::move(a));
        if (b) node->Args.push_back(std::move(b));
        return node;
    }

    // or := and { "or" and }
    std::unique_ptr<TNode> Or() {
        auto left = And();
        while (IsWord("OR")) {
            Advance();
            // The tree so far becomes the left operand, so a chain groups from the left.
            left = Make(TNode::TOp::Or, std::move(left), And());
        }
        return left;
    }
    // and := not { "and" not }
    std::unique_ptr<TNode> And() {
        auto left = Not();
        while (IsWord("AND")) {
            Advance();
            left = Make(TNode::TOp::And, std::move(left), Not());
        }
        return left;
    }
    // not := "not" not | compare
    std::unique_ptr<TNode> Not() {
        if (IsWord("NOT")) {
            Advance();
            // NOT takes in a whole comparison: NOT A = B means NOT (A = B).
            return Make(TNode::TOp::Not, Not());
        }
        return Compare();
    }
    // compare := sum [ relation sum ]
    std::unique_ptr<TNode> Compare() {
        auto left = Sum();
        static const std::pair<const char*, TNode::TOp> relations[] = {
            {"=", TNode::TOp::Eq}, {"<>", TNode::TOp::Ne}, {"<", TNode::TOp::Lt},
            {">", TNode::TOp::Gt}, {"<=", TNode::TOp::Le}, {">=", TNode::TOp::Ge}};
        for (const auto& [op, kind] : relations) {
            if (IsOp(op)) {
                Advance();
                // At most one relation is taken: in 1 < 2 < 3 the second "<" is left over and the
                // expression fails.
                return Make(kind, std::move(left), Sum());
            }
        }
        return left;
    }
    // sum := product { ("+" | "-") product }
    std::unique_ptr<TNode> Sum() {
        auto left = Product();
        while (IsOp("+") || IsOp("-")) {
            // The operator is noted before Advance replaces the token. Grouping from the left
            // makes 8 - 3 - 2 equal 3, not 7.
            const TNode::TOp op = IsOp("+") ? TNode::TOp::Add : TNode::TOp::Sub;
            Advance();
            left = Make(op, std::move(left), Product());
        }
        return left;
    }
    // product := unary { ("*" | "/") unary }
    std::unique_ptr<TNode> Product() {
        auto left = Unary();
        while (IsOp("*") || IsOp("/")) {
            const TNode::TOp op = IsOp("*") ? TNode::TOp::Mul : TNode::TOp::Div;
            Advance();
            left = Make(op, std::move(left), Unary());
        }
        return left;
    }
    // unary := "-" unary | primary
    std::unique_ptr<TNode> Unary() {
        if (IsOp("-")) {
            Advance();
            // Binds tighter than "*", so -2 * 3 is (-2) * 3, and it may repeat: --2 is 2.
            return Make(TNode::TOp::Neg, Unary());
        }
        return Primary();
    }
    // primary := number | text | "[" expr "]" | "(" expr ")" | name [ arguments ]
    std::unique_ptr<TNode> Primary() {
        if (tok_.Kind == TTok::Number || tok_.Kind == TTok::String) {
            auto node = Make(TNode::TOp::Const);
            node->Value = tok_.Kind == TTok::Number ? TRValue::Number(tok_.Number) : TRValue::String(tok_.Text);
            Advance();
            return node;
        }
        if (IsOp("[") || IsOp("(")) {
            // Brackets group just like parentheses, but each must be closed by its own kind.
            const char* close = IsOp("[") ? "]" : ")";
            Advance();
            auto inner = Or();
            Expect(close);
            return inner;
        }
        if (tok_.Kind != TTok::Name) Fail(tok_.Kind == TTok::End ? "unexpected end" : "unexpected \"" + tok_.Text + "\"");
        const std::string name = tok_.Text;
        Advance();
        // One token ahead tells a call from a plain name.
        if (IsOp("(")) return Call(name);
        return Name(name);
    }

    std::unique_ptr<TNode> Name(const std::string& name) {
        // Built-in names come first, then variables, then fields, so a variable hides a field of
        // the same name.
        if (name == "PAGE#") return Make(TNode::TOp::PageNo);
        if (name == "TOTALPAGES") return Make(TNode::TOp::TotalPages);
        if (name == "DATE") return Make(TNode::TOp::Date);
        auto node = Make(TNode::TOp::Variable);
        node->Index = scope_.FindVariable(name);
        if (node->Index < 0) {
            node->Op = TNode::TOp::Field;
            node->Index = scope_.FindField(name);
        }
        if (node->Index < 0) Fail("unknown name \"" + name + "\"");
        return node;
    }

    std::unique_ptr<TNode> Call(const std::string& name) {
        Expect("(");
        if (name == "COUNT") {
            // The band name is checked as a bare token; parsed as an expression it would be looked
            // up as a variable or field.
            if (tok_.Kind != TTok::Name || !scope_.IsDataBand(tok_.Text)) Fail("COUNT needs the name of a data band");
            Advance();
            Expect(")");
            auto node = Make(TNode::TOp::Aggregate);
            node->Index = scope_.AddAggregate(nullptr);
            return node;
        }
        auto node = Make(TNode::TOp::User);
        node->Name = name;
        std::vector<std::string> texts;
        if (!IsOp(")")) {
            for (;;) {
                // The text runs from the argument's first token to the token after it. In FN(a + 1
                // , b) the first slice is "a + 1 ", trimmed to "a + 1", with its letter case kept.
                const std::size_t start = tok_.Start;
                node->Args.push_back(Or());
                texts.emplace_back(Trimmed(text_.substr(start, tok_.Start - start)));
                if (!IsOp(",")) break;
                Advance();
            }
        }
        Expect(")");
        const auto arity = [&](std::size_t n) {
            if (node->Args.size() != n) Fail(name + " takes " + std::to_string(n) + " argument(s)");
        };
        if (name == "IF") {
            arity(3);
            node->Op = TNode::TOp::If;
        } else if (name == "INT") {
            arity(1);
            node->Op = TNode::TOp::Int;
        } else if (name == "SUM") {
            arity(1);
            node->Op = TNode::TOp::Aggregate;
            // The calculator gets a plain pointer; the node keeps the argument in Args and so owns
            // it for as long as the tree lives.
            node->Index = scope_.AddAggregate(node->Args[0].get());
        } else {
            // Someone else's function: it gets the texts of its arguments.
            if (texts.size() > 3) Fail(name + " takes at most 3 arguments");
            // The function receives source texts and evaluates them itself; texts not given stay
            // empty.
            for (std::size_t i = 0; i < texts.size(); ++i) node->ArgTexts[i] = texts[i];
            node->Args.clear();
        }
        return node;
    }

    static std::string_view Trimmed(std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    }

    std::string_view text_;
    INameScope& scope_;
    std::size_t pos_ = 0;
    TToken tok_;
};

// The position of the "]" that closes the "[" at `open`, skipping nested brackets and
// quoted texts; npos when there is none.
std::size_t ClosingBracket(std::string_view text, std::size_t open) {
    // For "[A + [B]]" the depth runs 1, 2, 1, 0 and the last bracket is returned.
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled apostrophe toggles twice and leaves the state as it was, so a "]" in a quoted
        // text does not count.
        if (c == '\'') quoted = !quoted;
        else if (quoted) continue;
        else if (c == '[') ++depth;
        else if (c == ']' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::unique_ptr<TNode> CompileExpression(std::string_view text, INameScope& scope) {
    return TParser(text, scope).Parse();
}

// "Total [SUM(X)] EUR" gives three parts: the literal "Total ", the compiled sum and the literal "
// EUR". Empty literals are left out, but empty brackets "[]" raise an error.
std::vector<TTextPart> CompileText(std::string_view text, INameScope& scope) {
    std::vector<TTextPart> parts;
    std::string literal;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t close = text[i] == '[' ? ClosingBracket(text, i) : std::string_view::npos;
        // A "[" that is never closed is ordinary text and is copied like other characters.
        if (close == std::string_view::npos) {
            literal += text[i++];
            continue;
        }
        if (!literal.empty()) parts.push_back({std::move(literal), nullptr});
        // A moved-from string has no specified content, so it is emptied before the next literal
        // is collected.
        literal.clear();
        parts.push_back({{}, CompileExpression(text.substr(i + 1, close - i - 1), scope)});
        i = close + 1;
    }
    if (!literal.empty()) parts.push_back({std::move(literal), nullptr});
    return parts;
}

}  // namespace lodgera::printing::report

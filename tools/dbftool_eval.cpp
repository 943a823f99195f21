// dbftool eval EXPR: compiles and evaluates an expression without fields and prints its
// result type letter, a tab and the value.
#include <cstdio>
#include <string>
#include <vector>

#include "expr/dbf_prscore.h"
#include "tools/dbftool_command.h"

namespace lodgera::tools {
namespace {

using expr::TExpressionType;

// Integers in decimal, floats with up to 15 significant digits and no trailing zeros,
// strings as they are, booleans T or F, date-times as their day count.
std::string ValueText(const expr::TCustomExpressionParser& parser) {
    char text[64];
    switch (parser.ResultType()) {
        case TExpressionType::etInteger:
            std::snprintf(text, sizeof text, "%d", parser.IntegerResult());
            return text;
        case TExpressionType::etLargeInt:
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(parser.LargeIntResult()));
            return text;
        case TExpressionType::etFloat:
        case TExpressionType::etDateTime:
            std::snprintf(text, sizeof text, "%.15g", parser.FloatResult());
            return text;
        case TExpressionType::etBoolean:
            return parser.BooleanResult() ? "T" : "F";
        case TExpressionType::etString:
            return std::string(parser.StringResult());
        default:
            return std::string();
    }
}

int RunEval(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "Usage: dbftool eval EXPR\n");
        return 2;
    }
    // Words given separately (eval 1 + 2) form one text.
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;

    expr::TCustomExpressionParser parser;
    parser.Compile(text);  // errors reach main, which prints them and exits with 1
    parser.Evaluate();
    const std::string value = ValueText(parser);
    std::printf("%c\t", expr::TypeLetter(parser.ResultType()));
    std::fwrite(value.data(), 1, value.size(), stdout);
    std::printf("\n");
    return 0;
}

const TCommandRegistrar registrar({"eval", "eval EXPR",
                                   "compile and evaluate an expression without fields; prints type letter, tab, value",
                                   &RunEval});

}  // namespace
}  // namespace lodgera::tools

// ExtractFilterOptions and CheckCondition.
#include "tools/dbftool_filter.h"

#include <stdexcept>

namespace lodgera::tools {

// args is replaced only on success; on false it is unchanged, though options may already hold
// earlier switches. A repeated --filter keeps the last expression.
bool ExtractFilterOptions(std::vector<std::string>& args, TFilterOptions& options) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--filter") {
            if (i + 1 == args.size()) return false;
            // The next word is taken whatever it looks like, so an expression beginning with "--"
            // is not read as an option.
            options.Expression = args[++i];
        } else if (args[i] == "--case-insensitive") {
            options.CaseInsensitive = true;
        } else if (args[i] == "--no-partial") {
            options.NoPartialCompare = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    args = std::move(rest);
    return true;
}

void CheckCondition(const storage::TDbfParser& filter, const std::string& expression) {
    if (filter.ResultType() != expr::TExpressionType::etBoolean)
        throw std::runtime_error("The filter \"" + expression + "\" is not a condition (true or false).");
}

}  // namespace lodgera::tools

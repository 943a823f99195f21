// The record filter of dbftool's dump and count: --filter EXPR with --case-insensitive
// and --no-partial, as a table dataset filters (text trimmed, partial compare unless
// --no-partial, letter case significant unless --case-insensitive).
#pragma once

#include <string>
#include <vector>

#include "storage/parser/dbf_parser.h"

namespace lodgera::tools {

struct TFilterOptions {
    std::string Expression;  // empty: every record
    bool CaseInsensitive = false;
    bool NoPartialCompare = false;
};

// Takes the filter options out of args. False when --filter lacks its expression.
bool ExtractFilterOptions(std::vector<std::string>& args, TFilterOptions& options);

// Raises when the compiled filter's value is not a boolean (such a filter would pass
// nothing).
void CheckCondition(const storage::TDbfParser& filter, const std::string& expression);

}  // namespace lodgera::tools

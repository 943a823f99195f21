// The record filter of dbftool's dump and count: --filter EXPR with --case-insensitive
// and --no-partial, as a table dataset filters (text trimmed, partial compare unless
// --no-partial, letter case significant unless --case-insensitive).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/dbf_dbffile.h"
#include "storage/dbf_parser.h"

namespace lodgera::tools {

struct TFilterOptions {
    std::string Expression;  // empty: every record
    bool CaseInsensitive = false;
    bool NoPartialCompare = false;
};

// Takes the filter options out of args. False when --filter lacks its expression.
bool ExtractFilterOptions(std::vector<std::string>& args, TFilterOptions& options);

// A compiled filter over an open table; passes every record without an expression.
// Raises the engine's error when the expression does not compile, and when its value
// is not a boolean (such a filter would pass nothing).
class TRecordFilter {
public:
    TRecordFilter(const storage::TDbfFile& table, const TFilterOptions& options);
    bool Passes(const char* record) { return !parser_ || parser_->Accepts(record); }

private:
    std::unique_ptr<storage::TDbfParser> parser_;
};

}  // namespace lodgera::tools

// dbftool count FILE [--filter EXPR ...]: the number of live (not deleted) records of a
// table, of those that pass the filter when one is given.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbftool_command.h"
#include "tools/dbftool_filter.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

std::int64_t CountRecords(storage::TDbfFile& table, TRecordFilter& filter) {
    std::int64_t live = 0;
    ScanRecords(table, false, [&](std::int64_t, const char* record) { live += filter.Passes(record) ? 1 : 0; });
    return live;
}

int RunCount(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    TFilterOptions filterOptions;
    if (!ExtractFilterOptions(args, filterOptions) || args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) {
        std::fprintf(stderr, "Usage: dbftool count FILE [--filter EXPR [--case-insensitive] [--no-partial]]\n");
        return 2;
    }
    storage::TDbfFile table;
    OpenTable(table, args[0], storage::TPagedFileMode::pfReadOnly);
    TRecordFilter filter(table, filterOptions);
    std::printf("%lld\n", static_cast<long long>(CountRecords(table, filter)));
    return 0;
}

const TCommandRegistrar registrar({"count", "count FILE [--filter EXPR [--case-insensitive] [--no-partial]]",
                                   "the number of live (not deleted) records; with --filter, of those for "
                                   "which EXPR is true (options as for dump)",
                                   &RunCount});

}  // namespace
}  // namespace lodgera::tools

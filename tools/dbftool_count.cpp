// dbftool count FILE [--filter EXPR ...]: the number of live (not deleted) records of a
// table, of those that pass the filter when one is given.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbftool_command.h"
#include "tools/dbftool_dataset.h"
#include "tools/dbftool_filter.h"

namespace lodgera::tools {
namespace {

// The records the dataset shows: live ones that pass its filter.
std::int64_t CountRecords(storage::TDbf& dbf) {
    std::int64_t live = 0;
    WalkDataset(dbf, [&](const char*) { ++live; });
    return live;
}

int RunCount(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    TFilterOptions filterOptions;
    if (!ExtractFilterOptions(args, filterOptions) || args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) {
        std::fprintf(stderr, "Usage: dbftool count FILE [--filter EXPR [--case-insensitive] [--no-partial]]\n");
        return 2;
    }
    storage::TDbf dbf("count");
    OpenDataset(dbf, args[0], false, filterOptions);
    std::printf("%lld\n", static_cast<long long>(CountRecords(dbf)));
    return 0;
}

const TCommandRegistrar registrar({"count", "count FILE [--filter EXPR [--case-insensitive] [--no-partial]]",
                                   "the number of live (not deleted) records; with --filter, of those for "
                                   "which EXPR is true (options as for dump)",
                                   &RunCount});

}  // namespace
}  // namespace lodgera::tools

// dbftool count FILE: the number of live (not deleted) records of a table.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbftool_command.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

std::int64_t CountRecords(storage::TDbfFile& table) {
    std::int64_t live = 0;
    ScanRecords(table, false, [&](std::int64_t, const char*) { ++live; });
    return live;
}

int RunCount(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: dbftool count FILE\n");
        return 2;
    }
    storage::TDbfFile table;
    OpenTable(table, args[0], storage::TPagedFileMode::pfReadOnly);
    std::printf("%lld\n", static_cast<long long>(CountRecords(table)));
    return 0;
}

const TCommandRegistrar registrar({"count", "count FILE", "the number of live (not deleted) records", &RunCount});

}  // namespace
}  // namespace lodgera::tools

// dbftool pack FILE: removes the records flagged deleted from a table, copying the live
// ones with their memos into a new file and rebuilding its indexes, then switching to the
// new files so that a stop at any moment leaves either the old or the packed table.
// Needs exclusive use of the table.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbftool_command.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

int RunPack(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        std::fprintf(stderr, "Usage: dbftool pack FILE\n");
        return 2;
    }
    storage::TDbfFile table;
    // Packing without the production index would leave it behind, naming records that
    // moved: the table is left as it is.
    if (!OpenTableWithIndex(table, args[0], "rebuild it before packing")) return 1;
    const long long before = table.RecordCount();
    const long long kept = table.Pack();
    table.Close();
    std::printf("%s: %lld records kept, %lld removed\n", args[0].c_str(), kept, before - kept);
    return 0;
}

const TCommandRegistrar registrar({"pack", "pack FILE",
                                   "removes the records flagged deleted, with their memos, and rebuilds "
                                   "the indexes (exclusive use)",
                                   &RunPack});

}  // namespace
}  // namespace lodgera::tools

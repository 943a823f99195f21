// dbftool pack FILE: removes the records flagged deleted from a table, copying the live
// ones with their memos into a new file and rebuilding its indexes, then switching to the
// new files so that a stop at any moment leaves either the old or the packed table.
// Needs exclusive use of the table.
#include <cstdio>
#include <string>
#include <vector>

#include "storage/memofile.h"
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
    bool missing = false;
    // Packing without the production index would leave it behind, naming records that
    // moved: the table is left as it is.
    table.OnIndexMissing = [&](bool& deleteLink) {
        missing = true;
        deleteLink = false;
    };
    OpenTable(table, args[0], storage::TPagedFileMode::pfExclusiveOpen);
    if (missing) {
        std::fprintf(stderr, "%s: the production index file %s is missing; rebuild it before packing\n",
                     args[0].c_str(), storage::CompanionFileName(args[0], ".mdx").c_str());
        return 1;
    }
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

// dbftool reindex FILE: rebuilds the table's production index from the records: the file
// is written anew (header, every tag's header and tree) and cut to its new length. Needs
// exclusive use of the table.
#include <cstdio>
#include <string>
#include <vector>

#include "storage/table/dbf_dbffile.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

int RunReindex(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        std::fprintf(stderr, "Usage: dbftool reindex FILE\n");
        return 2;
    }
    storage::TDbfFile table;
    if (!OpenTableWithIndex(table, args[0], "make its tags again with dbftool index")) return 1;
    int files = 0;
    for (auto& f : table.IndexFiles()) {
        storage::IIndexFile* index = f.get();
        index->PackIndex("");
        ++files;
        std::printf("%s: %d tags rebuilt from %lld records\n", index->FileName().c_str(), index->TagCount(),
                    static_cast<long long>(table.RecordCount()));
    }
    if (files == 0) {
        std::fprintf(stderr, "%s: the table has no production index\n", args[0].c_str());
        return 1;
    }
    table.Close();
    return 0;
}

const TCommandRegistrar registrar({"reindex", "reindex FILE",
                                   "rebuilds every tag of the table's production index from the records, "
                                   "writing the index file anew",
                                   &RunReindex});

}  // namespace
}  // namespace lodgera::tools

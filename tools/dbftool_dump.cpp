// dbftool dump FILE [--show-deleted]: the records of a table as CSV on standard output.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbftool_cells.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_csv.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

// The header row of field names, then one row per record; with showDeleted a first
// column _DELETED holds "*" for a deleted record.
void DumpTable(storage::TDbfFile& table, bool showDeleted, std::FILE* out) {
    const std::vector<const storage::TDbfFieldDef*> fields = VisibleFields(table);
    if (fields.empty()) return;
    TCsvWriter csv(out);
    if (showDeleted) csv.Cell("_DELETED");
    for (const storage::TDbfFieldDef* f : fields) csv.Cell(f->FieldName);
    csv.EndRow();
    std::string cell;
    ScanRecords(table, showDeleted, [&](std::int64_t, const char* record) {
        if (showDeleted) csv.Cell(IsDeleted(record) ? "*" : "");
        for (const storage::TDbfFieldDef* f : fields) {
            cell.clear();
            AppendCellText(table, *f, record, cell);
            csv.Cell(cell);
        }
        csv.EndRow();
    });
    csv.Flush();
}

int RunDump(const std::vector<std::string>& args) {
    std::string file;
    bool showDeleted = false;
    for (const std::string& a : args) {
        if (a == "--show-deleted") {
            showDeleted = true;
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            std::fprintf(stderr, "Usage: dbftool dump FILE [--show-deleted]\n");
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "Usage: dbftool dump FILE [--show-deleted]\n");
        return 2;
    }
    storage::TDbfFile table;
    OpenTable(table, file, storage::TPagedFileMode::pfReadOnly);
    DumpTable(table, showDeleted, stdout);
    return 0;
}

const TCommandRegistrar registrar({"dump", "dump FILE [--show-deleted]",
                                   "the records as CSV (RFC 4180) on standard output: a header row of field "
                                   "names, deleted records left out; --show-deleted adds a first column "
                                   "_DELETED holding * for a deleted record",
                                   &RunDump});

}  // namespace
}  // namespace lodgera::tools

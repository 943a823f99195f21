// dbftool dump FILE [--show-deleted] [--raw] [--index TAG] [--filter EXPR ...]: the records
// of a table as CSV on standard output, in the order of an index tag with --index; text
// translated from the table's code page to UTF-8 unless --raw; memo fields as their
// contents (tools/dbftool_memo.h).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbftool_cells.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_csv.h"
#include "tools/dbftool_dataset.h"
#include "tools/dbftool_filter.h"
#include "tools/dbftool_memo.h"
#include "tools/dbftool_scan.h"
#include "storage/table/tabletranslation.h"

namespace lodgera::tools {
namespace {

// The header row of field names, then one row per record the dataset shows (filtered, and
// deleted ones only with showDeleted, when a first column _DELETED holds "*" for a deleted
// record). Character fields and text memos are translated by translator unless it is null.
void DumpTable(storage::TDbf& dbf, bool showDeleted, const storage::TTextTranslator* translator, std::FILE* out) {
    const storage::TDbfFile& table = *dbf.DbfFile();
    const std::vector<const storage::TDbfFieldDef*> fields = VisibleFields(table);
    if (fields.empty()) return;
    TCsvWriter csv(out);
    if (showDeleted) csv.Cell("_DELETED");
    for (const storage::TDbfFieldDef* f : fields) csv.Cell(f->FieldName);
    csv.EndRow();
    std::string cell, text;
    WalkDataset(dbf, [&](const char* record) {
        if (showDeleted) csv.Cell(IsDeleted(record) ? "*" : "");
        for (const storage::TDbfFieldDef* f : fields) {
            cell.clear();
            if (f->IsBlob()) {
                AppendMemoCell(table, *f, record, translator, cell);
                csv.Cell(cell);
                continue;
            }
            AppendCellText(table, *f, record, cell);
            if (translator && f->FieldType == storage::ftString && !cell.empty()) {
                text.resize(3 * cell.size());  // a character takes at most 3 bytes of UTF-8
                text.resize(translator->Translate(cell, text.data(), text.size(), false));
                csv.Cell(text);
            } else {
                csv.Cell(cell);
            }
        }
        csv.EndRow();
    });
    csv.Flush();
}

constexpr const char* Usage = "Usage: dbftool dump FILE [--show-deleted] [--raw] [--index TAG] "
                              "[--filter EXPR [--case-insensitive] [--no-partial]]\n";

int RunDump(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    TFilterOptions filterOptions;
    if (!ExtractFilterOptions(args, filterOptions)) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    std::string file, index;
    bool showDeleted = false, raw = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--index" && i + 1 < args.size() && index.empty()) {
            index = args[++i];
            if (index.empty()) {
                std::fprintf(stderr, "%s", Usage);
                return 2;
            }
        } else if (a == "--show-deleted") {
            showDeleted = true;
        } else if (a == "--raw") {
            raw = true;
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            std::fprintf(stderr, "%s", Usage);
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    storage::TDbf dbf("dump");
    OpenDataset(dbf, file, showDeleted, filterOptions);
    if (!index.empty()) dbf.SetIndexName(index);  // "Index \"%s\" does not exist." when no tag has it
    // A table whose code page cannot be translated is dumped as stored.
    const storage::TTextTranslator translator = storage::OpenTableTranslation(*dbf.DbfFile(), nullptr);
    if (MemoFileMissing(*dbf.DbfFile()))
        std::fprintf(stderr, "dbftool: the memo file \"%s\" is missing; memo fields are dumped empty.\n",
                     dbf.DbfFile()->MemoFile() ? dbf.DbfFile()->MemoFile()->FileName().c_str() : "");
    DumpTable(dbf, showDeleted, raw ? nullptr : &translator, stdout);
    return 0;
}

const TCommandRegistrar registrar({"dump",
                                   "dump FILE [--show-deleted] [--raw] [--index TAG] [--filter EXPR "
                                   "[--case-insensitive] [--no-partial]]",
                                   "the records as CSV (RFC 4180) on standard output: a header row of field "
                                   "names, deleted records left out; --show-deleted adds a first column "
                                   "_DELETED holding * for a deleted record; text is translated from the "
                                   "table's code page to UTF-8 (--raw: as stored); memo fields give their contents, text "
                                   "memos translated like text, binary memos (B at the dBASE levels, G, P, W) as 0x "
                                   "and two hexadecimal digits a byte, no memo as an empty cell; --index lists the records "
                                   "in the order of the production index's tag TAG; --filter passes only the "
                                   "records for which EXPR is true (letter case counts unless "
                                   "--case-insensitive; a leading or trailing * matches any text unless "
                                   "--no-partial)",
                                   &RunDump});

}  // namespace
}  // namespace lodgera::tools

// dbftool import FILE CSV [--raw]: appends the rows of a CSV in the dump format to a table,
// each through the engine's add-record protocol (the table stays shared with other users).
// Text is translated from UTF-8 to the table's code page unless --raw. Memo cells are
// written to the table's memo file (tools/dbftool_memo.h).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/dbftool_cells.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_csv.h"
#include "tools/dbftool_encode.h"
#include "tools/dbftool_memo.h"
#include "tools/dbftool_scan.h"
#include "storage/table/tabletranslation.h"

namespace lodgera::tools {
namespace {

constexpr const char* DeletedColumn = "_DELETED";

std::string Where(long line, std::size_t column, const std::string& name) {
    return "CSV line " + std::to_string(line) + ", column " + std::to_string(column) +
           (name.empty() ? "" : " (" + name + ")");
}

// The field of each column of the header row; null for the _DELETED column.
std::vector<const storage::TDbfFieldDef*> MapColumns(const storage::TDbfFile& table,
                                                     const std::vector<std::string>& header, long line,
                                                     int& deletedColumn) {
    std::vector<const storage::TDbfFieldDef*> columns;
    deletedColumn = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string& name = header[i];
        const storage::TDbfFieldDef* f = table.ForceClose() ? nullptr : table.FindField(name);
        if (name == DeletedColumn && !f) {
            if (deletedColumn >= 0) throw ECsvError(Where(line, i + 1, name) + ": the column is given twice.");
            deletedColumn = static_cast<int>(i);
        } else if (!f || f->IsSystemField) {
            throw ECsvError(Where(line, i + 1, name) + ": the table has no field \"" + name + "\".");
        } else {
            for (const storage::TDbfFieldDef* g : columns)
                if (g == f) throw ECsvError(Where(line, i + 1, name) + ": the field is given twice.");
        }
        columns.push_back(f);
    }
    return columns;
}

// Builds the record of one row; nothing is written when a cell does not fit. Character
// cells and text memos are translated and checked by encoder. The contents of
// memo cells go to memos[column], to be written once the whole row fits (WriteMemos).
void BuildRecord(const storage::TDbfFile& table, const std::vector<const storage::TDbfFieldDef*>& columns,
                 int deletedColumn, const std::vector<std::string>& cells, long line,
                 const TCellEncoder& encoder, std::string& text, std::vector<std::string>& memos,
                 char* record) {
    if (cells.size() != columns.size()) {
        const std::size_t column = std::min(cells.size(), columns.size()) + 1;
        throw ECsvError(Where(line, column, "") + ": the row has " + std::to_string(cells.size()) +
                        " cells where the header row has " + std::to_string(columns.size()) + ".");
    }
    table.InitRecord(record);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const storage::TDbfFieldDef* f = columns[i];
        if (!f) {
            if (cells[i] != "" && cells[i] != "*")
                throw ECsvError(Where(line, i + 1, DeletedColumn) + ": \"" + cells[i] + "\" is neither * nor empty.");
            record[0] = cells[i] == "*" ? '*' : ' ';
            continue;
        }
        try {
            if (f->IsBlob()) {
                MemoCellData(table, *f, cells[i], encoder, memos[i]);
                continue;
            }
            if (f->FieldType == storage::ftString) {
                encoder.Encode(cells[i], text);
                PutCellText(table, *f, text, record);
                continue;
            }
            PutCellText(table, *f, cells[i], record);
        } catch (const std::exception& e) {  // the cell's reason, or the engine's "does not fit"
            throw ECsvError(Where(line, i + 1, f->FieldName) + ": " + e.what());
        }
    }
}

// Writes the memos of a row that fits, each at the end of the memo file, and stores their
// block numbers in its record. A memo written before a later one fails stays unreferenced
// (packing reclaims its blocks).
void WriteMemos(const storage::TDbfFile& table, const std::vector<const storage::TDbfFieldDef*>& columns,
                const std::vector<std::string>& memos, long line, char* record) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const storage::TDbfFieldDef* f = columns[i];
        if (!f || !f->IsBlob()) continue;
        try {
            StoreMemo(table, *f, memos[i], record);
        } catch (const std::exception& e) {
            throw ECsvError(Where(line, i + 1, f->FieldName) + ": " + e.what());
        }
    }
}

int RunImport(const std::vector<std::string>& arguments) {
    constexpr const char* Usage = "Usage: dbftool import FILE CSV [--raw | --replace CHAR]\n";
    std::vector<std::string> args;
    bool raw = false;
    std::string replacement;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--raw") {
            raw = true;
        } else if (a == "--replace") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                std::fprintf(stderr, "--replace needs a character\n%s", Usage);
                return 2;
            }
            replacement = arguments[++i];
        } else {
            args.push_back(a);
        }
    }
    if (args.size() != 2 || (raw && !replacement.empty())) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(args[1] == "-" ? stdin : std::fopen(args[1].c_str(), "rb"),
                                                       [](std::FILE* f) { return f == stdin ? 0 : std::fclose(f); });
    if (!in) throw std::runtime_error("Cannot open \"" + args[1] + "\": " + std::strerror(errno));

    storage::TDbfFile table;
    OpenTable(table, args[0], storage::TPagedFileMode::pfSharedOpen);
    // A table whose code page cannot be translated takes the text as it is.
    const storage::TTextTranslator translator = storage::OpenTableTranslation(table, nullptr);
    const TCellEncoder encoder(raw ? nullptr : &translator, replacement);
    TCsvReader csv(in.get());
    std::string text;
    std::vector<std::string> cells;
    long long added = 0;
    try {
        if (!csv.ReadRow(cells)) throw ECsvError("The CSV has no header row.");
        int deletedColumn = -1;
        const auto columns = MapColumns(table, cells, csv.RowLine(), deletedColumn);
        std::vector<char> record(static_cast<std::size_t>(table.RecordLength()));
        std::vector<std::string> memos(columns.size());
        while (csv.ReadRow(cells)) {
            BuildRecord(table, columns, deletedColumn, cells, csv.RowLine(), encoder, text, memos,
                        record.data());
            WriteMemos(table, columns, memos, csv.RowLine(), record.data());
            table.Insert(record.data());
            ++added;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::fprintf(stderr, "%lld record%s added before it; the import stopped there.\n", added,
                     added == 1 ? "" : "s");
        return 1;
    }
    return 0;
}

const TCommandRegistrar registrar({"import", "import FILE CSV [--raw | --replace CHAR]",
                                   "appends the rows of a CSV in the dump format (CSV \"-\": standard input) "
                                   "through the add-record protocol; text in UTF-8 is translated to the "
                                   "table's code page (--raw: taken as stored); text that is not valid UTF-8, "
                                   "or holds a character the code page lacks, stops the import (--replace CHAR: "
                                   "CHAR is stored for such a character); memo cells are written to the memo file "
                                   "(text memos translated like text, binary memos given as 0x and hexadecimal digits, "
                                   "an empty cell no memo); columns are matched to fields by name, "
                                   "missing fields stay blank, an optional _DELETED column marks deleted "
                                   "records; a row that does not fit stops the import with its line and column",
                                   &RunImport});

}  // namespace
}  // namespace lodgera::tools

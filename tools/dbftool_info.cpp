// dbftool info FILE: the header facts, the fields of a table and the tags of its
// production index.
#include <cstdio>
#include <string>
#include <vector>

#include "storage/table/dbf_dbffile.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

// An unlisted level yields "unknown"; RunInfo prints the number beside it, so the value is not
// lost.
const char* LevelName(int level) {
    switch (level) {
    case storage::LevelDBase3: return "dBASE III";
    case storage::LevelDBase4: return "dBASE IV";
    case storage::LevelDBase7: return "dBASE 7";
    case storage::LevelFoxPro: return "FoxPro";
    case storage::LevelVisualFoxPro: return "Visual FoxPro";
    default: return "unknown";
    }
}

std::string TypeText(char type) {
    // Only visible ASCII is printed as itself; a space or a control byte would be lost in the
    // column. Bytes from 0x80 up fail this test whether char is signed or not.
    if (type >= 0x21 && type < 0x7F) return std::string(1, type);
    char hex[8];
    // Without the cast a negative char would widen to eight hex digits: 0x80 would print as
    // 0xFFFFFF80 and no longer fit hex.
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(type));
    return hex;
}

std::string TagOptionsText(storage::TIndexOptions options) {
    std::string text;
    if (options.Contains(storage::ixDescending)) text += " descending";
    // Distinct takes precedence: a tag with both ixPrimary and ixUnique shows only "distinct".
    if (options.Contains(storage::ixPrimary)) text += " distinct";
    else if (options.Contains(storage::ixUnique)) text += " unique";
    // Each word was added with a space in front, so the first character is dropped. The longest
    // result, "descending distinct", has 19 characters, which is the width of the Options column
    // in PrintTags.
    return text.empty() ? "-" : text.substr(1);
}

// The tags of the open index files: name, key type and length, options, expression.
void PrintTags(storage::TDbfFile& table) {
    for (auto& f : table.IndexFiles()) {
        storage::IIndexFile* index = f.get();
        std::printf("Index file:       %s\n", index->FileName().c_str());
        std::printf("Index tags:       %d\n", index->TagCount());
        if (index->TagCount() == 0) continue;
        std::printf("  %-4s %-11s %-4s %6s %-19s %s\n", "#", "Tag", "Type", "Length", "Options", "Expression");
        for (int i = 0; i < index->TagCount(); ++i)
            std::printf("  %-4d %-11s %-4c %6d %-19s %s\n", i + 1, index->TagName(i).c_str(), index->TagKeyType(i),
                        index->TagKeyLength(i), TagOptionsText(index->TagOptions(i)).c_str(),
                        index->TagExpression(i).c_str());
    }
}

int RunInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: dbftool info FILE\n");
        return 2;
    }
    storage::TDbfFile table;
    // A missing production index file only drops the link while the table is open; the
    // file's flag is what is reported.
    bool indexMissing = false;
    // Set before OpenTable so that a missing index noticed during opening is recorded. The bool
    // passed in is left as it came.
    table.OnIndexMissing = [&](bool&) { indexMissing = true; };
    OpenTable(table, args[0], storage::TPagedFileMode::pfReadOnly);

    std::printf("File:             %s\n", args[0].c_str());
    std::printf("Level:            %d (%s)\n", table.DbfVersion(), LevelName(table.DbfVersion()));
    std::printf("Version byte:     0x%02X\n", table.VersionByte());
    std::printf("Language byte:    0x%02X\n", table.LanguageByte());
    if (table.CodePage() != 0)
        std::printf("Code page:        %d\n", table.CodePage());
    else
        std::printf("Code page:        none\n");
    std::printf("Records:          %lld\n", static_cast<long long>(table.RecordCount()));
    std::printf("Record length:    %lld\n", static_cast<long long>(table.RecordLength()));
    std::printf("Header length:    %lld\n", static_cast<long long>(table.HeaderLength()));
    // indexMissing is asked first because the link is dropped in the open table, so
    // HasProductionIndex alone could not tell a missing file from a table without an index.
    std::printf("Production index: %s\n", indexMissing ? "yes (file missing)" : table.HasProductionIndex() ? "yes" : "no");
    // Such a table still counts as reported: the header facts above are printed and the exit code
    // is 0, but the fields and tags are left out.
    if (table.ForceClose()) {
        std::printf("Fields:           none (the header gives no record or header length)\n");
        return 0;
    }
    std::printf("Fields:           %d\n", table.FieldDefs().Count());
    std::printf("  %-4s %-11s %-4s %6s %8s\n", "#", "Name", "Type", "Length", "Decimals");
    int i = 0;
    for (const storage::TDbfFieldDef& f : table.FieldDefs()) {
        // The number is raised before printing, so fields count from 1, as the tags do in
        // PrintTags. The type goes through TypeText because the byte comes from the table and may
        // not be printable.
        std::printf("  %-4d %-11s %-4s %6d %8d\n", ++i, f.FieldName.c_str(), TypeText(f.NativeFieldType).c_str(),
                    f.Width, f.Precision);
    }
    PrintTags(table);
    return 0;
}

const TCommandRegistrar registrar({"info", "info FILE",
                                   "level, version and language bytes, code page, record count and length, "
                                   "header length, production-index flag, the fields of a table, and the tags "
                                   "of its production index (name, key type and length, options, expression)",
                                   &RunInfo});

}  // namespace
}  // namespace lodgera::tools

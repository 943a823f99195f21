// dbftool info FILE: the header facts and the fields of a table.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbftool_command.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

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
    if (type >= 0x21 && type < 0x7F) return std::string(1, type);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(type));
    return hex;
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
    std::printf("Production index: %s\n", indexMissing ? "yes (file missing)" : table.HasProductionIndex() ? "yes" : "no");
    if (table.ForceClose()) {
        std::printf("Fields:           none (the header gives no record or header length)\n");
        return 0;
    }
    std::printf("Fields:           %d\n", table.FieldDefs().Count());
    std::printf("  %-4s %-11s %-4s %6s %8s\n", "#", "Name", "Type", "Length", "Decimals");
    int i = 0;
    for (const storage::TDbfFieldDef& f : table.FieldDefs()) {
        std::printf("  %-4d %-11s %-4s %6d %8d\n", ++i, f.FieldName.c_str(), TypeText(f.NativeFieldType).c_str(),
                    f.Width, f.Precision);
    }
    return 0;
}

const TCommandRegistrar registrar({"info", "info FILE",
                                   "level, version and language bytes, code page, record count and length, "
                                   "header length, production-index flag, and the fields of a table",
                                   &RunInfo});

}  // namespace
}  // namespace lodgera::tools

// dbftool key FILE EXPR: the index key of each live record under an index expression, one
// line a record: a character key as text (its KeyLength bytes, translated from the
// table's code page to UTF-8), a numeric key as its 12 bytes in hexadecimal.
#include <cstdio>
#include <string>
#include <vector>

#include "storage/parser/dbf_parser.h"
#include "storage/table/tabletranslation.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

int RunKey(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].empty() || args[0][0] == '-') {
        std::fprintf(stderr, "Usage: dbftool key FILE EXPR\n");
        return 2;
    }
    storage::TDbfFile table;
    OpenTable(table, args[0], storage::TPagedFileMode::pfReadOnly);
    storage::TDbfIndexParser parser(table);
    parser.Compile(args[1]);
    const bool numeric = parser.KeyType() == 'N';
    const storage::TTextTranslator translator = storage::OpenTableTranslation(table, nullptr);
    std::string line;
    ScanRecords(table, false, [&](std::int64_t, const char* record) {
        const std::string_view key = parser.ExtractKey(record);
        line.clear();
        if (numeric) {
            char hex[4];
            for (std::size_t i = 0; i < key.size(); ++i) {
                std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", static_cast<unsigned char>(key[i]));
                line += hex;
            }
        } else {
            line.resize(3 * key.size());
            line.resize(translator.Translate(key, line.data(), line.size(), false));
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    });
    return 0;
}

const TCommandRegistrar registrar({"key", "key FILE EXPR",
                                   "the index key of each live record under the key expression EXPR, one "
                                   "line a record: a character key as text (its full length, blanks "
                                   "included), a numeric key as its 12 bytes in hexadecimal",
                                   &RunKey});

}  // namespace
}  // namespace lodgera::tools

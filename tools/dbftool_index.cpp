// dbftool index FILE TAG EXPR [--descending] [--unique] [--distinct]: makes the tag TAG
// of the table's production index, keyed by EXPR, and fills it from the records. The
// production index file is created when the table has none; a tag of the same name is
// replaced. Needs exclusive use of the table.
#include <cstdio>
#include <string>
#include <vector>

#include "storage/table/dbf_dbffile.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_scan.h"

namespace lodgera::tools {
namespace {

constexpr const char* Usage = "Usage: dbftool index FILE TAG EXPR [--descending] [--unique] [--distinct]\n";
// A tag-table entry holds at most 10 characters of the name.
constexpr std::size_t MaxTagName = 10;

std::string UpperTrimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    std::string out = s.substr(b, s.find_last_not_of(' ') - b + 1);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A tag keyed on one field is marked as such in its tag-table entry; anything else is an
// expression tag.
bool IsFieldName(const storage::TDbfFile& table, const std::string& expression) {
    for (const storage::TDbfFieldDef& f : table.FieldDefs())
        if (UpperTrimmed(f.FieldName) == expression) return true;
    return false;
}

int RunIndex(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    storage::TIndexOptions options;
    for (const std::string& a : args) {
        if (a == "--descending") {
            options.Include(storage::ixDescending);
        } else if (a == "--unique") {
            options.Include(storage::ixUnique);
        } else if (a == "--distinct") {
            options.Include(storage::ixPrimary);
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            std::fprintf(stderr, "Unknown option \"%s\"\n%s", a.c_str(), Usage);
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 3) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    const std::string tag = UpperTrimmed(positional[1]);
    const std::string expression = UpperTrimmed(positional[2]);
    if (tag.empty() || tag.size() > MaxTagName || tag.find('.') != std::string::npos) {
        std::fprintf(stderr, "The tag name \"%s\" must have 1 to 10 characters and no dot.\n", positional[1].c_str());
        return 2;
    }
    if (expression.empty()) {
        std::fprintf(stderr, "The key expression is empty.\n%s", Usage);
        return 2;
    }

    storage::TDbfFile table;
    OpenTable(table, positional[0], storage::TPagedFileMode::pfExclusiveOpen);
    if (table.ForceClose()) {
        std::fprintf(stderr, "%s: the table header gives no record or header length\n", positional[0].c_str());
        return 1;
    }
    if (!IsFieldName(table, expression)) options.Include(storage::ixExpression);
    table.OpenIndex(tag, expression, true, options);

    for (auto& f : table.IndexFiles()) {
        storage::IIndexFile* index = f.get();
        if (index->IsSingleIndex()) continue;
        const int i = index->FindTag(tag);
        if (i < 0) continue;
        std::printf("%s: tag %s on %s, key type %c, key length %d, %lld records\n", index->FileName().c_str(),
                    index->TagName(i).c_str(), index->TagExpression(i).c_str(), index->TagKeyType(i),
                    index->TagKeyLength(i), static_cast<long long>(table.RecordCount()));
    }
    table.Close();
    return 0;
}

const TCommandRegistrar registrar({"index", "index FILE TAG EXPR [--descending] [--unique] [--distinct]",
                                   "makes the tag TAG of the table's production index with the key expression "
                                   "EXPR (replacing a tag of that name) and fills it from the records; the "
                                   "production index file is created when missing",
                                   &RunIndex});

}  // namespace
}  // namespace lodgera::tools

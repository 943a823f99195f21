// dbftool create FILE --level N [--language 0xNN] FIELD...: a new, empty table, with its
// empty memo file (.dbt, FoxPro .fpt) when a field is memo-like.
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/lang/dbf_lang.h"
#include "tools/dbftool_command.h"
#include "tools/dbftool_fieldarg.h"

namespace lodgera::tools {
namespace {

// Creates an empty table from a command line. RunCreate sorts the arguments into file, level,
// language and field descriptions, checks them, and has ParseFieldArgument turn each description
// into a field definition. The order matters: the level must be known to be valid before the
// language and fields are judged by it, and CreateTable comes last, so a refused argument leaves
// the disk as it was. Mistakes in the form of the command print a message and return 2, while
// unacceptable values raise exceptions.
constexpr const char* Usage = "Usage: dbftool create FILE --level N [--language 0xNN] NAME:TYPE[:LENGTH[:DECIMALS]]...\n";

// A decimal number, or hexadecimal after "0x".
bool ParseByteOrLevel(const std::string& text, int& out) {
    // A bare "0x" is too short to count as hexadecimal; it is read as decimal, stops at the x and
    // is refused below.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(begin, end, out, hex ? 16 : 10);
    // The whole text must be used up: "0x1B" gives 27, but "25x" is refused although out already
    // holds 25. A minus sign gets through, so the caller has to check the range.
    return begin != end && r.ec == std::errc() && r.ptr == end;
}

std::string HexByte(int b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// A language byte the level cannot keep would leave the text in a code page that the
// table does not declare: refused rather than dropped or changed.
void CheckLanguageFitsLevel(int language, int level) {
    // Since 0 means "not given", an explicit --language 0 passes at level 3 too.
    if (language == 0) return;  // none given: the engine's default
    if (level == storage::LevelDBase3)
        throw std::runtime_error("A level-3 table keeps no language byte: --language " + HexByte(language) +
                                 " cannot be given at level 3.");
    if (level != storage::LevelDBase7) return;
    // The cast loses nothing because RunCreate has already limited the value to 0x00 through 0xFF.
    const auto byte = static_cast<std::uint8_t>(language);
    const int wanted = storage::CodePageOfLanguageByte(byte);
    const int declared = storage::Level7CodePageOfLanguageByte(byte);
    // Zero has to be ruled out first: two lookups that both gave 0 would otherwise pass as a
    // match.
    if (wanted != 0 && declared == wanted) return;
    throw std::runtime_error(
        "Language byte " + HexByte(language) + " cannot be given at level 7: " +
        (wanted == 0 ? std::string("it names no code page")
                     : "no level-7 language driver name carries its code page " + std::to_string(wanted)) +
        ".");
}

int RunCreate(const std::vector<std::string>& args) {
    std::string file;
    int level = 0;
    int language = 0;
    std::vector<std::string> fieldArgs;
    // Options may stand anywhere among the arguments. The first plain argument is the file, later
    // ones are fields in their order; a repeated option keeps its last value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--level" || a == "--language") {
            if (i + 1 == args.size()) {
                std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), Usage);
                return 2;
            }
            int& target = a == "--level" ? level : language;
            // The increment takes the value along with its option, so "--language -1" is read as a
            // number here and fails the range check later. From here on args[i] is the value,
            // while a still names the option.
            if (!ParseByteOrLevel(args[++i], target)) {
                std::fprintf(stderr, "%s: \"%s\" is not a number\n", a.c_str(), args[i].c_str());
                return 2;
            }
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "Unknown option \"%s\"\n%s", a.c_str(), Usage);
            return 2;
        } else if (file.empty()) {
            file = a;
        } else {
            fieldArgs.push_back(a);
        }
    }
    // Level 0 stands for "not given", so --level 0 also ends in the usage text.
    if (file.empty() || fieldArgs.empty() || level == 0) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }
    if (level != storage::LevelDBase3 && level != storage::LevelDBase4 && level != storage::LevelDBase7 &&
        level != storage::LevelFoxPro && level != storage::LevelVisualFoxPro)
        throw std::runtime_error("Level " + std::to_string(level) + " is not one of 3, 4, 7, 25, 30.");
    // This must come before the casts to a byte, which would turn 0x11B into 0x1B without notice.
    if (language < 0 || language > 0xFF) throw std::runtime_error("The language byte must be between 0x00 and 0xFF.");
    CheckLanguageFitsLevel(language, level);

    storage::TDbfFieldDefs defs;
    bool memo = false;
    for (const std::string& arg : fieldArgs) {
        storage::TDbfFieldDef f = ParseFieldArgument(arg, level);
        // ParseFieldArgument has already put the name in upper case, so "city:C:10" and
        // "CITY:C:20" collide.
        if (defs.Find(f.FieldName)) throw std::runtime_error("Field \"" + f.FieldName + "\" is given twice.");
        // The flag is read before the definition is moved into defs; one memo-like field is enough
        // to set it.
        memo = memo || f.IsBlob();
        defs.Add(std::move(f));
    }
    // Creating would empty an existing table, or the memo file it creates beside it.
    std::vector<std::string> created{file};
    if (memo) created.push_back(storage::CompanionFileName(file, storage::IsFoxProLevel(level) ? ".fpt" : ".dbt"));
    // Both names are checked before anything is created, so a memo file left over from another
    // table also stops the command.
    for (const std::string& name : created)
        if (platform::DefaultFileSystem().Exists(name)) throw std::runtime_error("\"" + name + "\" already exists.");
    storage::TDbfFile::CreateTable(file, level, static_cast<std::uint8_t>(language), defs);
    return 0;
}

const TCommandRegistrar registrar({"create", "create FILE --level N [--language 0xNN] NAME:TYPE[:LENGTH[:DECIMALS]]...",
                                   "a new, empty table of level 3, 4, 7, 25 (FoxPro) or 30 (Visual FoxPro); TYPE is "
                                   "a native type letter (C N F L D M B G I + O @ T Y P Q V W as the level allows); "
                                   "C, N and F need a length; the memo-like fields (M, G, P, W, and B at the dBASE levels) "
                                   "are 10 long (Visual FoxPro M and W: 10 or 4) and give the table a memo file beside "
                                   "it (.dbt, FoxPro .fpt); language 0 or none: the engine's default; level 3 takes no "
                                   "language byte, level 7 only one whose code page a level-7 driver name carries; an "
                                   "existing table or memo file is left alone",
                                   &RunCreate});

}  // namespace
}  // namespace lodgera::tools

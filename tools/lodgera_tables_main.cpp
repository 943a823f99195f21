// lodgera-tables: creates the program's three tables in a folder when they are missing,
// and with --demo fills newly created tables with a small guest house.
//   lodgera-tables FOLDER [--demo] [--today YYYY-MM-DD]
//   lodgera-tables --help
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "tools/demodata.h"
#include "tools/tablelayouts.h"

namespace {

constexpr const char* kUsage = "usage: lodgera-tables FOLDER [--demo] [--today YYYY-MM-DD]\n";

int Usage() {
    // A wrong call prints to standard error and ends with 2, while a request for help prints to
    // standard output and ends with 0.
    std::fputs(kUsage, stderr);
    return 2;
}

int Help() {
    std::fputs(kUsage, stdout);
    std::fputs("Creates the program's tables HOSTIA.DBF, IZBY.DBF and RESERVE.DBF (with RESERVE.MDX) in\n"
               "FOLDER when they are missing; tables that are there are left alone.\n"
               "  --demo               fill the tables it creates with the demo guest house\n"
               "  --today YYYY-MM-DD   the day the demo data are laid around (default: today)\n",
               stdout);
    return 0;
}

bool IsHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

bool ParseDay(const char* text, lodgera::platform::TDateTime& day) {
    int y = 0, m = 0, d = 0;
    char end = 0;
    // The %c catches anything after the day: "2024-05-01x" reads four items and "2024-05" only
    // two, so both are refused. A well-formed day that is not in the calendar, such as 2024-02-30,
    // is left to TryEncodeDate to refuse.
    return std::sscanf(text, "%4d-%2d-%2d%c", &y, &m, &d, &end) == 3 && lodgera::platform::TryEncodeDate(y, m, d, day);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lodgera;
    // Looked for in all the arguments before anything else, so a call with --help creates nothing.
    for (int i = 1; i < argc; ++i)
        if (IsHelp(argv[i])) return Help();
    // An option in the folder's place is a slip, not a folder to create.
    if (argc < 2 || argv[1][0] == '-') return Usage();
    const std::string folder = argv[1];
    bool demo = false;
    platform::TDateTime today = platform::TSystemClock().Today();
    // All options are checked before the first table is created. A --today without a value after
    // it fails the length test and ends in the usage text.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0) {
            demo = true;
        } else if (std::strcmp(argv[i], "--today") == 0 && i + 1 < argc) {
            if (!ParseDay(argv[++i], today)) return Usage();
        } else {
            return Usage();
        }
    }
    try {
        const auto created = tables::CreateMissingTables(folder);
        for (const std::string& name : created) std::printf("Created %s/%s\n", folder.c_str(), name.c_str());
        if (demo) {
            // Demo data go in only when every table is new. If even one was there, nothing is
            // filled, so demo records never mix with existing ones.
            if (created.size() != tables::LodgeraLayouts().size()) {
                std::printf("The tables were there already; no demo data added.\n");
            } else {
                tables::FillDemoTables(folder, today);
                std::printf("Filled them with the demo guest house.\n");
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lodgera-tables: %s\n", e.what());
        return 1;
    }
    return 0;
}

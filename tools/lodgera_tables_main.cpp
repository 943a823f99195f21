// lodgera-tables: creates the program's three tables in a folder when they are missing,
// and with --demo fills newly created tables with a small guest house.
//   lodgera-tables FOLDER [--demo] [--today YYYY-MM-DD]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "tools/demodata.h"
#include "tools/tablelayouts.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: lodgera-tables FOLDER [--demo] [--today YYYY-MM-DD]\n");
    return 2;
}

// The final %c catches trailing text: "2024-05-01x" converts four items instead of three and is
// refused. TryEncodeDate then decides whether the three numbers form a date.
bool ParseDay(const char* text, lodgera::platform::TDateTime& day) {
    int y = 0, m = 0, d = 0;
    char end = 0;
    return std::sscanf(text, "%4d-%2d-%2d%c", &y, &m, &d, &end) == 3 && lodgera::platform::TryEncodeDate(y, m, d, day);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lodgera;
    if (argc < 2) return Usage();
    const std::string folder = argv[1];
    bool demo = false;
    platform::TDateTime today = platform::TSystemClock().Today();
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0) {
            demo = true;
        } else if (std::strcmp(argv[i], "--today") == 0 && i + 1 < argc) {
            // Steps i on to the date so that the loop does not read it as an option. A --today
            // with nothing after it fails the test above and ends in the usage message.
            if (!ParseDay(argv[++i], today)) return Usage();
        } else {
            return Usage();
        }
    }
    try {
        const auto created = tables::CreateMissingTables(folder);
        for (const std::string& name : created) std::printf("Created %s/%s\n", folder.c_str(), name.c_str());
        if (demo) {
            // Demo data goes in only when every table was created by this run. If even one was
            // there before, none is filled, so invented records never mix with existing ones; the
            // exit status is still 0.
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

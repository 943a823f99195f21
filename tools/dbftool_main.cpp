// dbftool: the table engine from the command line.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/dbftool_command.h"

namespace lodgera::tools {

// The list is a function-local static, built on the first call, so objects at namespace scope in
// other source files can add commands before main starts, whatever order they are initialised in.
std::vector<TCommand>& Commands() {
    static std::vector<TCommand> commands;
    return commands;
}

namespace {

void PrintHelp(std::FILE* out) {
    std::fprintf(out, "Usage: dbftool COMMAND [ARGS...]\n\nCommands:\n");
    // Sorts a copy: the shared list keeps its own order.
    auto sorted = Commands();
    std::sort(sorted.begin(), sorted.end(), [](const TCommand& a, const TCommand& b) { return a.Name < b.Name; });
    for (const TCommand& c : sorted) std::fprintf(out, "  %s\n      %s\n", c.Usage.c_str(), c.Summary.c_str());
}

}  // namespace
}  // namespace lodgera::tools

int main(int argc, char** argv) {
    using namespace lodgera::tools;
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        PrintHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    for (const TCommand& c : Commands()) {
        if (c.Name != name) continue;
        try {
            // With a command but no arguments, both pointers are equal and the vector is empty.
            // The command's result becomes the exit status, while an exception it lets out becomes
            // 1.
            return c.Run(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "dbftool: unknown command \"%s\"\n", name.c_str());
    PrintHelp(stderr);
    return 2;
}

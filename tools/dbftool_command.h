// The subcommands of dbftool. Each command file registers itself with a static
// TCommandRegistrar, so main.cpp needs no list of them.
#pragma once

#include <string>
#include <vector>

namespace lodgera::tools {

struct TCommand {
    std::string Name;
    std::string Usage;    // one line: "eval EXPR"
    std::string Summary;  // what it does, for --help
    int (*Run)(const std::vector<std::string>& args);  // args after the command name
};

std::vector<TCommand>& Commands();

struct TCommandRegistrar {
    explicit TCommandRegistrar(TCommand command) { Commands().push_back(std::move(command)); }
};

}  // namespace lodgera::tools

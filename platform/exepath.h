// The folder of the running program, against which the tables are resolved.
#pragma once

#include <string>

namespace lodgera::platform {

// The folder of the executable, with a trailing "/".
std::string ExecutableFolder();

}  // namespace lodgera::platform

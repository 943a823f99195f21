// The computer's name, as the operating system gives it (the host name here).
#pragma once

#include <string>

namespace lodgera::platform {

// The computer name; empty when the system gives none.
std::string ComputerName();

}  // namespace lodgera::platform

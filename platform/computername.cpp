/*
 * Asks the system for the host name in a zeroed buffer whose last byte is held back, so the text
 * stays terminated.
 */
#include "platform/computername.h"

#include <unistd.h>

namespace lodgera::platform {

std::string ComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace lodgera::platform

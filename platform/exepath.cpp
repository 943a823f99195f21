/*
 * Reads the /proc/self/exe link and cuts its target after the last slash, answering "./" when the
 * link cannot be read.
 */
#include "platform/exepath.h"

#include <climits>
#include <unistd.h>

namespace lodgera::platform {

std::string ExecutableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    // readlink writes no terminating zero, so n sets the length.
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace lodgera::platform

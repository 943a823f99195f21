// Copying one file over another so that the target is either complete or untouched.
#pragma once

#include <string>

#include "platform/file.h"

namespace lodgera::platform {

// Copies `from` to `to`, replacing a file there. The bytes go to a temporary file beside
// the target ("<to>.~cp"), which is flushed to the medium (fsync), read back and compared
// with the source (same size, same bytes), and only then renamed over the target (the
// folder entry flushed too). An existing target that another program holds open for
// writing is not replaced. Answers true only when all of this succeeded; on any failure
// the temporary file is removed and the target keeps what it held before.
bool CopyFileComplete(IFileSystem& fs, const std::string& from, const std::string& to);

}  // namespace lodgera::platform

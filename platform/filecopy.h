// Copying one file over another so that the target is either complete or untouched.
#pragma once

#include <functional>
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

// Writes a file that `fill` produces, with the same care: `fill` writes the bytes into the
// empty temporary file beside the target, which is then flushed to the medium; `verify`
// reads it back (from the medium's copy) and answers whether it holds what was meant;
// only then it is renamed over `to`. Either answering false, or any step failing, removes
// the temporary file and leaves the target as it was. Exceptions of fill or verify pass
// through, the temporary file removed.
bool WriteFileComplete(IFileSystem& fs, const std::string& to, const std::function<bool(IFile&)>& fill,
                       const std::function<bool(IFile&)>& verify);

}  // namespace lodgera::platform

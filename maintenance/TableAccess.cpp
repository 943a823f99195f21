/*
 * Probes the paths in order and stops at the first EFOpenError, whatever its cause; the opened
 * handle is not kept, so nothing stays locked.
 */
#include "maintenance/TableAccess.h"

#include "platform/file.h"

namespace lodgera::ui {

std::string TableHeldOpen(const std::vector<std::string>& tables) {
    platform::IFileSystem& fs = platform::DefaultFileSystem();
    for (const std::string& path : tables) {
        if (!fs.Exists(path)) continue;
        try {
            fs.Open(path, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyWrite, false);
        } catch (const platform::EFOpenError&) {
            return path;
        }
    }
    return {};
}

}  // namespace lodgera::ui

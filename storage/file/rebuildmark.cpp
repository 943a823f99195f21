#include "storage/file/rebuildmark.h"

namespace lodgera::storage {

std::string RebuildMarkName(const std::string& indexFileName) { return indexFileName + ".rebuild"; }

bool WriteRebuildMark(platform::IFileSystem& fs, const std::string& indexFileName) {
    static constexpr char Text[] = "lodgera-rebuild 1\n";
    const std::string name = RebuildMarkName(indexFileName);
    try {
        fs.Remove(name);
        auto file = fs.CreateNew(name, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
        return file->WriteAt(0, Text, sizeof Text - 1) == static_cast<std::int64_t>(sizeof Text - 1) &&
               file->Sync();
    } catch (const platform::EFOpenError&) {
        return false;
    }
}

bool RebuildMarked(platform::IFileSystem& fs, const std::string& indexFileName) {
    return fs.Exists(RebuildMarkName(indexFileName));
}

}  // namespace lodgera::storage

/*
 * Answers questions about drives from the list that Drives() gives, asking for it anew on each
 * lookup. File operations first turn both kinds of path into file-system paths through Resolve,
 * and a path that names no file makes them return false before the file system is touched.
 */
#include "platform/drives.h"

#include "platform/filecopy.h"

namespace lodgera::platform {

namespace {

// Returns 0 for anything but an ASCII letter, which callers use as "no drive".
char UpperLetter(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? c : 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::uint32_t IDrives::LogicalDrives() {
    std::uint32_t bits = 0;
    for (const TDriveInfo& d : Drives())
        if (const char letter = UpperLetter(d.Letter)) bits |= 1u << (letter - 'A');
    return bits;
}

std::optional<TDriveInfo> IDrives::Drive(char letter) {
    const char wanted = UpperLetter(letter);
    if (!wanted) return std::nullopt;
    // Moving out is fine because the list is a temporary of this call.
    for (TDriveInfo& d : Drives())
        if (UpperLetter(d.Letter) == wanted) return std::move(d);
    return std::nullopt;
}

TDriveType IDrives::DriveType(const std::string& rootPath) {
    // "E:", "E:\" or "E:/".
    const bool root = (rootPath.size() == 2 || (rootPath.size() == 3 && IsSeparator(rootPath[2]))) &&
                      rootPath[1] == ':';
    if (!root) return TDriveType::NoRootDir;
    const std::optional<TDriveInfo> drive = Drive(rootPath[0]);
    return drive ? drive->Type : TDriveType::NoRootDir;
}

std::optional<std::string> IDrives::Resolve(const std::string& path) {
    // Without a drive prefix the path is returned unchanged, backslashes included.
    if (path.size() < 2 || path[1] != ':' || !UpperLetter(path[0])) {
        if (path.empty()) return std::nullopt;
        return path;
    }
    const std::optional<TDriveInfo> drive = Drive(path[0]);
    if (!drive) return std::nullopt;
    // The rest must start at the root: "E:\NAME" or "E:/NAME" (or the root itself).
    std::size_t i = 2;
    // Refuses "E:NAME" and "A::\X", whose remainder does not start at the root.
    if (i < path.size() && !IsSeparator(path[i])) return std::nullopt;
    while (i < path.size() && IsSeparator(path[i])) ++i;
    // With the folder "/mnt/e/", "E:\DATA\A.DBF" becomes "/mnt/e/DATA/A.DBF". Leading separators
    // were skipped because the folder already ends in one.
    std::string result = drive->Folder;
    for (; i < path.size(); ++i) result += path[i] == '\\' ? '/' : path[i];
    return result;
}

bool IDrives::FileExists(const std::string& path) {
    const std::optional<std::string> file = Resolve(path);
    return file && FileSystem().Exists(*file);
}

bool IDrives::CopyFile(const std::string& from, const std::string& to) {
    const std::optional<std::string> source = Resolve(from);
    const std::optional<std::string> target = Resolve(to);
    return source && target && CopyFileComplete(FileSystem(), *source, *target);
}

}  // namespace lodgera::platform

// The drives service: the logical drives present (letters A to Z), their types, and the
// file operations of backup and restore (copy with overwrite, file exists).
//
// A drive is a letter bound to a folder of this computer. A path that begins with a
// drive letter and a colon ("E:\HOSTIA.DBF", "e:/HOSTIA.DBF") names a file in that
// drive's folder; any other path is a path of the file system as it stands. A drive path
// whose letter is absent, or whose remainder does not start at the drive's root ("A::\X"),
// names no file.
//
// Implementations provide only the list of drives (Drives()) and the file system the
// copies go through; the rest is common. TLinuxDrives (platform/linux_drives.h) lists
// the mounted file systems of this computer, TFakeDrives (platform/fake_drives.h) folders
// that a test gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"

namespace lodgera::platform {

// Drive types in the order of the Windows drive-type codes.
enum class TDriveType { Unknown, NoRootDir, Removable, Fixed, Remote, CDRom, RamDisk };

struct TDriveInfo {
    char Letter = 0;              // 'A' .. 'Z'
    TDriveType Type = TDriveType::Unknown;
    std::string Folder;           // where the drive's root lies, with a trailing "/"
    std::string Label;            // the medium's label; empty when it has none
};

class IDrives {
public:
    IDrives() = default;
    IDrives(const IDrives&) = delete;
    IDrives& operator=(const IDrives&) = delete;
    virtual ~IDrives() = default;

    // The drives present now, at most one per letter, in letter order.
    virtual std::vector<TDriveInfo> Drives() = 0;

    // One bit per drive present: bit 0 for A:, bit 25 for Z:.
    std::uint32_t LogicalDrives();
    // The type of the drive whose root path is given ("E:\", "E:" or "e:/");
    // NoRootDir when no such drive is present or the text is not a root path.
    TDriveType DriveType(const std::string& rootPath);
    // The drive of a letter (either case), if present.
    std::optional<TDriveInfo> Drive(char letter);

    // The file-system path a path names (drive paths resolved); nullopt when none.
    std::optional<std::string> Resolve(const std::string& path);
    // Whether a regular file exists at the path.
    bool FileExists(const std::string& path);
    // Copies a file over any file at the target (see CopyFileComplete, platform/filecopy.h):
    // true only when the target then holds the complete source.
    bool CopyFile(const std::string& from, const std::string& to);
    // The file system the file operations go through (for copies made otherwise).
    IFileSystem& Files() { return FileSystem(); }

protected:
    // The file system the file operations use.
    virtual IFileSystem& FileSystem() = 0;
};

}  // namespace lodgera::platform

// The drives of a Linux computer, read from the kernel's tables each time they are asked for.
//
// Letters, in this order (stable while the same media stay mounted):
//   A:, B:   the floppy drives fd0 and fd1, when a file system on them is mounted
//   C:       the root file system "/", a fixed drive
//   D: .. Z: the mounted file systems of removable block devices (USB sticks, memory
//            cards, optical discs, other floppy drives), in the byte order of their mount
//            folders; further ones get no letter.
// A block device is removable when /sys/block/<disk>/removable reads 1; its file systems
// are the mounts of the disk or its partitions in /proc/self/mountinfo whose root is the
// file system's own root (bind mounts of a subfolder are skipped), including the mounts
// that udisks makes under /media and /run/media. A device mounted twice counts once, at its
// first mount. Optical discs (sr*) have the CD-ROM type, the others the removable type.
// The label is the one /dev/disk/by-label gives the device.
#pragma once

#include <string>

#include "platform/drives.h"

namespace lodgera::platform {

// Where the kernel's tables are read; tests give copies.
struct TDriveSources {
    std::string MountInfo = "/proc/self/mountinfo";
    std::string SysBlock = "/sys/block";
    std::string ByLabel = "/dev/disk/by-label";
};

class TLinuxDrives final : public IDrives {
public:
    using TSources = TDriveSources;

    explicit TLinuxDrives(TSources sources = {}, IFileSystem& fs = DefaultFileSystem())
        : sources_(std::move(sources)), fs_(fs) {}

    std::vector<TDriveInfo> Drives() override;

protected:
    IFileSystem& FileSystem() override { return fs_; }

private:
    TSources sources_;
    IFileSystem& fs_;
};

}  // namespace lodgera::platform

/*
 * Builds the drive list by joining three sources on the device. The removable disks and their
 * partitions come first, keyed by device number; the mount table is then filtered by those
 * numbers, and labels are looked up by device name. Drives() sorts the resulting media by folder,
 * hands out letters and sorts again by letter. Nothing is kept between calls, and a source that
 * cannot be opened only shortens the list: drive C is added in any case.
 */
#include "platform/linux_drives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace lodgera::platform {

namespace {

namespace fs = std::filesystem;

// A removable block device (a disk or one of its partitions).
struct TBlockDevice {
    std::string Name;  // "sdb1"
    std::string Disk;  // "sdb"
};

// A mounted file system of a removable device.
struct TMedium {
    std::string Folder;
    TBlockDevice Device;
};

// A file that cannot be opened gives an empty string, the same as an empty first line; callers
// take that as "no value".
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

// "/sys/block" entries whose removable flag is 1: device number "maj:min" -> device.
std::map<std::string, TBlockDevice> RemovableDevices(const std::string& sysBlock) {
    std::map<std::string, TBlockDevice> devices;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const fs::directory_entry& disk : fs::directory_iterator(sysBlock, ec)) {
        const std::string diskName = disk.path().filename().string();
        if (FirstLine(disk.path() / "removable") != "1") continue;
        // The disk itself is entered too, because a file system may lie directly on it without a
        // partition table.
        if (const std::string dev = FirstLine(disk.path() / "dev"); !dev.empty()) devices[dev] = {diskName, diskName};
        std::error_code ec2;
        for (const fs::directory_entry& part : fs::directory_iterator(disk.path(), ec2)) {
            std::error_code ec3;
            // A disk's folder also holds subfolders that are no partitions; only those with a
            // "partition" entry count.
            if (!fs::exists(part.path() / "partition", ec3)) continue;
            if (const std::string dev = FirstLine(part.path() / "dev"); !dev.empty())
                devices[dev] = {part.path().filename().string(), diskName};
        }
    }
    return devices;
}

// Mount folders are written with octal escapes for blank, tab, new line and backslash.
std::string UnescapeOctal(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The bound keeps all three digits inside the string; a backslash without them is copied
        // as it stands.
        if (s[i] == '\\' && i + 3 < s.size() &&
            std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i) + 1, s.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            // Three bits per digit: "\040" gives 0, 4 << 3 and 0, together 32, a blank.
            out += static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Labels in /dev/disk/by-label escape bytes as "\xHH".
std::string UnescapeHex(const std::string& s) {
    std::string out;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' &&
            hex(s[i + 2]) >= 0 && hex(s[i + 3]) >= 0) {
            // "\x20" gives 2 * 16 + 0 = 32, a blank.
            out += static_cast<char>(hex(s[i + 2]) * 16 + hex(s[i + 3]));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The first whole-file-system mount of each removable device, from mountinfo lines:
//   id parent maj:min root mount-point options [optional fields...] - type source super-options
std::vector<TMedium> MountedMedia(const std::string& mountInfo, const std::map<std::string, TBlockDevice>& devices) {
    std::vector<TMedium> media;
    std::ifstream in(mountInfo);
    std::string line;
    std::vector<std::string> seen;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, number, root, mountPoint;
        // Reading stops after the fifth field, so the varying number of optional fields further on
        // does not matter. A line with fewer fields is skipped.
        if (!(fields >> id >> parent >> number >> root >> mountPoint)) continue;
        if (root != "/") continue;
        const auto device = devices.find(number);
        if (device == devices.end() || std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
        std::string folder = UnescapeOctal(mountPoint);
        // This comes before the number is noted as seen, so a device mounted at "/" can still be
        // listed by a later mount elsewhere.
        if (folder == "/") continue;  // the root file system is C:
        seen.push_back(number);
        // The folder cannot be empty here, as the field was read successfully. After this step
        // each folder ends in a slash.
        if (folder.back() != '/') folder += '/';
        media.push_back({folder, device->second});
    }
    return media;
}

// Device name -> label.
std::map<std::string, std::string> Labels(const std::string& byLabel) {
    std::map<std::string, std::string> labels;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(byLabel, ec)) {
        std::error_code ec2;
        const fs::path target = fs::read_symlink(entry.path(), ec2);
        if (ec2) continue;
        // The link's name is the label and the last part of its target is the device: a target
        // "../../sdb1" gives the key "sdb1".
        labels[target.filename().string()] = UnescapeHex(entry.path().filename().string());
    }
    return labels;
}

// Sets number only when it answers true; "fd0" gives 0, while "fd10" is refused for its length.
bool IsFloppy(const std::string& disk, int& number) {
    if (disk.size() != 3 || disk.compare(0, 2, "fd") != 0 || disk[2] < '0' || disk[2] > '9') return false;
    number = disk[2] - '0';
    return true;
}

}  // namespace

std::vector<TDriveInfo> TLinuxDrives::Drives() {
    std::vector<TMedium> media = MountedMedia(sources_.MountInfo, RemovableDevices(sources_.SysBlock));
    // The letters follow this order, so it must come before they are given out. The closing slash
    // takes part in the comparison: "/media/a b/" sorts before "/media/a/", since a blank is less
    // than a slash.
    std::sort(media.begin(), media.end(), [](const TMedium& a, const TMedium& b) { return a.Folder < b.Folder; });
    const std::map<std::string, std::string> labels = Labels(sources_.ByLabel);
    auto labelOf = [&](const TBlockDevice& d) {
        const auto it = labels.find(d.Name);
        return it == labels.end() ? std::string() : it->second;
    };

    std::vector<TDriveInfo> drives;
    drives.push_back({'C', TDriveType::Fixed, "/", {}});
    char next = 'D';
    for (const TMedium& m : media) {
        int floppy = 0;
        // Floppy drives from fd2 on take an ordinary letter, as does a further medium of a disk
        // whose own letter is already taken.
        if (IsFloppy(m.Device.Disk, floppy) && floppy < 2) {
            const char letter = static_cast<char>('A' + floppy);
            const bool taken = std::any_of(drives.begin(), drives.end(), [&](const TDriveInfo& d) { return d.Letter == letter; });
            if (!taken) {
                drives.push_back({letter, TDriveType::Removable, m.Folder, labelOf(m.Device)});
                continue;
            }
        }
        // Skips instead of leaving the loop: a floppy later in the order may still get A or B.
        // After Z, next stands one past 'Z' and is not raised again.
        if (next > 'Z') continue;
        const TDriveType type = m.Device.Disk.compare(0, 2, "sr") == 0 ? TDriveType::CDRom : TDriveType::Removable;
        drives.push_back({next++, type, m.Folder, labelOf(m.Device)});
    }
    // Needed because C was added first and floppy letters come in the order of their folders.
    std::sort(drives.begin(), drives.end(), [](const TDriveInfo& a, const TDriveInfo& b) { return a.Letter < b.Letter; });
    return drives;
}

}  // namespace lodgera::platform

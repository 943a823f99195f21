/*
 * Keeps a map of drives under their capital letters, which the common lookups read through
 * Drives().
 */
#include "platform/fake_drives.h"

#include <cctype>

namespace lodgera::platform {

void TFakeDrives::Add(char letter, TDriveType type, const std::string& folder, const std::string& label) {
    // toupper is undefined for negative char values, hence the cast.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Adding a letter again replaces its earlier binding.
    TDriveInfo& d = drives_[upper];
    d.Letter = upper;
    d.Type = type;
    d.Folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    d.Label = label;
}

void TFakeDrives::Remove(char letter) {
    drives_.erase(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

std::vector<TDriveInfo> TFakeDrives::Drives() {
    std::vector<TDriveInfo> list;
    // The map iterates by key, which gives the letter order that Drives() promises.
    for (const auto& [letter, drive] : drives_) list.push_back(drive);
    return list;
}

}  // namespace lodgera::platform

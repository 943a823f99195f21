// A drives service for tests: letters bound to folders that the test gives, copies
// through a file system that the test may replace (a TFaultFileSystem to fail them).
#pragma once

#include <map>
#include <string>

#include "platform/drives.h"

namespace lodgera::platform {

class TFakeDrives final : public IDrives {
public:
    explicit TFakeDrives(IFileSystem& fs = DefaultFileSystem()) : fs_(fs) {}

    // Binds a letter (either case) to a folder; a trailing "/" is added when missing.
    void Add(char letter, TDriveType type, const std::string& folder, const std::string& label = {});
    void Remove(char letter);

    std::vector<TDriveInfo> Drives() override;

protected:
    IFileSystem& FileSystem() override { return fs_; }

private:
    IFileSystem& fs_;
    std::map<char, TDriveInfo> drives_;
};

}  // namespace lodgera::platform

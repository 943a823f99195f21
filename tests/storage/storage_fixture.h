// Helpers of the table engine's tests: a temporary folder, files as bytes, hand-made
// table files, and forked child processes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lodgera::storage::test {

// A fresh folder under /tmp, removed with everything in it.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }

private:
    std::string dir_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

// Runs body in a forked child process and answers its exit code (-1 when it crashed).
int InChild(const std::function<int()>& body);
// Starts body in a forked child process; WaitChild answers its exit code.
int SpawnChild(const std::function<int()>& body);
int WaitChild(int pid);

// A table file put together byte by byte.
struct TRawField {
    std::string Name;
    char Type;
    int Length;
    int Decimals = 0;
};
// Level-3/4 layout: 32-byte header, 32-byte descriptors, terminator, records, 0x1A.
std::string RawTable(std::uint8_t version, std::uint8_t language, const std::vector<TRawField>& fields,
                     const std::vector<std::string>& records, std::int64_t headerCount = -1);
std::string Descriptor(std::string_view name, char type, int length, int decimals = 0);

std::uint32_t LE32At(std::string_view bytes, std::size_t offset);
std::uint32_t LE16At(std::string_view bytes, std::size_t offset);

}  // namespace lodgera::storage::test

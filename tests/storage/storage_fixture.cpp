/*
 * Gives tests a private folder, whole-file reads and writes, child processes and table images
 * built byte by byte. RawTable joins the header, one Descriptor per field, the records and the end
 * mark into a string, which WriteBytes can put on disk. SpawnChild and WaitChild work as a pair,
 * and InChild runs both in turn when nothing has to happen in between.
 */
#include "storage_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace lodgera::storage::test {

TTempDir::TTempDir() {
    char pattern[] = "/tmp/lodgera-storage-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

TTempDir::~TTempDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int SpawnChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        // _exit ends the child without returning into the parent's test code, running exit
        // handlers or flushing stdio buffers copied by fork.
        _exit(code);
    }
    return pid;
}

int WaitChild(int pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int InChild(const std::function<int()>& body) { return WaitChild(SpawnChild(body)); }

std::string Descriptor(std::string_view name, char type, int length, int decimals) {
    std::string d(32, '\0');
    d.replace(0, std::min<std::size_t>(name.size(), 11), name.substr(0, 11));
    d[11] = type;
    d[16] = static_cast<char>(length);
    d[17] = static_cast<char>(decimals);
    return d;
}

std::string RawTable(std::uint8_t version, std::uint8_t language, const std::vector<TRawField>& fields,
                     const std::vector<std::string>& records, std::int64_t headerCount) {
    // Starts at 1 for the deletion mark that precedes the fields; each string in records must
    // include that byte.
    int recordLength = 1;
    for (const TRawField& f : fields) recordLength += f.Length;
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
    // A headerCount of 0 or more is written as given, so the header can disagree with the records
    // that follow; a negative one takes their number.
    const auto count = static_cast<std::uint32_t>(headerCount >= 0 ? headerCount : records.size());
    std::string h(32, '\0');
    h[0] = static_cast<char>(version);
    h[1] = 124;
    h[2] = 1;
    h[3] = 2;
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>(count >> (8 * i));
    h[8] = static_cast<char>(headerLength & 0xFF);
    h[9] = static_cast<char>(headerLength >> 8);
    h[10] = static_cast<char>(recordLength & 0xFF);
    h[11] = static_cast<char>(recordLength >> 8);
    h[29] = static_cast<char>(language);
    for (const TRawField& f : fields) h += Descriptor(f.Name, f.Type, f.Length, f.Decimals);
    h += '\x0D';
    for (const std::string& r : records) h += r;
    h += '\x1A';
    return h;
}

std::uint32_t LE32At(std::string_view bytes, std::size_t offset) {
    std::uint32_t v = 0;
    // Reads from the highest byte down: 01 02 00 00 gives 0x0201, which is 513. Calling at makes
    // an offset too near the end throw.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return v;
}

std::uint32_t LE16At(std::string_view bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes.at(offset)) | static_cast<unsigned char>(bytes.at(offset + 1)) << 8;
}

}  // namespace lodgera::storage::test

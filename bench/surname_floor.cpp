// The floor of a surname filter scan: reads a table file in large blocks and counts the
// live records whose character field begins with the given bytes (memcmp, no code page,
// no collation). Plain C library calls only, so that it costs what reading and comparing
// cost. Run: surname_floor FILE FIELD PREFIX; prints the count.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

unsigned Le16(const unsigned char* p) { return p[0] | p[1] << 8; }
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "Usage: surname_floor FILE FIELD PREFIX\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    unsigned char header[32];
    if (fd < 0 || read(fd, header, 32) != 32) return 1;
    const std::uint32_t count = Le32(header + 4);
    const unsigned headerLength = Le16(header + 8), recordLength = Le16(header + 10);
    if (recordLength == 0 || headerLength < 33) return 1;
    // Field descriptors (32 bytes each) follow the header up to the 0x0D terminator;
    // a field's offset is the sum of the widths before it, after the deletion flag.
    unsigned offset = 1, width = 0;
    bool found = false;
    for (unsigned d = 32; d + 32 <= headerLength && !found; d += 32) {
        unsigned char desc[32];
        if (pread(fd, desc, 32, d) != 32 || desc[0] == 0x0D) break;
        if (std::strncmp(reinterpret_cast<const char*>(desc), argv[2], 11) == 0) found = true;
        else offset += desc[16];
        width = desc[16];
    }
    const std::size_t prefixLength = std::strlen(argv[3]);
    if (!found || prefixLength > width) return 1;
    const std::size_t perBlock = (1u << 20) / recordLength + 1;
    auto* block = static_cast<unsigned char*>(std::malloc(perBlock * recordLength));
    std::uint64_t passed = 0, seen = 0;
    if (lseek(fd, headerLength, SEEK_SET) < 0) return 1;
    while (seen < count) {
        std::size_t want = perBlock * recordLength, got = 0;
        while (got < want) {
            const ssize_t n = read(fd, block + got, want - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        const std::size_t records = got / recordLength;
        for (std::size_t i = 0; i < records && seen < count; ++i, ++seen) {
            const unsigned char* rec = block + i * recordLength;
            if (rec[0] != '*' && std::memcmp(rec + offset, argv[3], prefixLength) == 0) ++passed;
        }
        if (got < want) break;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(passed));
    std::free(block);
    close(fd);
    return 0;
}

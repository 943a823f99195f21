// Little-endian integers in byte buffers (index file structures).
#pragma once

#include <cstdint>

namespace lodgera::storage {

// Builds and splits integers one byte at a time, so the buffer needs no alignment and the host's
// byte order is irrelevant.
inline std::uint32_t GetLE16(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8;
}
inline std::uint32_t GetLE32(const char* p) { return GetLE16(p) | GetLE16(p + 2) << 16; }
inline void PutLE16(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first: 0x00010200 is stored as 00 02 01 00.
inline void PutLE32(char* p, std::uint32_t v) {
    PutLE16(p, v & 0xFFFF);
    PutLE16(p + 2, v >> 16);
}

}  // namespace lodgera::storage

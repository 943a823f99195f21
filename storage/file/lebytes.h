// Integers in byte buffers, in the byte order each file structure fixes: little-endian
// (table and dBASE memo headers, index files, binary fields) and big-endian (FoxPro memo
// headers, the sortable forms of binary fields).
#pragma once

#include <cstdint>

namespace lodgera::storage {

inline std::uint32_t GetLE16(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8;
}
inline std::uint32_t GetLE32(const char* p) { return GetLE16(p) | GetLE16(p + 2) << 16; }
inline std::uint64_t GetLE64(const char* p) {
    return GetLE32(p) | static_cast<std::uint64_t>(GetLE32(p + 4)) << 32;
}
inline void PutLE16(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void PutLE32(char* p, std::uint32_t v) {
    PutLE16(p, v & 0xFFFF);
    PutLE16(p + 2, v >> 16);
}
inline void PutLE64(char* p, std::uint64_t v) {
    PutLE32(p, static_cast<std::uint32_t>(v));
    PutLE32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

inline std::uint32_t GetBE16(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1]));
}
inline void PutBE16(char* p, std::uint32_t v) {
    p[0] = static_cast<char>((v >> 8) & 0xFF);
    p[1] = static_cast<char>(v & 0xFF);
}
inline std::uint32_t GetBE32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
inline std::uint64_t GetBE64(const char* p) {
    return static_cast<std::uint64_t>(GetBE32(p)) << 32 | GetBE32(p + 4);
}
inline void PutBE32(char* p, std::uint32_t v) {
    for (int i = 3; i >= 0; --i, v >>= 8) p[i] = static_cast<char>(v & 0xFF);
}
inline void PutBE64(char* p, std::uint64_t v) {
    PutBE32(p, static_cast<std::uint32_t>(v >> 32));
    PutBE32(p + 4, static_cast<std::uint32_t>(v));
}

}  // namespace lodgera::storage

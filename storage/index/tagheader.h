// TTagHeader: a view over the header block of one index tag (1024 bytes in a production
// index; the first page, 512 bytes, of a single-index file). Little-endian.
//
//   OFFSET SIZE MEANING
//    0      4   page of the root node block
//    4      4   page counter (4 when the tag is emptied, + 2 per block allocated for it)
//    8      1   key format: 0x08 descending, 0x10 character key, 0x20 distinct, 0x40 unique
//    9      1   key type 'C' / 'N'
//   10      2   0 (single-index numeric keys: 0x5800)
//   12      2   key length (KeyLen)
//   14      2   keys per node block (NumKeys)
//   16      2   0 (single-index numeric keys: 1)
//   18      2   bytes per node entry (KeyRecLen)
//   20      2   2
//   23      1   unique mode: 0 normal, 1 unique, 0x21 distinct
//   24    220   key expression, upper case, zero-terminated (at most 219 characters)
//  245      1   filter present (0)
//  246      1   key present (1)
//  248      4   first node (0, not maintained)
//  252      4   last node (0, not maintained)
//  256    768   0, except (production index only):
// 1020      4   change count: increased by every change of the tag made in shared use, so
//               that a reader walking the tag learns that its path may be stale (see
//               storage/index/dbf_idxfile_walk.cpp); other programs leave it 0 or as it is
#pragma once

#include <cstdint>
#include <string>

#include "storage/file/lebytes.h"

namespace lodgera::storage {

inline constexpr std::uint8_t KeyFormatDescending = 0x08;
inline constexpr std::uint8_t KeyFormatCharacter = 0x10;
inline constexpr std::uint8_t KeyFormatDistinct = 0x20;
inline constexpr std::uint8_t KeyFormatUnique = 0x40;
inline constexpr std::uint8_t UniqueModeNormal = 0;
inline constexpr std::uint8_t UniqueModeUnique = 1;
inline constexpr std::uint8_t UniqueModeDistinct = 0x21;
inline constexpr int MaxExpressionLength = 219;
inline constexpr int TagChangeCountOffset = 1020;

class TTagHeader {
public:
    // REQUIRES: p holds at least 256 bytes.
    explicit TTagHeader(char* p) : p_(p) {}

    std::uint32_t RootPage() const { return GetLE32(p_); }
    void SetRootPage(std::uint32_t v) { PutLE32(p_, v); }
    std::uint32_t PageCounter() const { return GetLE32(p_ + 4); }
    void SetPageCounter(std::uint32_t v) { PutLE32(p_ + 4, v); }
    std::uint8_t KeyFormat() const { return static_cast<std::uint8_t>(p_[8]); }
    char KeyType() const { return p_[9]; }
    int KeyLen() const { return static_cast<int>(GetLE16(p_ + 12)); }
    void SetKeyLen(int v) { PutLE16(p_ + 12, static_cast<std::uint32_t>(v)); }
    int NumKeys() const { return static_cast<int>(GetLE16(p_ + 14)); }
    void SetNumKeys(int v) { PutLE16(p_ + 14, static_cast<std::uint32_t>(v)); }
    int KeyRecLen() const { return static_cast<int>(GetLE16(p_ + 18)); }
    void SetKeyRecLen(int v) { PutLE16(p_ + 18, static_cast<std::uint32_t>(v)); }
    std::uint8_t UniqueMode() const { return static_cast<std::uint8_t>(p_[23]); }
    std::string Expression() const;
    // REQUIRES: p holds the whole 1024-byte block of a production index's tag header.
    std::uint32_t ChangeCount() const { return GetLE32(p_ + TagChangeCountOffset); }
    void SetChangeCount(std::uint32_t v) { PutLE32(p_ + TagChangeCountOffset, v); }

    // Writes a new tag's description (the root page and counter are left alone).
    void Fill(std::uint8_t keyFormat, char keyType, std::uint8_t uniqueMode, int keyLen, int keyRecLen,
              int numKeys, const std::string& expression, bool singleIndexNumeric);

private:
    char* p_;
};

}  // namespace lodgera::storage

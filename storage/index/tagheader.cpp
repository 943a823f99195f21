/*
 * Reads the index expression out of a tag header block and writes a new tag's description into
 * one, at fixed offsets.
 */
#include "storage/index/tagheader.h"

#include <algorithm>
#include <cstring>

namespace lodgera::storage {

std::string TTagHeader::Expression() const {
    return std::string(p_ + 24, strnlen(p_ + 24, MaxExpressionLength));
}

void TTagHeader::Fill(std::uint8_t keyFormat, char keyType, std::uint8_t uniqueMode, int keyLen, int keyRecLen,
                      int numKeys, const std::string& expression, bool singleIndexNumeric) {
    // Later writes set few bytes, so reserved ones stay zero.
    std::memset(p_ + 8, 0, 256 - 8);
    p_[8] = static_cast<char>(keyFormat);
    p_[9] = keyType;
    if (singleIndexNumeric) PutLE16(p_ + 10, 0x5800);
    SetKeyLen(keyLen);
    SetNumKeys(numKeys);
    if (singleIndexNumeric) PutLE16(p_ + 16, 1);
    SetKeyRecLen(keyRecLen);
    PutLE16(p_ + 20, 2);
    p_[23] = static_cast<char>(uniqueMode);
    // A longer expression is cut to 219 bytes, offsets 24 to 242, leaving a zero at 243 as
    // terminator.
    const std::size_t n = std::min<std::size_t>(expression.size(), MaxExpressionLength);
    std::memcpy(p_ + 24, expression.data(), n);
    p_[246] = 1;  // key present
}

}  // namespace lodgera::storage

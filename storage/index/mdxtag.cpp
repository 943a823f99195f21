/*
 * Reads and writes tag-table entries in place in the caller's buffer, at offsets that the level's
 * subclass supplies.
 */
#include "storage/index/mdxtag.h"

#include <cstring>

#include "storage/file/lebytes.h"

namespace lodgera::storage {

std::uint32_t TMdxTag::HeaderPage() const { return GetLE32(p_); }

void TMdxTag::SetHeaderPage(std::uint32_t page) { PutLE32(p_, page); }

std::string TMdxTag::TagName() const {
    const char* name = p_ + NameOffset();
    return std::string(name, strnlen(name, static_cast<std::size_t>(MaxNameLength())));
}

void TMdxTag::SetTagName(const std::string& name) {
    char* out = p_ + NameOffset();
    const int room = MaxNameLength();
    // Clears the terminator too: 11 bytes at level 4, ending just before the key format at offset
    // 15. A name of full length thus still ends in a zero.
    std::memset(out, 0, static_cast<std::size_t>(room + 1));
    for (int i = 0; i < room && i < static_cast<int>(name.size()); ++i) {
        const char c = name[static_cast<std::size_t>(i)];
        out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

// At level 4 this sets bytes 0 to 20 and leaves the rest of the entry as it was.
void TMdxTag::Init(std::uint32_t page, const std::string& name, std::uint8_t keyFormat, char keyType) {
    SetHeaderPage(page);
    SetTagName(name);
    SetKeyFormat(keyFormat);
    SetForwardTag1(0);
    SetForwardTag2(0);
    SetBackwardTag(0);
    SetReserved(2);
    SetKeyType(keyType);
}

}  // namespace lodgera::storage

#include "platform/utf8.h"

namespace lodgera::platform {

char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b0 = *p++;
    if (b0 < 0x80) return b0;
    // Well-formed sequences (Unicode table 3-7): lead byte, then continuation bytes in
    // 0x80..0xBF, except the second byte after E0 (A0..BF), ED (80..9F), F0 (90..BF) and
    // F4 (80..8F), which exclude overlong forms, surrogates and values above U+10FFFF.
    int more;
    char32_t c;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        more = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        more = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        more = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return ReplacementCharacter;  // 80..C1, F5..FF never start a character
    }
    for (int i = 0; i < more; ++i) {
        if (p == end || *p < lo || *p > hi) return ReplacementCharacter;  // p stays on it
        c = (c << 6) | (*p++ & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return c;
}

int EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

std::size_t Utf8BoundaryBefore(const char* text, std::size_t size, std::size_t limit) {
    if (size <= limit) return size;
    std::size_t n = limit;
    // Step back over continuation bytes (at most three) to the start of the cut character.
    int steps = 0;
    while (n > 0 && steps < 3 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
        ++steps;
    }
    return n;
}

}  // namespace lodgera::platform

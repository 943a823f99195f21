// A single-byte code page as look-up tables built once from its ICU converter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/codepage.h"

struct UConverter;

namespace lodgera::platform {

// Whether a character that the target code page lacks is left out instead of substituted:
// the default-ignorable ones (zero-width space, soft hyphen, byte order mark ...), as ICU
// leaves them out.
bool DroppedWhenUnmapped(char32_t c);

class TSingleByteCodePage final : public TCodePage {
public:
    // REQUIRES: converter is open on this single-byte code page; it is only read here.
    TSingleByteCodePage(int number, UConverter* converter);

    bool SingleByte() const override { return true; }
    std::size_t ToUtf8(std::string_view text, char* dest, std::size_t capacity) const override;
    std::size_t FromUtf8(std::string_view utf8, char* dest, std::size_t capacity) const override;

    // The character of a byte (as ICU decodes it, U+FFFD or a control for unmapped bytes).
    char32_t CharOf(unsigned char b) const { return chars_[b]; }
    // The byte of a character, or -1 when the code page lacks it.
    int ByteOf(char32_t c) const {
        if (c >= 0x10000) return -1;
        const TPage* page = pages_[c >> 8].get();
        return page ? (*page)[c & 0xFF] : -1;
    }

private:
    // A byte's UTF-8 form: Size bytes of Bytes (at most 3: single-byte code pages map into
    // the Basic Multilingual Plane).
    struct TUtf8 {
        std::uint8_t Size;
        char Bytes[3];
    };
    using TPage = std::array<std::int16_t, 256>;

    std::array<TUtf8, 256> utf8_{};
    std::array<char32_t, 256> chars_{};
    // Character -> byte, in pages of 256 characters of the Basic Multilingual Plane;
    // only the pages the code page uses exist.
    std::array<std::unique_ptr<TPage>, 256> pages_;
};

}  // namespace lodgera::platform

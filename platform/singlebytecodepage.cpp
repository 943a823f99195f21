/*
 * Converts text between one single-byte code page and UTF-8 by table look-up. The constructor asks
 * ICU about every byte and every mappable character once; after that the conversions no longer
 * touch the converter. ToUtf8 copies a ready-made UTF-8 form for each byte, while FromUtf8 decodes
 * one character at a time and finds its byte through a two-level page table. Both stop when the
 * destination has no room and return the number of bytes written, not how much input was used.
 */
#include "platform/singlebytecodepage.h"

#include <cstring>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include "platform/utf8.h"

namespace lodgera::platform {

bool DroppedWhenUnmapped(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

TSingleByteCodePage::TSingleByteCodePage(int number, UConverter* converter) : TCodePage(number) {
    // Byte -> character: ICU's answer for each byte alone (the code page is stateless, so
    // the answer is the same inside any text).
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        UChar u[4];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(converter, u, 4, &in, 1, &error);
        char32_t c = ReplacementCharacter;
        // Only a single UTF-16 unit outside the surrogate range is accepted; an error or a longer
        // answer leaves U+FFFD in the table.
        if (U_SUCCESS(error) && n == 1 && (u[0] < 0xD800 || u[0] > 0xDFFF)) c = u[0];
        chars_[b] = c;
        char bytes[4];
        const int size = EncodeUtf8(c, bytes);  // BMP: at most 3
        utf8_[b].Size = static_cast<std::uint8_t>(size);
        std::memcpy(utf8_[b].Bytes, bytes, static_cast<std::size_t>(size));
    }

    // Character -> byte: ICU's answer for every character the converter can map (round
    // trip and fallback), asked with substitution off so that a refusal shows.
    UErrorCode error = U_ZERO_ERROR;
    USet* set = uset_openEmpty();
    ucnv_getUnicodeSet(converter, set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &error);
    UConverterFromUCallback oldAction;
    const void* oldContext;
    error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, &oldAction, &oldContext,
                          &error);
    const int32_t ranges = uset_getItemCount(set);
    for (int32_t i = 0; i < ranges; ++i) {
        UChar32 first, last;
        error = U_ZERO_ERROR;
        if (uset_getItem(set, i, &first, &last, nullptr, 0, &error) != 0) continue;  // a string
        // The page table covers the Basic Multilingual Plane only, so a range is cut off at
        // U+FFFF.
        for (UChar32 c = first; c <= last && c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const UChar u = static_cast<UChar>(c);
            char out[8];
            error = U_ZERO_ERROR;
            const int32_t n = ucnv_fromUChars(converter, out, sizeof out, &u, 1, &error);
            if (U_FAILURE(error) || n != 1) continue;
            // The high byte picks the page and the low byte the slot: U+010D goes to page 0x01,
            // slot 0x0D. A new page is filled with -1, so characters never mapped read as missing;
            // the 16-bit slots keep -1 distinct from byte 0xFF.
            std::unique_ptr<TPage>& page = pages_[static_cast<unsigned>(c) >> 8];
            if (!page) {
                page = std::make_unique<TPage>();
                page->fill(-1);
            }
            (*page)[c & 0xFF] = static_cast<unsigned char>(out[0]);
        }
    }
    // The converter belongs to the caller, so the callback replaced for the queries above is put
    // back.
    error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, oldAction, oldContext, nullptr, nullptr, &error);
    uset_close(set);
}

std::size_t TSingleByteCodePage::ToUtf8(std::string_view text, char* dest,
                                        std::size_t capacity) const {
    char* out = dest;
    char* const end = dest + capacity;
    for (const char ch : text) {
        const TUtf8& u = utf8_[static_cast<unsigned char>(ch)];
        // Stops before a character that does not fit whole, so the output never ends inside a
        // UTF-8 sequence.
        if (static_cast<std::size_t>(end - out) < u.Size) break;
        out[0] = u.Bytes[0];
        if (u.Size > 1) {
            out[1] = u.Bytes[1];
            if (u.Size > 2) out[2] = u.Bytes[2];
        }
        out += u.Size;
    }
    return static_cast<std::size_t>(out - dest);
}

std::size_t TSingleByteCodePage::FromUtf8(std::string_view utf8, char* dest,
                                          std::size_t capacity) const {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    std::size_t n = 0;
    while (p != end && n < capacity) {
        // ASCII bypasses the decoder. DecodeUtf8 moves p forward by at least one byte even on
        // ill-formed input, so the loop always ends.
        const char32_t c = *p < 0x80 ? *p++ : DecodeUtf8(p, end);
        const int b = ByteOf(c);
        if (b >= 0)
            dest[n++] = static_cast<char>(b);
        else if (!DroppedWhenUnmapped(c))
            dest[n++] = SubstitutionCharacter;
    }
    return n;
}

}  // namespace lodgera::platform

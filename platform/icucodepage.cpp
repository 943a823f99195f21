/*
 * Converts text between a multi-byte code page and UTF-8 through two ICU converters, going through
 * UTF-16 in both directions. Both methods write into the caller's buffer, return the number of
 * bytes used and end before a character that does not fit whole. They share one mutex, since
 * either converter can serve one call at a time.
 */
#include "platform/icucodepage.h"

#include <string>

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include "platform/utf8.h"

namespace lodgera::platform {

TIcuCodePage::TIcuCodePage(int number, UConverter* decoder, UConverter* encoder)
    : TCodePage(number), decoder_(decoder), encoder_(encoder) {
    UErrorCode error = U_ZERO_ERROR;
    const char subst = SubstitutionCharacter;
    ucnv_setSubstChars(encoder_, &subst, 1, &error);
}

TIcuCodePage::~TIcuCodePage() {
    ucnv_close(decoder_);
    ucnv_close(encoder_);
}

std::size_t TIcuCodePage::ToUtf8(std::string_view text, char* dest, std::size_t capacity) const {
    // A first guess at the size; should it be too small, ICU reports the length needed and the
    // conversion runs a second time.
    std::u16string u(2 * text.size() + 2, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t units;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        units = ucnv_toUChars(decoder_, u.data(), static_cast<int32_t>(u.size()), text.data(),
                              static_cast<int32_t>(text.size()), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR && units > 0) {  // asked again with the size it needs
            u.assign(static_cast<std::size_t>(units) + 1, u'\0');
            error = U_ZERO_ERROR;
            units = ucnv_toUChars(decoder_, u.data(), static_cast<int32_t>(u.size()),
                                  text.data(), static_cast<int32_t>(text.size()), &error);
        }
    }
    // A failed conversion yields 0, the same result as empty input.
    if (U_FAILURE(error)) return 0;
    std::size_t n = 0;
    for (int32_t i = 0; i < units;) {
        UChar32 c;
        U16_NEXT(u.data(), i, units, c);
        // An unpaired surrogate has no UTF-8 form, so it is replaced before encoding.
        if (U_IS_SURROGATE(c)) c = ReplacementCharacter;
        char bytes[4];
        const int size = EncodeUtf8(static_cast<char32_t>(c), bytes);
        // With 2 bytes left, a 3-byte character ends the loop and n stays at the last whole
        // character.
        if (capacity - n < static_cast<std::size_t>(size)) break;
        for (int k = 0; k < size; ++k) dest[n++] = bytes[k];
    }
    return n;
}

std::size_t TIcuCodePage::FromUtf8(std::string_view utf8, char* dest, std::size_t capacity) const {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    std::size_t n = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // One character at a time, so that a character that does not fit is left out whole.
    while (p != end) {
        const char32_t c = DecodeUtf8(p, end);
        UChar u[2];
        int32_t units = 0;
        // Writes one unit, or two above U+FFFF: U+20000 becomes D840 DC00.
        U16_APPEND_UNSAFE(u, units, c);
        char out[8];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t size = ucnv_fromUChars(encoder_, out, sizeof out, u, units, &error);
        if (U_FAILURE(error)) {
            if (n == capacity) break;
            dest[n++] = SubstitutionCharacter;
            continue;
        }
        if (capacity - n < static_cast<std::size_t>(size)) break;
        for (int32_t k = 0; k < size; ++k) dest[n++] = out[k];
    }
    return n;
}

}  // namespace lodgera::platform

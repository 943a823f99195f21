// A multi-byte code page (932, 936, 949, 950): translation by ICU itself.
#pragma once

#include <mutex>

#include "platform/codepage.h"

struct UConverter;

namespace lodgera::platform {

class TIcuCodePage final : public TCodePage {
public:
    // Takes ownership of two open converters of the code page.
    TIcuCodePage(int number, UConverter* decoder, UConverter* encoder);
    ~TIcuCodePage() override;

    bool SingleByte() const override { return false; }
    std::size_t ToUtf8(std::string_view text, char* dest, std::size_t capacity) const override;
    std::size_t FromUtf8(std::string_view utf8, char* dest, std::size_t capacity) const override;

private:
    // An ICU converter keeps conversion state: one caller at a time.
    mutable std::mutex mutex_;
    // Decoding keeps ICU's own substitute (U+001A or U+FFFD); encoding substitutes '?'.
    UConverter* decoder_;
    UConverter* encoder_;
};

}  // namespace lodgera::platform

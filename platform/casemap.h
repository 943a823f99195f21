// Locale-aware letter-case mapping of UTF-8 text (ICU).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct UCaseMap;

namespace lodgera::platform {

class TCaseMap {
public:
    // locale: an ICU locale name ("sk_SK"); the mapping of Turkish and Lithuanian differs.
    explicit TCaseMap(std::string_view locale);
    ~TCaseMap();
    TCaseMap(const TCaseMap&) = delete;
    TCaseMap& operator=(const TCaseMap&) = delete;

    // The upper-case (lower-case) text written into dest[0, capacity); returns its length,
    // or the length it needs when that is more than capacity (nothing usable is written
    // then). Upper case may be longer than the text ("ß" -> "SS").
    std::size_t ToUpper(std::string_view text, char* dest, std::size_t capacity) const;
    std::size_t ToLower(std::string_view text, char* dest, std::size_t capacity) const;
    std::string ToUpper(std::string_view text) const;
    std::string ToLower(std::string_view text) const;

private:
    UCaseMap* map_;
};

}  // namespace lodgera::platform

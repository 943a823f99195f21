/*
 * Wraps ICU's UTF-8 case mapping. Both directions share the two helpers, which take the ICU
 * function as a parameter: Map makes one call into a given buffer, and MapToString sizes a string
 * around it.
 */
#include "platform/casemap.h"

#include <unicode/ucasemap.h>

namespace lodgera::platform {

namespace {

using TMapFunction = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t,
                                 UErrorCode*);

std::size_t Map(TMapFunction f, const UCaseMap* map, std::string_view text, char* dest,
                std::size_t capacity) {
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n = f(map, dest, static_cast<int32_t>(capacity), text.data(),
                        static_cast<int32_t>(text.size()), &error);
    // An overflow is not treated as a failure, because ICU then still returns the full length
    // needed, which callers use to size a second attempt. Other errors give 0.
    if (U_FAILURE(error) && error != U_BUFFER_OVERFLOW_ERROR) return 0;
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

std::string MapToString(TMapFunction f, const UCaseMap* map, std::string_view text) {
    // Eight spare bytes let most growth fit in one call. A 10-byte text gets 18 bytes; if the
    // result needs 20, the second call runs with exactly 20.
    std::string out(text.size() + 8, '\0');
    std::size_t n = Map(f, map, text, out.data(), out.size());
    if (n > out.size()) {
        out.assign(n, '\0');
        n = Map(f, map, text, out.data(), out.size());
    }
    out.resize(n);
    return out;
}

}  // namespace

TCaseMap::TCaseMap(std::string_view locale) : map_(nullptr) {
    UErrorCode error = U_ZERO_ERROR;
    map_ = ucasemap_open(std::string(locale).c_str(), 0, &error);
    if (U_FAILURE(error)) {
        // ICU functions do nothing when the error code passed in already holds a failure, so it is
        // reset before falling back to the root locale.
        error = U_ZERO_ERROR;
        map_ = ucasemap_open("", 0, &error);
    }
}

TCaseMap::~TCaseMap() { ucasemap_close(map_); }

std::size_t TCaseMap::ToUpper(std::string_view text, char* dest, std::size_t capacity) const {
    return Map(ucasemap_utf8ToUpper, map_, text, dest, capacity);
}

std::size_t TCaseMap::ToLower(std::string_view text, char* dest, std::size_t capacity) const {
    return Map(ucasemap_utf8ToLower, map_, text, dest, capacity);
}

std::string TCaseMap::ToUpper(std::string_view text) const {
    return MapToString(ucasemap_utf8ToUpper, map_, text);
}

std::string TCaseMap::ToLower(std::string_view text) const {
    return MapToString(ucasemap_utf8ToLower, map_, text);
}

}  // namespace lodgera::platform

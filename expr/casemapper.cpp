/*
 * Appends case-mapped text to a caller's buffer, through ICU when a case map could be opened and
 * the text is not too long, otherwise letter by letter for ASCII. Both public methods share Map,
 * which writes at the buffer's write position and makes the bytes count only with Commit.
 */
#include "expr/casemapper.h"

#include <climits>

#include <unicode/ucasemap.h>
#include <unicode/uloc.h>

namespace lodgera::expr {

TCaseMapper::TCaseMapper() {
    UErrorCode status = U_ZERO_ERROR;
    map_ = ucasemap_open(uloc_getDefault(), 0, &status);
    if (U_FAILURE(status)) {
        if (map_) ucasemap_close(map_);
        map_ = nullptr;
    }
}

TCaseMapper::~TCaseMapper() {
    if (map_) ucasemap_close(map_);
}

void TCaseMapper::ToUpper(const char* text, std::size_t length, TDynamicType& dest) const {
    Map(true, text, length, dest);
}

void TCaseMapper::ToLower(const char* text, std::size_t length, TDynamicType& dest) const {
    Map(false, text, length, dest);
}

void TCaseMapper::Map(bool upper, const char* text, std::size_t length, TDynamicType& dest) const {
    // The limit keeps the casts of length to ICU's int32_t from overflowing.
    if (map_ && length < INT32_MAX / 4) {
        const auto convert = upper ? &ucasemap_utf8ToUpper : &ucasemap_utf8ToLower;
        // First into the room the buffer has; a longer result (German sharp s) grows it once.
        dest.AssureSpace(length);
        UErrorCode status = U_ZERO_ERROR;
        const auto room = static_cast<int32_t>(dest.Capacity() - dest.Length() - 1);
        int32_t needed = convert(map_, dest.WritePosition(), room, text, static_cast<int32_t>(length), &status);
        // On overflow ICU still returns the full length it needs, so one retry with that much
        // space is enough.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            dest.AssureSpace(static_cast<std::size_t>(needed));
            // ICU functions return at once when the status passed in already holds an error, so it
            // must be cleared before the retry.
            status = U_ZERO_ERROR;
            const auto grown = static_cast<int32_t>(dest.Capacity() - dest.Length() - 1);
            needed = convert(map_, dest.WritePosition(), grown, text, static_cast<int32_t>(length), &status);
        }
        // Warnings count as success here, such as the one for a result that leaves no room for a
        // zero byte. After an error nothing has been committed, and the loop below writes over the
        // attempt.
        if (U_SUCCESS(status)) {
            dest.Commit(static_cast<std::size_t>(needed));
            return;
        }
    }
    // Without ICU: the ASCII letters only.
    dest.AssureSpace(length);
    char* out = dest.WritePosition();
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (upper && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
        else out[i] = c;
    }
    dest.Commit(length);
}

}  // namespace lodgera::expr

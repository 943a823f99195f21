/*
 * Orders two keys by the tag's kind: numeric kinds go to their own decoders, character keys to the
 * collation or a plain byte comparison. Each path returns exactly -1, 0 or 1, which the caller may
 * negate for a descending tag.
 */
#include "storage/index/keycompare.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "storage/file/lebytes.h"

namespace lodgera::storage {

int TKeyCompare::Ascending(const char* a, const char* b) const {
    switch (kind_) {
    case TKeyKind::MdxNumeric: return MdxNumeric(a, b);
    case TKeyKind::NdxNumeric: return NdxNumeric(a, b);
    case TKeyKind::Character: break;
    }
    if (collation_ && !collation_->IsByteOrder())
        return CollationCompare(*collation_, a, keyLength_, b, keyLength_);
    const int c = keyLength_ == 0 ? 0 : std::memcmp(a, b, keyLength_);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int TKeyCompare::MdxNumeric(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    const bool xNeg = (x[1] & 0x80) != 0;
    const bool yNeg = (y[1] & 0x80) != 0;
    if (xNeg != yNeg) return xNeg ? -1 : 1;
    int c;
    if (x[0] == y[0]) {
        c = std::memcmp(x + 2, y + 2, 8);
        c = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (x[0] == 0x34 && x[1] == 0x01) {  // zero is below every positive value
        c = -1;
    } else if (y[0] == 0x34 && y[1] == 0x01) {
        c = 1;
    } else {
        c = x[0] < y[0] ? -1 : 1;
    }
    // For two negative keys with exponents 35 and 36, c is -1 and the result 1: the larger
    // magnitude is the smaller number.
    return xNeg ? -c : c;
}

int TKeyCompare::NdxNumeric(const char* a, const char* b) {
    const double x = std::bit_cast<double>(GetLE64(a));
    const double y = std::bit_cast<double>(GetLE64(b));
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace lodgera::storage

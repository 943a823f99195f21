// TKeyCompare: the order of the keys of one index tag.
//
//   character keys     KeyLen bytes in the table's code page, compared position by
//                      position through the collation table of the language byte
//   numeric keys (mdx) the 12-byte decimal form (storage/parser/numerickey.h): the sign bit of
//                      byte 1 first (negative < positive), then with equal exponent bytes
//                      (byte 0) the digit bytes 2..9 as unsigned bytes, else zero (34 01)
//                      is the smallest and the larger exponent the greater; two negative
//                      keys compare the other way round
//   numeric keys (ndx) 8-byte little-endian IEEE doubles, compared as numbers
// A descending tag reverses every comparison. Comparing allocates nothing.
#pragma once

#include <cstddef>

#include "storage/lang/collationtable.h"

namespace lodgera::storage {

enum class TKeyKind { Character, MdxNumeric, NdxNumeric };

class TKeyCompare {
public:
    TKeyCompare() = default;
    TKeyCompare(TKeyKind kind, std::size_t keyLength, const TCollationTable* collation, bool descending)
        : kind_(kind), keyLength_(keyLength), collation_(collation), descending_(descending) {}

    // -1, 0 or 1. REQUIRES: a and b hold KeyLength() bytes.
    int operator()(const char* a, const char* b) const {
        const int c = Ascending(a, b);
        return descending_ ? -c : c;
    }
    std::size_t KeyLength() const { return keyLength_; }
    TKeyKind Kind() const { return kind_; }
    bool Descending() const { return descending_; }

    static int MdxNumeric(const char* a, const char* b);
    static int NdxNumeric(const char* a, const char* b);

private:
    int Ascending(const char* a, const char* b) const;

    TKeyKind kind_ = TKeyKind::Character;
    std::size_t keyLength_ = 0;
    const TCollationTable* collation_ = nullptr;  // null: unsigned bytes
    bool descending_ = false;
};

}  // namespace lodgera::storage

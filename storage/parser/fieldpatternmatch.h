// A filter of the form FIELD = 'text' (whole compare) or FIELD = 'text*' (prefix under
// partial compare) decided on the field's stored bytes, without converting them to UTF-8
// or asking ICU, wherever tables of the collation can decide; the general evaluation
// decides the rest. Its answers are the general path's: the tables come from the same
// collator (platform::TCollator::CharacterKeys) and the same code-page conversion.
//
// Per-record work: for each character of the pattern one table look-up and one test of
// the neighbours (a contraction such as Slovak CH leaves the record to ICU); for a whole
// compare, or a prefix ending in a blank, the text's length. No allocation.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "storage/table/dbf_dbffile.h"
#include "storage/lang/stringcomparer.h"

namespace lodgera::storage {

class TFieldPatternMatch {
public:
    enum TVerdict : std::uint8_t { vPass, vFail, vUndecided };

    // Null when the form or the tables rule the shortcut out: a code page that is not a
    // single-byte one where every byte from 1 to 255 is one character and only the blank
    // is U+0020; a combining mark among its characters or the pattern's; a pattern that
    // is not valid UTF-8, begins with "*" (suffix and contains forms) or holds a
    // contraction itself. pattern is the literal as the comparison receives it; partial:
    // "=" is the partial compare. REQUIRES: field is a character field of file.
    static std::unique_ptr<TFieldPatternMatch> Make(const TDbfFile& file, const TDbfFieldDef& field,
                                                    std::string_view pattern, bool partial,
                                                    const TStringComparer& comparer);

    // REQUIRES: record holds the table's record length.
    TVerdict Decide(const char* record) const;

private:
    enum TPosition : std::uint8_t { pEqual, pDiffer, pUnknown };
    TFieldPatternMatch() = default;
    std::size_t TextLength(const unsigned char* field) const;
    TVerdict ComparePositions(const unsigned char* field, std::size_t count, std::size_t chars) const;
    void MarkPair(int a, int b) { pairs_[(a * 256 + b) / 64] |= std::uint64_t{1} << ((a * 256 + b) % 64); }
    bool Pair(unsigned a, unsigned b) const { return (pairs_[(a * 256 + b) / 64] >> ((a * 256 + b) % 64)) & 1; }

    std::size_t offset_ = 0, width_ = 0;
    bool prefix_ = false;              // "text*": the field's text begins with text
    std::size_t length_ = 0;           // characters of text
    std::vector<TPosition> positions_; // [i * 256 + byte], i < min(length_, width_)
    bool simple_[256] = {};            // the byte's character is simple in the collation
    std::vector<bool> simpleFrom_;     // [i]: every character of text from i on is simple
    std::vector<std::uint64_t> pairs_; // bit a * 256 + b: bytes a, b may be neighbours in a contraction
};

}  // namespace lodgera::storage

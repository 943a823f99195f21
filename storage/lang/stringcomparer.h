// String comparison of table expressions (filters, index keys): the collator of the
// user's locale (root order for the C/POSIX environment) on UTF-8 text, with letter case significant or not, blanks significant,
// and the partial compare of "=" ("*" at the start, the end or both ends of the pattern).
//
// ICU decides only what byte tests cannot: identical texts are equal; texts of digits
// (the DTOS texts of date filters) order as their bytes; printable ASCII texts compare by
// the collator's own fast paths; the outcome of an equality test on
// other short texts is remembered in a small table, so that a filter scanning many
// records asks ICU once for each distinct pair (a surname prefix and the pattern).
//
// Not thread-safe (the remembered outcomes and scratch buffers change on const calls);
// each expression compiler owns its comparers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/casemap.h"
#include "platform/collator.h"

namespace lodgera::storage {

class TStringComparer {
public:
    TStringComparer(std::string_view locale, bool caseSensitive);
    ~TStringComparer();
    TStringComparer(const TStringComparer&) = delete;
    TStringComparer& operator=(const TStringComparer&) = delete;

    bool CaseSensitive() const { return collator_.CaseSensitive(); }
    // Negative, zero or positive as a orders before, with or after b.
    int Compare(std::string_view a, std::string_view b) const;
    bool Equal(std::string_view a, std::string_view b) const;
    // left = pattern under partial compare: only the pattern's first and last characters
    // are examined. "*x*": left contains x (as bytes, both upper-cased when ignoring case);
    // "*x": left ends with as many characters as x has, equal to x; "x*": left begins so;
    // otherwise (no star at either end, or empty) Equal. "*" and "**" match every text.
    bool PartialEqual(std::string_view left, std::string_view pattern) const;
    // The collator's keys of single characters (platform::TCollator::CharacterKeys).
    std::vector<platform::TCollator::TCharKey> CharacterKeys(const std::u32string& characters,
                                                             std::vector<std::u32string>& contractions) const {
        return collator_.CharacterKeys(characters, contractions);
    }

private:
    struct TMemo;

    bool Contains(std::string_view text, std::string_view part) const;
    std::string_view Upper(std::string_view text, std::string& buffer) const;

    platform::TCollator collator_;
    platform::TCaseMap caseMap_;
    bool asciiUpper_;  // ASCII letters upper-case to ASCII in this locale (not Turkish)
    bool digitsInByteOrder_;  // texts of digits order as their bytes (no numeric ordering)
    std::unique_ptr<TMemo> memo_;
    mutable std::string upperText_, upperPart_;
};

}  // namespace lodgera::storage

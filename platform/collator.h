// Locale-aware comparison of UTF-8 text (ICU collation).
//
// With case: tertiary strength; without: secondary (accents still count). Blanks and
// punctuation are significant (non-ignorable), so "AB" and "AB " differ. Fast paths give
// ICU's own answer without asking it: identical texts are equal; texts of ASCII digits
// only order as their bytes (the DTOS texts of filters); printable ASCII texts are equal
// exactly when their bytes are (ignoring letter case without case). The last two are
// switched off for a locale where they would not hold (numeric ordering; a contraction
// of ASCII letters whose case variants are not all contractions, like Danish "aa").
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct UCollator;

namespace lodgera::platform {

struct TCollationContractions;

class TCollator {
public:
    // locale: an ICU locale name ("sk_SK", "cs", "" for the root order). An unknown
    // locale falls back to ICU's nearest or root order.
    TCollator(std::string_view locale, bool caseSensitive);
    ~TCollator();
    TCollator(const TCollator&) = delete;
    TCollator& operator=(const TCollator&) = delete;

    bool CaseSensitive() const { return caseSensitive_; }
    // Negative, zero or positive as a orders before, with or after b.
    int Compare(std::string_view a, std::string_view b) const;
    // Compare(a, b) == 0, with a further fast path for printable ASCII.
    bool Equal(std::string_view a, std::string_view b) const;

    // What the collation makes of single characters, so that equality of texts can be
    // decided by tables. A character is simple when it maps to exactly one collation
    // element with a primary weight (and any number without one, such as an accent's) and
    // is no combining mark (nor begins with one). For two texts with the same number of
    // characters, none of them a combining mark, and no contraction (below) in either:
    // when the characters at each position are the same or simple with equal keys, the
    // texts are equal; when, before any other difference, both characters at a position
    // are simple and their primary keys differ, or both single (one collation element
    // each) and their keys differ, the texts differ, unless the differing characters begin
    // a contraction with their successors. Primary is the sort key's primary level, Full
    // the whole key at this collator's strength.
    // contractions receives the contractions and contexts (prefix + character) made of the
    // given characters only: a text that holds none of them as consecutive characters has
    // none. A string holding U+FFFF means they could not all be read.
    struct TCharKey {
        bool Simple = false;
        bool Single = false;
        bool Mark = true;
        std::string Primary, Full;
    };
    std::vector<TCharKey> CharacterKeys(const std::u32string& characters,
                                        std::vector<std::u32string>& contractions) const;

private:
    UCollator* collator_;
    const TCollationContractions* contractions_;  // of the collation locale, shared by the process
    bool caseSensitive_;
    bool fastPaths_ = false;
};

}  // namespace lodgera::platform

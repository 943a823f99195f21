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

struct UCollator;

namespace lodgera::platform {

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

private:
    UCollator* collator_;
    bool caseSensitive_;
    bool fastPaths_ = false;
};

}  // namespace lodgera::platform

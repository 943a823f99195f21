#include "platform/collator.h"

#include <algorithm>
#include <cstring>

#include <unicode/ucol.h>
#include <unicode/uset.h>

namespace lodgera::platform {

namespace {

bool AllDigits(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool PrintableAscii(std::string_view s) {
    for (const char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool AsciiLetter(UChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether every contraction made of ASCII characters has all its letter-case variants
// among the contractions too, so that folding ASCII case never splits or joins one.
bool AsciiContractionsCaseClosed(const UCollator* collator) {
    UErrorCode error = U_ZERO_ERROR;
    USet* contractions = uset_openEmpty();
    ucol_getContractionsAndExpansions(collator, contractions, nullptr, false, &error);
    bool closed = U_SUCCESS(error);
    const int32_t items = uset_getItemCount(contractions);
    for (int32_t i = 0; closed && i < items; ++i) {
        UChar32 first, last;
        UChar s[16];
        error = U_ZERO_ERROR;
        const int32_t n = uset_getItem(contractions, i, &first, &last, s, 16, &error);
        if (U_FAILURE(error)) closed = false;  // longer than any contraction we can check
        if (n == 0 || !closed) continue;         // a code-point range: no contraction
        bool ascii = true;
        int letters = 0;
        for (int32_t k = 0; k < n; ++k) {
            ascii = ascii && s[k] < 0x80;
            letters += AsciiLetter(s[k]) ? 1 : 0;
        }
        if (!ascii || letters > 8) continue;
        for (int variant = 0; closed && variant < (1 << letters); ++variant) {
            UChar v[16];
            int bit = 0;
            for (int32_t k = 0; k < n; ++k) {
                v[k] = s[k];
                if (AsciiLetter(s[k])) {
                    const UChar lower = static_cast<UChar>(s[k] | 0x20);
                    v[k] = (variant >> bit++) & 1 ? static_cast<UChar>(lower - 0x20) : lower;
                }
            }
            closed = uset_containsString(contractions, v, n);
        }
    }
    uset_close(contractions);
    return closed;
}

}  // namespace

TCollator::TCollator(std::string_view locale, bool caseSensitive)
    : collator_(nullptr), caseSensitive_(caseSensitive) {
    UErrorCode error = U_ZERO_ERROR;
    collator_ = ucol_open(std::string(locale).c_str(), &error);
    if (U_FAILURE(error)) {
        error = U_ZERO_ERROR;
        collator_ = ucol_open("", &error);  // the root order; ICU always has it
    }
    ucol_setAttribute(collator_, UCOL_STRENGTH, caseSensitive ? UCOL_TERTIARY : UCOL_SECONDARY,
                      &error);
    ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &error);
    fastPaths_ = ucol_getAttribute(collator_, UCOL_NUMERIC_COLLATION, &error) == UCOL_OFF &&
                 U_SUCCESS(error) && AsciiContractionsCaseClosed(collator_);
}

TCollator::~TCollator() { ucol_close(collator_); }

int TCollator::Compare(std::string_view a, std::string_view b) const {
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return 0;
    // Digits have single primary weights in digit order and no tailoring touches them, so
    // digit texts compare as their bytes, a proper prefix first.
    if (fastPaths_ && AllDigits(a) && AllDigits(b)) {
        const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        if (c != 0) return c;
        return a.size() < b.size() ? -1 : 1;
    }
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), &error);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool TCollator::Equal(std::string_view a, std::string_view b) const {
    // Printable ASCII characters are never ignorable here and differ from each other at
    // primary strength, except letters that differ only in case (a tertiary difference).
    if (fastPaths_ && PrintableAscii(a) && PrintableAscii(b)) {
        if (a.size() != b.size()) return false;
        if (caseSensitive_) return std::memcmp(a.data(), b.data(), a.size()) == 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
        return true;
    }
    return Compare(a, b) == 0;
}

}  // namespace lodgera::platform

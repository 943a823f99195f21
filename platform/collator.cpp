#include "platform/collator.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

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
bool AsciiContractionsCaseClosed(const USet* contractions) {
    bool closed = true;
    const int32_t items = uset_getItemCount(contractions);
    for (int32_t i = 0; closed && i < items; ++i) {
        UChar32 first, last;
        UChar s[16];
        UErrorCode error = U_ZERO_ERROR;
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
    return closed;
}

// How many collation elements a character maps to, and how many of them have a primary
// weight; false when one is a continuation (the second half of a long weight) or ICU fails.
bool CountElements(const UCollator* collator, const UChar* text, int32_t length, int& primaries, int& total) {
    UErrorCode error = U_ZERO_ERROR;
    UCollationElements* elements = ucol_openElements(collator, text, length, &error);
    if (U_FAILURE(error)) return false;
    primaries = total = 0;
    bool continuation = false;
    for (int32_t order; (order = ucol_next(elements, &error)) != UCOL_NULLORDER && U_SUCCESS(error);) {
        continuation = continuation || (order & 0xC0) == 0xC0;
        if (ucol_primaryOrder(order) != 0) ++primaries;
        ++total;
    }
    ucol_closeElements(elements);
    return U_SUCCESS(error) && !continuation;
}

}  // namespace

// The contractions and contexts (prefixes) of a collation, as strings. Enumerating them
// takes milliseconds, so it is done once per collation locale and process; the set is
// frozen (safe to read from any thread).
struct TCollationContractions {
    USet* Strings = uset_openEmpty();
    bool Complete = false;  // every string could be read
    bool AsciiCaseClosed = false;

    explicit TCollationContractions(const UCollator* collator) {
        UErrorCode error = U_ZERO_ERROR;
        ucol_getContractionsAndExpansions(collator, Strings, nullptr, true, &error);
        Complete = U_SUCCESS(error);
        AsciiCaseClosed = Complete && AsciiContractionsCaseClosed(Strings);
        uset_freeze(Strings);
    }
    ~TCollationContractions() { uset_close(Strings); }
    TCollationContractions(const TCollationContractions&) = delete;
    TCollationContractions& operator=(const TCollationContractions&) = delete;
};

namespace {

// locale: the name the collator was opened with.
const TCollationContractions& ContractionsOf(const UCollator* collator, const std::string& locale) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<TCollationContractions>> cache;
    const std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<TCollationContractions>& sets = cache[locale];
    if (!sets) sets = std::make_unique<TCollationContractions>(collator);
    return *sets;
}

}  // namespace

TCollator::TCollator(std::string_view locale, bool caseSensitive)
    : collator_(nullptr), caseSensitive_(caseSensitive) {
    UErrorCode error = U_ZERO_ERROR;
    std::string name(locale);
    collator_ = ucol_open(name.c_str(), &error);
    if (U_FAILURE(error)) {
        error = U_ZERO_ERROR;
        name.clear();
        collator_ = ucol_open("", &error);  // the root order; ICU always has it
    }
    ucol_setAttribute(collator_, UCOL_STRENGTH, caseSensitive ? UCOL_TERTIARY : UCOL_SECONDARY,
                      &error);
    ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &error);
    contractions_ = &ContractionsOf(collator_, name);
    fastPaths_ = ucol_getAttribute(collator_, UCOL_NUMERIC_COLLATION, &error) == UCOL_OFF &&
                 U_SUCCESS(error) && contractions_->AsciiCaseClosed;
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

std::vector<TCollator::TCharKey> TCollator::CharacterKeys(const std::u32string& characters,
                                                          std::vector<std::u32string>& contractions) const {
    USet* given = uset_openEmpty();
    for (const char32_t c : characters)
        if (c <= 0x10FFFF) uset_add(given, static_cast<UChar32>(c));
    // The contractions and contexts that a text of the given characters can hold.
    contractions.clear();
    const int32_t items = uset_getItemCount(contractions_->Strings);
    for (int32_t i = 0; i < items; ++i) {
        UChar32 first, last;
        UChar s[64];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t n = uset_getItem(contractions_->Strings, i, &first, &last, s, 64, &error);
        std::u32string text;
        if (U_SUCCESS(error) && n == 0) {  // single code points
            for (const char32_t c : characters)
                if (c >= static_cast<char32_t>(first) && c <= static_cast<char32_t>(last))
                    contractions.push_back(std::u32string(1, c));
            continue;
        }
        bool inText = U_SUCCESS(error);
        for (int32_t k = 0; inText && k < n;) {
            UChar32 c;
            U16_NEXT(s, k, n, c);
            inText = uset_contains(given, c);
            text.push_back(static_cast<char32_t>(c));
        }
        if (inText) contractions.push_back(std::move(text));
        else if (U_FAILURE(error)) contractions.push_back(U"\xFFFF");  // unreadable: marks the failure
    }
    if (!contractions_->Complete) contractions.push_back(U"\xFFFF");
    uset_close(given);

    std::vector<TCharKey> keys(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        UChar text[2];
        int32_t length = 0;
        UBool unused = false;
        U16_APPEND(text, length, 2, static_cast<UChar32>(c), unused);
        (void)unused;
        uint8_t key[256];
        const int32_t n = ucol_getSortKey(collator_, text, length, key, sizeof key);
        if (n <= 0 || n > static_cast<int32_t>(sizeof key)) continue;
        TCharKey& k = keys[i];
        k.Full.assign(reinterpret_cast<const char*>(key), static_cast<std::size_t>(n));
        k.Primary = k.Full.substr(0, k.Full.find('\x01'));  // 0x01 separates the levels
        const auto u = static_cast<UChar32>(c);
        k.Mark = u_getCombiningClass(u) != 0 ||
                 u_getIntPropertyValue(u, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) != 0;
        int primaries = 0, total = 0;
        const bool counted = CountElements(collator_, text, length, primaries, total);
        k.Simple = !k.Mark && counted && primaries == 1;
        k.Single = k.Simple && total == 1;
    }
    return keys;
}

}  // namespace lodgera::platform

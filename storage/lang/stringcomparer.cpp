/*
 * Compares, matches and upper-cases UTF-8 texts by the rules of a locale, with shortcuts where the
 * bytes already settle the answer. Compare decides digit texts itself, and Equal tries identical
 * bytes and then remembered outcomes, before either asks the collator. PartialEqual reduces a
 * pattern with stars to Equal or Contains. Const methods write to the memo and the upper-case
 * buffers, so calls on one object must not overlap between threads.
 */
#include "storage/lang/stringcomparer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include <unicode/ucol.h>

namespace lodgera::storage {

namespace {

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts every byte that does not continue a character: "Č" is the two bytes C4 8C and counts
// once.
std::size_t CountChars(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

// The bytes of the first `chars` characters of s; false when s has fewer.
bool FirstChars(std::string_view s, std::size_t chars, std::string_view& out) {
    std::size_t i = 0;
    for (std::size_t seen = 0; seen < chars; ++seen) {
        if (i == s.size()) return false;
        // Steps over the lead byte, then over its continuation bytes, so the cut never falls
        // inside a character.
        ++i;
        while (i < s.size() && IsContinuation(s[i])) ++i;
    }
    out = s.substr(0, i);
    return true;
}

// The bytes of the last `chars` characters of s; false when s has fewer.
bool LastChars(std::string_view s, std::size_t chars, std::string_view& out) {
    std::size_t i = s.size();
    for (std::size_t seen = 0; seen < chars; ++seen) {
        if (i == 0) return false;
        --i;
        while (i > 0 && IsContinuation(s[i])) --i;
    }
    out = s.substr(i);
    return true;
}

// The collation locale of a user locale. Without a locale (the C/POSIX environment) ICU
// reports en_US_POSIX, whose collation orders like strcmp (lower case apart from upper
// case even ignoring case); such a user gets the root collation instead.
std::string CollationLocale(std::string_view locale) {
    // Comparing only the first 11 characters also catches names with a suffix. The empty name
    // selects ICU's root locale.
    if (locale.substr(0, 11) == "en_US_POSIX" || locale == "C" || locale == "POSIX") return std::string();
    return std::string(locale);
}

bool AllDigits(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whether the collation of a locale orders texts of digits as their bytes: digits have
// single primary weights in digit order unless numeric ordering is on.
bool DigitsInByteOrder(const std::string& locale) {
    UErrorCode error = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.c_str(), &error);
    if (U_FAILURE(error)) {
        if (collator) ucol_close(collator);
        return false;
    }
    // A failure here is caught by the return below. Answering false costs only speed, as digit
    // texts then go to the collator.
    const bool numeric = ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &error) != UCOL_OFF;
    ucol_close(collator);
    return U_SUCCESS(error) && !numeric;
}

}  // namespace

// Remembered equality outcomes: a direct-mapped table of pairs of short texts.
struct TStringComparer::TMemo {
    static constexpr std::size_t kEntries = 512;
    static constexpr std::size_t kBytes = 60;
    struct TEntry {
        std::uint8_t ALength = 0, BLength = 0;
        bool Used = false, Result = false;
        char Bytes[kBytes];
    };
    std::array<TEntry, kEntries> Entries;

    // The two texts share one array of 60 bytes, which also keeps each length within its one-byte
    // field.
    static bool Fits(std::string_view a, std::string_view b) { return a.size() + b.size() <= kBytes; }
    TEntry& Slot(std::string_view a, std::string_view b) {
        std::uint32_t h = 2166136261u;  // FNV-1a over a, a separator and b
        for (const char c : a) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        h = (h ^ 0xFFu) * 16777619u;
        for (const char c : b) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // The modulo keeps only the low 9 bits, so higher bits are folded in first.
        return Entries[(h ^ (h >> 15)) % kEntries];
    }
    static bool Holds(const TEntry& e, std::string_view a, std::string_view b) {
        // The lengths must match too, because the texts are stored joined: "ab", "c" and "a", "bc"
        // give the same bytes.
        return e.Used && e.ALength == a.size() && e.BLength == b.size() &&
               std::memcmp(e.Bytes, a.data(), a.size()) == 0 &&
               std::memcmp(e.Bytes + a.size(), b.data(), b.size()) == 0;
    }
    // Replaces whatever pair held the slot. REQUIRES: Fits(a, b), or the copies run past Bytes.
    static void Store(TEntry& e, std::string_view a, std::string_view b, bool result) {
        e.Used = true;
        e.Result = result;
        e.ALength = static_cast<std::uint8_t>(a.size());
        e.BLength = static_cast<std::uint8_t>(b.size());
        std::memcpy(e.Bytes, a.data(), a.size());
        std::memcpy(e.Bytes + a.size(), b.data(), b.size());
    }
};

TStringComparer::TStringComparer(std::string_view locale, bool caseSensitive)
    : collator_(CollationLocale(locale), caseSensitive),
      caseMap_(locale),
      asciiUpper_(locale.substr(0, 2) != "tr" && locale.substr(0, 2) != "az"),
      digitsInByteOrder_(DigitsInByteOrder(CollationLocale(locale))),
      memo_(std::make_unique<TMemo>()) {}

TStringComparer::~TStringComparer() = default;

int TStringComparer::Compare(std::string_view a, std::string_view b) const {
    if (digitsInByteOrder_ && a.size() == 8 && b.size() == 8) {
        // Two texts of eight characters (DTOS): all digits when every byte lies in 0x30..0x39.
        std::uint64_t x, y;
        std::memcpy(&x, a.data(), 8);
        std::memcpy(&y, b.data(), 8);
        constexpr std::uint64_t k30 = 0x3030303030303030ull, kF0 = 0xF0F0F0F0F0F0F0F0ull;
        constexpr std::uint64_t k06 = 0x0606060606060606ull;
        // The first two tests allow bytes 0x30 to 0x3F. Adding 6 then turns 0x39 into 0x3F, which
        // passes, but 0x3A into 0x40, which fails.
        const bool digits = ((x & kF0) == k30) && ((y & kF0) == k30) && (((x + k06) & kF0) == k30) &&
                            (((y + k06) & kF0) == k30);
        if (digits) {
            x = __builtin_bswap64(x);  // the first character most significant
            y = __builtin_bswap64(y);
            return x == y ? 0 : (x < y ? -1 : 1);
        }
    }
    // Digits compare as text, not as numbers: "10" comes before "9", and "12" before "123". An
    // empty text counts as all digits and sorts first.
    if (digitsInByteOrder_ && AllDigits(a) && AllDigits(b)) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    return collator_.Compare(a, b);
}

bool TStringComparer::Equal(std::string_view a, std::string_view b) const {
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
    // Pairs that are too long or purely ASCII bypass the memo.
    if (!TMemo::Fits(a, b) || (IsAscii(a) && IsAscii(b))) return collator_.Equal(a, b);
    TMemo::TEntry& e = memo_->Slot(a, b);
    if (TMemo::Holds(e, a, b)) return e.Result;
    const bool result = collator_.Equal(a, b);
    TMemo::Store(e, a, b, result);
    return result;
}

bool TStringComparer::PartialEqual(std::string_view left, std::string_view pattern) const {
    // Must come first, since front and back need at least one character.
    if (pattern.empty()) return Equal(left, pattern);
    const bool starFirst = pattern.front() == '*';
    const bool starLast = pattern.back() == '*';
    // A lone "*" is both first and last; it leaves an empty part, which Contains finds in every
    // text.
    if (starFirst && starLast)
        return Contains(left, pattern.size() >= 2 ? pattern.substr(1, pattern.size() - 2) : std::string_view());
    // A star elsewhere is an ordinary character: "a*b" is compared whole.
    if (!starFirst && !starLast) return Equal(left, pattern);
    const std::string_view part = starFirst ? pattern.substr(1) : pattern.substr(0, pattern.size() - 1);
    std::string_view end;
    // Cuts by characters, not bytes, as texts that collate equal may differ in byte length. For
    // "ab*" the first two characters of left are compared with "ab"; a shorter left fails.
    if (!(starLast ? FirstChars(left, CountChars(part), end) : LastChars(left, CountChars(part), end)))
        return false;
    return Equal(end, part);
}

bool TStringComparer::Contains(std::string_view text, std::string_view part) const {
    if (part.empty()) return true;
    if (CaseSensitive()) return text.find(part) != std::string_view::npos;
    // Each text needs its own buffer, because both views are in use during the search.
    return Upper(text, upperText_).find(Upper(part, upperPart_)) != std::string_view::npos;
}

// The result points into buffer and holds until the next call with that buffer, which may
// overwrite or move it.
std::string_view TStringComparer::Upper(std::string_view text, std::string& buffer) const {
    if (buffer.size() < text.size()) buffer.resize(text.size() + 16);
    if (asciiUpper_ && IsAscii(text)) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return std::string_view(buffer.data(), text.size());
    }
    std::size_t n = caseMap_.ToUpper(text, buffer.data(), buffer.size());
    // A length above the buffer's size is taken as the room needed, and the mapping runs again.
    if (n > buffer.size()) {
        buffer.resize(n);
        n = caseMap_.ToUpper(text, buffer.data(), buffer.size());
    }
    return std::string_view(buffer.data(), n);
}

}  // namespace lodgera::storage

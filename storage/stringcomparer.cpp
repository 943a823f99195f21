/*
 * Decides whether two UTF-8 texts are equal, and whether a text matches a pattern with a star at
 * either end, under a user's locale and case rule. Whole texts and star-cut beginnings or endings
 * go through the collator, with outcomes for short non-ASCII pairs remembered. A pattern with a
 * star at both ends is a byte search instead, on upper-cased copies when case is ignored. The
 * const methods still write the memo and the two upper-case buffers, so concurrent calls on one
 * comparer would race.
 */
#include "storage/stringcomparer.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace lodgera::storage {

namespace {

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CountChars(std::string_view s) {
    std::size_t n = 0;
    // Counts the bytes that start a character: "é" (C3 A9) gives 1.
    for (const char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

// The bytes of the first `chars` characters of s; false when s has fewer.
bool FirstChars(std::string_view s, std::size_t chars, std::string_view& out) {
    std::size_t i = 0;
    for (std::size_t seen = 0; seen < chars; ++seen) {
        if (i == s.size()) return false;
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
        // Steps back over continuation bytes to the character's first byte. For the last character
        // of "aé" (61 C3 A9), i goes from 3 to 1.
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
    if (locale.substr(0, 11) == "en_US_POSIX" || locale == "C" || locale == "POSIX") return std::string();
    return std::string(locale);
}

}  // namespace

// Remembered equality outcomes: a direct-mapped table of pairs of short texts.
struct TStringComparer::TMemo {
    static constexpr std::size_t kEntries = 512;
    // Both texts share these bytes, a first and b right behind it, so either length fits the 8-bit
    // fields.
    static constexpr std::size_t kBytes = 60;
    struct TEntry {
        std::uint8_t ALength = 0, BLength = 0;
        bool Used = false, Result = false;
        char Bytes[kBytes];
    };
    std::array<TEntry, kEntries> Entries;

    static bool Fits(std::string_view a, std::string_view b) { return a.size() + b.size() <= kBytes; }
    TEntry& Slot(std::string_view a, std::string_view b) {
        std::uint32_t h = 2166136261u;  // FNV-1a over a, a separator and b
        for (const char c : a) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // 0xFF occurs in no UTF-8 text, so the pairs "ab", "c" and "a", "bc" feed different bytes
        // to the hash.
        h = (h ^ 0xFFu) * 16777619u;
        for (const char c : b) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return Entries[(h ^ (h >> 15)) % kEntries];
    }
    // Compares the full texts, so two pairs that share a slot cost a new collation, never a wrong
    // answer. The order counts: (a, b) and (b, a) are separate pairs.
    static bool Holds(const TEntry& e, std::string_view a, std::string_view b) {
        return e.Used && e.ALength == a.size() && e.BLength == b.size() &&
               std::memcmp(e.Bytes, a.data(), a.size()) == 0 &&
               std::memcmp(e.Bytes + a.size(), b.data(), b.size()) == 0;
    }
    static void Store(TEntry& e, std::string_view a, std::string_view b, bool result) {
        e.Used = true;
        e.Result = result;
        e.ALength = static_cast<std::uint8_t>(a.size());
        e.BLength = static_cast<std::uint8_t>(b.size());
        std::memcpy(e.Bytes, a.data(), a.size());
        std::memcpy(e.Bytes + a.size(), b.data(), b.size());
    }
};

// Only the collator gets the adjusted locale; case mapping keeps the user's own. Turkish and
// Azerbaijani upper-case "i" to a dotted capital outside ASCII, so they must not take the ASCII
// shortcut in Upper.
TStringComparer::TStringComparer(std::string_view locale, bool caseSensitive)
    : collator_(CollationLocale(locale), caseSensitive),
      caseMap_(locale),
      asciiUpper_(locale.substr(0, 2) != "tr" && locale.substr(0, 2) != "az"),
      memo_(std::make_unique<TMemo>()) {}

TStringComparer::~TStringComparer() = default;

bool TStringComparer::Equal(std::string_view a, std::string_view b) const {
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
    // The memo takes only pairs with a non-ASCII byte and at most 60 bytes together.
    if (!TMemo::Fits(a, b) || (IsAscii(a) && IsAscii(b))) return collator_.Equal(a, b);
    TMemo::TEntry& e = memo_->Slot(a, b);
    if (TMemo::Holds(e, a, b)) return e.Result;
    const bool result = collator_.Equal(a, b);
    TMemo::Store(e, a, b, result);
    return result;
}

bool TStringComparer::PartialEqual(std::string_view left, std::string_view pattern) const {
    // front() and back() need a non-empty pattern; an empty one matches what equals the empty
    // text.
    if (pattern.empty()) return Equal(left, pattern);
    const bool starFirst = pattern.front() == '*';
    const bool starLast = pattern.back() == '*';
    // A lone "*" is both first and last; it becomes an empty part, which matches every text.
    if (starFirst && starLast)
        return Contains(left, pattern.size() >= 2 ? pattern.substr(1, pattern.size() - 2) : std::string_view());
    if (!starFirst && !starLast) return Equal(left, pattern);
    const std::string_view part = starFirst ? pattern.substr(1) : pattern.substr(0, pattern.size() - 1);
    std::string_view end;
    // Cuts by characters, not bytes, because case variants can differ in length: "Ⱥ" takes two
    // bytes, "ⱥ" three.
    if (!(starLast ? FirstChars(left, CountChars(part), end) : LastChars(left, CountChars(part), end)))
        return false;
    return Equal(end, part);
}

bool TStringComparer::Contains(std::string_view text, std::string_view part) const {
    if (part.empty()) return true;
    if (CaseSensitive()) return text.find(part) != std::string_view::npos;
    // Two buffers, since both views must stay valid during the search.
    return Upper(text, upperText_).find(Upper(part, upperPart_)) != std::string_view::npos;
}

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
    // Upper-casing can lengthen text, as "ŉ" grows from two bytes to three. A result above the
    // buffer's size is taken as the size needed, and the mapping runs again.
    if (n > buffer.size()) {
        buffer.resize(n);
        n = caseMap_.ToUpper(text, buffer.data(), buffer.size());
    }
    return std::string_view(buffer.data(), n);
}

}  // namespace lodgera::storage

#include "storage/parser/fieldpatternmatch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace lodgera::storage {

namespace {

// The code points of UTF-8 text; false when it is not well-formed.
bool DecodeAll(std::string_view text, std::u32string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char* start = p;
        const char32_t c = platform::DecodeUtf8(p, end);
        if (c == platform::ReplacementCharacter &&
            !(p - start == 3 && start[0] == 0xEF && start[1] == 0xBF && start[2] == 0xBD))
            return false;
        out.push_back(c);
    }
    return true;
}

// The character of each byte as the field binding converts it (one byte at a time, as
// its table does); false unless every byte from 1 to 255 is exactly one character and
// only the blank is U+0020 (so that characters and bytes correspond one to one, and
// trimming blanks before or after the conversion is the same).
bool ByteCharacters(const platform::TCodePage& codePage, std::u32string& out) {
    out.assign(256, 0);
    for (int b = 1; b < 256; ++b) {
        const char in = static_cast<char>(b);
        char utf8[4];
        const std::size_t n = codePage.ToUtf8(std::string_view(&in, 1), utf8, 3);
        std::u32string c;
        if (n == 0 || !DecodeAll(std::string_view(utf8, n), c) || c.size() != 1) return false;
        if ((c[0] == U' ') != (b == ' ')) return false;
        out[static_cast<std::size_t>(b)] = c[0];
    }
    return true;
}

}  // namespace

std::unique_ptr<TFieldPatternMatch> TFieldPatternMatch::Make(const TDbfFile& file, const TDbfFieldDef& field,
                                                             std::string_view pattern, bool partial,
                                                             const TStringComparer& comparer) {
    if (field.Width <= 0) return nullptr;
    bool prefix = false;
    if (partial && !pattern.empty()) {
        if (pattern.front() == '*') return nullptr;  // suffix and contains forms
        if (pattern.back() == '*') {
            prefix = true;
            pattern.remove_suffix(1);
        }
    }
    const platform::TCodePage* codePage = platform::TCodePage::Find(file.UseCodePage());
    if (!codePage || !codePage->SingleByte()) return nullptr;
    std::u32string text, bytes;
    if (!DecodeAll(pattern, text) || !ByteCharacters(*codePage, bytes)) return nullptr;

    std::u32string all = bytes.substr(1);  // the characters of bytes 1 to 255, then the pattern's
    all += text;
    std::vector<std::u32string> contractions;
    const std::vector<platform::TCollator::TCharKey> keys = comparer.CharacterKeys(all, contractions);
    const auto byteKey = [&](int b) -> const platform::TCollator::TCharKey& { return keys[static_cast<std::size_t>(b - 1)]; };
    const auto textKey = [&](std::size_t i) -> const platform::TCollator::TCharKey& { return keys[255 + i]; };
    // Combining marks could join characters that are not neighbours: no shortcut.
    for (const auto& k : keys)
        if (k.Mark) return nullptr;

    std::unique_ptr<TFieldPatternMatch> m(new TFieldPatternMatch());
    m->offset_ = static_cast<std::size_t>(field.Offset);
    m->width_ = static_cast<std::size_t>(field.Width);
    m->prefix_ = prefix;
    m->length_ = text.size();
    m->pairs_.assign(256 * 256 / 64, 0);
    bool special[256] = {};  // a single character with a mapping of its own
    for (const std::u32string& c : contractions) {
        if (c.find(U'\xFFFF') != std::u32string::npos) return nullptr;  // not all could be read
        if (c.size() == 1) {
            if (text.find(c[0]) != std::u32string::npos) return nullptr;
            for (int b = 1; b < 256; ++b) special[b] = special[b] || bytes[static_cast<std::size_t>(b)] == c[0];
            continue;
        }
        for (std::size_t k = 0; k + 1 < c.size(); ++k) {
            for (std::size_t i = 0; i + 1 < text.size(); ++i)
                if (text[i] == c[k] && text[i + 1] == c[k + 1]) return nullptr;  // in the pattern itself
            for (int a = 1; a < 256; ++a) {
                if (bytes[static_cast<std::size_t>(a)] != c[k]) continue;
                for (int b = 1; b < 256; ++b)
                    if (bytes[static_cast<std::size_t>(b)] == c[k + 1]) m->MarkPair(a, b);
            }
        }
    }
    for (int b = 1; b < 256; ++b) m->simple_[b] = byteKey(b).Simple && !special[b];
    m->simpleFrom_.assign(text.size() + 1, true);
    for (std::size_t i = text.size(); i-- > 0;) m->simpleFrom_[i] = m->simpleFrom_[i + 1] && textKey(i).Simple;
    const std::size_t positions = std::min(m->length_, m->width_);
    m->positions_.assign(positions * 256, pUnknown);
    for (std::size_t i = 0; i < positions; ++i) {
        m->positions_[i * 256] = pDiffer;  // a zero byte: the text ends before the pattern does
        const platform::TCollator::TCharKey& p = textKey(i);
        for (int b = 1; b < 256; ++b) {
            const platform::TCollator::TCharKey& k = byteKey(b);
            TPosition v = pUnknown;
            if (special[b]) v = pUnknown;
            else if (bytes[static_cast<std::size_t>(b)] == text[i]) v = pEqual;
            else if (k.Simple && p.Simple && k.Full == p.Full) v = pEqual;
            else if (k.Simple && p.Simple && (k.Primary != p.Primary || (k.Single && p.Single))) v = pDiffer;
            m->positions_[i * 256 + static_cast<std::size_t>(b)] = v;
        }
    }
    return m;
}

TFieldPatternMatch::TVerdict TFieldPatternMatch::Decide(const char* record) const {
    const auto* p = reinterpret_cast<const unsigned char*>(record + offset_);
    if (prefix_) {
        // The field's first characters, as many as the pattern has, are compared. A zero
        // byte (the end of the text) before the pattern's end fails by its table entry.
        if (length_ > width_) return vFail;  // more characters than the field holds
        const TVerdict v = ComparePositions(p, length_, length_);
        if (v != vPass) return v;
        // The text is long enough unless only blanks follow from the pattern's last position.
        if (length_ == 0 || p[length_ - 1] != ' ') return vPass;
        return TextLength(p) >= length_ ? vPass : vFail;
    }
    const std::size_t n = TextLength(p);
    const std::size_t common = std::min(n, length_);
    const TVerdict v = ComparePositions(p, common, n);
    if (v != vPass) return v;
    for (std::size_t i = std::max<std::size_t>(common, 1); i < n; ++i)
        if (Pair(p[i - 1], p[i])) return vUndecided;
    if (n == length_) return vPass;
    // Texts whose common part is equal differ when the longer one's further characters
    // are all simple (each adds a primary weight).
    if (n > length_) {
        for (std::size_t i = length_; i < n; ++i)
            if (!simple_[p[i]]) return vUndecided;
        return vFail;
    }
    return simpleFrom_[n] ? vFail : vUndecided;
}

// Positions [0, count) of a compared text of `chars` characters against the pattern: vPass
// when all are equal. A difference decides only when no contraction can join the
// characters up to it (a pair of neighbours of the text that occurs in one); the pattern
// holds none (Make).
TFieldPatternMatch::TVerdict TFieldPatternMatch::ComparePositions(const unsigned char* p, std::size_t count,
                                                                  std::size_t chars) const {
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && Pair(p[i - 1], p[i])) return vUndecided;
        const TPosition v = positions_[i * 256 + p[i]];
        if (v == pEqual) continue;
        if (v == pUnknown || (i + 1 < chars && Pair(p[i], p[i + 1]))) return vUndecided;
        return vFail;
    }
    return vPass;
}

// Characters of the field's text (one a byte): up to a zero byte, trailing blanks removed.
std::size_t TFieldPatternMatch::TextLength(const unsigned char* p) const {
    const void* zero = std::memchr(p, 0, width_);
    std::size_t n = zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - p) : width_;
    while (n > 0 && p[n - 1] == ' ') --n;
    return n;
}

}  // namespace lodgera::storage

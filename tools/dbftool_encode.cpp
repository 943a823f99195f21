/*
 * Turns UTF-8 cell text into the bytes of a table's code page, or refuses it. Encode first walks
 * the whole text for ill-formed UTF-8, then tries it in one piece, and only when that fails goes
 * character by character to substitute or throw. The test at both scales is RoundTrips: translate
 * to the code page and back, then compare. The constructor puts the replacement through the same
 * test, so Encode can insert it unchecked. With a null translator the text is copied as it is.
 */
#include "tools/dbftool_encode.h"

#include <cstdio>
#include <stdexcept>

#include "platform/utf8.h"
#include "tools/dbftool_cells.h"

namespace lodgera::tools {

namespace {

// The byte length of the well-formed character at text[i], 0 when it is ill-formed.
std::size_t CharacterAt(std::string_view text, std::size_t i) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const auto* p = begin;
    const char32_t c = platform::DecodeUtf8(p, reinterpret_cast<const unsigned char*>(text.data()) + text.size());
    const auto n = static_cast<std::size_t>(p - begin);
    // A replacement character decoded from anything but its own three bytes was ill-formed.
    if (c == platform::ReplacementCharacter && text.substr(i, n) != "\xEF\xBF\xBD") return 0;
    return n;
}

std::string Describe(std::string_view c) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.data());
    const char32_t code = platform::DecodeUtf8(p, p + c.size());
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return "\"" + std::string(c) + "\" (" + text + ")";
}

}  // namespace

TCellEncoder::TCellEncoder(const storage::TTextTranslator* translator, std::string replacement)
    : translator_(translator), replacement_(std::move(replacement)) {
    if (replacement_.empty() || !translator_) return;
    // CharacterAt gives 0 for an ill-formed start, which differs from the size too, so this one
    // test refuses both bad UTF-8 and a second character.
    if (CharacterAt(replacement_, 0) != replacement_.size())
        throw std::runtime_error("The replacement must be one character.");
    if (!RoundTrips(replacement_))
        throw std::runtime_error("The replacement " + Describe(replacement_) + " is not in the table's code page " +
                                 std::to_string(translator_->UseCodePage()) + ".");
}

std::size_t TCellEncoder::ToTable(std::string_view text, std::string& out) const {
    out.resize(text.size());  // never more bytes than the UTF-8 form has
    out.resize(translator_->Translate(text, out.data(), out.size(), true));
    return out.size();
}

bool TCellEncoder::RoundTrips(std::string_view c) const {
    std::string bytes;
    ToTable(c, bytes);
    // A byte of the code page may grow to three bytes of UTF-8, as the euro sign does, so the
    // buffer is sized for that before Translate fills it.
    back_.resize(3 * bytes.size());
    back_.resize(translator_->Translate(bytes, back_.data(), back_.size(), false));
    return back_ == c;
}

void TCellEncoder::Encode(std::string_view text, std::string& out) const {
    if (!translator_) {
        out.assign(text);
        return;
    }
    // This pass must come first: the loop further down advances by the same CharacterAt result,
    // and a 0 there would never move on.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharacterAt(text, i);
        if (n == 0) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[i]));
            throw ECellError("the text is not valid UTF-8 (byte " + std::string(byte) + " at position " +
                             std::to_string(i + 1) + ").");
        }
        i += n;
    }
    // Most text comes back as it went: then it was all in the code page.
    if (RoundTrips(text)) {
        ToTable(text, out);
        return;
    }
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharacterAt(text, i);
        const std::string_view c = text.substr(i, n);
        if (RoundTrips(c)) {
            kept += c;
        } else if (!replacement_.empty()) {
            kept += replacement_;
        } else {
            // Positions count bytes: in "aé€" the euro sign is reported at position 4, since a
            // takes one byte and é two. The throw comes before out is touched.
            throw ECellError("the character " + Describe(c) + " at position " + std::to_string(i + 1) +
                             " is not in the table's code page " + std::to_string(translator_->UseCodePage()) +
                             " (--replace CHAR stores CHAR for it).");
        }
        i += n;
    }
    ToTable(kept, out);
}

}  // namespace lodgera::tools

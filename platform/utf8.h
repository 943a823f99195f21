// UTF-8, the system's ANSI code page: decoding and encoding one character at a time.
#pragma once

#include <cstddef>

namespace lodgera::platform {

// The character substituted for an ill-formed UTF-8 sequence.
inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes the character at p (REQUIRES: p < end) and advances p past it. An ill-formed
// sequence yields ReplacementCharacter and p advances over its maximal subpart (at least
// one byte), as the Unicode standard recommends and ICU does: "\xE2\x82" and "\xC0" give
// one replacement each, "\xED\xA0\x80" (a surrogate) three.
char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end);

// Writes the UTF-8 form of c (a scalar value, at most U+10FFFF, no surrogate) into out,
// which holds at least 4 bytes; returns the number of bytes written (1 to 4).
int EncodeUtf8(char32_t c, char* out);

// The length of the longest prefix of text[0, size) that ends on a character boundary
// and is not longer than limit.
std::size_t Utf8BoundaryBefore(const char* text, std::size_t size, std::size_t limit);

}  // namespace lodgera::platform

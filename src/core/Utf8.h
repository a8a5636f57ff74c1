#pragma once
// UTF-8 text: encoding one code point, decoding one sequence.

#include <cstddef>
#include <string>

namespace core {

// U+FFFD, what malformed input decodes to.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 bytes of a code point (below 0x110000).
void appendUtf8(std::string& out, char32_t c);

// Decodes the sequence at `i` and moves `i` past it; malformed bytes (stray
// continuations, overlong forms, surrogates, cut-off sequences) give the
// replacement character and move by one byte.
char32_t decodeUtf8(const std::string& s, size_t& i);

}  // namespace core

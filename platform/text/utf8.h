#pragma once
// UTF-8 read a character at a time, for what must tell the characters of a
// text from bytes that form none (a name from a disk need not be UTF-8).
#include <cstddef>
#include <string_view>

namespace text {

// What NextUtf8Char answers for a byte that starts no character.
inline constexpr char32_t kMalformedUtf8 = 0xFFFFFFFF;

// The character of `s` at `pos`, advancing `pos` past it. A malformed
// sequence (bad lead, missing or bad continuation, overlong form,
// surrogate, beyond U+10FFFF) is one byte, answered kMalformedUtf8.
char32_t NextUtf8Char(std::string_view s, size_t& pos);

}  // namespace text

#pragma once
// Code page 936 (GBK with 0x80 as the euro sign), the encoding of every text
// the programs keep in files. Inside the programs text is UTF-8.
//
// Decoding is lossless: a byte that does not start a valid code page 936
// character (a lone lead byte, a lead byte at the end, 0xFF, a lead byte
// followed by an invalid trail) decodes to the private-use code point
// U+F700 + byte, and ToCp936 turns such a code point back into that one byte.
// So any byte string survives FromCp936 followed by ToCp936 unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// First private-use code point standing for an undecodable byte (U+F700..U+F7FF).
inline constexpr char32_t kRawByteBase = 0xF700;

// Code page 936 bytes to UTF-8.
std::string FromCp936(std::string_view bytes);
// UTF-8 to code page 936; a character without a code page 936 form becomes '?',
// and so does every byte of malformed UTF-8.
std::string ToCp936(std::string_view utf8);
// Length in bytes of ToCp936(utf8).
size_t Cp936Length(std::string_view utf8);
// The longest leading part of utf8 whose code page 936 form fits in max_bytes,
// never splitting a character.
std::string TruncateCp936(std::string_view utf8, size_t max_bytes);

}  // namespace text

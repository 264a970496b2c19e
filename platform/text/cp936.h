#pragma once
// Code page 936 (GBK with 0x80 as the euro sign), the encoding of every text
// the programs keep in files. Inside the programs text is UTF-8.
//
// Decoding is lossless: a byte that does not start a valid code page 936
// character (a lone lead byte, a lead byte at the end, 0xFF, a lead byte
// followed by an invalid trail) decodes to the private-use code point
// U+F700 + byte (only bytes 0x80..0xFF can be undecodable, so U+F780..U+F7FF),
// and ToCp936 turns such a code point back into that one byte. So any byte
// string survives FromCp936 followed by ToCp936 unchanged. U+F700..U+F77F
// have no code page 936 form: a text can never smuggle in an ASCII byte
// such as '/' this way.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Private-use code point standing for the undecodable byte 0x00: byte b is kRawByteBase + b.
inline constexpr char32_t kRawByteBase = 0xF700;

// Most stored text is ASCII, which both encodings share byte for byte: the
// length of the leading run of bytes below 0x80 of p[0..n).
size_t AsciiPrefix(const char* p, size_t n);

// Code page 936 bytes to UTF-8.
std::string FromCp936(std::string_view bytes);
// The same, appended to `out` (which keeps what it held and its capacity).
void AppendFromCp936(std::string& out, std::string_view bytes);
// UTF-8 to code page 936; a character without a code page 936 form becomes '?',
// and so does every byte of malformed UTF-8.
std::string ToCp936(std::string_view utf8);
// ToCp936 written to `out`, which must have room for utf8.size() bytes (the
// code page 936 form is never longer than the UTF-8 one); returns its length.
size_t ToCp936Into(std::string_view utf8, char* out);
// Length in bytes of ToCp936(utf8).
size_t Cp936Length(std::string_view utf8);
// The longest leading part of utf8 whose code page 936 form fits in max_bytes,
// never splitting a character.
std::string TruncateCp936(std::string_view utf8, size_t max_bytes);

// Whether the bytes are well-formed UTF-8 throughout (no bad lead or
// continuation, overlong form, surrogate or code point past U+10FFFF).
bool IsWellFormedUtf8(std::string_view bytes);
// The bytes with each byte of malformed UTF-8 replaced by U+FFFD.
std::string WellFormedUtf8(std::string_view bytes);

}  // namespace text

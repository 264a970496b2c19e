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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
// The same, saying in the same pass whether FromCp936 of what was written
// gives utf8 back (UnkeptInCp936 would find nothing).
size_t ToCp936Into(std::string_view utf8, char* out, bool& gives_back);
// A character of a text that its code page 936 form does not give back.
struct Cp936Unkept {
  char32_t code = 0;       // the character, or the byte when `malformed`
  bool malformed = false;  // a byte of malformed UTF-8, no character
  friend bool operator==(const Cp936Unkept&, const Cp936Unkept&) = default;
};
// The characters of utf8 that FromCp936(ToCp936(utf8)) does not give back,
// each once, in the order they first stand: those the code page has no form
// for (which ToCp936 writes as "?"), each byte of malformed UTF-8, and a
// stand-in of a raw byte that would be read back as one character with the
// byte after it (the stand-in of 0x80 always is: that byte is the euro
// sign). A text decoded from code page 936 has none.
std::vector<Cp936Unkept> UnkeptInCp936(std::string_view utf8);
// Whether the character has a code page 936 form that any reader of the
// code page reads as this character: ASCII, the euro sign and the
// characters of the two-byte codes, not the stand-ins of raw bytes.
bool HasCp936Form(char32_t c);
// utf8 with each character without a code page 936 form (HasCp936Form) and
// each byte of malformed UTF-8 written as `refer` writes it, for a format
// with its own way of naming a character (a page's "&#8320;", an address's
// "%E2%82%80"), so that its code page 936 form loses nothing. `refer` is
// given what stands there: the character, or the byte when `malformed`, and
// its bytes in utf8.
using Cp936Reference = std::function<void(std::string& out, Cp936Unkept unkept, std::string_view bytes)>;
std::string WithCp936References(std::string_view utf8, const Cp936Reference& refer);

// Length in bytes of ToCp936(utf8).
size_t Cp936Length(std::string_view utf8);
// The longest leading part of utf8 whose code page 936 form fits in max_bytes,
// never splitting a character.
std::string TruncateCp936(std::string_view utf8, size_t max_bytes);

// The UTF-8 form of the code point c (at most U+10FFFF) appended to out.
void AppendUtf8(std::string& out, char32_t c);

// Whether the bytes are well-formed UTF-8 throughout (no bad lead or
// continuation, overlong form, surrogate or code point past U+10FFFF).
bool IsWellFormedUtf8(std::string_view bytes);
// The bytes with each byte of malformed UTF-8 replaced by U+FFFD.
std::string WellFormedUtf8(std::string_view bytes);

}  // namespace text

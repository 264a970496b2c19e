/*
 * Undoes and makes "%XX" escapes byte by byte, keeping no state between calls. Decoding turns an
 * escape into its raw byte without asking whether the result is UTF-8, while the readable form
 * replaces a run of escapes only when together they spell one whole character. Both encoders
 * escape "%" itself, so decoding their output gives back the input.
 */
#include "platform/text/percent.h"

#include "platform/text/cp936.h"
#include "platform/text/hex_digit.h"

namespace text {

PercentDecoding PercentDecoded(std::string_view text) {
  PercentDecoding out;
  out.text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.text += text[i];
      continue;
    }
    const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      if (!out.malformed) out.first_malformed = std::string(text.substr(i, 3));
      out.malformed = true;
      // Only the "%" is consumed, so what follows is read afresh: "%%41" gives "%A".
      out.text += '%';
      continue;
    }
    out.text += static_cast<char>(high * 16 + low);
    if (out.text.back() == '/') out.escaped_slash = true;
    i += 2;
  }
  return out;
}

namespace {

// The byte the escape at `at` writes, or -1 when none stands there.
int EscapedByte(std::string_view text, size_t at) {
  if (at + 2 >= text.size() || text[at] != '%') return -1;
  const int high = HexDigitValue(text[at + 1]), low = HexDigitValue(text[at + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// How many bytes a UTF-8 sequence that begins with `lead` has (1 for none).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  // Stray continuation bytes (0x80 to 0xBF) end here too; the caller's length > 1 test then leaves
  // them escaped.
  return 1;
}

}  // namespace

std::string WithReadableEscapes(std::string_view address) {
  std::string out;
  out.reserve(address.size());
  for (size_t i = 0; i < address.size();) {
    const int lead = EscapedByte(address, i);
    // Covers both -1 (no escape here) and an ASCII escape, whose "%" is copied now and whose
    // digits follow as plain characters.
    if (lead < 0x80) {
      out += address[i++];
      continue;
    }
    // The escapes of one character's bytes, read as the character when they
    // make one that is no control character; else the first stays as it is.
    std::string bytes(1, static_cast<char>(lead));
    const size_t length = SequenceLength(static_cast<unsigned char>(lead));
    size_t next = i + 3;
    while (bytes.size() < length) {
      const int b = EscapedByte(address, next);
      if (b < 0x80) break;
      bytes += static_cast<char>(b);
      next += 3;
    }
    // U+0080 to U+009F are the bytes C2 80 to C2 9F, so "%C2%85" stays escaped.
    const bool control = static_cast<unsigned char>(bytes[0]) == 0xC2 && bytes.size() == 2 &&
                         static_cast<unsigned char>(bytes[1]) < 0xA0;
    if (bytes.size() == length && length > 1 && IsWellFormedUtf8(bytes) && !control) {
      out += bytes;
      i = next;
    } else {
      // Moves on by one escape, not the whole run, as the next may begin a character: "%E2%C3%A9"
      // gives "%E2é".
      out.append(address.substr(i, 3));
      i += 3;
    }
  }
  return out;
}

namespace {

// Unsigned keeps u >> 4 within kHex for bytes past 0x7F: 0xE6 gives 14 and 6, "%E6".
void AppendEscape(std::string& out, unsigned char u) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[u >> 4];
  out += kHex[u & 15];
}

}  // namespace

std::string PercentEncodedPath(std::string_view path) {
  static constexpr std::string_view kKept = "-._~/!$&'()*+,;=:@";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
        kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      AppendEscape(out, u);
    }
  }
  return out;
}

std::string PercentEncodedName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    if (c == '%' || c == '?' || c == '#' || c == '\\')
      AppendEscape(out, static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

}  // namespace text

#pragma once
// The code page 936 pairs as glibc's CP936 converter gives them, for the
// program that writes cp936_table.inc and for the test that holds the
// committed table to it. A two-byte code counts only when it decodes to one
// character that encodes back to the very same two bytes: that is what
// keeps decoding lossless. Single bytes (ASCII, 0x80 as the euro sign) and
// the private-use stand-ins of raw bytes are not pairs and are left out.
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace text::generate {

struct Cp936Pair {
  uint16_t code;  // lead << 8 | trail
  char32_t character;
};

namespace detail {

inline std::string Convert(iconv_t cd, const char* in, size_t in_size) {
  char out[16];
  char* in_ptr = const_cast<char*>(in);
  char* out_ptr = out;
  size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_size, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_size != 0) return {};
  return std::string(out, out_ptr);
}

// The one character of a UTF-8 string, or nothing when it holds more or less.
inline std::optional<char32_t> OnlyChar(const std::string& s) {
  if (s.empty()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(s[0]);
  const size_t length = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (s.size() != length) return std::nullopt;
  char32_t c = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

}  // namespace detail

// Every pair in code order; nothing when the converter is not installed.
inline std::optional<std::vector<Cp936Pair>> Cp936PairsFromIconv() {
  const iconv_t to_utf8 = iconv_open("UTF-8", "CP936");
  const iconv_t from_utf8 = iconv_open("CP936", "UTF-8");
  const auto failed = reinterpret_cast<iconv_t>(-1);
  if (to_utf8 == failed || from_utf8 == failed) {
    if (to_utf8 != failed) iconv_close(to_utf8);
    if (from_utf8 != failed) iconv_close(from_utf8);
    return std::nullopt;
  }
  std::vector<Cp936Pair> pairs;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = detail::Convert(to_utf8, pair, 2);
      const std::optional<char32_t> c = detail::OnlyChar(utf8);
      if (!c || *c < 0x80 || *c == 0x20AC) continue;
      if (*c >= 0xF700 && *c <= 0xF7FF) continue;
      if (detail::Convert(from_utf8, utf8.data(), utf8.size()) != std::string(pair, 2)) continue;
      pairs.push_back({static_cast<uint16_t>(lead << 8 | trail), *c});
    }
  }
  iconv_close(to_utf8);
  iconv_close(from_utf8);
  return pairs;
}

}  // namespace text::generate

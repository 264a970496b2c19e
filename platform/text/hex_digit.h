#pragma once
// One hexadecimal digit's value: what the "%XX" escapes of addresses and the
// pictures a classic circuit text stores as digits are read with.
#include <array>
#include <cstdint>

namespace text {

// 0 to 15 for 0-9, a-f and A-F; -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The same for every byte, looked up: for reading hundreds of megabytes of
// digits.
inline constexpr std::array<int8_t, 256> kHexDigitValues = [] {
  std::array<int8_t, 256> values{};
  for (int b = 0; b < 256; ++b) values[size_t(b)] = int8_t(HexDigitValue(char(b)));
  return values;
}();

}  // namespace text

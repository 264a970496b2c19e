#pragma once
// The pixels of 32-bit rows, four at a time: what a picture or a layer kept
// in 32 bits copies onto a page of 32 bits at every tick (the gas-law
// player's vessels and notes).
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gfx {

// A 32-bit row holds blue, green, red, then a byte no drawing writes.
inline constexpr uint32_t kColourBits = 0xFFFFFF;

// Four pixels of a 32-bit row.
using FourPixels = uint32_t __attribute__((vector_size(16)));

inline FourPixels FourOf(uint32_t pixel) { return FourPixels{pixel, pixel, pixel, pixel}; }

inline FourPixels LoadFour(const uint8_t* at) {
  FourPixels four;
  std::memcpy(&four, at, sizeof four);
  return four;
}

// Copies `count` pixels of a 32-bit row from `from` onto `to`, four at a
// time, each pixel's `taken` bits (the others stay the page's). Keyed, a
// pixel whose colour is `key` is not copied at all: the page keeps its own
// there, and four such pixels together cost a comparison.
template <bool kKeyed>
void CopyPixels(const uint8_t* from, uint8_t* to, size_t count, uint32_t taken, uint32_t key = 0) {
  const FourPixels takens = FourOf(taken), keys = FourOf(key), colour = FourOf(kColourBits), none = FourOf(0);
  size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    const FourPixels pixels = LoadFour(from + 4 * x);
    FourPixels mask = takens;
    if constexpr (kKeyed) {
      const auto shows = (FourPixels)(((pixels ^ keys) & colour) != none);
      if (!(shows[0] | shows[1] | shows[2] | shows[3])) continue;
      mask &= shows;
    }
    const FourPixels out = (pixels & mask) | (LoadFour(to + 4 * x) & ~mask);
    std::memcpy(to + 4 * x, &out, sizeof out);
  }
  for (; x < count; ++x) {
    uint32_t pixel, under;
    std::memcpy(&pixel, from + 4 * x, sizeof pixel);
    if (kKeyed && ((pixel ^ key) & kColourBits) == 0) continue;
    std::memcpy(&under, to + 4 * x, sizeof under);
    under = (pixel & taken) | (under & ~taken);
    std::memcpy(to + 4 * x, &under, sizeof under);
  }
}

}  // namespace gfx

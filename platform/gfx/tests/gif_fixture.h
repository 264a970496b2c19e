#pragma once
// Animated GIFs made by code for tests: 4 x 4 frames over a four-colour
// palette, each with its delay.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace gfx {

// LZW with 2-bit pixels: codes are 3 bits wide; a clear code before every
// pair of pixels keeps the table from growing, so no code ever gets wider.
inline std::vector<uint8_t> LzwLiteral(const std::vector<int>& pixels) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int nbits = 0;
  auto put = [&](int code) {
    acc |= static_cast<uint32_t>(code) << nbits;
    nbits += 3;
    while (nbits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      nbits -= 8;
    }
  };
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i % 2 == 0) put(4);  // clear
    put(pixels[i]);
  }
  put(5);  // end of information
  if (nbits > 0) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

struct GifFrame {
  std::vector<int> pixels;  // 4 x 4 palette indices
  int delay;                // hundredths of a second
};

inline constexpr uint8_t kPalette[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

inline std::vector<uint8_t> MakeGif(const std::vector<GifFrame>& frames) {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x81, 0, 0};
  for (const auto& c : kPalette) g.insert(g.end(), c, c + 3);
  const char* app = "NETSCAPE2.0";
  g.insert(g.end(), {0x21, 0xFF, 0x0B});
  g.insert(g.end(), app, app + 11);
  g.insert(g.end(), {0x03, 0x01, 0x00, 0x00, 0x00});  // loop for ever
  for (const GifFrame& f : frames) {
    g.insert(g.end(), {0x21, 0xF9, 0x04, 0x04, static_cast<uint8_t>(f.delay & 0xFF),
                       static_cast<uint8_t>(f.delay >> 8), 0x00, 0x00});
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0x00, 0x02});
    const std::vector<uint8_t> data = LzwLiteral(f.pixels);
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = std::min<size_t>(255, data.size() - i);
      g.push_back(static_cast<uint8_t>(n));
      g.insert(g.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    }
    g.push_back(0x00);
  }
  g.push_back(0x3B);
  return g;
}

}  // namespace gfx

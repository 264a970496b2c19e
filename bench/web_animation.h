#pragma once
// Animated GIFs as the web has them, made by code for the picture timings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/tests/gif_fixture.h"

namespace bench {

// LZW of 8-bit indices as encoders write it (a table indexed by string and
// pixel, for frames of hundreds of thousands of pixels), in sub-blocks.
inline void PutImageData(std::vector<uint8_t>& g, const std::vector<uint8_t>& idx) {
  constexpr int kBits = 8, kClear = 1 << kBits;
  std::vector<int16_t> table(size_t(4096) * 256, -1);
  gfx::LzwBits bits;
  int next = kClear + 2, width = kBits + 1;
  bits.Put(kClear, width);
  int s = idx[0];
  for (size_t i = 1; i < idx.size(); ++i) {
    const int16_t known = table[size_t(s) * 256 + idx[i]];
    if (known >= 0) {
      s = known;
      continue;
    }
    bits.Put(s, width);
    if (next < 4096) {
      table[size_t(s) * 256 + idx[i]] = int16_t(next++);
      if (next > 1 << width && width < 12) ++width;
    } else {
      bits.Put(kClear, width);
      std::fill(table.begin(), table.end(), int16_t(-1));
      next = kClear + 2;
      width = kBits + 1;
    }
    s = idx[i];
  }
  bits.Put(s, width);
  bits.Put(kClear + 1, width);
  g.push_back(kBits);
  gfx::PutSubBlocks(g, bits.Take());
  g.push_back(0);
}

inline void Le16(std::vector<uint8_t>& g, int v) {
  g.push_back(uint8_t(v));
  g.push_back(uint8_t(v >> 8));
}

// A web animation of `frames` frames of w x h at 25 a second: a scene of
// soft bands drawn once, a disc crossing it, and each later frame only the
// rectangle the disc left and entered (every frame whole when `whole`).
inline std::vector<uint8_t> WebAnimation(int w, int h, int frames, bool whole) {
  std::vector<uint8_t> g;
  g.reserve(size_t{1} << 16);
  const char* signature = "GIF89a";
  g.insert(g.end(), signature, signature + 6);
  Le16(g, w);
  Le16(g, h);
  g.insert(g.end(), {0xF7, 0, 0});  // a global palette of 256 colours
  for (int i = 0; i < 256; ++i) {
    g.push_back(uint8_t(i < 128 ? i * 2 : 255));
    g.push_back(uint8_t(i < 128 ? 90 + i : 255 - (i - 128)));
    g.push_back(uint8_t(i < 128 ? 200 - i : 40));
  }
  const char* loop = "NETSCAPE2.0";
  g.insert(g.end(), {0x21, 0xFF, 0x0B});
  g.insert(g.end(), loop, loop + 11);
  g.insert(g.end(), {0x03, 0x01, 0x00, 0x00, 0x00});
  std::vector<uint8_t> scene(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) scene[size_t(y) * size_t(w) + size_t(x)] = uint8_t((x / 24 + y / 16) % 128);
  const int r = std::max(4, std::min(w, h) / 12);
  int last_left = 0, last_top = 0, last_right = w, last_bottom = h;
  for (int f = 0; f < frames; ++f) {
    const int cx = r + (w - 2 * r) * f / std::max(1, frames - 1);
    const int cy = h / 2 + int((h / 2 - r) * std::sin(f * 0.2));
    std::vector<uint8_t> frame = scene;
    for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
      for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) frame[size_t(y) * size_t(w) + size_t(x)] = 200;
    // The rectangle that changed: where the disc was and where it is.
    int left = 0, top = 0, right = w, bottom = h;
    if (!whole && f > 0) {
      left = std::max(0, std::min(last_left, cx - r));
      top = std::max(0, std::min(last_top, cy - r));
      right = std::min(w, std::max(last_right, cx + r));
      bottom = std::min(h, std::max(last_bottom, cy + r));
    }
    last_left = cx - r;
    last_top = cy - r;
    last_right = cx + r;
    last_bottom = cy + r;
    g.insert(g.end(), {0x21, 0xF9, 0x04, 0x04, 4, 0, 0, 0});  // 4 hundredths, drawn over
    g.push_back(0x2C);
    Le16(g, left);
    Le16(g, top);
    Le16(g, right - left);
    Le16(g, bottom - top);
    g.push_back(0);
    std::vector<uint8_t> idx;
    idx.reserve(size_t(right - left) * size_t(bottom - top));
    for (int y = top; y < bottom; ++y)
      idx.insert(idx.end(), frame.begin() + long(size_t(y) * size_t(w) + size_t(left)),
                 frame.begin() + long(size_t(y) * size_t(w) + size_t(right)));
    PutImageData(g, idx);
  }
  g.push_back(0x3B);
  return g;
}

}  // namespace bench

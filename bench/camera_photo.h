#pragma once
// A generated photograph with the fine detail of a camera's (grain over
// shapes and shading), so that its JPEG file is of the size a teacher's
// photo has and its bitmap of the size a photo placed on a body is kept at.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/io/files.h"

namespace bench {

inline uint32_t PhotoHash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Smooth noise of one octave, 0..1, on a lattice of `cell` pixels.
inline double Smooth(int x, int y, int cell, uint32_t seed) {
  const int cx = x / cell, cy = y / cell;
  const double fx = double(x % cell) / cell, fy = double(y % cell) / cell;
  auto at = [&](int i, int j) { return (PhotoHash(uint32_t(cx + i), uint32_t(cy + j), seed) & 0xFFFF) / 65535.0; };
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

// A photo's row y, three bytes a pixel: shading in several octaves, a few
// hard-edged shapes, and a camera's grain.
inline void PhotoRow(int w, int y, uint8_t* p) {
  for (int x = 0; x < w; ++x, p += 3) {
    const double base = 0.5 * Smooth(x, y, 512, 1) + 0.3 * Smooth(x, y, 97, 2) + 0.2 * Smooth(x, y, 13, 3);
    const bool shape = ((x / 331 + y / 257) % 3 == 0) && Smooth(x, y, 61, 4) > 0.45;
    for (int c = 0; c < 3; ++c) {
      const double tint = 0.6 + 0.4 * Smooth(x + 1000 * c, y, 700, 5 + uint32_t(c));
      const int grain = int(PhotoHash(uint32_t(x), uint32_t(y), 9 + uint32_t(c)) % 25) - 12;
      const int v = int(255 * base * tint) + (shape ? 60 - 40 * c : 0) + grain;
      p[c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
  }
}

// The photo as a JPEG file of `kind`: baseline, progressive (colour halved
// both ways, as cameras write), baseline444 or progressive444 (colour at full
// resolution, as photo editors write at high quality), or a picture file's
// path, whose bytes are taken as they are.
// The photo as a camera or photo editor saves it at quality 90: baseline or
// progressive, its colour halved both ways or in full, by Huffman coding or
// arithmetic coding.
inline std::vector<uint8_t> CameraJpeg(int w, int h, gfx::JpegScans scans, bool full_chroma, bool arithmetic = false) {
  gfx::JpegShape shape{w, h, scans};
  shape.full_chroma = full_chroma;
  shape.quality = 90;
  shape.arithmetic = arithmetic;
  return gfx::EncodeTestJpeg(shape, [&](int y, uint8_t* row) { PhotoRow(w, y, row); });
}

inline std::vector<uint8_t> EncodePhoto(int w, int h, const std::string& kind) {
  if (const auto file = io::ReadFile(kind)) return *file;
  const gfx::JpegScans scans =
      kind.rfind("progressive", 0) == 0 ? gfx::JpegScans::kProgressive : gfx::JpegScans::kBaseline;
  const bool full_chroma = kind.size() > 3 && kind.compare(kind.size() - 3, 3, "444") == 0;
  return CameraJpeg(w, h, scans, full_chroma);
}

// A photo's width and height from two arguments; false unless each is 1
// to 16384.
inline bool PhotoSize(const char* a, const char* b, int& w, int& h) {
  w = std::atoi(a);
  h = std::atoi(b);
  return w >= 1 && h >= 1 && w <= 16384 && h <= 16384;
}

// The photo as a 24-bit bitmap.
inline gfx::Bitmap PhotoBitmap(int w, int h) {
  gfx::Bitmap b(w, h);
  b.SetPixelFormat(24);
  for (int y = 0; y < h; ++y) PhotoRow(w, y, b.ScanLine(y));
  return b;
}

}  // namespace bench

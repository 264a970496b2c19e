#include "mechanics/render/wood_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mech {

namespace {

// A repeatable pseudo-random value in [0, 1) for a lattice point.
double Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise: the lattice values blended with a cubic fade.
double Noise(double x, double y, uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

struct Tone {
  double r, g, b;
};

}  // namespace

gfx::Bitmap WoodTexture(Wood wood) {
  // The light board is pale pine, the dark block walnut; the rings are the
  // same darker tone of each.
  const Tone base = wood == Wood::kLight ? Tone{214, 170, 112} : Tone{150, 96, 52};
  const Tone ring = wood == Wood::kLight ? Tone{168, 118, 66} : Tone{100, 58, 28};
  const uint32_t seed = wood == Wood::kLight ? 17u : 29u;
  gfx::Bitmap b(kWoodTextureWidth, kWoodTextureHeight);
  b.SetPixelFormat(24);
  for (int y = 0; y < kWoodTextureHeight; ++y) {
    for (int x = 0; x < kWoodTextureWidth; ++x) {
      // Growth rings run along the board (x) and wander slowly across it;
      // the fibres are fine streaks along it.
      const double wander = 22 * Noise(x / 160.0, y / 90.0, seed) + 6 * Noise(x / 40.0, y / 25.0, seed + 1);
      const double phase = (y + wander) * 0.16;
      double t = 0.5 + 0.5 * std::sin(phase);
      t = t * t * t;
      const double fibre = Noise(x / 9.0, y * 1.3, seed + 2) - 0.5;
      const double k = std::clamp(t + 0.18 * fibre, 0.0, 1.0);
      auto channel = [&](double from, double to) {
        return std::clamp(static_cast<int>(std::lround(from + (to - from) * k)), 0, 255);
      };
      b.SetPixel(x, y, gfx::Rgb(channel(base.r, ring.r), channel(base.g, ring.g), channel(base.b, ring.b)));
    }
  }
  return b;
}

}  // namespace mech

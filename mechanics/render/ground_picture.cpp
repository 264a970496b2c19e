#include "mechanics/render/ground_picture.h"

#include <algorithm>
#include <cmath>

#include "mechanics/render/wood_texture.h"

namespace mech {

namespace {

constexpr int kFloorTop = 276;
constexpr double kBallRadius = 11;

int Mix(int from, int to, double k) { return std::clamp(static_cast<int>(std::lround(from + (to - from) * k)), 0, 255); }

// Where the thrown ball is at strobe k: a parabola from the floor's left end
// to its right end.
void BallAt(int k, double& x, double& y) {
  const double t = k / 9.0;
  x = 36 + t * (kGroundPictureWidth - 72);
  y = kFloorTop - kBallRadius - 1 - 4 * 190 * t * (1 - t);
}

}  // namespace

gfx::Bitmap GroundPicture() {
  const gfx::Bitmap wood = WoodTexture(Wood::kLight);
  gfx::Bitmap b(kGroundPictureWidth, kGroundPictureHeight);
  b.SetPixelFormat(24);
  for (int y = 0; y < kGroundPictureHeight; ++y) {
    for (int x = 0; x < kGroundPictureWidth; ++x) {
      if (y >= kFloorTop) {
        b.SetPixel(x, y, wood.Pixel(x, y));
        continue;
      }
      // The field darkens towards the top.
      const double k = static_cast<double>(y) / kFloorTop;
      b.SetPixel(x, y, gfx::Rgb(Mix(16, 70, k), Mix(32, 120, k), Mix(80, 190, k)));
    }
  }
  // The path as a dotted line, then the strobe images of the ball on it,
  // each lit from the upper left.
  for (double t = 0; t <= 1; t += 0.002) {
    const double x = 36 + t * (kGroundPictureWidth - 72), y = kFloorTop - kBallRadius - 1 - 4 * 190 * t * (1 - t);
    if (static_cast<int>(t * 500) % 6 < 3) b.SetPixel(static_cast<int>(x), static_cast<int>(y), gfx::Rgb(230, 230, 240));
  }
  for (int k = 0; k <= 9; ++k) {
    double cx, cy;
    BallAt(k, cx, cy);
    for (int y = static_cast<int>(cy - kBallRadius) - 1; y <= cy + kBallRadius + 1; ++y) {
      for (int x = static_cast<int>(cx - kBallRadius) - 1; x <= cx + kBallRadius + 1; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d > kBallRadius) continue;
        const double light = std::hypot(x + 0.5 - (cx - 4), y + 0.5 - (cy - 4)) / (kBallRadius + 4);
        b.SetPixel(x, y, gfx::Rgb(Mix(255, 150, light), Mix(120, 20, light), Mix(100, 20, light)));
      }
    }
  }
  return b;
}

}  // namespace mech

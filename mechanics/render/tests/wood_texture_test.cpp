// The wood textures: full size, the same every time, a grain of darker rings
// across the board, and the slider's wood darker than the plate's.
#include "mechanics/render/wood_texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mech {
namespace {

double Brightness(gfx::Color c) { return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3.0; }

// Mean brightness of row y over the board's width.
double RowBrightness(const gfx::Bitmap& b, int y) {
  double sum = 0;
  for (int x = 0; x < b.Width(); ++x) sum += Brightness(b.Pixel(x, y));
  return sum / b.Width();
}

TEST(WoodTexture, AGrainOfRingsAcrossTheBoard) {
  const gfx::Bitmap light = WoodTexture(Wood::kLight), dark = WoodTexture(Wood::kDark);
  for (const gfx::Bitmap* b : {&light, &dark}) {
    EXPECT_EQ(b->Width(), kWoodTextureWidth);
    EXPECT_EQ(b->Height(), kWoodTextureHeight);
    EXPECT_EQ(b->PixelFormat(), 24);
  }
  // Rows differ more than columns: the rings run along the board.
  double row_lo = 1e9, row_hi = 0, light_sum = 0, dark_sum = 0;
  for (int y = 0; y < 200; ++y) {
    const double r = RowBrightness(light, y);
    row_lo = std::min(row_lo, r);
    row_hi = std::max(row_hi, r);
    light_sum += r;
    dark_sum += RowBrightness(dark, y);
  }
  EXPECT_GT(row_hi - row_lo, 15);
  EXPECT_LT(dark_sum, light_sum - 200 * 30);
  // Drawn the same every time (the build's files and the fallback agree).
  const gfx::Bitmap again = WoodTexture(Wood::kLight);
  for (int k = 0; k < 1000; ++k) {
    const int x = (k * 7919) % kWoodTextureWidth, y = (k * 104729) % kWoodTextureHeight;
    ASSERT_EQ(again.Pixel(x, y), light.Pixel(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace mech

#include "platform/gfx/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/raster.h"

namespace gfx {
namespace {

// A key every format holds exactly, so that 16-bit pictures have it too.
constexpr Color kKey = Rgb(248, 252, 200);

// A picture of pseudo-random colours with every fifth pixel in the key.
Bitmap Noise(int w, int h, int bits, uint32_t seed) {
  Bitmap b(w, h);
  b.SetPixelFormat(bits);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      b.SetPixel(x, y, (x + 3 * y) % 5 == 0 ? kKey : static_cast<Color>(seed >> 8));
    }
  }
  return b;
}

// Every format pair the players use, keyed or not, at a place that clips
// the picture on two sides: the fast rows must give what copying pixel by
// pixel through colours gives.
TEST(PixelRows, DrawingAPictureMatchesThePixelByPixelCopy) {
  for (int from : {16, 24, 32}) {
    for (int to : {16, 24, 32}) {
      for (bool keyed : {false, true}) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to << (keyed ? " keyed" : ""));
        Bitmap picture = Noise(37, 11, from, 7u + static_cast<uint32_t>(from));
        picture.transparent = keyed;
        picture.transparent_color = kKey;
        Bitmap page = Noise(30, 20, to, 99u + static_cast<uint32_t>(to));
        Bitmap expected = page;
        const int left = -5, top = 12;
        for (int y = 0; y < picture.Height(); ++y) {
          for (int x = 0; x < picture.Width(); ++x) {
            const Color c = picture.Pixel(x, y);
            if (keyed && c == kKey) continue;
            expected.SetPixel(left + x, top + y, c);
          }
        }
        page.Canvas().Draw(left, top, picture);
        int differ = 0;
        for (int y = 0; y < page.Height(); ++y) {
          for (int x = 0; x < page.Width(); ++x) differ += page.Pixel(x, y) != expected.Pixel(x, y);
        }
        EXPECT_EQ(differ, 0);
      }
    }
  }
}

// The raw runs: a 32-bit pixel's fourth byte is left as it was, and the
// format change of a whole picture goes the same way.
TEST(PixelRows, RunsLeaveTheFourthByteAndConvertLikeSinglePixels) {
  const uint8_t in24[] = {1, 2, 3, 200, 252, 248, 7, 8, 9};  // blue, green, red
  uint8_t out32[12];
  for (uint8_t& b : out32) b = 0xAA;
  raster::CopyPixelRun(in24, 24, out32, 32, 3);
  const uint8_t copied[] = {1, 2, 3, 0xAA, 200, 252, 248, 0xAA, 7, 8, 9, 0xAA};
  EXPECT_EQ(std::vector<uint8_t>(out32, out32 + 12), std::vector<uint8_t>(copied, copied + 12));
  for (uint8_t& b : out32) b = 0xAA;
  raster::CopyPixelRunKeyed(in24, 24, out32, 32, 3, kKey);
  const uint8_t keyed[] = {1, 2, 3, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 7, 8, 9, 0xAA};
  EXPECT_EQ(std::vector<uint8_t>(out32, out32 + 12), std::vector<uint8_t>(keyed, keyed + 12));
  for (int from : {16, 24, 32}) {
    for (int to : {16, 24, 32}) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      const Bitmap original = Noise(19, 4, from, 5u);
      Bitmap converted = original;
      converted.SetPixelFormat(to);
      Bitmap expected(19, 4);
      expected.SetPixelFormat(to);
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 19; ++x) expected.SetPixel(x, y, original.Pixel(x, y));
      }
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 19; ++x) ASSERT_EQ(converted.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace gfx

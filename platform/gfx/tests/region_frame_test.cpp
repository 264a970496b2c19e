#include "platform/gfx/region_frame.h"

#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"

namespace gfx {
namespace {

// Counts the pixels of one colour in a bitmap.
int Count(const Bitmap& b, Color c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
  return n;
}

TEST(RegionFrame, FramesTheInsideOfARectangleAtTheGivenThickness) {
  Bitmap b(40, 40);
  b.Fill(clWhite);
  // 20 x 10 pixels from (5, 5): columns 5..24, rows 5..14.
  FrameRegion(b.Canvas(), Region::FromRect({5, 5, 25, 15}), clBlue, 2, 2);
  EXPECT_EQ(b.Pixel(5, 5), clBlue);
  EXPECT_EQ(b.Pixel(6, 10), clBlue);
  EXPECT_EQ(b.Pixel(7, 10), clWhite);  // third column in is inside the frame
  EXPECT_EQ(b.Pixel(24, 14), clBlue);
  EXPECT_EQ(b.Pixel(25, 10), clWhite);  // outside the region stays
  EXPECT_EQ(b.Pixel(4, 10), clWhite);
  EXPECT_EQ(Count(b, clBlue), 20 * 10 - 16 * 6);
}

TEST(RegionFrame, FollowsAPolygonAndLeavesAnEmptyRegionAlone) {
  Bitmap b(60, 60);
  b.Fill(clWhite);
  const Point tri[] = {{10, 10}, {50, 10}, {10, 50}};
  const Region r = Region::FromPolygon(tri);
  FrameRegion(b.Canvas(), r, clRed, 1, 1);
  // Every framed pixel is in the region and touches the outside.
  int framed = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (b.Pixel(x, y) != clRed) continue;
      ++framed;
      EXPECT_TRUE(r.Contains(x, y));
      EXPECT_TRUE(!r.Contains(x - 1, y) || !r.Contains(x + 1, y) || !r.Contains(x, y - 1) || !r.Contains(x, y + 1));
    }
  }
  EXPECT_GT(framed, 80);
  EXPECT_FALSE(b.Pixel(20, 20) == clRed);
  Bitmap c(10, 10);
  c.Fill(clWhite);
  FrameRegion(c.Canvas(), Region::FromRect({3, 3, 3, 3}), clRed, 2, 2);
  EXPECT_EQ(Count(c, clRed), 0);
}

}  // namespace
}  // namespace gfx

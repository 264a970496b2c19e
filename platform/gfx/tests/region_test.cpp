/*
 * Checks which pixels a Region holds, for regions built from polygons, rectangles and ellipses.
 * Each test builds its own regions and shares no state with the others. Single pixels are asked
 * for through PtInRegion or Contains, mostly from tables of probes, and whole areas through
 * IntersectsRect. One rule runs through the expected values: a pixel on a left or top edge belongs
 * to the shape, one on a right or bottom edge does not.
 */
#include "platform/gfx/region.h"

#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace gfx {
namespace {

struct Probe {
  int x, y;
  bool inside;
};

TEST(Region, PointInTriangle) {
  // A slope's hit triangle: lower-left, lower-right, apex.
  const Point tri[] = {{10, 50}, {50, 50}, {50, 10}};
  const Region r = Region::FromPolygon(tri);
  // The slope runs along x + y = 60, so (11, 49) and (49, 11) lie right on it and count as inside,
  // while (20, 20), with a sum of 40, falls short.
  const Probe probes[] = {
      {45, 45, true},  {30, 45, true},          {49, 11, true},   // inside
      {11, 49, true},                                             // just inside the lower-left corner
      {20, 20, false}, {10, 10, false},         {55, 30, false},  // outside
      {50, 30, false},                                            // the right edge is outside
      {30, 50, false},                                            // the bottom edge is outside
      {-5, 60, false}, {100000, 100000, false},
  };
  for (const Probe& p : probes) EXPECT_EQ(PtInRegion(r, p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(Region, AgreesWithThePolygonFillPixelForPixel) {
  const Point shape[] = {{3, 2}, {28, 6}, {20, 27}, {14, 12}, {4, 25}};
  const Region r = Region::FromPolygon(shape);
  Bitmap b(32, 32);
  b.Fill(clWhite);
  // With a pen, the outline would also paint pixels that the fill leaves out, and the comparison
  // would fail along the edges.
  b.Canvas().pen.style = PenStyle::Clear;
  b.Canvas().brush.color = clBlack;
  b.Canvas().Polygon(shape);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) EXPECT_EQ(r.Contains(x, y), b.Pixel(x, y) == clBlack) << x << "," << y;
  }
}

TEST(Region, FillModesDifferOnlyWhereThePathOverlapsItself) {
  const Point star[] = {{32, 2}, {50, 60}, {2, 22}, {62, 22}, {14, 60}};
  const Region alternate = Region::FromPolygon(star, FillMode::Alternate);
  const Region winding = Region::FromPolygon(star, FillMode::Winding);
  // To the right of (32, 34) the path crosses twice, both times going down: an even count, so
  // outside for Alternate, but a winding of 2, so inside for Winding. From (32, 10) it crosses
  // once, and both modes agree.
  EXPECT_FALSE(alternate.Contains(32, 34));
  EXPECT_TRUE(winding.Contains(32, 34));
  EXPECT_TRUE(alternate.Contains(32, 10));
  EXPECT_TRUE(winding.Contains(32, 10));
}

TEST(Region, RectangleTestFindsAnyCommonPixel) {
  const Point tri[] = {{10, 50}, {50, 50}, {50, 10}};
  const Region r = Region::FromPolygon(tri);
  struct Case {
    Rect rect;
    bool hit;
  };
  // The case over the apex ends at row 11, where it still takes in pixel (49, 11). The one
  // starting at column 50 meets nothing, since the triangle's last column is 49.
  const Case cases[] = {
      {{0, 0, 20, 20}, false},    // the empty corner above the slope
      {{40, 40, 45, 45}, true},   // inside
      {{0, 0, 100, 100}, true},   // around it
      {{48, 0, 52, 12}, true},    // over the apex
      {{50, 0, 60, 60}, false},   // right of the right edge
      {{20, 20, 25, 25}, false},  // near the slope, on the empty side
      {{25, 20, 40, 45}, true},   // across the slope
  };
  for (const Case& k : cases) {
    EXPECT_EQ(r.IntersectsRect(k.rect), k.hit) << k.rect.left << "," << k.rect.top;
  }
}

// Edges at either end of an int hold a region, not an overflow.
TEST(Region, ARegionWiderThanAnIntIsNotEmpty) {
  // The width is 2^32 - 1, which wrapped to 32 bits would read as -1, so right - left in int
  // cannot decide emptiness.
  EXPECT_FALSE(Region::FromRect({INT32_MIN, 0, INT32_MAX, 1}).Empty());
  EXPECT_FALSE(Region::FromEllipse({0, INT32_MIN, 1, INT32_MAX}).Empty());
  EXPECT_TRUE(Region::FromRect({INT32_MIN, 0, INT32_MAX, 0}).Empty());
}

TEST(Region, RectanglesAndEllipsesExcludeRightAndBottomEdges) {
  const Region rect = Region::FromRect({10, 5, 20, 15});
  const Probe rect_probes[] = {
      {10, 5, true}, {19, 14, true}, {20, 10, false}, {15, 15, false}, {9, 10, false}};
  for (const Probe& p : rect_probes) EXPECT_EQ(rect.Contains(p.x, p.y), p.inside) << p.x << "," << p.y;
  const Region ellipse = Region::FromEllipse({0, 0, 20, 10});
  const Probe ellipse_probes[] = {{10, 5, true}, {0, 5, true},  {19, 5, true},  {20, 5, false},
                                  {0, 0, false}, {10, 9, true}, {10, 10, false}};
  for (const Probe& p : ellipse_probes) EXPECT_EQ(ellipse.Contains(p.x, p.y), p.inside) << p.x << "," << p.y;
  EXPECT_FALSE(Region::FromPolygon(std::span<const Point>()).Contains(0, 0));
  EXPECT_TRUE(Region::FromRect({3, 3, 3, 9}).Empty());
}

}  // namespace
}  // namespace gfx

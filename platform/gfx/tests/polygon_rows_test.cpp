#include "platform/gfx/polygon_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace gfx::raster {
namespace {

using Spans = std::vector<std::tuple<int, int, int>>;

Spans Listed(const SpanSet& set) {
  Spans out;
  for (const Span& s : set.Spans()) out.emplace_back(s.y, s.x0, s.x1);
  return out;
}

Spans RowByRow(const std::vector<Point>& points, FillMode mode, int top, int bottom) {
  SpanSet out;
  std::vector<std::pair<double, int>> scratch;
  for (int y = top; y < bottom; ++y) PolygonRow(points, mode, y, scratch, out);
  return Listed(out);
}

Spans AllRows(const std::vector<Point>& points, FillMode mode, int top, int bottom) {
  SpanSet out;
  PolygonRows(points, mode, top, bottom, out);
  return Listed(out);
}

// Shapes of every kind — crossing themselves, with level and repeated
// points, reaching past the rows asked for — give the same spans whether
// each row looks at every edge or the rows share one sorted edge list.
TEST(PolygonRows, GiveTheSpansOfEachRowOnItsOwn) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coordinate(-40, 140), count(3, 40);
  std::vector<std::vector<Point>> shapes = {
      {{0, 0}, {50, 0}, {50, 50}, {0, 50}},           // a square
      {{0, 0}, {60, 60}, {60, 0}, {0, 60}},           // a bow tie
      {{10, 10}, {10, 10}, {30, 10}, {30, 40}},       // a repeated point and a level edge
      {{0, 20}, {100, 20}, {50, 20}},                 // no area at all
      {{10, -30}, {90, 50}, {10, 130}, {-20, 50}},    // beyond the rows on both sides
  };
  for (int i = 0; i < 200; ++i) {
    std::vector<Point> shape(static_cast<size_t>(count(rng)));
    for (Point& p : shape) p = {coordinate(rng), coordinate(rng)};
    shapes.push_back(shape);
  }
  for (size_t k = 0; k < shapes.size(); ++k) {
    for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
      SCOPED_TRACE(testing::Message() << "shape " << k << (mode == FillMode::Winding ? " winding" : ""));
      EXPECT_EQ(AllRows(shapes[k], mode, 0, 100), RowByRow(shapes[k], mode, 0, 100));
    }
  }
}

}  // namespace
}  // namespace gfx::raster

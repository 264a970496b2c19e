#include "circuit/pictures/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "circuit/pictures/reader_tables.h"

namespace circuit {
namespace {

TEST(SafeAtan, QuadrantsAndTheAxesAreWholeTurnAngles) {
  const double pi = std::numbers::pi;
  struct Case {
    double dx, dy, angle;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0, 5, pi / 2}, Case{-1, 0, pi}, Case{0, -5, 3 * pi / 2},
                        Case{1, 1, pi / 4}, Case{-1, 1, 3 * pi / 4}, Case{-1, -1, 5 * pi / 4},
                        Case{1, -1, 7 * pi / 4}}) {
    EXPECT_NEAR(SafeAtan(c.dx, c.dy), c.angle, 1e-12) << c.dx << "," << c.dy;
  }
}

TEST(DialTurnDirection, AClickLessThanHalfATurnCounterClockwiseGivesOne) {
  // A dial centred on (20, 20); the pointer straight right of the centre.
  const gfx::Point markers[] = {{30, 20}, {20, 10}};
  struct Case {
    int x, y, index, result;
  };
  for (const Case& c : {Case{20, 10, 0, 1},    // straight above: 90 degrees
                        Case{20, 30, 0, 2},    // straight below: 270
                        Case{10, 20, 0, 1},    // left on the centre's row: exactly half a turn
                        Case{30, 20, 0, 2},    // on the pointer's own angle
                        Case{30, 20, 1, 2},    // pointer above, click right: clockwise
                        Case{10, 20, 1, 1},    // pointer above, click left
                        Case{20, 20, 0, 2},    // the centre counts as straight below
                        Case{15, 15, 5, 2}}) {  // no such marker
    EXPECT_EQ(DialTurnDirection(0, 0, 40, 40, markers, c.index, c.x, c.y), c.result)
        << c.x << "," << c.y << " marker " << c.index;
  }
}

TEST(ArrowHeadPoints, MidpointCornersAndTipOfAxisAndSlantedSegments) {
  struct Case {
    int x1, y1, x2, y2;
    ArrowHead head;
  };
  const Case cases[] = {
      {0, 0, 20, 0, {{{10, 0}, {6, -4}, {20, 0}, {6, 4}}}},
      {20, 0, 0, 0, {{{10, 0}, {14, 4}, {0, 0}, {14, -4}}}},
      {0, 0, 0, 20, {{{0, 10}, {-4, 6}, {1, 20}, {4, 6}}}},
      {0, 20, 0, 0, {{{0, 10}, {4, 14}, {1, 0}, {-4, 14}}}},
      // Slanted 3-4-5: tip 10 pixels along, corners 4 back and 4 aside,
      // each coordinate rounded by adding 0.5 and truncating.
      {0, 0, 30, 40, {{{15, 20}, {16, 15}, {21, 28}, {10, 19}}}},
  };
  for (const Case& c : cases) {
    ArrowHead head{};
    ArrowHeadPoints(c.x1, c.y1, c.x2, c.y2, head);
    EXPECT_EQ(head, c.head) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
  ArrowHead untouched{{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
  const ArrowHead before = untouched;
  ArrowHeadPoints(5, 5, 5, 5, untouched);
  EXPECT_EQ(untouched, before);
}

TEST(BezierPointAt, EndsAndEvenlySpacedControlPointsGiveTheStraightLine) {
  const gfx::Point p0{0, 0}, p1{8, 0}, p2{16, 0}, p3{24, 0};
  EXPECT_EQ(BezierPointAt(p0, p1, p2, p3, 0), p0);
  EXPECT_EQ(BezierPointAt(p0, p1, p2, p3, 24), p3);
  for (int step = 1; step < 24; ++step) EXPECT_EQ(BezierPointAt(p0, p1, p2, p3, step), (gfx::Point{step, 0}));
  // A curve off the axis, against the cubic's own formula at t = 9/24.
  const gfx::Point q0{0, 0}, q1{0, 100}, q2{100, 100}, q3{100, 0};
  const double t = 9.0 / 24, u = 1 - t;
  const double y = 3 * u * u * t * 100 + 3 * u * t * t * 100;
  const double x = 3 * u * t * t * 100 + t * t * t * 100;
  const gfx::Point p = BezierPointAt(q0, q1, q2, q3, 9);
  EXPECT_EQ(p.x, static_cast<int>(x));
  EXPECT_EQ(p.y, static_cast<int>(y));
}

int RedPixels(const gfx::Bitmap& b, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) n += b.Pixel(x, y) == gfx::clRed;
  }
  return n;
}

TEST(DrawArrowLine, OneArrowPerPiecePointingTheWayAsked) {
  // One straight piece from x = 10 to x = 130: the arrow stands between the
  // points at 9/24 (x = 55) and 10/24 (x = 60), midpoint 58.
  const gfx::Point pts[] = {{10, 50}, {50, 50}, {90, 50}, {130, 50}};
  gfx::Bitmap forward(160, 100), backward(160, 100);
  forward.Fill(gfx::clWhite);
  backward.Fill(gfx::clWhite);
  DrawArrowLine(forward.Canvas(), pts, false, 0.5f, 4, true);
  DrawArrowLine(backward.Canvas(), pts, false, 0.5f, 4, false);
  EXPECT_GT(RedPixels(forward, 62, 67, 49, 51), 0);  // towards the tip at 68
  EXPECT_EQ(RedPixels(forward, 40, 53, 40, 60), 0);
  EXPECT_GT(RedPixels(backward, 49, 54, 49, 51), 0);  // tip at 48
  EXPECT_EQ(RedPixels(backward, 63, 80, 40, 60), 0);
  EXPECT_EQ(forward.Canvas().brush.color, gfx::clWhite);

  // Seven points are two pieces, two arrows.
  const gfx::Point two[] = {{10, 50}, {50, 50}, {90, 50}, {130, 50}, {130, 60}, {130, 80}, {130, 90}};
  gfx::Bitmap both(160, 100);
  both.Fill(gfx::clWhite);
  DrawArrowLine(both.Canvas(), two, false, 0.5f, 7, true);
  EXPECT_GT(RedPixels(both, 62, 67, 49, 51), 0);
  EXPECT_GT(RedPixels(both, 125, 135, 64, 74), 0);
}

TEST(CutAtParenthesis, KeepsTheNameBeforeTheFirstParenthesis) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"v_1_2(电阻1端点2电势)", "v_1_2"}, Case{"t(时间)", "t"}, Case{"plain", "plain"},
                        Case{"(all)", ""}, Case{"a(b(c))", "a"}}) {
    std::string s = c.in;
    CutAtParenthesis(s);
    EXPECT_EQ(s, c.out);
  }
}

TEST(PointDistance, EuclideanEvenFarApart) {
  EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4), 5.0);
  EXPECT_DOUBLE_EQ(PointDistance(-3, -4, 0, 0), 5.0);
  EXPECT_NEAR(PointDistance(0, 0, 60000, 80000), 100000.0, 1e-6);
}

TEST(FixedTable, IndexesBeyondTheCapacityFindNothing) {
  FixedTable<std::string, kFormulaTableSize> table;
  ASSERT_NE(table.At(kFormulaTableSize - 1), nullptr);
  *table.At(3) = "x";
  EXPECT_EQ(*table.At(3), "x");
  EXPECT_EQ(table.At(kFormulaTableSize), nullptr);
  EXPECT_EQ(table.At(static_cast<size_t>(-1)), nullptr);
  table.Clear();
  EXPECT_EQ(*table.At(3), "");
}

}  // namespace
}  // namespace circuit

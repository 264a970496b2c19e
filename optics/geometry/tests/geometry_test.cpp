/*
 * Pins down the numbers the geometry kit must give: angles and points on a screen whose y grows
 * downwards, sides and feet of lines, crossings of segments, arcs and rays, and the stored byte
 * forms. Most cases are small tables of inputs with hand-worked results, streamed into the failure
 * message so that a broken row can be found. Arc and Ray build the records that several tests
 * share; Ray passes through CopyRay to get its line fields, while Arc sets the arc fields by hand.
 * Tolerances vary because the results are floats reached through trigonometry or division.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "optics/geometry/geometry.h"
#include "platform/io/stream.h"

namespace optics {
namespace {

// The angles look mirrored against the coordinates because y grows downwards: (0, -10) lies above
// the origin and is 90 degrees. Two coincident points have no direction and must give 0.
TEST(DirectionAngle, AxesDiagonalsAndCoincidentPoints) {
  struct Case {
    float x2, y2, angle;
  } cases[] = {
      {10, 0, 0},    {0, -10, 90},    {-10, 0, 180},  {0, 10, 270},   {10, -10, 45},
      {-10, -10, 135}, {-10, 10, 225}, {10, 10, 315}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DirectionAngle(0, 0, c.x2, c.y2), c.angle, 1e-4) << c.x2 << "," << c.y2;
  }
}

// Floats just below 360 are about 3e-5 apart. Over 1000 px a dy of 1e-3 is about 5.7e-5 degrees,
// which still fits below 360, but the three smaller values would round up to 360 itself and leave
// the range [0, 360).
TEST(DirectionAngle, StaysBelow360ForDirectionsJustUnderTheAxis) {
  // A direction a hair below +x (y grows downwards) rounds to 360 in float.
  for (float dy : {1e-7f, 1e-6f, 1e-5f, 1e-3f}) {
    const float a = DirectionAngle(0, 0, 1000, dy);
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f) << dy;
  }
}

// The plain difference of 359.8 and 0.1 is 359.7; the short way round is 360 - 359.7 = 0.3.
// Opposite directions give the largest result, 180.
TEST(AngleDifference, WrapsAroundZero) {
  EXPECT_NEAR(AngleDifference(359.8f, 0.1f), 0.3f, 1e-4);
  EXPECT_NEAR(AngleDifference(10, 350), 20, 1e-4);
  EXPECT_NEAR(AngleDifference(90, 270), 180, 1e-4);
  EXPECT_NEAR(WrapAngle(-30), 330, 1e-4);
  EXPECT_NEAR(WrapAngle(400), 40, 1e-4);
}

// At 90 degrees the sine is 1, so y is 100 - 50 = 50, further up the screen. A distance of -50
// turns this into 100 + 50 = 150.
TEST(PointAtAngle, ScreenCoordinatesGoUpForPositiveSines) {
  BaseDataStruct p = PointAtAngle(100, 100, 90, 50);
  EXPECT_NEAR(p.x, 100, 1e-4);
  EXPECT_NEAR(p.y, 50, 1e-4);
  p = PointAtAngle(100, 100, 90, -50);
  EXPECT_NEAR(p.x, 100, 1e-4);
  EXPECT_NEAR(p.y, 150, 1e-4);
  p = PointAtAngle(0, 0, 0, 10);
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);
}

// With the default origin (20, 300), screen x 120 is 120 - 20 = 100 and screen y 250 is 300 - 250
// = 50. Moving the origin to (200, 200) puts y 250 below it, hence -50.
TEST(AxisCoordinates, ConvertThroughTheSceneOrigin) {
  AxisOrigin o;
  EXPECT_EQ(ScreenToAxis(o, 120, 1), 100);
  EXPECT_EQ(ScreenToAxis(o, 250, 2), 50);
  EXPECT_EQ(AxisToScreen(o, 100, 1), 120);
  EXPECT_EQ(AxisToScreen(o, 50, 2), 250);
  EXPECT_EQ(AxisToScreen(o, 5, 3), -1);
  EXPECT_EQ(ScreenToAxis(o, 5, 0), -1);
  SetAxisOrigin(o, 200, 200);
  EXPECT_EQ(ScreenToAxis(o, 250, 1), 50);
  EXPECT_EQ(ScreenToAxis(o, 250, 2), -50);
}

TEST(SideOfSegment, RightHandSideIsOneAndTheLineItselfTwo) {
  const DrawObjectLineDataStruct s = MakeLine({0, 100}, {200, 100});  // pointing right
  EXPECT_EQ(SideOfSegment(s, {50, 150}), 1);                          // below = right-hand
  EXPECT_EQ(SideOfSegment(s, {50, 50}), 2);
  EXPECT_EQ(SideOfSegment(s, {50, 100}), 2);
  // Far beyond the end but still on the line: the infinite line decides the side, not the segment.
  EXPECT_EQ(SideOfSegment(s, {500, 100}), 2);
  const DrawObjectLineDataStruct up = MakeLine({0, 100}, {0, 0});  // pointing up: right is +x
  EXPECT_EQ(SideOfSegment(up, {10, 50}), 1);
  EXPECT_EQ(SideOfSegment(up, {-10, 50}), 2);
}

// In the slanted case (100, 0) projects halfway along the diagonal: (100*100 + 0*100) / (100² +
// 100²) = 0.5, giving (50, 50). The upright line is a case of its own because it has no finite
// slope.
TEST(PerpendicularFoot, OntoHorizontalSlantedAndVerticalLines) {
  struct Case {
    BaseDataStruct p, a, b, foot;
  } cases[] = {
      {{50, 80}, {0, 0}, {100, 0}, {50, 0}},
      {{50, -80}, {0, 0}, {100, 0}, {50, 0}},
      {{100, 0}, {0, 0}, {100, 100}, {50, 50}},
      {{30, 70}, {0, 0}, {0, 100}, {0, 70}},
      {{250, 0}, {0, 0}, {100, 0}, {250, 0}},  // beyond the segment: the line counts
      {{40, 0}, {0, 0}, {100, 0}, {40, 0}},    // on the line
  };
  for (const Case& c : cases) {
    const BaseDataStruct f = PerpendicularFoot(c.p, c.a, c.b);
    EXPECT_NEAR(f.x, c.foot.x, 1e-2) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(f.y, c.foot.y, 1e-2) << c.p.x << "," << c.p.y;
  }
}

// MakeLine defaults to kSegment, so the receiver selects mode 0, which only answers 0 or 1; that
// is why a null out is allowed here. In the fourth case the lines would meet at (50, 0), 10 px
// before the second segment begins.
TEST(IntersectSegment, KindZeroSegmentsAreClosed) {
  struct Case {
    BaseDataStruct a1, a2, b1, b2;
    int result;
  } cases[] = {
      {{0, 0}, {100, 100}, {0, 100}, {100, 0}, 1},    // crossing
      {{0, 0}, {100, 0}, {100, 0}, {100, 50}, 1},     // touching at an end point
      {{0, 0}, {100, 0}, {0, 10}, {100, 10}, 0},      // parallel
      {{0, 0}, {100, 0}, {50, 10}, {50, 60}, 0},      // would cross beyond an end
      {{0, -50}, {0, 50}, {-50, 0}, {50, 0}, 1},      // one vertical
      {{0, -50}, {0, 50}, {10, -50}, {10, 50}, 0},    // both vertical
      {{0, 0}, {100, 50}, {100, 50}, {200, 50}, 1},   // shared end, slanted
  };
  for (const Case& c : cases) {
    const DrawObjectLineDataStruct s = MakeLine(c.a1, c.a2), t = MakeLine(c.b1, c.b2);
    EXPECT_EQ(s.IntersectSegment(t, nullptr), c.result) << c.a1.x << "," << c.a1.y << " " << c.b1.x;
  }
}

// The lines y = x and y = 300 - x meet at x = 150, far outside the short stretches that define
// them, so the ends must not limit the result.
TEST(IntersectSegment, KindTwoGivesTheCrossingOfUnboundedLines) {
  const DrawObjectLineDataStruct s = MakeLine({0, 0}, {1, 1}, kUnboundedLine);
  const DrawObjectLineDataStruct t = MakeLine({300, 0}, {301, -1}, kUnboundedLine);
  BaseDataStruct out{-1, -1};
  ASSERT_EQ(s.IntersectSegment(t, &out), 1);
  EXPECT_NEAR(out.x, 150, 1e-3);
  EXPECT_NEAR(out.y, 150, 1e-3);
  const DrawObjectLineDataStruct parallel = MakeLine({0, 5}, {1, 6}, kUnboundedLine);
  // The sentinel shows that a failed crossing leaves out untouched.
  out = {-1, -1};
  EXPECT_EQ(s.IntersectSegment(parallel, &out), 0);
  EXPECT_EQ(out, BaseDataStruct(-1, -1));
}

// Builds an arc record by hand: k and b carry the start and end angles, and start and end are
// derived from them so that the two descriptions agree. The serial and surface type stay at their
// defaults, as these tests need neither.
DrawObjectLineDataStruct Arc(BaseDataStruct centre, float r, float a1, float a2, int code) {
  DrawObjectLineDataStruct s;
  s.GeometryKind = kArc;
  s.point1 = centre;
  s.radius = r;
  s.k = a1;
  s.b = a2;
  s.orientation = code;
  s.start = PointAtAngle(centre, a1, r);
  s.end = PointAtAngle(centre, a2, r);
  return s;
}

// The arc must be the receiver, since its geometry kind selects the mode. Running from 300 to 60
// degrees it passes 0, so its end angle is smaller than its start angle and a plain range check
// would reject the hit at (100, 0).
TEST(IntersectSegment, KindOneArcAgainstSegment) {
  const DrawObjectLineDataStruct right = Arc({0, 0}, 100, 300, 60, 1);  // through 0 degrees
  EXPECT_EQ(right.IntersectSegment(MakeLine({50, 0}, {150, 0}), nullptr), 1);
  EXPECT_EQ(right.IntersectSegment(MakeLine({-150, 0}, {-50, 0}), nullptr), 0);  // hits the circle off the arc
  EXPECT_EQ(right.IntersectSegment(MakeLine({0, 150}, {200, 150}), nullptr), 0); // misses the circle
  const DrawObjectLineDataStruct top = Arc({0, 0}, 100, 45, 135, 1);
  EXPECT_EQ(top.IntersectSegment(MakeLine({0, -50}, {0, -150}), nullptr), 1);
  EXPECT_TRUE(SegmentCrossesRect(top, -10, -110, 10, -90));
  // This box surrounds (0, 100), which is on the circle at 270 degrees but outside the arc's 45 to
  // 135.
  EXPECT_FALSE(SegmentCrossesRect(top, -10, 90, 10, 110));
}

// CopyRay recomputes slope, angle and the upright flag from the two points; without it those
// fields would keep their defaults.
DrawBaseRayDataStruct Ray(BaseDataStruct from, BaseDataStruct through) {
  DrawBaseRayDataStruct r;
  r.start = from;
  r.direction = through;
  return CopyRay(r);
}

TEST(IntersectSurface, StraightSurfacesAheadOfTheDirectionPoint) {
  const DrawObjectLineDataStruct wall = NewSegment(300, 0, 300, 200);  // pointing down; right-hand is -x
  BaseDataStruct out;
  // From the left: the ray crosses from the wall's right-hand side.
  EXPECT_EQ(DrawObjectLineDataStruct::IntersectSurface(Ray({0, 100}, {10, 100}), wall, out), 1);
  EXPECT_NEAR(out.x, 300, 1e-3);
  EXPECT_NEAR(out.y, 100, 1e-3);
  // The same wall met from +x reports 2: the side follows the wall's own direction, not the ray's.
  EXPECT_EQ(DrawObjectLineDataStruct::IntersectSurface(Ray({600, 100}, {590, 100}), wall, out), 2);
  // A hit counts only ahead of the direction point, where the ray begins to be drawn. In the last
  // case that point is already 0.05 px past the wall, so a ray leaving a surface does not meet it
  // again.
  struct Miss {
    BaseDataStruct from, through;
    const char* why;
  } misses[] = {
      {{0, 100}, {-10, 100}, "the wall lies behind"},
      {{250, 100}, {350, 100}, "the wall lies between start and direction point"},
      {{0, 300}, {10, 300}, "beyond the wall's end"},
      {{300, 0}, {300, 10}, "running along the wall"},
      {{200, 100}, {300.05f, 100}, "the point just left"},
  };
  for (const Miss& m : misses) {
    EXPECT_EQ(DrawObjectLineDataStruct::IntersectSurface(Ray(m.from, m.through), wall, out), 0) << m.why;
  }
  // Its end points belong to the wall.
  EXPECT_NE(DrawObjectLineDataStruct::IntersectSurface(Ray({0, 200}, {10, 200}), wall, out), 0);
}

// From the left the line meets the circle at x = 200 and x = 400, but 400 is at 0 degrees, off the
// arc. The orientation code alone decides which side is called 1, so changing it from 2 to 1 turns
// the first answer from 1 into 2.
TEST(IntersectSurface, ArcsReportTheSideByOrientation) {
  // A convex arc (code 2) facing left: the circle around (300, 100), r 100,
  // from 90 to 270 degrees counter-clockwise (its left half).
  const DrawObjectLineDataStruct convex = Arc({300, 100}, 100, 90, 270, 2);
  BaseDataStruct out;
  EXPECT_EQ(DrawObjectLineDataStruct::IntersectSurface(Ray({0, 100}, {10, 100}), convex, out), 1);
  EXPECT_NEAR(out.x, 200, 1e-2);
  EXPECT_NEAR(out.y, 100, 1e-2);
  // From inside the circle, going left.
  EXPECT_EQ(DrawObjectLineDataStruct::IntersectSurface(Ray({310, 100}, {300, 100}), convex, out), 2);
  EXPECT_NEAR(out.x, 200, 1e-2);
  // The same arc with code 1 swaps the sides.
  const DrawObjectLineDataStruct concave = Arc({300, 100}, 100, 90, 270, 1);
  EXPECT_EQ(DrawObjectLineDataStruct::IntersectSurface(Ray({0, 100}, {10, 100}), concave, out), 2);
  // A direction point on the arc (within 0.5 px) is not hit again.
  EXPECT_EQ(DrawObjectLineDataStruct::IntersectSurface(Ray({100, 100}, {200.3f, 100}), convex, out), 0);
  // A line that misses the circle.
  EXPECT_EQ(DrawObjectLineDataStruct::IntersectSurface(Ray({0, 300}, {10, 300}), convex, out), 0);
}

// The tolerance fits the detour by way of the point, not its distance from the line. Through (50,
// 5) the path from a to b is about 100.499, 0.499 too long and accepted; through (50, 6) it is
// 0.717 too long, and through (2, 5) about 3.5.
TEST(IsOnSegment, HalfPixelToleranceNarrowsTowardsTheEnds) {
  const BaseDataStruct a{0, 0}, b{100, 0};
  EXPECT_TRUE(IsOnSegment({50, 5}, a, b, 0.5f));
  EXPECT_FALSE(IsOnSegment({50, 6}, a, b, 0.5f));
  EXPECT_FALSE(IsOnSegment({2, 5}, a, b, 0.5f));
  EXPECT_TRUE(IsOnSegment({0, 0}, a, b, 0.5f));
}

TEST(IsInBox, CornersInEitherOrderAndBordersIncluded) {
  EXPECT_TRUE(IsInBox({10, 10}, 0, 0, 10, 10));
  EXPECT_TRUE(IsInBox({5, 5}, 10, 10, 0, 0));
  EXPECT_FALSE(IsInBox({10.01f, 5}, 0, 0, 10, 10));
  // A box without size still holds its single point.
  EXPECT_TRUE(IsInBox({0, 0}, 0, 0, 0, 0));
}

// The inside and around cases have no crossing edges, so an edge test alone would miss them; they
// need a containment test in each direction.
TEST(Polygons, EvenOddRuleOnTruncatedVertices) {
  const BaseDataStruct square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  EXPECT_TRUE(PointInPolygon(50, 50, square));
  EXPECT_FALSE(PointInPolygon(150, 50, square));
  EXPECT_TRUE(PolygonIntersectsRect(90, 90, 200, 200, square));
  EXPECT_TRUE(PolygonIntersectsRect(200, 200, 90, 90, square));
  EXPECT_TRUE(PolygonIntersectsRect(10, 10, 20, 20, square));    // inside
  EXPECT_TRUE(PolygonIntersectsRect(-10, -10, 110, 110, square)); // around
  EXPECT_FALSE(PolygonIntersectsRect(150, 150, 200, 200, square));
}

TEST(Records, SegmentsTakeFreshSerialsAndCopiesKeepTypeAndIndex) {
  DrawObjectLineDataStruct a = NewSegment(0, 0, 100, 0);
  a.SurfaceType = kRefracting;
  a.index = 1.5f;
  const DrawObjectLineDataStruct b = CopySurface(a);
  EXPECT_NE(a.serial, b.serial);
  EXPECT_EQ(b.SurfaceType, kRefracting);
  EXPECT_FLOAT_EQ(b.index, 1.5f);
  EXPECT_EQ(MakeLine({0, 0}, {0, 5}).vertical, 1);
  // At 90 degrees the ray goes up, so 10 px behind (100, 100) is (100, 110). The point itself
  // becomes the direction point, from which the ray is drawn.
  const DrawBaseRayDataStruct r = RayFromPoint(Ray({0, 0}, {1, 0}), {100, 100}, 90);
  EXPECT_NEAR(r.direction.y, 100, 1e-4);
  EXPECT_NEAR(r.start.y, 110, 1e-4);
  EXPECT_NEAR(r.angle, 90, 1e-4);
}

// Both records go into one stream back to back, so the reads must follow the order of the writes,
// and AtEnd shows that together they consume exactly 88 + 80 = 168 bytes.
TEST(Records, StoredFormsHaveTheirSizesAndRoundTrip) {
  DrawObjectLineDataStruct s = NewSegment(1.5f, 2, 300, 400);
  s.SurfaceType = kIdealLens;
  s.GeometryKind = kSegment;
  s.orientation = 2;
  s.radius = 100;
  s.point1 = {10, 20};
  s.point2 = {30, 40};
  io::Writer w;
  WriteSurfaceRecord(w, s);
  ASSERT_EQ(w.Size(), kSurfaceRecordSize);
  DrawBaseRayDataStruct ray = Ray({1, 2}, {3, 4});
  ray.color = 0x123456;
  ray.merge = 1;
  ray.source_kind = 2;
  ray.label = "A";
  ray.line_width = 3;
  WriteRayRecord(w, ray);
  ASSERT_EQ(w.Size(), kSurfaceRecordSize + kRayRecordSize);
  io::Reader r(w.Bytes());
  const DrawObjectLineDataStruct s2 = ReadSurfaceRecord(r);
  const DrawBaseRayDataStruct ray2 = ReadRayRecord(r);
  EXPECT_TRUE(r.AtEnd());
  // Writing the read records again and comparing bytes covers the stored fields at once, without
  // naming them one by one.
  io::Writer w2;
  WriteSurfaceRecord(w2, s2);
  WriteRayRecord(w2, ray2);
  EXPECT_EQ(w.Bytes(), w2.Bytes());
  EXPECT_EQ(ray2.label, "");  // labels are not stored
  EXPECT_EQ(s2.point2, s.point2);
}

// The blanks around the first text must be ignored before it is compared.
TEST(TextBool, TheTwoPropertyTexts) {
  EXPECT_TRUE(TextToBool(" 是 "));
  EXPECT_FALSE(TextToBool("否"));
  EXPECT_EQ(BoolToText(true), "是");
  EXPECT_EQ(BoolToText(false), "否");
}

}  // namespace
}  // namespace optics

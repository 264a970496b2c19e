// Directions, lines, meeting points and inside tests, including where float32
// coordinates and the wrap at 0 / 2pi make the answer delicate.
#include "classic/optics/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace light {
namespace {

TEST(VectorAngle, CountsUpwardsOnTheScreenCounterClockwise) {
  struct Case {
    float x2, y2;
    double expected;
  } const cases[] = {
      {10, 0, 0},
      {-10, 0, kPi},
      {0, -10, kHalfPi},  // up on the screen
      {0, 10, kThreeHalfPi},
      {10, 10, 7 * kPi / 4},
      {-10, -10, 3 * kPi / 4},
      {0, 0, 0},  // equal points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x2 << "," << c.y2);
    EXPECT_NEAR(VectorAngle(0, 0, c.x2, c.y2), c.expected, 1e-6);
  }
  // The exact float32 constants of the axis directions.
  EXPECT_EQ(VectorAngle(0, 0, -10, 0), 3.1415927f);
  EXPECT_EQ(VectorAngle(0, 0, 0, -10), 1.5707964f);
  EXPECT_EQ(VectorAngle(0, 0, 0, 10), 4.712389f);
}

TEST(VectorAngle, ADirectionThatCannotBeFoundIsZeroWithoutAMessage) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(VectorAngle(0, 0, inf, 5), 0);
  EXPECT_EQ(VectorAngle(nan, 0, 1, 1), 0);
  EXPECT_EQ(ModelVectorAngle(0, 0, nan, 1), 0);
  EXPECT_EQ(ModelVectorAngle(-3e38f, 0, 3e38f, 1), 0);  // the difference overflows
}

TEST(ModelVectorAngle, CountsWithYUpwards) {
  EXPECT_EQ(ModelVectorAngle(0, 0, 0, 5), 1.5707964f);
  EXPECT_EQ(ModelVectorAngle(0, 0, 0, -5), 4.712389f);
  EXPECT_NEAR(ModelVectorAngle(0, 0, -1, 0), kPi, 1e-6);
  EXPECT_NEAR(ModelVectorAngle(0, 0, 1, -1), 7 * kPi / 4, 1e-6);
  EXPECT_EQ(ModelVectorAngle(3, 3, 3, 3), 0);
}

TEST(Lines, ThroughTwoPointsAndFromAPointAndAnAngle) {
  float k = 9, b = 9;
  LineThroughPoints(2, 5, 2, 50, k, b);  // vertical
  EXPECT_EQ(k, 0);
  EXPECT_EQ(b, 5);
  LineThroughPoints(0, 1, 2, 5, k, b);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(b, 1);
  LineFromPointAngle(1, 1, static_cast<float>(kPi / 4), k, b);
  EXPECT_NEAR(k, 1, 1e-6);
  EXPECT_NEAR(b, 0, 1e-6);
}

TEST(WrapAngle, PutsEveryDirectionIntoTheTurn) {
  EXPECT_NEAR(WrapAngle(-kHalfPi), kThreeHalfPi, 1e-6);
  EXPECT_NEAR(WrapAngle(5 * kPi), kPi, 1e-5);
  EXPECT_EQ(WrapAngle(kTwoPi - 1e-9), 0);  // rounds up to 2pi in float32: that is 0
  EXPECT_EQ(WrapAngle(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(WrapAngle(std::nan("")), 0);
  EXPECT_NEAR(WrapAngle(1e12), std::fmod(1e12, kTwoPi), 1e-3);
}

TEST(StartsWith, ComparesTheFirstBytes) {
  EXPECT_TRUE(StartsWith("v*e*s*{go", "v*e*s*{"));
  EXPECT_TRUE(StartsWith("anything", ""));
  EXPECT_FALSE(StartsWith("v*e*s", "v*e*s*{"));
  EXPECT_FALSE(StartsWith("x v*e*s*{", "v*e*s*{"));
}

SurfaceRecord Face(float x1, float y1, float x2, float y2) {
  SurfaceRecord s;
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  s.angle = ModelVectorAngle(x1, y1, x2, y2);
  if (!NearVerticalAngle(s.angle)) LineThroughPoints(x1, y1, x2, y2, s.slope, s.intercept);
  return s;
}

TraceRayRecord RayAt(float x, float y, double angle) {
  TraceRayRecord r;
  r.x = x;
  r.y = y;
  r.angle = static_cast<float>(angle);
  if (!NearVerticalAngle(r.angle)) LineFromPointAngle(x, y, r.angle, r.slope, r.intercept);
  return r;
}

TEST(LineIntersection, MeetsUnlessParallel) {
  ModelPoint p{-1, -1};
  EXPECT_EQ(LineIntersection(Face(0, 0, 10, 10), RayAt(0, 5, 0), p), 1);
  EXPECT_FLOAT_EQ(p.x, 5);
  EXPECT_FLOAT_EQ(p.y, 5);
  EXPECT_EQ(LineIntersection(Face(5, -10, 5, 10), RayAt(0, 3, 0.5), p), 1);  // the face is vertical
  EXPECT_FLOAT_EQ(p.x, 5);
  EXPECT_NEAR(p.y, 3 + 5 * std::tan(0.5), 1e-5);
  EXPECT_EQ(LineIntersection(Face(-10, 0, 10, 0), RayAt(2, 7, kThreeHalfPi), p), 1);  // the ray is vertical
  EXPECT_FLOAT_EQ(p.x, 2);
  EXPECT_FLOAT_EQ(p.y, 0);
  p = {-1, -1};
  EXPECT_EQ(LineIntersection(Face(0, 0, 10, 0), RayAt(0, 5, 0), p), 0);
  EXPECT_EQ(LineIntersection(Face(0, 0, 10, 0), RayAt(0, 5, kPi), p), 0);
  // A direction just below 2pi and one just above 0 are parallel too.
  EXPECT_EQ(LineIntersection(Face(0, 0, 10, -1e-8f), RayAt(0, 5, 1e-7), p), 0);
  EXPECT_EQ(p.x, -1);  // untouched
}

TEST(RayHitsSegment, OnlyAheadOfTheStartAndWithinTheFace) {
  const SurfaceRecord face = Face(10, -5, 10, 5);
  struct Case {
    const char* name;
    TraceRayRecord ray;
    int hit;
  } const cases[] = {
      {"ahead", RayAt(0, 0, 0), 1},
      {"behind", RayAt(0, 0, kPi), 0},
      {"beyond the end", RayAt(0, 6, 0), 0},
      {"on the end", RayAt(0, 5, 0), 1},
      {"starting on the face", RayAt(10, 0, 0.3), 0},
      {"parallel", RayAt(0, 0, kHalfPi), 0},
      {"anti-parallel", RayAt(0, 0, kThreeHalfPi), 0},
      // A direction a hair below 2pi reaches a point a hair below the start.
      {"just below 2pi", RayAt(0, 0, kTwoPi - 1e-7), 1},
      {"just above 0", RayAt(0, 0, 1e-7), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelPoint p;
    EXPECT_EQ(RayHitsSegment(face, c.ray, p), c.hit);
    if (c.hit == 1) {
      EXPECT_EQ(p.x, 10);
    }
  }
}

TEST(RayHitsSegment, ARayCloseToVerticalMeetsTheFaceWhereItReallyDoes) {
  // 1e-4 radians off vertical: the line's slope is huge; the hit is still
  // on the face and on the ray.
  const SurfaceRecord floor = Face(-100, -500, 100, -500);
  ModelPoint p;
  ASSERT_EQ(RayHitsSegment(floor, RayAt(0, 0, kThreeHalfPi + 1e-4), p), 1);
  EXPECT_FLOAT_EQ(p.y, -500);
  EXPECT_NEAR(p.x, 500 * 1e-4, 1e-4);
}

TEST(RayHitsSegment, FindsHitsFarFromTheOriginInFloat32) {
  // Model coordinates of a hundred thousand units (scale 100): a face 3
  // units ahead is met.
  const SurfaceRecord face = Face(100003, 99990, 100003, 100010);
  ModelPoint p;
  ASSERT_EQ(RayHitsSegment(face, RayAt(100000, 100000.5f, 0.001), p), 1);
  EXPECT_FLOAT_EQ(p.x, 100003);
}

TEST(RayHitsArc, TakesTheNearerPointAheadOnTheArc) {
  const ArcSpec full{0, 0, 0, static_cast<float>(kTwoPi), 10};
  const ArcSpec right{0, 0, static_cast<float>(-kHalfPi), static_cast<float>(kHalfPi), 10};
  struct Case {
    const char* name;
    ArcSpec arc;
    TraceRayRecord ray;
    int hit;
    float x, y;
  } const cases[] = {
      {"from outside, the nearer", full, RayAt(-20, 0, 0), 1, -10, 0},
      {"from inside, the one ahead", full, RayAt(0, 0, 0), 1, 10, 0},
      {"from the arc, the other point", full, RayAt(-10, 0, 0), 1, 10, 0},
      {"the nearer is off the arc", right, RayAt(-20, 0, 0), 1, 10, 0},
      {"missing the circle", full, RayAt(-20, 11, 0), 0, 0, 0},
      {"both behind", full, RayAt(20, 0, 0), 0, 0, 0},
      {"leaving from the arc outwards", full, RayAt(10, 0, 0), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelPoint p;
    ASSERT_EQ(RayHitsArc(c.arc, c.ray, p), c.hit);
    if (c.hit == 1) {
      EXPECT_NEAR(p.x, c.x, 1e-5);
      EXPECT_NEAR(p.y, c.y, 1e-5);
    }
  }
}

TEST(RayHitsArc, FindsAnArcCloseAheadFarFromTheOrigin) {
  // A ray 5 units from a circle at a hundred thousand units: float32 cannot
  // give its direction to within a millionth of a radian, yet it hits.
  const ArcSpec arc{100010, 100000, static_cast<float>(kHalfPi), static_cast<float>(3 * kHalfPi), 5};
  ModelPoint p;
  ASSERT_EQ(RayHitsArc(arc, RayAt(100000, 100000.25f, 0.0001), p), 1);
  EXPECT_NEAR(p.x, 100005, 0.02);
}

TEST(RayHitsArc, AnArcCrossingDirectionZeroIncludesBothSides) {
  const ArcSpec arc{0, 0, -0.5f, 0.5f, 10};
  EXPECT_TRUE(OnArc(arc, 6.0));  // 6.0 - 2pi = -0.28
  EXPECT_TRUE(OnArc(arc, 0.4));
  EXPECT_FALSE(OnArc(arc, 5.7));
  const ArcSpec past{0, 0, 5.5f, 7.0f, 10};  // the same kind of arc stored above 2pi
  EXPECT_TRUE(OnArc(past, 0.5));
  EXPECT_FALSE(OnArc(past, 1.0));
}

TEST(InSector, IsStrictAtTheRadiiAndTheRadius) {
  const ArcSpec arc{100, 100, 0, static_cast<float>(kHalfPi), 50};
  EXPECT_TRUE(InSector(arc, 120, 80));
  EXPECT_FALSE(InSector(arc, 130, 100));  // on the start radius
  EXPECT_FALSE(InSector(arc, 100, 50));   // at the radius
  EXPECT_FALSE(InSector(arc, 80, 80));    // outside the span
  const ArcSpec across{100, 100, -0.5f, 0.5f, 50};
  // Direction 6.0 from the centre is -0.28: inside.
  EXPECT_TRUE(InSector(across, 100 + static_cast<int>(30 * std::cos(6.0)),
                       100 - static_cast<int>(30 * std::sin(6.0))));
}

TEST(PointInTriangle, CountsOneCrossing) {
  const ModelFrame f{400, 300, 1};
  EXPECT_TRUE(PointInTriangle(f, 100, 100, 200, 110, 150, 200, 150, 130));
  EXPECT_FALSE(PointInTriangle(f, 100, 100, 200, 110, 150, 200, 250, 130));
  EXPECT_FALSE(PointInTriangle(f, 100, 100, 200, 110, 150, 200, 50, 130));
  // On the horizontal line through a corner the test ray meets two edges
  // at that corner: outside.
  EXPECT_FALSE(PointInTriangle(f, 100, 100, 200, 150, 100, 200, 110, 150));
  // A point inside, with another scale and origin.
  EXPECT_TRUE(PointInTriangle(ModelFrame{-50, 700, 3}, 100, 100, 200, 110, 150, 200, 150, 130));
}

TEST(PointInQuadrilateral, CountsOneOrThreeCrossings) {
  const ModelFrame f{0, 0, 1};
  EXPECT_TRUE(PointInQuadrilateral(f, 0, 0, 100, 10, 90, 100, 10, 90, 50, 50));
  EXPECT_FALSE(PointInQuadrilateral(f, 0, 0, 100, 10, 90, 100, 10, 90, 150, 50));
  // A dart: in its notch the test ray meets no edge.
  EXPECT_TRUE(PointInQuadrilateral(f, 100, 0, 0, 50, 100, 100, 60, 50, 30, 45));
  EXPECT_FALSE(PointInQuadrilateral(f, 100, 0, 0, 50, 100, 100, 60, 50, 80, 45));
  // Level with a corner the ray meets both of its edges: with one more edge
  // that makes three, which the rule counts as inside.
  EXPECT_TRUE(PointInQuadrilateral(f, 10, 50, 50, 0, 90, 60, 50, 100, 0, 50));
}

TEST(GlassBodies, TheCircularSegmentAndTheSlabOutsideTheSector) {
  const ModelFrame f{0, 0, 1};
  const ArcSpec upper{100, 100, 0, static_cast<float>(kPi), 50};  // the upper half disc
  EXPECT_TRUE(ArcHit(f, upper, 100, 70));
  EXPECT_FALSE(ArcHit(f, upper, 100, 130));
  const ArcSpec cap{100, 100, static_cast<float>(kPi / 4), static_cast<float>(3 * kPi / 4), 50};
  EXPECT_TRUE(ArcHit(f, cap, 100, 55));   // between the arc and its chord
  EXPECT_FALSE(ArcHit(f, cap, 100, 80));  // between the chord and the centre
  EXPECT_TRUE(InQuadrilateralOutsideSector(f, cap, 60, 60, 140, 60, 140, 10, 60, 10, 100, 12));
  EXPECT_FALSE(InQuadrilateralOutsideSector(f, cap, 60, 60, 140, 60, 140, 10, 60, 10, 100, 58));
}

}  // namespace
}  // namespace light

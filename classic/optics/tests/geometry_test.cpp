// Directions, lines, meeting points and inside tests, including where float32
// coordinates and the wrap at 0 / 2pi make the answer delicate.
#include "classic/optics/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>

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

// An arc of random size, place and span: no span, under and over half a
// turn, a whole turn and more, across direction 0, stored below 0 or above
// 2pi, negative radii, and now and then angles that are no numbers.
ArcSpec RandomArc(std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0, 1), turn(-7, 7);
  const double size = std::pow(10.0, -1 + 7 * unit(rng));  // 0.1 to a million
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const double spans[] = {0, 0.05, 1, kPi, 4, kTwoPi, 7, 13, -0.5};
  ArcSpec a;
  a.cx = static_cast<float>((unit(rng) - 0.5) * size * 4);
  a.cy = static_cast<float>((unit(rng) - 0.5) * size * 4);
  a.radius = static_cast<float>(size * (unit(rng) < 0.2 ? -1 : 1) * (0.5 + unit(rng)));
  const double start = unit(rng) < 0.2 ? std::round(turn(rng)) * kHalfPi / 2 : turn(rng);
  a.start_angle = static_cast<float>(start);
  a.end_angle = static_cast<float>(start + spans[rng() % std::size(spans)] * (0.5 + unit(rng)));
  switch (rng() % 40) {
    case 0:
      a.start_angle = nan;
      break;
    case 1:
      a.end_angle = nan;
      break;
    case 2:
      a.start_angle = -inf;
      break;
    case 3:
      a.end_angle = inf;
      break;
    default:
      break;
  }
  return a;
}

TEST(RayHitsArc, ThroughItsSpanFindsThePointThePlainTestFinds) {
  // Rays from anywhere around the arc in any direction, and rays aimed at
  // its two ends and at the point of its circle in direction 0, where the
  // float32 angle of the point met decides: the span test must answer as
  // the plain one every time, and work that angle out only near such places.
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  uint64_t random_tests = 0, random_angles = 0, aimed_angles = 0, met = 0;
  for (int k = 0; k < 20000; ++k) {
    const ArcSpec a = RandomArc(rng);
    const ArcSpan span = SpanOf(a);
    const double r = std::abs(static_cast<double>(a.radius));
    for (int j = 0; j < 8; ++j) {
      const float x = static_cast<float>(a.cx + (unit(rng) - 0.5) * 6 * r);
      const float y = static_cast<float>(a.cy + (unit(rng) - 0.5) * 6 * r);
      double angle = unit(rng) * kTwoPi;
      const double aims[] = {a.start_angle, a.end_angle, 0};
      const bool aimed = j % 2 == 1;
      if (aimed) {
        const double d = aims[j / 2 % 3];
        angle = ModelVectorAngle(x, y, static_cast<float>(a.cx + r * std::cos(d)),
                                 static_cast<float>(a.cy + r * std::sin(d)));
      }
      const TraceRayRecord ray = RayAt(x, y, WrapAngle(angle));
      ModelPoint plain_point, span_point;
      const int plain = RayHitsArc(a, ray, plain_point);
      uint64_t angles = 0;
      const int by_span = RayHitsArc(span, ray, HeadingOf(ray), span_point, angles);
      ASSERT_EQ(by_span, plain) << "arc (" << a.cx << ", " << a.cy << ") r " << a.radius << " from "
                                << a.start_angle << " to " << a.end_angle << ", ray from (" << x << ", " << y
                                << ") at " << ray.angle;
      if (plain == 1) {
        ++met;
        ASSERT_EQ(span_point.x, plain_point.x);
        ASSERT_EQ(span_point.y, plain_point.y);
      }
      (aimed ? aimed_angles : random_angles) += angles;
      random_tests += aimed ? 0 : 1;
    }
  }
  EXPECT_GT(met, 10000u);
  EXPECT_GT(aimed_angles, 1000u) << "the rays aimed at the ends should need the angle";
  EXPECT_LT(random_angles, random_tests / 200) << "other points should not";
}

TEST(ArcBox, HoldsEveryPointTheArcTestReportsAndNoMore) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(0, 1);
  int met = 0;
  for (int k = 0; k < 20000; ++k) {
    const ArcSpec a = RandomArc(rng);
    const ArcSpan span = SpanOf(a);
    double x0, y0, x1, y1;
    const bool some = ArcBox(span, x0, y0, x1, y1);
    const double r = std::abs(static_cast<double>(a.radius));
    // The float32 rounding of the point, and of its angle along the circle.
    const double g = 1e-5 * (std::abs(a.cx) + std::abs(a.cy) + r) + 1e-3;
    for (int j = 0; j < 8; ++j) {
      const TraceRayRecord ray =
          RayAt(static_cast<float>(a.cx + (unit(rng) - 0.5) * 6 * r),
                static_cast<float>(a.cy + (unit(rng) - 0.5) * 6 * r), unit(rng) * kTwoPi);
      ModelPoint p;
      if (RayHitsArc(a, ray, p) == 0) continue;
      ++met;
      ASSERT_TRUE(some) << "an arc that takes no direction was met";
      ASSERT_TRUE(x0 - g <= p.x && p.x <= x1 + g && y0 - g <= p.y && p.y <= y1 + g)
          << "(" << p.x << ", " << p.y << ") outside the box of arc (" << a.cx << ", " << a.cy << ") r "
          << a.radius << " from " << a.start_angle << " to " << a.end_angle;
    }
  }
  EXPECT_GT(met, 10000);
  // A thin arc of a large circle: the box of its ends and its sagitta.
  struct Case {
    const char* name;
    ArcSpec arc;
    double x0, y0, x1, y1;
  } const cases[] = {
      {"a hundredth of a radian at the top", {0, 0, 1.5658f, 1.5758f, 200000}, -1000, 199997.5, 1000, 200000},
      {"across direction 0", {0, 0, -0.5f, 0.5f, 10}, 8.7758, -4.7943, 10, 4.7943},
      {"stored above 2pi", {0, 0, 6.0f, 7.0f, 10}, 7.5390, -2.7942, 10, 6.5699},
      {"the upper half", {5, 5, 0, static_cast<float>(kPi), -2}, 3, 5, 7, 7},
      {"a whole turn", {0, 0, 0, static_cast<float>(kTwoPi), 3}, -3, -3, 3, 3},
      {"from minus infinity", {0, 0, -std::numeric_limits<float>::infinity(), 0.1f, 3}, -3, -3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double x0, y0, x1, y1;
    ASSERT_TRUE(ArcBox(SpanOf(c.arc), x0, y0, x1, y1));
    const double tolerance = 1e-3 * std::abs(c.arc.radius) + 1e-3;
    EXPECT_NEAR(x0, c.x0, tolerance);
    EXPECT_NEAR(y0, c.y0, tolerance);
    EXPECT_NEAR(x1, c.x1, tolerance);
    EXPECT_NEAR(y1, c.y1, tolerance);
  }
  double x0, y0, x1, y1;
  EXPECT_FALSE(ArcBox(SpanOf({0, 0, 1, 0.5f, 3}), x0, y0, x1, y1)) << "an end below the start takes nothing";
  EXPECT_FALSE(ArcBox(SpanOf({0, 0, std::numeric_limits<float>::quiet_NaN(), 1, 3}), x0, y0, x1, y1));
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

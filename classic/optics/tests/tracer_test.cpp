// The run against closed forms: the law of reflection, Snell's law with total
// internal reflection, the thin-lens and mirror equations, and the image
// tolerance rule; then the run's limits and the values it must survive.
#include <gtest/gtest.h>

#include <cmath>

#include "classic/optics/tests/scene_builder.h"

namespace light {
namespace {

using testing::Degrees;
using testing::DegreesApart;
using testing::SceneBuilder;

constexpr double kSnellAt30 = 19.471220634490692;  // asin(sin 30 / 1.5)

// ---- Plane mirrors ----

struct MirrorCase {
  const char* name;
  float mx1, my1, mx2, my2;  // the mirror, first end to second
  double x, y, deg;          // where the traced ray starts, its direction
  int side;                  // 1 reflected, 0 absorbed
  double leaving;            // degrees (the incoming direction when absorbed)
};

TEST(PlaneMirror, ReflectsOnItsFrontAndAbsorbsOnItsBack) {
  // A mirror drawn downwards faces left; one drawn to the right faces down;
  // one drawn to the left faces up.
  const MirrorCase cases[] = {
      {"normal incidence", 600, 100, 600, 500, 500, 300, 0, 1, 180},
      {"oblique, 30 degrees above the normal", 600, 100, 600, 500, 500, 300, 30, 1, 150},
      {"oblique, 40 degrees below the normal", 600, 100, 600, 500, 500, 300, 320, 1, 220},
      {"back side", 600, 100, 600, 500, 700, 300, 180, 0, 180},
      {"horizontal, hit from below", 300, 400, 500, 400, 400, 500, 90, 1, 270},
      {"horizontal, hit from above", 300, 400, 500, 400, 400, 300, 270, 0, 270},
      {"drawn leftwards, hit from above", 500, 400, 300, 400, 400, 300, 270, 1, 90},
      {"drawn leftwards, hit from below", 500, 400, 300, 400, 400, 500, 45, 0, 45},
  };
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneBuilder s;
    s.AddPlaneMirror(c.mx1, c.my1, c.mx2, c.my2);
    s.AddRay(SceneBuilder::RayFrom(c.x, c.y, c.deg));
    const auto run = s.Trace();
    const auto hits = SceneBuilder::HitsOf(run, 0);
    ASSERT_GE(hits.size(), 1u);
    EXPECT_EQ(hits[0].side, c.side);
    EXPECT_EQ(hits[0].kind, kPlaneMirror);
    EXPECT_NEAR(DegreesApart(Degrees(hits[0].angle), c.leaving), 0, 1e-3);
    if (c.side == 0) {
      EXPECT_EQ(hits.size(), 1u);  // absorbed: the ray ends there
    }
  }
}

TEST(PlaneMirror, TheHitPointLiesOnTheMirrorWhereTheRayMeetsIt) {
  SceneBuilder s;
  s.AddPlaneMirror(600, 100, 600, 500);
  s.AddRay(SceneBuilder::RayFrom(500, 300, 30));
  const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0].x, 600);
  EXPECT_NEAR(hits[0].y, 300 - 100 * std::tan(30 * testing::kDeg), 1e-3);
}

// ---- The nearest face ahead ----

// A face met one model unit or less from the ray's start is the face the
// ray has just left (or a corner it is passing) and is not hit; the next
// face beyond it is. One model unit is Scale pixels' worth of model units.
TEST(NearestFace, OneModelUnitOrLessAheadIsPassed) {
  struct Case {
    const char* name;
    int scale;
    float near_x;  // pixel x of the near mirror; the ray starts at x = 500
    int surface;   // the face hit: 0 the near mirror, 1 the far one
  } const cases[] = {
      {"half a unit ahead", 1, 500.5f, 1},
      {"exactly one unit ahead", 1, 501.0f, 1},
      {"just over one unit ahead", 1, 501.01f, 0},
      {"0.8 units at 4 units a pixel", 4, 500.2f, 1},
      {"1.2 units at 4 units a pixel", 4, 500.3f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneBuilder s;
    s.t.Scale = c.scale;
    s.AddPlaneMirror(c.near_x, 100, c.near_x, 500);  // drawn downwards: faces left
    s.AddPlaneMirror(560, 100, 560, 500);
    s.AddRay(SceneBuilder::RayFrom(500, 300, 0));
    const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
    ASSERT_GE(hits.size(), 1u);
    EXPECT_EQ(hits[0].surface, c.surface);
    EXPECT_FLOAT_EQ(hits[0].x, c.surface == 0 ? c.near_x : 560);
    EXPECT_NEAR(Degrees(hits[0].angle), 180, 1e-4);
  }
}

// A horizontal ray half a pixel below a prism's apex enters its left face
// 0.25 pixels from the apex; refracted by Snell's law it then meets the
// right face about half a unit further on. That face is passed, and nothing
// else lies ahead: the ray's one hit is its entry.
TEST(NearestFace, ARayEnteringAtAPrismsCornerPassesTheOtherFaceThere) {
  SceneBuilder s;
  PrismRecord& p = SceneBuilder::Add(s.t.PrismTable);
  p = {"P", 400, 200, 300, 400, 500, 400, 1.5f, 0, 0, 255};
  s.AddRay(SceneBuilder::RayFrom(350, 200.5, 0));
  const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].surface, 0);
  EXPECT_EQ(hits[0].side, 2);
  EXPECT_NEAR(hits[0].x, 399.75, 1e-4);
  // The face's normal lies 26.57 degrees below the ray (tan = 1/2).
  const double incidence = std::atan(0.5);
  const double refracted = std::asin(std::sin(incidence) / 1.5);
  EXPECT_NEAR(Degrees(hits[0].angle), 360 - (incidence - refracted) / testing::kDeg, 1e-3);
}

// Two faces met at the same point: the one earlier in the surface table
// takes the ray. Plane mirrors come before glass blocks in that table.
TEST(NearestFace, OfTwoFacesAtTheSameDistanceTheEarlierWins) {
  struct Face {
    float x1, y1, x2, y2;
  };
  constexpr Face kUpright{600, 100, 600, 500};   // faces left: back along 180
  constexpr Face kDiagonal{700, 200, 500, 400};  // through (600, 300): up along 90
  struct Case {
    const char* name;
    Face first, second;
    double leaving;
  } const cases[] = {
      {"the upright mirror first", kUpright, kDiagonal, 180},
      {"the diagonal mirror first", kDiagonal, kUpright, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneBuilder s;
    s.AddPlaneMirror(c.first.x1, c.first.y1, c.first.x2, c.first.y2);
    s.AddPlaneMirror(c.second.x1, c.second.y1, c.second.x2, c.second.y2);
    s.AddRay(SceneBuilder::RayFrom(500, 300, 0));
    const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
    ASSERT_GE(hits.size(), 1u);
    EXPECT_EQ(hits[0].surface, 0);
    EXPECT_FLOAT_EQ(hits[0].x, 600);
    EXPECT_FLOAT_EQ(hits[0].y, 300);
    EXPECT_NEAR(Degrees(hits[0].angle), c.leaving, 1e-4);
  }
  // A mirror lying on a glass block's top face, its back up: the ray from
  // above ends on the mirror's back instead of entering the glass.
  SceneBuilder s;
  s.AddGlassBlock(300, 200, 500, 400, 1.5f);
  s.AddPlaneMirror(300, 200, 500, 200);  // drawn rightwards: faces down
  s.AddRay(SceneBuilder::RayFrom(380, 100, 300));
  const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, kPlaneMirror);
  EXPECT_EQ(hits[0].side, 0);
}

// ---- A glass block of index 1.5 ----

TEST(GlassBlock, RefractsBySnellsLawAndLeavesParallel) {
  SceneBuilder s;
  s.AddGlassBlock(300, 200, 600, 400, 1.5f);
  s.AddRay(SceneBuilder::RayFrom(380, 150, 300));  // 30 degrees from the normal, downwards
  s.AddRay(SceneBuilder::RayFrom(450, 150, 270));  // along the normal
  const auto run = s.Trace();
  const auto oblique = SceneBuilder::HitsOf(run, 0);
  ASSERT_EQ(oblique.size(), 2u);
  EXPECT_EQ(oblique[0].side, 2);
  EXPECT_NEAR(Degrees(oblique[0].angle), 270 + kSnellAt30, 1e-3);
  EXPECT_EQ(oblique[0].inside, 0);  // inside, through the top face (surface 0)
  EXPECT_NEAR(Degrees(oblique[1].angle), 300, 1e-3);
  EXPECT_EQ(oblique[1].inside, -1);
  EXPECT_FLOAT_EQ(oblique[1].y, 400);
  const auto normal = SceneBuilder::HitsOf(run, 1);
  ASSERT_EQ(normal.size(), 2u);
  EXPECT_NEAR(Degrees(normal[0].angle), 270, 1e-4);
  EXPECT_NEAR(Degrees(normal[1].angle), 270, 1e-4);
  EXPECT_FLOAT_EQ(normal[1].x, 450);
}

// A ray that starts inside the block meets its bottom face at the given
// angle of incidence: below the critical angle (41.81 degrees) it leaves,
// above it it is reflected back into the block.
TEST(GlassBlock, FromInsideRefractsBelowTheCriticalAngleAndReflectsAbove) {
  const double critical = std::asin(1 / 1.5) / testing::kDeg;
  struct Case {
    double incidence;
    int side;
    double leaving;  // degrees
  } const cases[] = {
      {41.5, 2, 270 + std::asin(1.5 * std::sin(41.5 * testing::kDeg)) / testing::kDeg},
      {42.0, 1, 90 - 42.0},
      {critical + 0.01, 1, 90 - critical - 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.incidence);
    SceneBuilder s;
    s.AddGlassBlock(200, 100, 700, 400, 1.5f);
    s.AddRay(SceneBuilder::RayFrom(300, 300, 270 + c.incidence));
    const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
    ASSERT_GE(hits.size(), 1u);
    EXPECT_EQ(hits[0].surface, 2);  // the bottom face
    EXPECT_EQ(hits[0].side, c.side);
    EXPECT_NEAR(Degrees(hits[0].angle), c.leaving, 1e-3);
    // Out of the block after a refraction; still inside, marked by the
    // face, after a total reflection.
    EXPECT_EQ(hits[0].inside, c.side == 2 ? -1 : 2);
  }
}

// sin(i) / ratio exactly 1 is total reflection. The quotient is exact only
// where sin(i) is a float32 itself, which is so for the tiny angle between a
// vertical ray and the normal of a horizontal face: the gap between 3pi/2 as
// the float direction of the ray and 3pi/2 as the double the normal is
// turned by. A body whose index (times the ray's value) is that very angle
// meets the ray exactly at its critical angle, entering it from air.
TEST(GlassBlock, ExactlyAtTheCriticalAngleIsTotalReflection) {
  const float down = VectorAngle(400, 100, 400, 150);  // 4.712389f
  const float incidence = static_cast<float>(down - kThreeHalfPi);
  ASSERT_GT(incidence, 0);
  ASSERT_EQ(std::sin(static_cast<double>(incidence)), static_cast<double>(incidence));
  struct Case {
    const char* name;
    float index;
    int side;
  } const cases[] = {
      {"index just below sin i", std::nextafter(incidence, 0.0f), 1},
      {"index equal to sin i", incidence, 1},
      {"index just above sin i", std::nextafter(incidence, 1.0f), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneBuilder s;
    s.AddGlassBlock(300, 200, 500, 400, c.index);
    s.AddRay(SceneBuilder::Ray(400, 100, 400, 150));
    const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
    ASSERT_GE(hits.size(), 1u);
    EXPECT_EQ(hits[0].surface, 0);  // the top face
    EXPECT_EQ(hits[0].side, c.side);
    if (c.side == 1) {
      // Reflected straight back up, and still outside the block.
      EXPECT_NEAR(Degrees(hits[0].angle), 90, 1e-4);
      EXPECT_EQ(hits[0].inside, -1);
    } else {
      // Refracted along the face (sin r = 1 less a float's step).
      EXPECT_NEAR(DegreesApart(Degrees(hits[0].angle), 0), 0, 0.05);
      EXPECT_EQ(hits[0].inside, 0);
    }
  }
}

TEST(GlassBlock, At45DegreesInsideASquareBlockReflectsOnEveryFaceUntilTheLimit) {
  SceneBuilder s;
  s.AddGlassBlock(300, 200, 500, 400, 1.5f);
  s.AddRay(SceneBuilder::RayFrom(420, 300, 45));
  const auto run = s.Trace();
  EXPECT_EQ(run.end, RunEnd::Limit);
  const auto hits = SceneBuilder::HitsOf(run, 0);
  ASSERT_EQ(hits.size(), static_cast<size_t>(kMaxCallsPerRay));
  int faces[4] = {};
  for (const HitLog& h : hits) {
    EXPECT_EQ(h.side, 1);
    ASSERT_GE(h.surface, 0);
    ASSERT_LT(h.surface, 4);
    ++faces[h.surface];
    EXPECT_NEAR(std::fmod(Degrees(h.angle), 90.0), 45, 1e-2);
  }
  for (const int n : faces) EXPECT_GT(n, 50);
}

TEST(GlassBlock, BodiesInsideEachOtherKeepTheirOwnInsideMarkers) {
  // A block of index 1.5 inside another of the same index: the inner faces
  // separate glass from the same glass and bend nothing, and the ray leaves
  // the outer block parallel to where it came from.
  SceneBuilder s;
  s.AddGlassBlock(200, 100, 700, 500, 1.5f);
  s.AddGlassBlock(300, 200, 600, 400, 1.5f);
  s.AddRay(SceneBuilder::RayFrom(380, 50, 300));
  const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
  ASSERT_EQ(hits.size(), 4u);
  const double inside = 270 + kSnellAt30;
  EXPECT_NEAR(Degrees(hits[0].angle), inside, 1e-3);
  EXPECT_NEAR(Degrees(hits[1].angle), inside, 1e-3);  // into the inner block
  EXPECT_NEAR(Degrees(hits[2].angle), inside, 1e-3);  // out of it, still in glass
  EXPECT_NEAR(Degrees(hits[3].angle), 300, 1e-3);
  EXPECT_EQ(hits[1].inside, 4);  // entered the inner block through its top face
  EXPECT_EQ(hits[2].inside, 0);  // back in the outer block
  EXPECT_EQ(hits[3].inside, -1);
}

TEST(GlassBlock, TotalReflectionWhileEnteringLeavesTheRayOutside) {
  // Index 0.5: from air, 60 degrees incidence has no refracted ray. The ray
  // stays outside, so the ordinary block it meets next takes it in.
  SceneBuilder s;
  s.AddGlassBlock(300, 200, 600, 400, 0.5f);
  s.AddGlassBlock(100, 20, 900, 60, 1.5f);
  s.AddRay(SceneBuilder::RayFrom(400, 150, 330));  // 60 degrees from the normal
  const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(hits[0].side, 1);
  EXPECT_EQ(hits[0].inside, -1);
  EXPECT_NEAR(Degrees(hits[0].angle), 30, 1e-3);
  EXPECT_EQ(hits[1].surface, 6);  // the bottom of the second block
  EXPECT_EQ(hits[1].side, 2);
  EXPECT_NEAR(Degrees(hits[1].angle), 90 - std::asin(std::sin(60 * testing::kDeg) / 1.5) / testing::kDeg,
              1e-3);
}

TEST(GlassBlock, ARayValueOfZeroPassesStraightWithFiniteValues) {
  SceneBuilder s;
  s.AddGlassBlock(300, 200, 600, 400, 1.5f);
  s.AddRay(SceneBuilder::RayFrom(380, 150, 300, 0.0f));
  s.t.ShowPartialReflection = 1;
  s.t.ShowRefractedExtensions = 1;
  s.t.ShowNormals = 1;
  const auto run = s.Trace();
  const auto hits = SceneBuilder::HitsOf(run, 0);
  ASSERT_EQ(hits.size(), 2u);
  for (const HitLog& h : hits) {
    EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.angle));
    EXPECT_NEAR(Degrees(h.angle), 300, 1e-3);
  }
  for (const LoggedSegment& seg : run.drawn.segments) {
    EXPECT_TRUE(std::isfinite(seg.x1) && std::isfinite(seg.y1) && std::isfinite(seg.x2) &&
                std::isfinite(seg.y2));
  }
}

// ---- Thin lenses: 1/u + 1/v = 1/f ----

struct ImageCase {
  const char* name;
  bool convex;
  float f;
  float object_x, object_y;
  double image_x, image_y;
  int image_side;
};

TEST(ThinLens, ImagesFollowTheLensEquation) {
  // The lens stands at x = 400 across the axis y = 300; object heights are
  // measured from the axis, image heights scale by v / u.
  const ImageCase cases[] = {
      // u = 300, f = 100: v = 150, inverted and half the size.
      {"real inverted image", true, 100, 100, 250, 550, 325, 0},
      // u = 50, f = 100: v = -100, upright and twice the size, on the object's side.
      {"magnifier", true, 100, 350, 280, 300, 260, 2},
      // u = 200, f = -100: v = -66.7, upright, a third of the size.
      {"concave", false, 100, 200, 240, 400 - 200.0 / 3, 280, 2},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneBuilder s;
    s.t.ShowRefractedExtensions = 1;
    s.AddLens(c.convex, 400, 100, 400, 500, c.f);
    s.AddLuminous("A", c.object_x, c.object_y,
                  {{c.object_x + 10, c.object_y},
                   {c.object_x + 10, c.object_y + 3},
                   {c.object_x + 10, c.object_y - 4}});
    s.Trace();
    ASSERT_EQ(s.t.ImagePointTable.count, 1);
    const ImagePointRecord& image = s.t.ImagePointTable.records[0];
    EXPECT_EQ(image.label, "A'");
    EXPECT_NEAR(image.x, c.image_x, 0.01);
    EXPECT_NEAR(image.y, c.image_y, 0.01);
    EXPECT_EQ(image.imageSide, c.image_side);
    EXPECT_EQ(image.surface, 0);
    EXPECT_EQ(image.step, 0);
  }
}

TEST(ThinLens, AParallelRayPassesThroughTheFarFocusAndACentralRayGoesStraight) {
  SceneBuilder s;
  s.AddLens(true, 400, 100, 400, 500, 100);
  s.AddRay(SceneBuilder::RayFrom(200, 250, 0));     // parallel to the axis, 50 above it
  s.AddRay(SceneBuilder::Ray(200, 200, 300, 250));  // toward the centre (400, 300)
  s.AddRay(SceneBuilder::Ray(350, 250, 360, 260));  // toward the centre from inside the focal length
  const auto run = s.Trace();
  const auto parallel = SceneBuilder::HitsOf(run, 0);
  ASSERT_EQ(parallel.size(), 1u);
  EXPECT_NEAR(Degrees(parallel[0].angle), Degrees(std::atan2(-50.0, 100.0)), 1e-3);  // toward F at (500, 300)
  for (int ray : {1, 2}) {
    SCOPED_TRACE(ray);
    const LightRayRecord& r = s.t.LightRayTable.records[static_cast<size_t>(ray)];
    const auto hits = SceneBuilder::HitsOf(run, ray);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].x, 400, 1e-3);
    EXPECT_NEAR(hits[0].y, 300, 1e-3);
    EXPECT_NEAR(DegreesApart(Degrees(hits[0].angle), Degrees(VectorAngle(r.x1, r.y1, r.x2, r.y2))), 0, 1e-3);
  }
}

TEST(ThinLens, ADivergingLensSendsAParallelRayAwayFromItsNearFocus) {
  SceneBuilder s;
  s.AddLens(false, 400, 100, 400, 500, 100);
  s.AddRay(SceneBuilder::RayFrom(200, 250, 0));
  const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
  ASSERT_EQ(hits.size(), 1u);
  // On the line from F2 = (300, 300) through the hit (400, 250).
  EXPECT_NEAR(Degrees(hits[0].angle), Degrees(std::atan2(50.0, 100.0)), 1e-3);
}

// ---- Mirrors: 1/u + 1/v = 2/R ----

TEST(SphericalMirror, ImagesFollowTheMirrorEquation) {
  struct Case {
    const char* name;
    bool concave;
    float cx;
    double start, end;
    float object_x, object_y;
    double image_x, image_y;
    int image_side;
  } const cases[] = {
      // Vertex at x = 700, R = 400 (f = 200), facing left. u = 600: v = 300.
      {"concave, off axis", true, 300, -kPi / 8, kPi / 8, 100, 280, 400, 310, 0},
      // An object at the centre of curvature images onto itself, inverted.
      {"concave, at the centre", true, 300, -kPi / 8, kPi / 8, 300, 290, 300, 310, 0},
      // Vertex at x = 300, R = 400 (f = -200), facing left. u = 200: v = -100.
      {"convex, off axis", false, 700, kPi - kPi / 8, kPi + kPi / 8, 100, 280, 400, 290, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneBuilder s;
    s.t.ShowReflectedExtensions = 1;
    s.AddMirror(c.concave, c.cx, 300, 400, c.start, c.end);
    // Paraxial rays: toward points of the vertex plane near the axis (the
    // traced part starts a tenth of the way there).
    const float vx = c.concave ? 700.0f : 300.0f;
    std::vector<std::pair<float, float>> targets;
    for (const float vy : {296.0f, 300.0f, 304.0f}) {
      targets.push_back({c.object_x + 0.1f * (vx - c.object_x), c.object_y + 0.1f * (vy - c.object_y)});
    }
    s.AddLuminous("A", c.object_x, c.object_y, targets, 1.0f);
    s.Trace();
    ASSERT_EQ(s.t.ImagePointTable.count, 1);
    const ImagePointRecord& image = s.t.ImagePointTable.records[0];
    EXPECT_NEAR(image.x, c.image_x, 1.0);
    EXPECT_NEAR(image.y, c.image_y, 0.5);
    EXPECT_EQ(image.imageSide, c.image_side);
  }
}

// The arc of a face runs from its start angle to its end angle, both
// included: a ray meeting the circle exactly in the direction of either end
// from the centre hits the mirror there. Here the ray runs along the centre's
// horizontal and meets the circle head-on at direction pi from the centre.
TEST(SphericalMirror, AHitExactlyAtAnEndAngleMeetsTheArc) {
  const float pi = static_cast<float>(kPi);  // the direction the hit lies in
  struct Case {
    const char* name;
    bool concave;
    double start, end;
    bool hit;
  } const cases[] = {
      {"convex, ending at pi", false, kHalfPi, pi, true},
      {"convex, starting at pi", false, pi, kThreeHalfPi, true},
      {"convex, ending just short of pi", false, kHalfPi, std::nextafter(pi, 0.0f), false},
      {"concave, ending at pi, met from inside", true, kHalfPi, pi, true},
      {"concave, starting at pi, met from inside", true, pi, kThreeHalfPi, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneBuilder s;
    s.AddMirror(c.concave, 400, 300, 100, c.start, c.end);
    // From the left toward the convex mirror's outside; from the centre
    // toward the concave mirror's inside (the ray starts at the centre and
    // runs left).
    s.AddRay(c.concave ? SceneBuilder::RayFrom(400, 300, 180) : SceneBuilder::RayFrom(250, 300, 0));
    const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
    if (!c.hit) {
      EXPECT_TRUE(hits.empty());
      continue;
    }
    ASSERT_GE(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].x, 300);
    EXPECT_FLOAT_EQ(hits[0].y, 300);
    EXPECT_EQ(hits[0].side, 1);
    // Along the normal: straight back.
    EXPECT_NEAR(Degrees(hits[0].angle), c.concave ? 0 : 180, 1e-4);
  }
}

TEST(SphericalMirror, EachKindAbsorbsOnItsOtherSide) {
  // A ray from inside the circle meets the convex mirror from behind; one
  // from outside meets the concave mirror from behind.
  for (const bool concave : {false, true}) {
    SCOPED_TRACE(concave ? "concave from outside" : "convex from inside");
    SceneBuilder s;
    s.AddMirror(concave, 300, 300, 200, -kPi / 4, kPi / 4);
    s.AddRay(SceneBuilder::RayFrom(concave ? 700 : 350, 300, concave ? 180 : 0));
    const auto hits = SceneBuilder::HitsOf(s.Trace(), 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].side, 0);
    EXPECT_FLOAT_EQ(hits[0].x, 500);
  }
}

TEST(PlaneMirror, GivesAVirtualImageOnlyWithReflectedExtensions) {
  for (const int extensions : {1, 0}) {
    SCOPED_TRACE(extensions);
    SceneBuilder s;
    s.t.ShowReflectedExtensions = extensions;
    s.AddPlaneMirror(600, 100, 600, 500);
    s.AddLuminous("A", 450, 250, {{500, 220}, {500, 250}, {500, 280}});
    s.Trace();
    ASSERT_EQ(s.t.ImagePointTable.count, extensions);
    if (extensions == 1) {
      const ImagePointRecord& image = s.t.ImagePointTable.records[0];
      EXPECT_NEAR(image.x, 750, 1e-3);
      EXPECT_NEAR(image.y, 250, 1e-3);
      EXPECT_EQ(image.imageSide, 1);
    }
  }
}

// ---- The image tolerance rule, on hand-made ray pieces ----

TEST(ImagePoints, TheThirdRayMustMeetTheReferenceWithinTheTolerance) {
  struct Case {
    float third_meets_at;  // model x where the third piece crosses the reference
    int images;
  } const cases[] = {{2.0f, 0}, {0.5f, 1}, {1.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.third_meets_at);
    SceneBuilder s;
    s.AddLuminous("A", 0, 0, {{1, 0}, {1, 1}, {1, 2}}, 1.0f);
    Tracer& tracer = s.player.RayTracer();
    auto piece = [](float x, float y, double angle) {
      RayPathRecord r;
      r.x1 = x;
      r.y1 = y;
      r.angle = static_cast<float>(angle);
      r.state = 2;
      return r;
    };
    tracer.RayPathTable.count = 0;
    tracer.RayPathTable.Append(piece(-100, 0, 0));        // the reference, along y = 0
    tracer.RayPathTable.Append(piece(0, -100, kPi / 2));  // meets it at x = 0
    tracer.RayPathTable.Append(piece(c.third_meets_at, -50, kPi / 2));
    s.t.ImagePointTable.count = 0;
    tracer.FindImagePoints();
    ASSERT_EQ(s.t.ImagePointTable.count, c.images);
    if (c.images == 1) {
      EXPECT_FLOAT_EQ(s.t.ImagePointTable.records[0].x, 400);  // the first meeting point, (0, 0)
      EXPECT_FLOAT_EQ(s.t.ImagePointTable.records[0].y, 300);
    }
  }
}

TEST(ImagePoints, PiecesMeetAheadOfOpenPiecesAndWithinClosedOnes) {
  auto piece = [](float x, float y, double angle, int state, float x2 = 0, float y2 = 0) {
    RayPathRecord r;
    r.x1 = x;
    r.y1 = y;
    r.x2 = x2;
    r.y2 = y2;
    r.angle = static_cast<float>(angle);
    r.state = state;
    return r;
  };
  ModelPoint p;
  const RayPathRecord across = piece(150, -50, kPi / 2, 2);
  EXPECT_EQ(Tracer::IntersectRays(piece(0, 0, 0, 2), across, p), 1);  // open: 150 ahead
  EXPECT_FLOAT_EQ(p.x, 150);
  EXPECT_EQ(Tracer::IntersectRays(piece(0, 0, 0, 1, 100, 0), across, p), 0);        // closed 100 long
  EXPECT_EQ(Tracer::IntersectRays(piece(0, 0, kPi, 2), across, p), 0);              // behind it
  EXPECT_EQ(Tracer::IntersectRays(piece(0, 0, 0, 2), piece(0, 10, kPi, 2), p), 0);  // opposite: parallel
  EXPECT_EQ(Tracer::IntersectRays(piece(0, 0, 1e-7, 2), piece(0, 10, kTwoPi - 1e-7, 2), p), 0);
}

// ---- The run's limits ----

TEST(Run, ATrappedRayEndsAloneAndTheOtherImagesAreKept) {
  SceneBuilder s;
  // Two facing mirrors with a ray bouncing between them for ever.
  s.AddPlaneMirror(100, 200, 100, 100);  // drawn upwards: faces right
  s.AddPlaneMirror(200, 100, 200, 200);  // drawn downwards: faces left
  s.AddRay(SceneBuilder::RayFrom(150, 150, 0));
  s.AddLens(true, 600, 300, 600, 550, 50);
  s.AddLuminous("A", 450, 400, {{460, 400}, {460, 403}, {460, 397}});
  const auto run = s.Trace();
  EXPECT_EQ(run.end, RunEnd::Limit);
  EXPECT_EQ(SceneBuilder::HitsOf(run, 0).size(), static_cast<size_t>(kMaxCallsPerRay));
  ASSERT_EQ(s.t.ImagePointTable.count, 1);  // u = 150, f = 50: v = 75
  EXPECT_NEAR(s.t.ImagePointTable.records[0].x, 675, 0.01);
}

TEST(Run, FullTablesDropWhatDoesNotFitAndTheRunStaysSound) {
  // 540 faces, a full ray table plus light sources whose rays find no free
  // slot, ten luminous objects of fifty rays each and more images than the
  // image table holds.
  SceneBuilder s;
  s.t.ShowReflectedExtensions = 1;
  s.t.ShowRefractedExtensions = 1;
  s.t.ShowNormals = 1;
  s.t.ShowPartialReflection = 1;
  s.t.ShowIncidentExtensions = 1;
  s.t.ShowGuideLines = 1;
  for (int i = 0; i < 30; ++i) {
    const float x = 20.0f + 25 * i;
    s.AddPlaneMirror(x, 560, x + 20, 590);
    s.AddGlassBlock(x, 20, x + 10, 40, 1.5f);
    PrismRecord& prism = SceneBuilder::Add(s.t.PrismTable);
    prism = {"P", x, 60, x + 10, 60, x + 5, 50, 1.5f, 0, 0, 255};
    s.AddLens(true, x, 80, x + 10, 90, 40);
    s.AddLens(false, x, 100, x + 10, 110, 40);
    s.AddMirror(false, x + 5, 140, 8, kPi / 4, 3 * kPi / 4);
    s.AddMirror(true, x + 5, 170, 8, -kPi / 4, kPi / 4);
    ArcBlockRecord& block = SceneBuilder::Add(s.t.ArcBlockTable);
    block = {"B", x + 5, 200, 8, 0, static_cast<float>(kPi), x + 13, 200, x - 3, 200, 1.5f, 0, 0, 255};
    ArcSlabRecord& slab = SceneBuilder::Add(s.t.ArcSlabTable);
    slab = {
        "S",  x + 5, 230, 8, 0,  static_cast<float>(kPi), x + 13, 230, x - 3, 230, x + 13, 250, x - 3, 250,
        1.5f, 5,     0,   0, 255};
  }
  for (int i = 0; i < 100; ++i) s.AddRay(SceneBuilder::RayFrom(5 + 7.9 * i, 300, 80 + i % 20));
  for (int i = 0; i < 5; ++i) {
    LightSourceRecord& source = SceneBuilder::Add(s.t.LightSourceTable);
    source.ray_count = 10;
    for (int k = 0; k < 10; ++k)
      source.rays[static_cast<size_t>(k)] = SceneBuilder::RayFrom(100 + 10 * k, 500, 90);
  }
  for (int l = 0; l < 10; ++l) {
    std::vector<std::pair<float, float>> targets;
    for (int k = 0; k < 50; ++k) targets.push_back({40.0f + 75 * l + k, 280.0f});
    s.AddLuminous("L" + std::to_string(l), 40.0f + 75 * l, 320, targets, 1000);
  }
  const auto run = s.Trace();
  Tracer& tracer = s.player.RayTracer();
  EXPECT_EQ(tracer.SurfaceTable.count, kSurfaceCapacity);
  EXPECT_EQ(tracer.TraceRayTable.count, 100 + 500);
  EXPECT_LE(tracer.RayPathTable.count, kRayPathCapacity);
  EXPECT_LE(s.t.ImagePointTable.count, 50);
  EXPECT_LE(s.t.ImageLinkLineTable.count, 50);
  EXPECT_NE(run.end, RunEnd::Stopped);
  for (const HitLog& h : run.hits.hits) EXPECT_TRUE(std::isfinite(h.angle));
  s.player.ReDraw();  // and the repaint of what the run kept
}

TEST(Run, DynamicRunKeepsTheImagesAndAPlainRunDrawsAndEmptiesThem) {
  SceneBuilder s;
  s.AddLens(true, 400, 100, 400, 500, 100);
  s.AddLuminous("A", 100, 250, {{110, 250}, {110, 253}, {110, 246}});
  s.player.dynamic_run_down = true;
  const auto kept = s.Trace();
  EXPECT_EQ(s.t.ImagePointTable.count, 1);
  EXPECT_TRUE(kept.drawn.texts.empty());
  s.player.dynamic_run_down = false;
  const auto drawn = s.Trace();
  EXPECT_EQ(s.t.ImagePointTable.count, 0);
  // The run labelled the image 8 pixels right of and below it.
  ASSERT_EQ(drawn.drawn.texts.size(), 1u);
  EXPECT_EQ(drawn.drawn.texts[0].text, "A'");
  EXPECT_NEAR(drawn.drawn.texts[0].x, 558, 0.01);
  EXPECT_NEAR(drawn.drawn.texts[0].y, 333, 0.01);
}

TEST(Run, AStopDuringTheWaitEndsTheRunAtOnce) {
  SceneBuilder s;
  s.AddPlaneMirror(600, 100, 600, 500);
  s.AddRay(SceneBuilder::RayFrom(500, 300, 0));
  s.AddRay(SceneBuilder::RayFrom(500, 350, 0));
  int waits = 0;
  s.t.SlowRunDelay = 100;
  s.player.slow_run_down = true;
  s.player.message_loop.process_messages = [&] {
    ++waits;
    s.player.SpeedButton20Click();
    return true;
  };
  const auto run = s.Trace();
  EXPECT_EQ(run.end, RunEnd::Stopped);
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(run.hits.hits.empty());
}

TEST(Run, StartsRaysInsideTheBodyTheirStartLiesIn) {
  SceneBuilder s;
  s.AddGlassBlock(100, 100, 300, 300, 1.5f);
  PrismRecord& prism = SceneBuilder::Add(s.t.PrismTable);
  prism = {"P", 150, 280, 250, 280, 200, 150, 1.5f, 0, 0, 255};
  s.AddRay(SceneBuilder::RayFrom(200, 250, 90));  // in both: the later table decides
  s.AddRay(SceneBuilder::RayFrom(120, 120, 90));  // in the block only
  s.AddRay(SceneBuilder::RayFrom(500, 500, 90));  // in neither
  s.player.RayTracer().BuildSurfaceTable();
  s.player.RayTracer().BuildRayTable();
  const auto& rays = s.player.RayTracer().TraceRayTable;
  EXPECT_EQ(rays.records[0].insideMarker, 3);
  EXPECT_EQ(rays.records[1].insideMarker, 2);
  EXPECT_EQ(rays.records[2].insideMarker, -1);
}

}  // namespace
}  // namespace light

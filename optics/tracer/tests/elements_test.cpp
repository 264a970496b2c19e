// The optical elements against closed-form optics, on the tracer's segment log.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "optics/scene/curved_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/thick_lens.h"
#include "optics/tracer/tracer.h"
#include "platform/io/stream.h"

namespace optics {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

template <class T>
T& Add(OpticsScene& scene) {
  auto o = std::make_unique<T>(nullptr);
  return static_cast<T&>(scene.Append(std::move(o)));
}

LampHouse& Beam(OpticsScene& scene, BaseDataStruct through, float angle) {
  LampHouse& b = Add<LampHouse>(scene);
  b.RayTemplate.start = PointAtAngle(through, angle, -300);
  b.RayTemplate.direction = PointAtAngle(through, angle, -280);
  return b;
}

std::vector<TraceLog::Segment> Rays(OpticsScene& scene) {
  TraceLog log;
  TraceScene(scene, log);
  return log.Rays();
}

float Angle(const TraceLog::Segment& s) { return LineAngle(s.a, s.b); }

// Distance from p to the line through a and b.
double LineDistance(const BaseDataStruct& p, const BaseDataStruct& a, const BaseDataStruct& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs(dx * (a.y - p.y) - dy * (a.x - p.x)) / std::hypot(dx, dy);
}

TEST(GlassBlock, RefractsInsideLeavesParallelAndShiftsTheRay) {
  OpticsScene scene(1000, 800);
  FourPrism& block = Add<FourPrism>(scene);
  block.Index = 1.5f;
  block.P = {BaseDataStruct{300, 100}, {400, 100}, {400, 600}, {300, 600}};
  Beam(scene, {300, 300}, -30);  // 30 degrees below the horizontal normal
  const auto rays = Rays(scene);
  ASSERT_EQ(rays.size(), 3u);
  const double inside = std::asin(std::sin(30 * kDeg) / 1.5) / kDeg;
  EXPECT_NEAR(inside, 19.47, 0.005);
  EXPECT_NEAR(Angle(rays[1]), 360 - inside, 0.05);
  EXPECT_NEAR(Angle(rays[2]), 330, 0.05);
  const double shift = LineDistance(rays[2].a, rays[0].a, rays[0].b);
  EXPECT_NEAR(shift, 19.38, 0.1);
  EXPECT_NEAR(shift, 100 * std::sin((30 - inside) * kDeg) / std::cos(inside * kDeg), 0.1);
}

TEST(RightAnglePrism, ReflectsTotallyAtOneAndAHalfAndRefractsAtOnePointThree) {
  for (const float index : {1.5f, 1.3f}) {
    OpticsScene scene(1000, 800);
    ThreePrism& prism = Add<ThreePrism>(scene);
    prism.Index = index;
    prism.V = {BaseDataStruct{300, 200}, {300, 400}, {500, 400}};  // right angle at V2
    Beam(scene, {300, 350}, 0);  // normal entry through the vertical leg
    const auto rays = Rays(scene);
    ASSERT_GE(rays.size(), 3u) << index;
    EXPECT_NEAR(Angle(rays[1]), 0, 0.05);  // undeviated on entry
    EXPECT_NEAR(rays[1].b.x, 450, 0.1);    // on the hypotenuse y = x - 100
    if (index == 1.5f) {
      EXPECT_NEAR(Angle(rays[2]), 270, 0.05) << "totally reflected down";
    } else {
      // Out through the hypotenuse, whose outward normal points at 45 degrees.
      EXPECT_NEAR(AngleDifference(Angle(rays[2]), 45), 66.82, 0.05);
    }
  }
}

// The equilateral prism's deviation for a ray meeting its left face at
// incidence i (degrees), index n, apex up.
double Deviation(double incidence, float index, int band_count = 1, std::vector<double>* per_band = nullptr) {
  OpticsScene scene(1200, 900);
  ThreePrism& prism = Add<ThreePrism>(scene);
  prism.Index = index;
  const float side = 300, h = side * std::sqrt(3.0f) / 2;
  prism.V = {BaseDataStruct{500, 200}, {500 - side / 2, 200 + h}, {500 + side / 2, 200 + h}};
  const BaseDataStruct mid = Midpoint(prism.V[0], prism.V[1]);
  const float in = static_cast<float>(330 + incidence);  // the left face's inward normal is 330 degrees
  if (band_count == 1) {
    Beam(scene, mid, in);
  } else {
    ComplexlH& beam = Add<ComplexlH>(scene);
    beam.RayTemplate.start = PointAtAngle(mid, in, -300);
    beam.RayTemplate.direction = PointAtAngle(mid, in, -280);
  }
  const auto rays = Rays(scene);
  EXPECT_EQ(rays.size(), 3u * band_count);
  if (rays.size() != 3u * band_count) return NAN;
  if (per_band) {
    for (int k = 0; k < band_count; ++k) per_band->push_back(AngleDifference(Angle(rays[2 * band_count + k]), in));
  }
  return AngleDifference(Angle(rays[2]), in);
}

TEST(EquilateralPrism, DeviationTable) {
  struct Case {
    double incidence, deviation;
  } cases[] = {{48.59, 37.18}, {30, 47.10}, {60, 38.88}};
  for (const Case& c : cases) EXPECT_NEAR(Deviation(c.incidence, 1.5f), c.deviation, 0.05) << c.incidence;
}

TEST(EquilateralPrism, DispersesVioletMost) {
  std::vector<double> deviations;
  Deviation(48.59, 1.5f, 7, &deviations);
  ASSERT_EQ(deviations.size(), 7u);
  for (int k = 1; k < 7; ++k) EXPECT_GT(deviations[k], deviations[k - 1] + 0.1) << k;
  EXPECT_NEAR(deviations[0], 37.18, 0.05);
}

struct Image {
  BaseDataStruct at;
  bool real = false;
  bool found = false;
};

// The image of a point source 50 px above the axis (y = 300) of a lens at x = 500.
template <class Lens>
Image LensImage(float u, float f) {
  OpticsScene scene(1200, 800);
  Lens& lens = Add<Lens>(scene);
  lens.P0 = {500, 50};
  lens.P1 = {500, 550};
  lens.FocalLength = f;
  lens.UpdateFocalPoints();
  PointLampHouse& s = Add<PointLampHouse>(scene);
  s.Points[0] = {500 - u, 250};
  // Three rays that all meet the lens.
  for (int i = 1; i <= 3; ++i) s.Points[i] = PointAtAngle(s.Points[0], -20.0f + 20 * (i - 1), 5);
  TraceLog log;
  TraceScene(scene, log);
  Image image;
  if (!log.labels.empty()) image = {log.labels[0].at, log.labels[0].real, true};
  return image;
}

TEST(IdealLens, ThinLensEquationAndMagnification) {
  struct Case {
    bool converging;
    float u;
    double v, m;
    bool real;
  } cases[] = {
      {true, 250, 166.67, -2.0 / 3, true},
      {true, 50, -100, 2, false},
      {false, 250, -71.43, 100.0 / 350, false},
  };
  for (const Case& c : cases) {
    const Image img = c.converging ? LensImage<IdealMagnifier>(c.u, 100) : LensImage<IdealConcave>(c.u, 100);
    ASSERT_TRUE(img.found) << c.u;
    EXPECT_EQ(img.real, c.real) << c.u;
    EXPECT_NEAR(img.at.x, 500 + c.v, 0.1) << c.u;
    EXPECT_NEAR(300 - img.at.y, 50 * c.m, 0.1) << c.u;
  }
}

TEST(IdealLens, ASourceInTheFocalPlaneGivesRaysParallelToTheChiefRay) {
  OpticsScene scene(1200, 800);
  IdealMagnifier& lens = Add<IdealMagnifier>(scene);
  lens.P0 = {500, 50};
  lens.P1 = {500, 550};
  lens.UpdateFocalPoints();
  PointLampHouse& s = Add<PointLampHouse>(scene);
  s.Points[0] = {400, 250};
  for (int i = 1; i <= 3; ++i) s.Points[i] = PointAtAngle(s.Points[0], -30.0f + 30 * (i - 1), 5);
  const auto rays = Rays(scene);
  ASSERT_EQ(rays.size(), 6u);
  const float chief = LineAngle(s.Points[0], Midpoint(lens.P0, lens.P1));
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(AngleDifference(Angle(rays[i]), chief), 0, 0.05) << i;
}

TEST(IdealLens, FocalPointsFollowTheEndsAndTheSign) {
  IdealMagnifier lens(nullptr);
  lens.P0 = {100, 100};
  lens.P1 = {100, 300};
  lens.UpdateFocalPoints();
  EXPECT_NEAR(lens.F1.x, 0, 1e-3);
  EXPECT_NEAR(lens.F1.y, 200, 1e-3);
  EXPECT_NEAR(lens.F2.x, 200, 1e-3);
  std::vector<DrawObjectLineDataStruct> s;
  lens.GetSurfaces(s);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].start, BaseDataStruct(100, 300));
  EXPECT_EQ(s[0].point1, lens.F1);
  lens.FocalLength = -100;
  lens.UpdateFocalPoints();
  s.clear();
  lens.GetSurfaces(s);
  EXPECT_EQ(s[0].start, BaseDataStruct(100, 100));
  EXPECT_NEAR(s[0].point1.x, 200, 1e-3);
}

TEST(ConcaveMirror, ParallelRaysCrossTheAxisShortOfTheFocusBySphericalAberration) {
  struct Case {
    float height;
    double distance;
  } cases[] = {{10, 199.94}, {50, 198.42}, {100, 193.44}};
  for (const Case& c : cases) {
    OpticsScene scene(1200, 800);
    ConcaveMirror& m = Add<ConcaveMirror>(scene);
    m.Centre = {200, 300};
    m.Radius = 400;
    m.StartAngle = 330;
    m.EndAngle = 30;
    m.Sweep = 60;
    m.UpdateEnds();
    Beam(scene, {300, 300 - c.height}, 0);
    const auto rays = Rays(scene);
    ASSERT_EQ(rays.size(), 2u) << c.height;
    // Where the reflected ray crosses the axis y = 300.
    const auto& r = rays[1];
    const double t = (300 - r.a.y) / (r.b.y - r.a.y);
    const double x = r.a.x + t * (r.b.x - r.a.x);
    EXPECT_NEAR(600 - x, c.distance, 0.1) << c.height;
  }
}

TEST(ConvexMirror, ReflectsFromItsOutsideAndAbsorbsInside) {
  OpticsScene scene(1200, 800);
  ConvexityMirror& m = Add<ConvexityMirror>(scene);
  m.Centre = {800, 300};
  m.Radius = 200;
  m.StartAngle = 150;
  m.EndAngle = 210;
  m.Sweep = 60;
  m.UpdateEnds();
  Beam(scene, {500, 300}, 0);  // along the axis onto the vertex (600, 300)
  auto rays = Rays(scene);
  ASSERT_EQ(rays.size(), 2u);
  EXPECT_NEAR(Angle(rays[1]), 180, 0.05);
}

TEST(Fibre, GuidesARayFedAlongItsAxisToItsFarEnd) {
  OpticsScene scene(1200, 900);
  RayFibre& fibre = Add<RayFibre>(scene);
  // A quarter circle of radius 400 around (200, 700), from (200, 300) to (600, 700).
  const int n = 60;
  for (int i = 0; i < n; ++i) fibre.C[i] = PointAtAngle({200, 700}, 90 - 90.0f * i / (n - 1), 400);
  fibre.PointCount = n;
  fibre.Diameter = 16;
  fibre.ComputeWalls();
  Beam(scene, fibre.C[0], LineAngle(fibre.C[0], fibre.C[1]));
  const auto rays = Rays(scene);
  ASSERT_GE(rays.size(), 3u);
  ASSERT_LT(rays.size(), 200u);
  // Every reflection stays between the walls; the last segment leaves
  // through the open far end (y = 700, x between the walls).
  for (size_t i = 1; i + 1 < rays.size(); ++i) {
    const float r = PointDistance(rays[i].b, {200, 700});
    EXPECT_NEAR(r, 400, fibre.Diameter / 2 + 0.5f) << i;
  }
  const auto& last = rays.back();
  EXPECT_LT(LineDistance(fibre.C[n - 1], last.a, last.b), fibre.Diameter / 2);
  EXPECT_GT(last.b.y, 700);
}

TEST(IrregularBody, ReflectsFromBothSidesAndEndsImageTracking) {
  OpticsScene scene(1200, 900);
  FitfulObject& body = Add<FitfulObject>(scene);
  body.Vertices[0] = {400, 200};
  body.Vertices[1] = {600, 200};
  body.Vertices[2] = {600, 400};
  body.Vertices[3] = {400, 400};
  body.PointCount = 4;
  LampHouse& inside = Add<LampHouse>(scene);  // starts inside the square
  inside.RayTemplate.start = {500, 300};
  inside.RayTemplate.direction = PointAtAngle({500, 300}, 30, 10);
  const auto rays = Rays(scene);
  EXPECT_EQ(rays.size(), 500u);  // trapped: every wall reflects from inside too
  OpticsScene outside(1200, 900);
  FitfulObject& b2 = Add<FitfulObject>(outside);
  b2.Vertices = body.Vertices;
  b2.PointCount = 4;
  PointLampHouse& s = Add<PointLampHouse>(outside);
  s.Points[0] = {200, 300};
  for (int i = 1; i <= 3; ++i) s.Points[i] = {210, 297.0f + 3 * (i - 1)};
  TraceLog log;
  TraceScene(outside, log);
  EXPECT_EQ(log.Rays().size(), 6u);
  EXPECT_TRUE(log.labels.empty());
  EXPECT_NEAR(Angle(log.Rays()[4]), 180, 0.05);
}

// Where a ray parallel to the axis y = 300 crosses the axis after the lens,
// or, for a diverging lens, where its backward extension does.
double AxisCrossing(const TraceLog::Segment& leaving) {
  const auto& r = leaving;
  return r.a.x + (300 - r.a.y) / (r.b.y - r.a.y) * (r.b.x - r.a.x);
}

// A lens shaped through the class itself: its first arc end dragged onto
// `end` (whole pixels), with the sweep that makes the lens symmetric about
// the horizontal axis through the centre, so the class builds the outline.
template <class Lens>
Lens& ShapedLens(OpticsScene& scene, BaseDataStruct centre, float radius, BaseDataStruct end, float axis,
                 float thickness = 0) {
  Lens& lens = Add<Lens>(scene);
  lens.Centre = centre;
  lens.Radius = radius;
  lens.Sweep = WrapAngle(2 * (axis - LineAngle(centre, end)));
  lens.Index = 1.5f;
  if constexpr (std::is_same_v<Lens, Concave>) lens.Thickness = thickness;
  lens.GrabbedHandle = 0;
  lens.MoveBy(1, static_cast<int>(end.x), static_cast<int>(end.y));
  return lens;
}

TEST(ThickLenses, PlanoConvexFocusesAtItsBackFocalDistance) {
  // Arc facing the light (R = 500 around (700, 300), vertex at x = 200),
  // flat back on the chord at x = 300, so t = 100 on the axis:
  // f = R / (n - 1) = 1000, and the back focus lies f - t / n behind the
  // flat face.
  OpticsScene scene(1600, 900);
  Magnifier& lens = ShapedLens<Magnifier>(scene, {700, 300}, 500, {300, 0}, 180);
  ASSERT_NEAR(lens.End[1].x, 300, 0.01);
  ASSERT_NEAR(lens.End[1].y, 600, 0.01);
  Beam(scene, {150, 290}, 0);  // 10 px above the axis
  const auto rays = Rays(scene);
  ASSERT_EQ(rays.size(), 3u);
  EXPECT_NEAR(AxisCrossing(rays[2]), 300 + 1000 - 100 / 1.5, 1.0);
}

TEST(ThickLenses, PlanoConcaveSpreadsFromItsVirtualFocusAndItsThicknessCounts) {
  // Concave face towards the light (R = 500 around (100, 300), vertex at
  // x = 600), flat back t behind the vertex: f = -R / (n - 1) = -1000, and
  // the leaving rays come from the virtual focus |f| (1 + t / (|f| n)) in
  // front of the back face.
  for (float thickness : {10.0f, 60.0f}) {
    OpticsScene scene(1600, 900);
    Concave& lens = ShapedLens<Concave>(scene, {100, 300}, 500, {500, 600}, 0, thickness);
    ASSERT_NEAR(lens.P[3].x, 500, 0.01) << thickness;
    ASSERT_NEAR(lens.P[3].y, 0, 0.01) << thickness;
    // The flat back stands t behind the vertex, square to the axis.
    EXPECT_NEAR(lens.P[1].x, 600 + thickness, 0.05) << thickness;
    EXPECT_NEAR(lens.P[2].x, 600 + thickness, 0.05) << thickness;
    Beam(scene, {300, 290}, 0);
    const auto rays = Rays(scene);
    ASSERT_EQ(rays.size(), 3u) << thickness;
    EXPECT_GT(Angle(rays[2]), 0.1) << thickness;  // bent away from the axis
    const double back = 600 + thickness;
    EXPECT_NEAR(AxisCrossing(rays[2]), back - 1000 * (1 + thickness / 1500), 1.0) << thickness;
  }
}

// A loaded plano-concave lens takes its sweep from its angles (the record
// has none), so dragging its end keeps the stored arc.
TEST(ThickLenses, ALoadedConcaveLensKeepsTheSweepOfItsAngles) {
  Concave stored(nullptr);
  stored.Centre = {200, 200};
  stored.Radius = 100;
  stored.StartAngle = 30;
  stored.EndAngle = 100;
  io::Writer w;
  stored.Save(w);
  io::Reader r(w.Bytes());
  r.ReadCountedText();
  Concave lens(nullptr);
  ASSERT_TRUE(lens.Load(r));
  EXPECT_FLOAT_EQ(lens.Sweep, 70);
  lens.GrabbedHandle = 3;  // the arc end at the end angle
  const BaseDataStruct to = PointAtAngle(lens.Centre, 120, 100);
  lens.MoveBy(1, static_cast<int>(std::lround(to.x)), static_cast<int>(std::lround(to.y)));
  EXPECT_NEAR(lens.EndAngle, 120, 0.5);
  EXPECT_NEAR(lens.StartAngle, 50, 0.5);
}

// Both handles under the press: the convex lens takes its first, the
// concave one its last.
TEST(ThickLenses, WhichHandleAPressBetweenTwoTakes) {
  const BaseDataStruct centre{100, 100};
  const BaseDataStruct a = PointAtAngle(centre, 0, 4), b = PointAtAngle(centre, 90, 4);
  Magnifier convex(nullptr);
  convex.Centre = centre;
  convex.Radius = 4;
  convex.End = {a, b};
  EXPECT_EQ(convex.HitTest(102, 98), kHitHandle);
  EXPECT_EQ(convex.GrabbedHandle, 0);
  Concave concave(nullptr);
  concave.Centre = centre;
  concave.Radius = 4;
  concave.P = {a, a, b, b};
  EXPECT_EQ(concave.HitTest(102, 98), kHitHandle);
  EXPECT_EQ(concave.GrabbedHandle, 3);
}

TEST(ThickLenses, PlanoConvexFocusesAndPlanoConcaveSpreads) {
  // A plano-convex lens, arc on the left (radius 300 around (700, 300)),
  // chord on the right; n = 1.5 gives f = R / (n - 1) = 600 from the lens.
  OpticsScene scene(1600, 900);
  Magnifier& lens = Add<Magnifier>(scene);
  lens.Centre = {700, 300};
  lens.Radius = 300;
  lens.StartAngle = 150;
  lens.EndAngle = 210;
  lens.Sweep = 60;
  lens.Index = 1.5f;
  lens.End[0] = PointAtAngle(lens.Centre, 150, 300);
  lens.End[1] = PointAtAngle(lens.Centre, 210, 300);
  Beam(scene, {300, 290}, 0);  // 10 px above the axis
  auto rays = Rays(scene);
  ASSERT_EQ(rays.size(), 3u);
  EXPECT_LT(Angle(rays[2]), 360);
  EXPECT_GT(Angle(rays[2]), 270);  // bent down towards the axis
  const auto& r = rays[2];
  const double x = r.a.x + (300 - r.a.y) / (r.b.y - r.a.y) * (r.b.x - r.a.x);
  EXPECT_NEAR(x, 400 + 600, 25);  // paraxial focus (thickness shifts it a little)

  OpticsScene concave(1600, 900);
  Concave& c = Add<Concave>(concave);
  c.Centre = {100, 300};
  c.Radius = 300;
  c.StartAngle = 330;
  c.EndAngle = 30;
  c.Sweep = 60;
  c.Thickness = 10;
  c.Index = 1.5f;
  c.P[0] = PointAtAngle(c.Centre, 330, 300);
  c.P[3] = PointAtAngle(c.Centre, 30, 300);
  {
    const BaseDataStruct m = Midpoint(c.P[0], c.P[3]);
    const float b = LineAngle(c.Centre, m);
    const float length = c.Radius + c.Thickness - PointDistance(c.Centre, m);
    c.P[1] = PointAtAngle(c.P[0], b, length);
    c.P[2] = PointAtAngle(c.P[3], b, length);
  }
  EXPECT_NEAR(c.P[1].x, c.P[2].x, 1e-3);
  EXPECT_NEAR(c.P[1].x, 410, 1e-2);  // the flat back 10 px behind the vertex
  Beam(concave, {300, 280}, 0);
  rays = Rays(concave);
  ASSERT_EQ(rays.size(), 3u);
  EXPECT_GT(Angle(rays[2]), 0.5);  // bent away from the axis (upwards)
  EXPECT_LT(Angle(rays[2]), 90);
}

}  // namespace
}  // namespace optics

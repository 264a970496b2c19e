#include <gtest/gtest.h>

#include <cmath>

#include "optics/scene/flat_mirror.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/tracer/tracer.h"

namespace optics {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

float SegmentAngle(const TraceLog::Segment& s) { return LineAngle(s.a, s.b); }

LampHouse& AddBeam(OpticsScene& scene, BaseDataStruct p, float angle) {
  auto beam = std::make_unique<LampHouse>(nullptr);
  beam->RayTemplate.start = p;
  beam->RayTemplate.direction = PointAtAngle(p, angle, 50);
  return static_cast<LampHouse&>(scene.Append(std::move(beam)));
}

FlatMirror& AddMirror(OpticsScene& scene, BaseDataStruct a, BaseDataStruct b) {
  auto m = std::make_unique<FlatMirror>(nullptr);
  m->Points[0] = a;
  m->Points[1] = b;
  return static_cast<FlatMirror&>(scene.Append(std::move(m)));
}

PointLampHouse& AddPointSource(OpticsScene& scene, BaseDataStruct s, std::initializer_list<BaseDataStruct> ends) {
  auto p = std::make_unique<PointLampHouse>(nullptr);
  p->Points[0] = s;
  int i = 1;
  for (const BaseDataStruct& e : ends) p->Points[i++] = e;
  p->RayCount = static_cast<int32_t>(ends.size());
  return static_cast<PointLampHouse&>(scene.Append(std::move(p)));
}

TraceLog Trace(OpticsScene& scene, int depth = kTraceDepth) {
  TraceLog log;
  TraceScene(scene, log, depth);
  return log;
}

TEST(PlaneMirror, ReflectsFromItsFrontAndAbsorbsOnItsBack) {
  OpticsScene scene(800, 600);
  AddBeam(scene, {200, 100}, 300);
  FlatMirror& mirror = AddMirror(scene, {600, 300}, {100, 300});  // pointing left: side 1 faces up
  TraceLog log = Trace(scene);
  std::vector<TraceLog::Segment> rays = log.Rays();
  ASSERT_EQ(rays.size(), 2u);
  EXPECT_NEAR(rays[0].b.y, 300, 0.01);
  EXPECT_NEAR(SegmentAngle(rays[1]), 60, 0.05);
  EXPECT_NEAR(PointDistance(rays[1].a, rays[1].b), kFreeRayLength, 0.01);
  // A normal at the hit and an extension line behind the reflected ray.
  int normals = 0, extensions = 0;
  for (const auto& s : log.segments) {
    normals += s.kind == "normal";
    extensions += s.kind == "extension";
  }
  EXPECT_EQ(normals, 1);
  EXPECT_EQ(extensions, 1);

  std::swap(mirror.Points[0], mirror.Points[1]);
  rays = Trace(scene).Rays();
  ASSERT_EQ(rays.size(), 1u);
  EXPECT_NEAR(rays[0].b.y, 300, 0.01);
}

TEST(FreeRays, RunAThousandPixelsFromTheDirectionPoint) {
  OpticsScene scene(800, 600);
  LampHouse& beam = AddBeam(scene, {100, 100}, 0);
  beam.RayCount = 3;
  const TraceLog log = Trace(scene);
  ASSERT_EQ(log.segments.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(log.segments[i].a.x, 150, 1e-3);
    EXPECT_NEAR(log.segments[i].b.x, 1150, 1e-3);
    EXPECT_NEAR(log.segments[i].a.y, 100 - 10 * i, 1e-3);
  }
}

TEST(Depth, TwoFacingMirrorsStopAtTheDepthLimit) {
  OpticsScene scene(800, 600);
  AddBeam(scene, {300, 100}, 0);
  AddMirror(scene, {500, 0}, {500, 300});  // pointing down: side 1 faces left
  AddMirror(scene, {200, 300}, {200, 0});  // pointing up: side 1 faces right
  EXPECT_EQ(Trace(scene).Rays().size(), 500u);
  EXPECT_EQ(Trace(scene, 7).Rays().size(), 7u);
  EXPECT_TRUE(Trace(scene, 0).segments.empty());
}

// A hundred polychromatic beams between two facing mirrors would draw 3.5
// million segments at every re-trace, each held back for the drawing: the
// trace ends after the last whole generation within its bound.
TEST(Depth, ATraceDrawsAMillionSegmentsAtMostInWholeGenerations) {
  struct Counting : TraceLog {
    uint64_t segments = 0;
    void RaySegment(const BaseDataStruct&, const BaseDataStruct&, const DrawBaseRayDataStruct&) override {
      ++segments;
    }
  };
  OpticsScene scene(800, 600);
  for (int i = 0; i < 100; ++i) {
    auto beam = std::make_unique<ComplexlH>(nullptr);
    beam->RayTemplate.start = {300, 500};
    beam->RayTemplate.direction = {360, 500};
    beam->RayCount = 10;
    scene.Append(std::move(beam));
  }
  AddMirror(scene, {700, 0}, {700, 600});  // pointing down: side 1 faces left
  AddMirror(scene, {200, 600}, {200, 0});  // pointing up: side 1 faces right
  scene.Page->DrawNormals = scene.Page->DrawExtensionLines = 0;
  Counting out;
  const TraceWork work = TraceScene(scene, out);
  constexpr uint64_t kGeneration = 100 * 70;
  EXPECT_EQ(out.segments, work.rays);
  EXPECT_EQ(out.segments, kMaxTraceSegments / kGeneration * kGeneration);
}

TEST(Images, APointSourceSeenInAPlaneMirrorIsAGreyVirtualImage) {
  OpticsScene scene(800, 600);
  AddPointSource(scene, {300, 200}, {{240, 260}, {300, 260}, {370, 260}});
  AddMirror(scene, {600, 300}, {100, 300});
  const TraceLog log = Trace(scene);
  ASSERT_FALSE(log.labels.empty());
  for (const auto& label : log.labels) {
    EXPECT_EQ(label.text, "S'");
    EXPECT_FALSE(label.real);
    EXPECT_EQ(label.color, kVirtualImageColor);
    EXPECT_NEAR(label.at.x, 300, 0.1);
    EXPECT_NEAR(label.at.y, 400, 0.1);
  }
}

// A refracting or lens surface given straight to the tracer.
DrawObjectLineDataStruct Surface(BaseDataStruct a, BaseDataStruct b, int32_t type, float index = 0) {
  DrawObjectLineDataStruct s = NewSegmentFromPoints(a, b);
  s.SurfaceType = type;
  s.index = index;
  return s;
}

DrawBaseRayDataStruct Ray(double x, double y, double angle, float factor = 1) {
  DrawBaseRayDataStruct r;
  r.start = {static_cast<float>(x), static_cast<float>(y)};
  const BaseDataStruct from = r.start;
  r.direction = PointAtAngle(from, static_cast<float>(angle), 10);
  r.index_factor = factor;
  return CopyRay(r);
}

// Direction of the second ray segment (the one leaving the surface).
float Leaving(const std::vector<DrawObjectLineDataStruct>& surfaces, const DrawBaseRayDataStruct& ray) {
  TraceLog log;
  TraceRays(TNewPage{}, {ray}, surfaces, 2, log);
  const auto rays = log.Rays();
  EXPECT_EQ(rays.size(), 2u);
  return rays.size() < 2 ? NAN : SegmentAngle(rays[1]);
}

TEST(Refraction, FollowsSnellsLawOnBothSidesAndReflectsTotally) {
  // Glass above y = 300: the surface points right, so the glass lies on its
  // left-hand side (above) and rays from below enter from side 1.
  const std::vector<DrawObjectLineDataStruct> glass = {Surface({0, 300}, {600, 300}, kRefracting, 1.5f)};
  for (double incidence : {0.0, 10.0, 30.0, 45.0, 60.0, 80.0}) {
    // Entering from below, travelling up and to the right.
    const float out = Leaving(glass, Ray(300 - 200 * std::tan(incidence * kDegree), 500, 90 - incidence));
    const double refracted = std::asin(std::sin(incidence * kDegree) / 1.5) / kDegree;
    EXPECT_NEAR(out, 90 - refracted, 0.05) << incidence;
  }
  for (double incidence : {0.0, 20.0, 41.0}) {
    // Leaving the glass downwards and to the right.
    const float out = Leaving(glass, Ray(300 - 200 * std::tan(incidence * kDegree), 100, 270 + incidence));
    const double refracted = std::asin(std::sin(incidence * kDegree) * 1.5) / kDegree;
    EXPECT_NEAR(out, WrapAngle(270 + refracted), 0.05) << incidence;
  }
  // Beyond the critical angle (41.81 degrees) the ray is reflected back up.
  for (double incidence : {42.0, 60.0}) {
    const float out = Leaving(glass, Ray(300 - 200 * std::tan(incidence * kDegree), 100, 270 + incidence));
    EXPECT_NEAR(out, 90 - incidence, 0.05) << incidence;
  }
  // An index factor multiplies the glass's index.
  const float out = Leaving(glass, Ray(300 - 200 * std::tan(30 * kDegree), 500, 60, 1.02f));
  EXPECT_NEAR(out, 90 - std::asin(0.5 / 1.53) / kDegree, 0.05);
}

TEST(Refraction, ABadIndexStopsTheRayInsteadOfMakingNaN) {
  for (float index : {0.0f, -1.5f, NAN, INFINITY}) {
    const std::vector<DrawObjectLineDataStruct> glass = {Surface({0, 300}, {600, 300}, kRefracting, index)};
    TraceLog log;
    TraceRays(TNewPage{}, {Ray(200, 500, 60)}, glass, 5, log);
    EXPECT_EQ(log.Rays().size(), 1u) << index;
    for (const auto& s : log.segments) {
      EXPECT_TRUE(std::isfinite(s.b.x) && std::isfinite(s.b.y)) << index;
    }
  }
  // A relative index below 1 on entering reflects beyond its critical angle.
  const std::vector<DrawObjectLineDataStruct> thin = {Surface({0, 300}, {600, 300}, kRefracting, 0.5f)};
  EXPECT_NEAR(Leaving(thin, Ray(100, 500, 30)), 330, 0.05);
}

// Two surfaces met at the same distance: the one listed first decides, as
// in the scene's order, whichever kind the other is.
TEST(NearestHit, OfEqualDistancesTheFirstSurfaceWins) {
  const DrawObjectLineDataStruct mirror = Surface({500, 100}, {500, 500}, kReflecting);  // side 1 faces left
  const DrawObjectLineDataStruct glass = Surface({500, 100}, {500, 500}, kRefracting, 1.5f);
  EXPECT_NEAR(Leaving({mirror, glass}, Ray(300, 300, 0)), 180, 0.05);                       // reflected back
  EXPECT_NEAR(WrapAngle(Leaving({glass, mirror}, Ray(300, 300, 0)) + 180) - 180, 0, 0.05);  // straight in
}

// An extension line continues the leaving ray backwards from the hit, where
// the eye sees the virtual image; it is never drawn ahead of the ray.
TEST(ExtensionLines, RunFiveHundredPixelsBehindTheLeavingRay) {
  TNewPage page;
  page.DrawExtensionLines = 1;
  const DrawObjectLineDataStruct mirror = Surface({600, 300}, {100, 300}, kReflecting);  // side 1 faces up
  TraceLog log;
  TraceRays(page, {Ray(200, 100, 300)}, {mirror}, 2, log);
  const auto rays = log.Rays();
  ASSERT_EQ(rays.size(), 2u);
  std::vector<TraceLog::Segment> extensions;
  for (const auto& s : log.segments)
    if (s.kind == "extension") extensions.push_back(s);
  ASSERT_EQ(extensions.size(), 1u);
  const TraceLog::Segment& e = extensions[0];
  EXPECT_NEAR(PointDistance(e.a, rays[1].a), 0, 0.01);  // from the hit
  EXPECT_NEAR(PointDistance(e.a, e.b), 500, 0.01);
  EXPECT_NEAR(SegmentAngle(e), WrapAngle(SegmentAngle(rays[1]) + 180), 0.05);
  EXPECT_GT(e.b.y, 300);  // behind the mirror, below it
}

TEST(Dispersion, SevenBandsWithTheirFactorsVioletBendingMost) {
  OpticsScene scene(800, 600);
  auto beam = std::make_unique<ComplexlH>(nullptr);
  beam->RayTemplate.start = {100, 500};
  beam->RayTemplate.direction = PointAtAngle(beam->RayTemplate.start, 50, 20);
  scene.Append(std::move(beam));
  CollectRays(scene);
  ASSERT_EQ(scene.RayList.size(), 7u);
  const gfx::Color colors[] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF0080};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(static_cast<gfx::Color>(scene.RayList[k].color), colors[k]);
    EXPECT_NEAR(scene.RayList[k].index_factor, 1.0 + 0.01 * k, 1e-6);
    EXPECT_EQ(scene.RayList[k].merge, 1);
  }
  const std::vector<DrawObjectLineDataStruct> glass = {Surface({0, 300}, {800, 300}, kRefracting, 1.5f)};
  TraceLog log;
  TraceRays(TNewPage{}, scene.RayList, glass, 2, log);
  const auto rays = log.Rays();
  ASSERT_EQ(rays.size(), 14u);
  // Refracted towards the normal (90 degrees): the higher the index, the nearer.
  float previous = 0;
  for (int k = 0; k < 7; ++k) {
    const float a = SegmentAngle(rays[7 + k]);
    const double expected = 90 - std::asin(std::sin(40 * kDegree) / (1.5 * (1.0 + 0.01 * k))) / kDegree;
    EXPECT_NEAR(a, expected, 0.05) << k;
    EXPECT_GT(a, previous);
    previous = a;
  }
}

// An ideal converging lens, f = 100, upright at x = 500, its axis y = 300.
std::vector<DrawObjectLineDataStruct> ConvergingLens() {
  DrawObjectLineDataStruct s = Surface({500, 100}, {500, 500}, kIdealLens);
  s.orientation = 1;
  s.radius = 100;
  s.point1 = {600, 300};  // the far focal point for light from the left
  s.point2 = {400, 300};
  return {s};
}

TEST(Images, ThreeRaysThroughAConvergingLensGiveARealYellowImage) {
  OpticsScene scene(1000, 600);
  AddPointSource(scene, {250, 250}, {{260, 245}, {260, 250}, {260, 255}});
  CollectRays(scene);
  TraceLog log;
  TraceRays(*scene.Page, scene.RayList, ConvergingLens(), 3, log);
  ASSERT_FALSE(log.labels.empty());
  for (const auto& label : log.labels) {
    EXPECT_EQ(label.text, "S'");
    EXPECT_TRUE(label.real);
    EXPECT_EQ(label.color, kRealImageColor);
    EXPECT_NEAR(label.at.x, 500 + 500.0 / 3, 0.1);
    EXPECT_NEAR(label.at.y, 300 + 100.0 / 3, 0.1);
  }
}

TEST(Images, ALuminousObjectOnTheAxisGivesTheImageArrow) {
  OpticsScene scene(1000, 600);
  auto object = std::make_unique<RealObject>(nullptr);
  object->Points[0] = {250, 300};  // A on the axis
  object->Points[1] = {250, 250};  // B
  object->Points[2] = {260, 295};
  object->Points[3] = {260, 305};
  object->Points[4] = {260, 245};
  object->Points[5] = {260, 255};
  scene.Append(std::move(object));
  CollectRays(scene);
  ASSERT_EQ(scene.RayList.size(), 4u);
  EXPECT_EQ(scene.RayList[0].label, "A");
  EXPECT_EQ(scene.RayList[3].label, "B");
  TraceLog log;
  TraceRays(*scene.Page, scene.RayList, ConvergingLens(), 3, log);
  ASSERT_GE(log.labels.size(), 2u);
  EXPECT_EQ(log.labels[0].text, "A'");
  EXPECT_TRUE(log.labels[0].real);
  EXPECT_NEAR(log.labels[0].at.x, 500 + 500.0 / 3, 0.1);
  EXPECT_NEAR(log.labels[0].at.y, 300, 0.1);
  EXPECT_EQ(log.labels[1].text, "B'");
  EXPECT_NEAR(log.labels[1].at.x, 500 + 500.0 / 3, 0.1);
  EXPECT_NEAR(log.labels[1].at.y, 300 + 100.0 / 3, 0.1);
}

TEST(Images, RaysThatDoNotMeetWithinATenthOfAPixelGiveNoLabel) {
  OpticsScene scene(1000, 600);
  AddPointSource(scene, {250, 250}, {{260, 245}, {260, 250}, {260, 256}});
  AddMirror(scene, {600, 0}, {600, 600});  // pointing down: side 1 faces left
  CollectSurfaces(scene);
  CollectRays(scene);
  TraceLog together;
  TraceRays(*scene.Page, scene.RayList, scene.SurfaceList, 3, together);
  ASSERT_FALSE(together.labels.empty());
  EXPECT_NEAR(together.labels[0].at.x, 950, 0.1);
  EXPECT_NEAR(together.labels[0].at.y, 250, 0.1);
  // One ray no longer from the same point: the crossings part, no label.
  scene.RayList[2].start.y += 2;
  scene.RayList[2] = CopyRay(scene.RayList[2]);
  TraceLog apart;
  TraceRays(*scene.Page, scene.RayList, scene.SurfaceList, 3, apart);
  EXPECT_TRUE(apart.labels.empty()) << apart.labels[0].at.x << "," << apart.labels[0].at.y;
}

TEST(CanvasOutput, DrawsRaysNormalsAndLabelsOnTheDrawing) {
  OpticsScene scene(800, 600);
  AddPointSource(scene, {300, 200}, {{240, 260}, {300, 260}, {370, 260}});
  AddMirror(scene, {600, 300}, {100, 300});
  scene.RedrawScene();
  CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
  TraceScene(scene, out);
  // The vertical ray from the source down to the mirror, in red.
  EXPECT_EQ(scene.drawing.Pixel(300, 280), 0x0000FFu);
  // The normal at its hit continues below the mirror in the normal colour.
  EXPECT_EQ(scene.drawing.Pixel(300, 340), 0xCACACAu);
  // The grey image dot at (300, 400).
  EXPECT_EQ(scene.drawing.Pixel(300, 400), kVirtualImageColor);
}

TEST(CanvasOutput, MergingRaysAddTheirColours) {
  OpticsScene scene(400, 300);
  auto beam = std::make_unique<ComplexlH>(nullptr);
  beam->RayTemplate.start = {10, 100};
  beam->RayTemplate.direction = {60, 100};
  scene.Append(std::move(beam));
  scene.RedrawScene();
  CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
  TraceScene(scene, out);
  // All seven bands on one line: red | orange | ... | violet = white.
  EXPECT_EQ(scene.drawing.Pixel(200, 100), 0xFFFFFFu);
}

}  // namespace
}  // namespace optics

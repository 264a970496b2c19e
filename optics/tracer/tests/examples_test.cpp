// The sample documents in examples/optics are made here with our own writer,
// checked against the stored files, then opened and traced.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "optics/document/tests/stored_example.h"
#include "optics/scene/curved_mirror.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/reference_frame.h"
#include "optics/tracer/tracer.h"

namespace optics {
namespace {

// Returns the appended object by its own type, so a builder can go on setting fields while the
// scene holds it.
template <class T>
T& Add(OpticsScene& scene, const char* name) {
  auto o = std::make_unique<T>(nullptr);
  o->DisplayName = name;
  o->SkipNextDraw = 0;
  return static_cast<T&>(scene.Append(std::move(o)));
}

void AddAxes(OpticsScene& scene) {
  auto axes = std::make_unique<ReferenceFrame>(nullptr);
  axes->DisplayName = "坐标";
  scene.Append(std::move(axes));
}

FlatMirror& Mirror(OpticsScene& scene, const char* name, BaseDataStruct a, BaseDataStruct b) {
  FlatMirror& m = Add<FlatMirror>(scene, name);
  m.Points[0] = a;
  m.Points[1] = b;
  return m;
}

// Three parallel rays fall at 300 degrees, 60 below the horizontal, on a level mirror at y = 400
// and so leave at 60 degrees.
void PlaneMirror(OpticsScene& scene) {
  AddAxes(scene);
  LampHouse& beam = Add<LampHouse>(scene, "平行光");
  beam.RayTemplate.start = {200, 120};
  beam.RayTemplate.direction = PointAtAngle(beam.RayTemplate.start, 300, 80);
  beam.RayCount = 3;
  beam.RaySpacing = 15;
  Mirror(scene, "平面镜", {700, 400}, {250, 400});
}

// The source stands at y = 250, 150 px above the mirror line y = 400, so its virtual image lies as
// far below it, at (400, 550).
void MirrorImage(OpticsScene& scene) {
  AddAxes(scene);
  PointLampHouse& s = Add<PointLampHouse>(scene, "点光源");
  s.Points[0] = {400, 250};
  s.Points[1] = {360, 300};
  s.Points[2] = {400, 300};
  s.Points[3] = {450, 300};
  Mirror(scene, "平面镜", {750, 400}, {100, 400});
}

// The level beam at y = 150 meets the upper 45 degree mirror at (400, 150), drops to the lower one
// at (400, 550) and leaves level again.
void Periscope(OpticsScene& scene) {
  AddAxes(scene);
  ComplexlH& beam = Add<ComplexlH>(scene, "复色光");
  beam.RayTemplate.start = {100, 150};
  beam.RayTemplate.direction = {180, 150};
  Mirror(scene, "上镜", {350, 100}, {450, 200});
  Mirror(scene, "下镜", {450, 600}, {350, 500});
}

// At index 1.5 an incidence of 48.59 degrees (sine 0.75) refracts to 30 degrees inside, so the
// first band crosses parallel to the base, the path of least deviation.
void PrismDispersion(OpticsScene& scene) {
  AddAxes(scene);
  ThreePrism& prism = Add<ThreePrism>(scene, "三棱镜");
  prism.Index = 1.5f;
  prism.Filled = 1;
  const float side = 300, h = side * 0.8660254f;
  prism.V = {BaseDataStruct{500, 150}, {500 - side / 2, 150 + h}, {500 + side / 2, 150 + h}};
  ComplexlH& beam = Add<ComplexlH>(scene, "白光");
  const BaseDataStruct mid = Midpoint(prism.V[0], prism.V[1]);
  beam.RayTemplate.start = PointAtAngle(mid, 330 + 48.59f, -300);
  beam.RayTemplate.direction = PointAtAngle(mid, 330 + 48.59f, -240);
}

// The object stands 250 px before a lens of focal length 100, so 1 / v = 1 / 100 - 1 / 250 puts
// the image 166.67 px behind it, inverted and two thirds as large.
void ConvergingLens(OpticsScene& scene) {
  AddAxes(scene);
  IdealMagnifier& lens = Add<IdealMagnifier>(scene, "凸透镜");
  lens.P0 = {500, 100};
  lens.P1 = {500, 500};
  lens.FocalLength = 100;
  // The focal points are derived from the ends and the focal length, so those must be set first.
  lens.UpdateFocalPoints();
  RealObject& object = Add<RealObject>(scene, "物体");
  object.Points[0] = {250, 300};
  object.Points[1] = {250, 250};
  object.Points[2] = {290, 290};
  object.Points[3] = {290, 310};
  object.Points[4] = {290, 240};
  object.Points[5] = {290, 260};
}

void ConcaveMirrorScene(OpticsScene& scene) {
  AddAxes(scene);
  ConcaveMirror& m = Add<ConcaveMirror>(scene, "凹面镜");
  m.Centre = {300, 300};
  m.Radius = 400;
  m.StartAngle = 330;
  m.EndAngle = 30;
  m.Sweep = 60;
  m.UpdateEnds();
  LampHouse& beam = Add<LampHouse>(scene, "平行光");
  beam.RayTemplate.start = {100, 200};
  beam.RayTemplate.direction = {160, 200};
  beam.RayCount = 9;
  // Negative spacing steps the rays down the screen, from y = 200 to y = 400, so ray 4 runs along
  // the axis y = 300.
  beam.RaySpacing = -25;
}

void Fibre(OpticsScene& scene) {
  AddAxes(scene);
  auto fibre = std::make_unique<RayFibre>(nullptr);
  fibre->DisplayName = "光导纤维";
  const int n = 80;
  for (int i = 0; i < n; ++i) {
    fibre->C[i] = {150.0f + 8 * i, 300 + 80 * std::sin(i * 0.08f)};
  }
  fibre->PointCount = n;
  fibre->Diameter = 20;
  // The walls follow from the centre points, their count and the diameter, so all three must be
  // set by now.
  fibre->ComputeWalls();
  RayFibre& f = static_cast<RayFibre&>(scene.Append(std::move(fibre)));
  LampHouse& beam = Add<LampHouse>(scene, "入射光");
  beam.RayTemplate.start = PointAtAngle(f.C[0], LineAngle(f.C[0], f.C[1]), -100);
  beam.RayTemplate.direction = PointAtAngle(f.C[0], LineAngle(f.C[0], f.C[1]), -60);
}

struct Example {
  const char* file;
  std::function<void(OpticsScene&)> build;
  // What its trace must show.
  std::function<void(const TraceLog&)> check;
};

const Example kExamples[] = {
    {"plane_mirror.exo", PlaneMirror,
     [](const TraceLog& log) {
       const auto rays = log.Rays();
       ASSERT_EQ(rays.size(), 6u);
       for (int i = 3; i < 6; ++i) EXPECT_NEAR(LineAngle(rays[i].a, rays[i].b), 60, 0.05);
     }},
    {"mirror_image.exo", MirrorImage,
     [](const TraceLog& log) {
       ASSERT_FALSE(log.labels.empty());
       EXPECT_EQ(log.labels[0].text, "S'");
       EXPECT_FALSE(log.labels[0].real);
       EXPECT_NEAR(log.labels[0].at.x, 400, 0.1);
       EXPECT_NEAR(log.labels[0].at.y, 550, 0.1);
     }},
    {"periscope.exo", Periscope,
     [](const TraceLog& log) {
       const auto rays = log.Rays();
       ASSERT_EQ(rays.size(), 21u);  // seven bands, three legs each
       // The log runs leg by leg, seven bands each, so 14 to 20 are the rays leaving the lower
       // mirror.
       for (int k = 14; k < 21; ++k) {
         EXPECT_NEAR(LineAngle(rays[k].a, rays[k].b), 0, 0.05);
         EXPECT_NEAR(rays[k].a.y, 550, 0.1);
       }
     }},
    {"prism_dispersion.exo", PrismDispersion,
     [](const TraceLog& log) {
       const auto rays = log.Rays();
       ASSERT_EQ(rays.size(), 21u);
       // Later bands bend further towards the base, so the leaving angles fall from about 341
       // degrees; starting at 15 keeps k - 1 within the last leg.
       for (int k = 15; k < 21; ++k) {
         EXPECT_LT(LineAngle(rays[k].a, rays[k].b), LineAngle(rays[k - 1].a, rays[k - 1].b)) << k;
       }
     }},
    {"converging_lens.exo", ConvergingLens,
     [](const TraceLog& log) {
       ASSERT_GE(log.labels.size(), 2u);
       EXPECT_EQ(log.labels[0].text, "A'");
       EXPECT_TRUE(log.labels[0].real);
       EXPECT_NEAR(log.labels[0].at.x, 500 + 500.0 / 3, 0.1);
       EXPECT_NEAR(log.labels[1].at.y, 300 + 100.0 / 3, 0.1);
     }},
    {"concave_mirror.exo", ConcaveMirrorScene,
     [](const TraceLog& log) {
       const auto rays = log.Rays();
       ASSERT_EQ(rays.size(), 18u);
       // Near the axis the reflected rays cross it close to the focus, R / 2 from the vertex.
       const auto& r = rays[9 + 3];  // 25 px above the axis
       // Extends the reflected ray to y = 300; ray 4 lies level on the axis and has no slope to
       // divide by. At 25 px the crossing is about 199.6 px from the vertex, within the tolerance.
       const double x = r.a.x + (300 - r.a.y) / (r.b.y - r.a.y) * (r.b.x - r.a.x);
       EXPECT_NEAR(700 - x, 200, 1);
     }},
    {"fibre.exo", Fibre,
     [](const TraceLog& log) {
       const auto rays = log.Rays();
       ASSERT_GT(rays.size(), 3u);
       EXPECT_GT(rays.back().a.x, 700);  // guided to the far end
     }},
};

// A fatal failure while opening ends the whole test, but an ASSERT inside a check only leaves that
// lambda, so the remaining examples still run.
TEST(Examples, StoredFilesAreOursAndTraceAsDescribed) {
  for (const Example& e : kExamples) {
    OpticsScene opened(1024, 768);
    ASSERT_NO_FATAL_FAILURE(OpenStoredExample(e.file, e.build, opened));
    TraceLog log;
    TraceScene(opened, log);
    SCOPED_TRACE(e.file);
    e.check(log);
  }
}

}  // namespace
}  // namespace optics

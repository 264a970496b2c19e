// The sample documents in examples/optics are made here with our own writer.
// Each is rebuilt and compared with the stored file byte for byte (set
// TORVANE_WRITE_EXAMPLES=1 to write them), then opened and traced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "optics/document/document.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/reference_frame.h"
#include "optics/tracer/tracer.h"
#include "platform/io/files.h"

namespace optics {
namespace {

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

void PlaneMirror(OpticsScene& scene) {
  AddAxes(scene);
  LampHouse& beam = Add<LampHouse>(scene, "平行光");
  beam.RayTemplate.start = {200, 120};
  beam.RayTemplate.direction = PointAtAngle(beam.RayTemplate.start, 300, 80);
  beam.RayCount = 3;
  beam.RaySpacing = 15;
  Mirror(scene, "平面镜", {700, 400}, {250, 400});
}

void MirrorImage(OpticsScene& scene) {
  AddAxes(scene);
  PointLampHouse& s = Add<PointLampHouse>(scene, "点光源");
  s.Points[0] = {400, 250};
  s.Points[1] = {360, 300};
  s.Points[2] = {400, 300};
  s.Points[3] = {450, 300};
  Mirror(scene, "平面镜", {750, 400}, {100, 400});
}

void Periscope(OpticsScene& scene) {
  AddAxes(scene);
  ComplexlH& beam = Add<ComplexlH>(scene, "复色光");
  beam.RayTemplate.start = {100, 150};
  beam.RayTemplate.direction = {180, 150};
  Mirror(scene, "上镜", {350, 100}, {450, 200});
  Mirror(scene, "下镜", {450, 600}, {350, 500});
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
       for (int k = 14; k < 21; ++k) {
         EXPECT_NEAR(LineAngle(rays[k].a, rays[k].b), 0, 0.05);
         EXPECT_NEAR(rays[k].a.y, 550, 0.1);
       }
     }},
};

TEST(Examples, StoredFilesAreOursAndTraceAsDescribed) {
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::string folder = std::string(source) + "/examples/optics";
  for (const Example& e : kExamples) {
    OpticsScene scene(1024, 768);
    FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 12:00:00");
    e.build(scene);
    const std::vector<uint8_t> bytes = WriteDocument(scene);
    const std::string path = io::JoinPath(folder, e.file);
    if (std::getenv("TORVANE_WRITE_EXAMPLES")) {
      ASSERT_TRUE(io::WriteFileAtomic(path, bytes));
    }
    const auto stored = io::ReadFile(path);
    ASSERT_TRUE(stored) << path;
    EXPECT_EQ(*stored, bytes) << e.file;
    OpticsScene opened(1024, 768);
    ASSERT_TRUE(OpenDocumentFile(opened, *stored).messages.empty()) << e.file;
    TraceLog log;
    TraceScene(opened, log);
    SCOPED_TRACE(e.file);
    e.check(log);
  }
}

}  // namespace
}  // namespace optics

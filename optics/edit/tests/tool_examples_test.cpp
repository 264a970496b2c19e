// The sample documents of the measuring tools and the imaging system in
// examples/optics, made with our own writer and checked against the stored
// files, then opened, drawn and traced.
#include <gtest/gtest.h>

#include "optics/document/tests/stored_example.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/protractor.h"
#include "optics/scene/ruler.h"
#include "optics/tracer/tracer.h"

namespace optics {
namespace {

template <class T>
T& Add(OpticsScene& scene, const char* class_name, const char* name) {
  DrawObjectUnit& o = scene.Append(CreateObjectByClassName(scene, class_name));
  o.DisplayName = name;
  return dynamic_cast<T&>(o);
}

// A beam on a plane mirror, a protractor on the angle of reflection and a
// ruler along the mirror.
void MeasuringTools(OpticsScene& scene) {
  LampHouse& beam = Add<LampHouse>(scene, "LampHouse", "平行光");
  beam.RayTemplate.start = {200, 150};
  beam.RayTemplate.direction = PointAtAngle(beam.RayTemplate.start, 300, 80);
  beam.RayCount = 1;
  FlatMirror& mirror = Add<FlatMirror>(scene, "FlatMirror", "平面镜");
  mirror.Points[0] = {700, 400};
  mirror.Points[1] = {200, 400};
  mirror.SkipNextDraw = 0;
  // The beam meets the mirror at x = 200 + 250 / tan 60 = 344.3.
  Protractor& p = Add<Protractor>(scene, "Protractor", "量角器");
  p.Points[1] = {344, 400};
  p.Points[0] = {500, 400};
  p.Points[2] = PointAtAngle(p.Points[1], 60, 120);
  Ruler& r = Add<Ruler>(scene, "Ruler", "直尺");
  r.Segment.start = {200, 440};
  r.Segment.end = {700, 440};
  r.SkipNextDraw = 0;
  r.Segment.serial = 1;  // the stored serial, not the process's counter
  OPticsLine& normal = Add<OPticsLine>(scene, "OPticsLine", "法线");
  normal.Segment.start = {344, 250};
  normal.Segment.end = {344, 400};
  normal.Solid = 0;
  normal.ShowLength = 1;
  normal.SkipNextDraw = 0;
  normal.Segment.serial = 2;
}

void Imaging(OpticsScene& scene) {
  ImagingSystem& s = Add<ImagingSystem>(scene, "ImagingSystem", "成像系统");
  s.P[8].x = s.P[9].x = 580;
}

TEST(ToolExamples, StoredFilesAreOursAndOpenAsDescribed) {
  struct Example {
    const char* file;
    void (*build)(OpticsScene&);
  } examples[] = {{"measuring_tools.exo", MeasuringTools}, {"imaging_system.exo", Imaging}};
  for (const Example& e : examples) {
    SCOPED_TRACE(e.file);
    OpticsScene opened(1024, 768);
    ASSERT_NO_FATAL_FAILURE(OpenStoredExample(e.file, e.build, opened));
    opened.RedrawScene();
    TraceLog log;
    TraceScene(opened, log);
    if (e.build == MeasuringTools) {
      const auto rays = log.Rays();
      ASSERT_EQ(rays.size(), 2u);  // the tools stop nothing: in, and reflected off the mirror
      EXPECT_NEAR(rays[0].b.x, 344.3, 0.1);
      auto& p = dynamic_cast<Protractor&>(*opened.Objects[2]);
      EXPECT_NEAR(p.Angle(), 60, 0.01);  // the reflected ray leaves at 60 degrees to the mirror
    } else {
      auto& s = dynamic_cast<ImagingSystem&>(*opened.Objects[0]);
      EXPECT_NEAR(s.ImageA.x, 566.67, 0.05);
      EXPECT_EQ(s.ImageOnPanel().frame, 2);
    }
  }
}

}  // namespace
}  // namespace optics

// What one document may ask of every trace, weighed as it is read, and what
// one trace does at most whatever the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "optics/document/document.h"
#include "optics/document/tests/reader_messages.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/tracer/tracer.h"

namespace optics {
namespace {

// Every trace follows every ray of every source: a document's sources send
// 300,000 rays at most together, counted without making them, and the
// record past them stops the reading.
TEST(SourceRays, ADocumentsSourcesSendThreeHundredThousandRaysAtMost) {
  OpticsScene counted(100, 100);
  for (const char* name : {"PointLampHouse", "RealObject", "LampHouse", "ComplexlH", "FlatMirror"}) {
    for (int32_t rays : {0, 1, 3, 10, 25}) {
      ObjectPtr o = CreateObjectByClassName(counted, name);
      if (auto* beam = dynamic_cast<ParallelBeam*>(o.get())) beam->RayCount = rays;
      if (auto* source = dynamic_cast<LabelledSource*>(o.get())) source->RayCount = std::min(rays, 10);
      std::vector<DrawBaseRayDataStruct> made;
      o->GetRays(made);
      EXPECT_EQ(o->GetRayCount(), made.size()) << name << " " << rays;
    }
  }
  auto beams = [](int n) {
    OpticsScene scene(100, 100);
    FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 12:00:00");
    for (int i = 0; i < n; ++i) {
      auto& beam = static_cast<ComplexlH&>(scene.Append(CreateObjectByClassName(scene, "ComplexlH")));
      beam.RayCount = 10;
    }
    return WriteDocument(scene);
  };
  OpticsScene scene(100, 100);
  EXPECT_TRUE(OpenDocumentFile(scene, beams(4285)).messages.empty());  // 299,950 rays
  EXPECT_EQ(scene.CountObjects(), 4285);
  EXPECT_EQ(WithoutReasons(OpenDocumentFile(scene, beams(4286)).messages), std::vector<std::string>{kMsgTooManyRays});
  EXPECT_EQ(scene.CountObjects(), 4285);
}

// Every trace collects and indexes every surface anew: a document's
// objects make 100,000 surfaces at most together.
TEST(DocumentSurfaces, AreAHundredThousandAtMost) {
  auto bodies = [](int n) {
    OpticsScene scene(100, 100);
    FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 12:00:00");
    for (int i = 0; i < n; ++i) {
      auto& body = static_cast<FitfulObject&>(scene.Append(CreateObjectByClassName(scene, "FitfulObject")));
      for (int k = 0; k < kMaxFreehandPoints; ++k) body.Vertices[k] = PointAtAngle({300, 300}, k * 0.72f, 200);
      body.PointCount = kMaxFreehandPoints;
    }
    return WriteDocument(scene);
  };
  OpticsScene scene(100, 100);
  EXPECT_TRUE(OpenDocumentFile(scene, bodies(200)).messages.empty());
  EXPECT_EQ(WithoutReasons(OpenDocumentFile(scene, bodies(201)).messages), std::vector<std::string>{kMsgTooManySurfaces});
  EXPECT_EQ(scene.CountObjects(), 200);
}

// Surfaces stacked on one another are all tested by every ray that meets
// them, however they are indexed: ten thousand copies of one mirror would
// cost a beam between it and another 50 million tests (its bands share
// theirs). The trace ends at the ray whose search passes its bound.
TEST(StackedSurfaces, EndTheTraceAtItsBoundOfTests) {
  OpticsScene scene(800, 600);
  auto beam = std::make_unique<ComplexlH>(nullptr);
  beam->RayTemplate.start = {300, 500};
  beam->RayTemplate.direction = {360, 500};
  beam->RayCount = 10;
  scene.Append(std::move(beam));
  for (int i = 0; i < 10000; ++i) {
    auto m = std::make_unique<FlatMirror>(nullptr);
    m->Points[0] = {700, 0};  // pointing down: side 1 faces left
    m->Points[1] = {700, 600};
    scene.Append(std::move(m));
  }
  auto m = std::make_unique<FlatMirror>(nullptr);
  m->Points[0] = {200, 600};
  m->Points[1] = {200, 0};
  scene.Append(std::move(m));
  scene.Page->DrawNormals = scene.Page->DrawExtensionLines = 0;
  TraceLog log;
  const TraceWork work = TraceScene(scene, log);
  EXPECT_GT(work.surface_tests, kMaxSurfaceTests);
  EXPECT_LE(work.surface_tests, kMaxSurfaceTests + 10001);
  EXPECT_LT(log.segments.size(), 70u * kTraceDepth);
  // What was traced is the start of the whole trace: the first crossings
  // reach the stacked mirror.
  ASSERT_GE(log.segments.size(), 70u);
  EXPECT_NEAR(log.segments[0].b.x, 700, 0.01);
}

// A trace's drawing on a canvas costs what its strokes cover: thirty
// thousand rays across the drawing in the widest pen would paint it over
// and over at every re-trace. The strokes are drawn in their order while
// they fit the bound: the beams low in the drawing, which come first, show;
// the top, which only the last beams reach, stays as it was.
TEST(TraceDrawing, EndsAtItsBoundOfWork) {
  auto beams = [](int32_t ray_width) {
    auto scene = std::make_unique<OpticsScene>(1000, 1000);
    for (int i = 0; i < 3000; ++i) {
      auto beam = std::make_unique<LampHouse>(nullptr);
      const float x = static_cast<float>(i % 300), y = 990 - static_cast<float>(i) / 3;
      beam->RayTemplate.start = {x, y};
      beam->RayTemplate.direction = {x + 60, y};
      beam->RayCount = 10;
      beam->RaySpacing = 1;
      scene->Append(std::move(beam));
    }
    scene->Page->RayWidth = ray_width;
    scene->FillBackground();
    return scene;
  };
  const auto thin = beams(1);
  {
    CanvasTraceOutput out(thin->DrawingCanvas(), *thin->Page);
    TraceScene(*thin, out);
    out.Flush();
    EXPECT_FALSE(out.DrawingFull());
  }
  EXPECT_NE(thin->drawing.Pixel(700, 980), 0u);
  EXPECT_NE(thin->drawing.Pixel(700, 100), 0u);
  const auto wide = beams(kMaxPenWidth);
  CanvasTraceOutput out(wide->DrawingCanvas(), *wide->Page);
  TraceScene(*wide, out);
  out.Flush();
  EXPECT_TRUE(out.DrawingFull());
  EXPECT_LE(out.DrawWork(), kMaxTraceDrawWork);
  EXPECT_NE(wide->drawing.Pixel(700, 980), 0u);
  EXPECT_EQ(wide->drawing.Pixel(700, 100), 0u);
}

}  // namespace
}  // namespace optics

// The drawing of a trace holds identical strokes back and draws the last of
// each; every pixel must still end as drawing each stroke as it comes leaves
// it, whatever mixes of copy, merging, dotted and smooth strokes and images
// a scene produces.
#include <gtest/gtest.h>

#include <optional>

#include "optics/scene/flat_mirror.h"
#include "optics/scene/glass.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/tracer/tracer.h"

namespace optics {
namespace {

void AddMirror(OpticsScene& scene, BaseDataStruct a, BaseDataStruct b) {
  auto m = std::make_unique<FlatMirror>(nullptr);
  m->Points[0] = a;
  m->Points[1] = b;
  scene.Append(std::move(m));
}

void MirrorBox(OpticsScene& scene) {
  auto beam = std::make_unique<ComplexlH>(nullptr);
  beam->RayTemplate.start = {40, 200};
  beam->RayTemplate.direction = {90, 204};  // slightly tilted: the paths drift and cross
  beam->RayCount = 3;
  beam->RaySpacing = 20;
  scene.Append(std::move(beam));
  auto red = std::make_unique<LampHouse>(nullptr);  // a copy-mode beam crossing the merging ones
  red->RayTemplate.start = {300, 40};
  red->RayTemplate.direction = {310, 90};
  red->RayCount = 2;
  scene.Append(std::move(red));
  AddMirror(scene, {560, 20}, {560, 380});
  AddMirror(scene, {20, 380}, {20, 20});
  AddMirror(scene, {20, 380}, {560, 380});
}

void HorizontalBox(OpticsScene& scene) {
  // Rays bouncing along one path: every bounce repeats the strokes exactly.
  auto beam = std::make_unique<ComplexlH>(nullptr);
  beam->RayTemplate.start = {100, 200};
  beam->RayTemplate.direction = {150, 200};
  beam->RayCount = 2;
  scene.Append(std::move(beam));
  AddMirror(scene, {560, 20}, {560, 380});
  AddMirror(scene, {20, 380}, {20, 20});
}

void SourceAndPrism(OpticsScene& scene) {
  auto source = std::make_unique<PointLampHouse>(nullptr);
  source->Points[0] = {200, 60};
  source->Points[1] = {160, 120};
  source->Points[2] = {200, 120};
  source->Points[3] = {250, 120};
  source->RayCount = 3;
  scene.Append(std::move(source));
  AddMirror(scene, {500, 300}, {40, 300});
  auto prism = std::make_unique<ThreePrism>(nullptr);
  prism->V = {BaseDataStruct{380, 100}, {300, 250}, {460, 250}};
  prism->Index = 1.5f;
  scene.Append(std::move(prism));
  auto beam = std::make_unique<ComplexlH>(nullptr);
  beam->RayTemplate.start = {30, 180};
  beam->RayTemplate.direction = {80, 170};
  beam->RayCount = 1;
  scene.Append(std::move(beam));
}

std::vector<gfx::Color> Pixels(const gfx::Bitmap& b) {
  std::vector<gfx::Color> pixels;
  pixels.reserve(static_cast<size_t>(b.Width()) * b.Height());
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) pixels.push_back(b.Pixel(x, y));
  }
  return pixels;
}

// The drawing before the trace (empty mode) or after it.
std::vector<gfx::Color> Draw(void (*build)(OpticsScene&), bool high_quality, bool normals, int depth,
                             std::optional<CanvasTraceOutput::Mode> mode) {
  OpticsScene scene(600, 400);
  build(scene);
  scene.Page->HighQuality = high_quality;
  scene.Page->DrawNormals = scene.Page->DrawExtensionLines = normals;
  scene.RedrawScene();
  if (mode) {
    CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page, *mode);
    TraceScene(scene, out, depth);
  }
  return Pixels(scene.drawing);
}

TEST(TraceDrawing, HoldingStrokesBackChangesNoPixel) {
  struct Case {
    const char* name;
    void (*build)(OpticsScene&);
    int depth;
  };
  const Case cases[] = {{"mirror box", MirrorBox, 60}, {"horizontal box", HorizontalBox, 40},
                        {"source, mirror and prism", SourceAndPrism, 20}};
  for (const Case& c : cases) {
    for (bool hq : {false, true}) {
      for (bool normals : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (hq ? " smooth" : " plain") + (normals ? " with normals" : ""));
        const auto held = Draw(c.build, hq, normals, c.depth, CanvasTraceOutput::Mode::Coalesce);
        const auto each = Draw(c.build, hq, normals, c.depth, CanvasTraceOutput::Mode::Immediate);
        size_t differing = 0;
        for (size_t i = 0; i < held.size(); ++i) differing += held[i] != each[i];
        EXPECT_EQ(differing, 0u);
        // The trace really drew (not two untouched images).
        const auto before = Draw(c.build, hq, normals, c.depth, std::nullopt);
        size_t traced = 0;
        for (size_t i = 0; i < held.size(); ++i) traced += held[i] != before[i];
        EXPECT_GT(traced, 2000u);
      }
    }
  }
}

}  // namespace
}  // namespace optics

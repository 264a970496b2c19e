// The optics tracer on a mirror box: two facing plane mirrors and a
// 70-ray polychromatic beam (ten lines of seven bands) traced to depth 500,
// about 35,000 segments. Trace only, and trace with drawing at normal and
// high quality (the page option), as a drag re-traces while running.
#include <benchmark/benchmark.h>

#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/lamp_house.h"
#include "optics/tracer/tracer.h"
#include "platform/gfx/fonts.h"

namespace {

struct CountSegments : optics::TraceLog {
  size_t count = 0;
  void RaySegment(const optics::BaseDataStruct&, const optics::BaseDataStruct&,
                  const optics::DrawBaseRayDataStruct&) override {
    ++count;
  }
  void Normal(const optics::BaseDataStruct&, const optics::BaseDataStruct&) override {}
  void Extension(const optics::BaseDataStruct&, const optics::BaseDataStruct&) override {}
};

void MirrorBox(optics::OpticsScene& scene) {
  auto beam = std::make_unique<optics::ComplexlH>(nullptr);
  beam->RayTemplate.start = {200, 600};
  beam->RayTemplate.direction = {260, 600};
  beam->RayCount = 10;
  beam->RaySpacing = 20;
  scene.Append(std::move(beam));
  auto right = std::make_unique<optics::FlatMirror>(nullptr);
  right->Points[0] = {1200, 100};
  right->Points[1] = {1200, 900};  // pointing down: its front faces left
  scene.Append(std::move(right));
  auto left = std::make_unique<optics::FlatMirror>(nullptr);
  left->Points[0] = {100, 900};
  left->Points[1] = {100, 100};  // pointing up: its front faces right
  scene.Append(std::move(left));
  scene.Page->DrawNormals = 0;
  scene.Page->DrawExtensionLines = 0;
}

// Traces the scene `build` makes, counting the segments and drawing nothing.
void TraceCounting(benchmark::State& state, void (*build)(optics::OpticsScene&)) {
  optics::OpticsScene scene(1600, 1000);
  build(scene);
  size_t segments = 0;
  for (auto _ : state) {
    CountSegments log;
    optics::TraceScene(scene, log);
    segments = log.count;
  }
  state.counters["segments"] = static_cast<double>(segments);
}

void BM_TraceOnly(benchmark::State& state) { TraceCounting(state, MirrorBox); }
BENCHMARK(BM_TraceOnly)->Unit(benchmark::kMillisecond);

// range(0): the page's high-quality option; range(1): normals and
// extension lines drawn as on a new page (1) or switched off (0).
void BM_TraceAndDraw(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  MirrorBox(scene);
  scene.Page->HighQuality = static_cast<uint8_t>(state.range(0));
  scene.Page->DrawNormals = scene.Page->DrawExtensionLines = static_cast<uint8_t>(state.range(1));
  for (auto _ : state) {
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
  }
}
BENCHMARK(BM_TraceAndDraw)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"high_quality", "normals"})
    ->Unit(benchmark::kMillisecond);

// The same box with the beam tilted by a thousandth: the paths drift
// about a pixel per crossing, so hardly a stroke repeats and nearly every
// segment, normal and extension line is drawn (the rays leave the box
// through its open ends after a few hundred bounces).
void DriftingMirrorBox(optics::OpticsScene& scene) {
  MirrorBox(scene);
  static_cast<optics::ComplexlH&>(*scene.Objects[0]).RayTemplate.direction = {260, 600.06f};
}

// range(0): the page's high-quality option; normals and extension lines on.
void BM_TraceAndDrawDrifting(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  DriftingMirrorBox(scene);
  scene.Page->HighQuality = static_cast<uint8_t>(state.range(0));
  scene.Page->DrawNormals = scene.Page->DrawExtensionLines = 1;
  for (auto _ : state) {
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
  }
  CountSegments log;
  optics::TraceScene(scene, log);
  state.counters["segments"] = static_cast<double>(log.count);
}
BENCHMARK(BM_TraceAndDrawDrifting)->Arg(0)->Arg(1)->ArgName("high_quality")->Unit(benchmark::kMillisecond);

// A closed irregular body of 500 vertices (a circle of radius 400) with a
// 70-ray polychromatic beam inside it: every ray bounces to depth 500.
void IrregularBody(optics::OpticsScene& scene) {
  auto body = std::make_unique<optics::FitfulObject>(nullptr);
  for (int i = 0; i < optics::kMaxFreehandPoints; ++i) {
    body->Vertices[i] = optics::PointAtAngle({600, 500}, 360.0f * i / optics::kMaxFreehandPoints, 400);
  }
  body->PointCount = optics::kMaxFreehandPoints;
  scene.Append(std::move(body));
  auto beam = std::make_unique<optics::ComplexlH>(nullptr);
  beam->RayTemplate.start = {500, 500};
  beam->RayTemplate.direction = {510, 497};
  beam->RayCount = 10;
  beam->RaySpacing = 8;
  scene.Append(std::move(beam));
  scene.Page->DrawNormals = 0;
  scene.Page->DrawExtensionLines = 0;
}

void BM_IrregularBody500(benchmark::State& state) { TraceCounting(state, IrregularBody); }
BENCHMARK(BM_IrregularBody500)->Unit(benchmark::kMillisecond);

// Fifty prisms in a grid and ten beams across them.
void FiftyPrisms(optics::OpticsScene& scene) {
  for (int i = 0; i < 50; ++i) {
    auto p = std::make_unique<optics::ThreePrism>(nullptr);
    const float x = 150.0f + 140 * (i % 10), y = 100.0f + 180 * (i / 10);
    p->V = {optics::BaseDataStruct{x, y}, {x - 50, y + 90}, {x + 50, y + 90}};
    p->Index = 1.5f;
    scene.Append(std::move(p));
  }
  for (int i = 0; i < 10; ++i) {
    auto b = std::make_unique<optics::LampHouse>(nullptr);
    b->RayTemplate.start = {20, 130.0f + 90 * i};
    b->RayTemplate.direction = {60, 135.0f + 90 * i};
    scene.Append(std::move(b));
  }
}

void BM_FiftyPrisms(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  FiftyPrisms(scene);
  for (auto _ : state) {
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
  }
}
BENCHMARK(BM_FiftyPrisms)->Unit(benchmark::kMillisecond);

// What a drag re-traces in a lesson: a polychromatic beam through a prism,
// a converging lens and a plane mirror, redrawn and traced per mouse move.
void BM_ClassroomRetrace(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  auto beam = std::make_unique<optics::ComplexlH>(nullptr);
  beam->RayTemplate.start = {100, 420};
  beam->RayTemplate.direction = {160, 400};
  beam->RayCount = 3;
  scene.Append(std::move(beam));
  auto prism = std::make_unique<optics::ThreePrism>(nullptr);
  prism->V = {optics::BaseDataStruct{400, 200}, {250, 460}, {550, 460}};
  prism->Index = 1.5f;
  prism->Filled = 1;
  scene.Append(std::move(prism));
  auto lens = std::make_unique<optics::IdealMagnifier>(nullptr);
  lens->P0 = {800, 150};
  lens->P1 = {800, 750};
  lens->UpdateFocalPoints();
  scene.Append(std::move(lens));
  auto mirror = std::make_unique<optics::FlatMirror>(nullptr);
  mirror->Points[0] = {1200, 100};
  mirror->Points[1] = {1250, 900};
  scene.Append(std::move(mirror));
  scene.Page->HighQuality = static_cast<uint8_t>(state.range(0));
  int step = 0;
  for (auto _ : state) {
    scene.MoveSelection(3, 0, 0);
    scene.Objects[2]->MoveBy(3, (step++ % 2) ? 1 : -1, 0);  // the lens follows the mouse
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
  }
}
BENCHMARK(BM_ClassroomRetrace)->Arg(0)->Arg(1)->ArgName("high_quality")->Unit(benchmark::kMillisecond);

}  // namespace

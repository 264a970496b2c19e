// The optics tracer on a mirror box: two facing plane mirrors and a
// 70-ray polychromatic beam (ten lines of seven bands) traced to depth 500,
// about 35,000 segments. Trace only, and trace with drawing at normal and
// high quality (the page option), as a drag re-traces while running.
//
// Each benchmark first checks its answer: the trace through the surfaces'
// bounding boxes gives the segments, normals, extension lines and images of
// the plain search (every surface tested), bit for bit, and the drawing has
// the pixels of drawing every stroke as it comes (antialiased: touches the
// same pixels).
#include <benchmark/benchmark.h>

#include <bit>
#include <optional>
#include <string>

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

bool SameBits(const optics::BaseDataStruct& a, const optics::BaseDataStruct& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

// What the scene's trace draws, found with the given search.
optics::TraceLog Logged(optics::OpticsScene& scene, optics::HitSearch search) {
  optics::TraceLog log;
  optics::TraceScene(scene, log, optics::kTraceDepth, search);
  return log;
}

// Empty when the bounded search traces as the plain one does, else what differs.
std::string TraceDiffers(optics::OpticsScene& scene) {
  const optics::TraceLog fast = Logged(scene, optics::HitSearch::Bounded);
  const optics::TraceLog plain = Logged(scene, optics::HitSearch::EverySurface);
  if (fast.segments.size() != plain.segments.size()) return "a different number of segments than the plain search";
  for (size_t i = 0; i < fast.segments.size(); ++i) {
    const auto& f = fast.segments[i];
    const auto& p = plain.segments[i];
    if (!SameBits(f.a, p.a) || !SameBits(f.b, p.b) || f.kind != p.kind || f.color != p.color) {
      return "segment " + std::to_string(i) + " differs from the plain search";
    }
  }
  if (fast.labels.size() != plain.labels.size()) return "different images than the plain search";
  for (size_t i = 0; i < fast.labels.size(); ++i) {
    const auto& f = fast.labels[i];
    const auto& p = plain.labels[i];
    if (f.text != p.text || !SameBits(f.at, p.at) || f.real != p.real) return "an image differs from the plain search";
  }
  return "";
}

// Empty when the drawing of the trace, strokes held back, has the pixels of
// the plain search's trace drawn stroke by stroke. Aliased, pixel for pixel;
// antialiased, where overlapping strokes blend differently once a repeat
// is held back, the same pixels touched (and left alone) as stroke by stroke.
std::string DrawingDiffers(void (*build)(optics::OpticsScene&), const optics::TNewPage& page) {
  auto draw = [&](std::optional<optics::HitSearch> search, optics::CanvasTraceOutput::Mode mode) {
    optics::OpticsScene scene(1600, 1000);
    build(scene);
    *scene.Page = page;
    scene.RedrawScene();
    if (search) {
      optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page, mode);
      optics::TraceScene(scene, out, optics::kTraceDepth, *search);
      out.Flush();
    }
    return scene.drawing;
  };
  const gfx::Bitmap held = draw(optics::HitSearch::Bounded, optics::CanvasTraceOutput::Mode::Coalesce);
  const gfx::Bitmap plain = draw(optics::HitSearch::EverySurface, optics::CanvasTraceOutput::Mode::Immediate);
  if (!page.HighQuality) {
    return held.ToBmpBytes() == plain.ToBmpBytes() ? "" : "the drawing differs from drawing the plain trace stroke by stroke";
  }
  const gfx::Bitmap untraced = draw(std::nullopt, optics::CanvasTraceOutput::Mode::Immediate);
  int touched = 0;
  for (int y = 0; y < held.Height(); ++y) {
    for (int x = 0; x < held.Width(); ++x) {
      const bool by_held = held.Pixel(x, y) != untraced.Pixel(x, y), by_plain = plain.Pixel(x, y) != untraced.Pixel(x, y);
      if (by_held != by_plain) return "the smooth drawing touches other pixels than the plain trace drawn stroke by stroke";
      touched += by_held;
    }
  }
  return touched > 0 ? "" : "the smooth drawing shows no ray";
}

// Checks the answer before timing; false (the benchmark skipped with the
// reason) when it is wrong.
bool Checked(benchmark::State& state, void (*build)(optics::OpticsScene&), const optics::TNewPage& page) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  build(scene);
  *scene.Page = page;
  std::string wrong = TraceDiffers(scene);
  if (wrong.empty()) wrong = DrawingDiffers(build, page);
  if (wrong.empty()) return true;
  state.SkipWithError(wrong.c_str());
  return false;
}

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
  if (!Checked(state, build, *scene.Page)) return;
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
  if (!Checked(state, MirrorBox, *scene.Page)) return;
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
  if (!Checked(state, DriftingMirrorBox, *scene.Page)) return;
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
  if (!Checked(state, FiftyPrisms, *scene.Page)) return;
  for (auto _ : state) {
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
  }
}
BENCHMARK(BM_FiftyPrisms)->Unit(benchmark::kMillisecond);

// What a drag re-traces in a lesson: a polychromatic beam through a prism,
// a converging lens and a plane mirror, redrawn and traced per mouse move.
void Classroom(optics::OpticsScene& scene) {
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
}

void BM_ClassroomRetrace(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  Classroom(scene);
  scene.Page->HighQuality = static_cast<uint8_t>(state.range(0));
  if (!Checked(state, Classroom, *scene.Page)) return;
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

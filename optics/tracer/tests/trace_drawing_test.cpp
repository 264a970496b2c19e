// The drawing of a trace holds identical strokes back and draws the last of
// each. Aliased, every pixel must still end as drawing each stroke as it
// comes leaves it, whatever mixes of copy, merging, dotted strokes and images
// a scene produces; smooth strokes repeated along one path keep the soft
// edges of one stroke, so the picture does not depend on the bounce count.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "optics/scene/flat_mirror.h"
#include "optics/scene/glass.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/tracer/tracer.h"

namespace optics {
namespace {

void PlaceMirror(OpticsScene& scene, BaseDataStruct a, BaseDataStruct b) {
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
  PlaceMirror(scene, {560, 20}, {560, 380});
  PlaceMirror(scene, {20, 380}, {20, 20});
  PlaceMirror(scene, {20, 380}, {560, 380});
}

// A horizontal beam of `Beam` at height y between two facing upright mirrors.
template <class Beam>
void FacingMirrors(OpticsScene& scene, float y, int rays, float left, float right) {
  auto beam = std::make_unique<Beam>(nullptr);
  beam->RayTemplate.start = {100, y};
  beam->RayTemplate.direction = {150, y};
  beam->RayCount = rays;
  scene.Append(std::move(beam));
  PlaceMirror(scene, {right, 20}, {right, 380});
  PlaceMirror(scene, {left, 380}, {left, 20});
}

// Rays bouncing along one path: every bounce repeats the strokes exactly.
void HorizontalBox(OpticsScene& scene) { FacingMirrors<ComplexlH>(scene, 200, 2, 20, 560); }

// A copy-mode beam on a half-pixel row: drawn smoothly, its edge rows are
// half covered, so each repeat of a stroke would darken them further.
void HalfPixelBox(OpticsScene& scene) { FacingMirrors<LampHouse>(scene, 200.5f, 1, 20.75f, 560.25f); }

void SourceAndPrism(OpticsScene& scene) {
  auto source = std::make_unique<PointLampHouse>(nullptr);
  source->Points[0] = {200, 60};
  source->Points[1] = {160, 120};
  source->Points[2] = {200, 120};
  source->Points[3] = {250, 120};
  source->RayCount = 3;
  scene.Append(std::move(source));
  PlaceMirror(scene, {500, 300}, {40, 300});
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

size_t Differing(const std::vector<gfx::Color>& a, const std::vector<gfx::Color>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(TraceDrawing, HoldingAliasedStrokesBackChangesNoPixel) {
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
        // Smooth normals repeat (the bands of a beam share them), so they
        // are left to the test below.
        if (hq && normals) continue;
        SCOPED_TRACE(std::string(c.name) + (hq ? " smooth" : " plain") + (normals ? " with normals" : ""));
        const auto held = Draw(c.build, hq, normals, c.depth, CanvasTraceOutput::Mode::Coalesce);
        const auto each = Draw(c.build, hq, normals, c.depth, CanvasTraceOutput::Mode::Immediate);
        EXPECT_EQ(Differing(held, each), 0u);
        // The trace really drew (not two untouched images).
        const auto before = Draw(c.build, hq, normals, c.depth, std::nullopt);
        EXPECT_GT(Differing(held, before), 2000u);
      }
    }
  }
}

TEST(TraceDrawing, BouncingAlongOnePathDrawsAsOneBounceDoes) {
  // Depth 4 draws every stroke of the back-and-forth path, the last of them
  // in the order deeper traces end with; the smooth repeats of deeper traces
  // must leave the picture as it is.
  for (bool hq : {false, true}) {
    SCOPED_TRACE(hq ? "smooth" : "plain");
    const auto once = Draw(HalfPixelBox, hq, true, 4, CanvasTraceOutput::Mode::Coalesce);
    for (int depth : {40, 400}) {
      SCOPED_TRACE(depth);
      EXPECT_EQ(Differing(Draw(HalfPixelBox, hq, true, depth, CanvasTraceOutput::Mode::Coalesce), once), 0u);
    }
    const auto each = Draw(HalfPixelBox, hq, true, 40, CanvasTraceOutput::Mode::Immediate);
    if (hq) {
      // Drawn stroke by stroke, the soft edges darken with every bounce:
      // the case the held-back drawing is there to avoid.
      EXPECT_GT(Differing(each, once), 500u);
    } else {
      EXPECT_EQ(Differing(each, once), 0u);
    }
  }
}

// Strokes sent straight to an output, drawn held back and as they come.
struct Strokes {
  bool high_quality = false;
  std::function<void(CanvasTraceOutput&)> send;
  std::vector<gfx::Color> Drawn(CanvasTraceOutput::Mode mode) const {
    gfx::Bitmap bitmap(120, 80);
    bitmap.Fill(0x202020);
    TNewPage page;
    page.HighQuality = high_quality;
    {
      CanvasTraceOutput out(bitmap.Canvas(), page, mode);
      send(out);
    }
    return Pixels(bitmap);
  }
};

DrawBaseRayDataStruct Coloured(gfx::Color color, bool merge) {
  DrawBaseRayDataStruct r;
  r.color = static_cast<int32_t>(color);
  r.merge = merge;
  return r;
}

// Merging strokes on one path join their colours only while no other stroke
// comes between them; a flush ends what it held back, and the next one,
// long after (its bookkeeping starts over now and then), holds back afresh.
TEST(TraceDrawing, MergingStrokesJoinOnlyInARowAndEachFlushStandsAlone) {
  const BaseDataStruct a{10, 40}, b{110, 40};
  const DrawBaseRayDataStruct red = Coloured(0x0000FF, true), green = Coloured(0x00FF00, true),
                              blue = Coloured(0xFF0000, true), system = Coloured(0x80000010, true);
  const Strokes cases[] = {
      // A normal across the path between two merging strokes on it.
      {false,
       [&](CanvasTraceOutput& out) {
         out.RaySegment(a, b, red);
         out.Normal({60, 20}, {60, 70});
         out.RaySegment(a, b, green);
         out.RaySegment({10, 30}, {110, 50}, blue);
         out.RaySegment(a, b, system);
         out.RaySegment(a, b, blue);
       }},
      // Smooth strokes on half pixels: each flush draws its own once.
      {true,
       [&](CanvasTraceOutput& out) {
         for (int i = 0; i < 5; ++i) out.Normal({10.5f + i, 10.5f}, {100.5f, 60.5f + i});
         out.Flush();
         out.Normal({14.5f, 10.5f}, {100.5f, 64.5f});
         out.Flush();
         for (int i = 0; i < 70000; ++i) {
           out.RaySegment({-5, -5}, {-1, -1}, red);
           out.Flush();
         }
         out.Normal({14.5f, 10.5f}, {100.5f, 64.5f});
         out.Flush();
         out.Normal({14.5f, 10.5f}, {100.5f, 64.5f});
       }},
  };
  for (const Strokes& c : cases) {
    SCOPED_TRACE(c.high_quality ? "smooth" : "aliased");
    EXPECT_EQ(Differing(c.Drawn(CanvasTraceOutput::Mode::Coalesce), c.Drawn(CanvasTraceOutput::Mode::Immediate)), 0u);
  }
}

}  // namespace
}  // namespace optics

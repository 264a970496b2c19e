// Runs whose rays hit hundreds of times: 600 rays trapped between two
// facing mirrors with every other table full away from them, and a beam
// drifting between two mirrors, both read from texts made here; and busy
// scenes of every kind of face. The run must find the hits of testing every
// face and leave the pixels of drawing every line as it comes, also where a
// slow run shows the picture after each hit and where an animation tick
// runs once per animation; and its work for a hit must not grow with the
// faces of the scene or with the times a ray goes over the same path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "classic/optics/animations.h"
#include "classic/optics/light_player.h"
#include "classic/optics/tests/arc_trap.h"
#include "classic/optics/tests/scene_builder.h"
#include "classic/optics/tests/text_builder.h"
#include "platform/sys/interaction.h"

namespace light {
namespace {

using testing::kDeg;
using testing::SceneBuilder;
using testing::TextBuilder;

std::string Num(double v) {
  char out[32];
  std::snprintf(out, sizeof out, "%.9g", v);
  return out;
}

std::vector<std::string> RecordLines(std::initializer_list<double> values, const std::string& name = "O") {
  std::vector<std::string> out{name};
  for (const double v : values) out.push_back(Num(v));
  return out;
}

enum class Beam { Trapped, Drifting };

// Two facing mirrors with up to 600 rays between them (up to 100 of the ray
// table, the rest in luminous objects of 50), every construction line on; the other
// face tables full right of the picture, and full tables of lines, texts
// and angle tools there too. Trapped: the rays go straight up and down
// between y = 100 and y = 500, one at each x from 100 to 699. Drifting: the
// mirrors lie 6 pixels apart and the rays climb 2 pixels for each one
// across, so that each hit is 3 pixels further along than the last.
std::string MirrorText(Beam beam, int rays = 600) {
  TextBuilder b;
  b.settings = {"400", "300", "1", "1", "1", "1", "1", "1", "1", "1", "8421504", "16777215", "32768"};
  if (beam == Beam::Trapped) {
    b.Add(kPlaneMirror, RecordLines({0, 100, 800, 100, 0, 0, 255}));
    b.Add(kPlaneMirror, RecordLines({800, 500, 0, 500, 0, 0, 255}));
  } else {
    b.Add(kPlaneMirror, RecordLines({-20000, 300, 20000, 300, 0, 0, 255}));
    b.Add(kPlaneMirror, RecordLines({20000, 306, -20000, 306, 0, 0, 255}));
  }
  for (int i = 0; i < 30; ++i) {
    const double x = 820 + 10 * i;
    if (i < 28) b.Add(kPlaneMirror, RecordLines({x, 560, x + 5, 590, 0, 0, 255}));
    b.Add(kGlassBlock, RecordLines({x, 20, x + 5, 40, 1.5, 0, 0, 255}));
    b.Add(kPrism, RecordLines({x, 60, x + 5, 60, x + 2, 50, 1.5, 0, 0, 255}));
    b.Add(kConvexLens, RecordLines({x, 80, x + 5, 90, 40, 0, 0, 255}));
    b.Add(kConcaveLens, RecordLines({x, 100, x + 5, 110, 40, 0, 0, 255}));
    b.Add(kConvexMirror, RecordLines({x + 2, 140, x + 5, 137, x - 1, 137, 0.785, 2.356, 4, 0, 0, 255}));
    b.Add(kConcaveMirror, RecordLines({x + 2, 170, x + 5, 173, x + 5, 167, -0.785, 0.785, 4, 0, 0, 255}));
    b.Add(kArcBlock, RecordLines({x + 2, 200, x + 6, 200, x - 2, 200, 0, 3.1416, 4, 1.5, 0, 0, 255}));
    b.Add(kArcSlab,
          RecordLines({x + 2, 230, x + 6, 230, x - 2, 230, x + 6, 240, x - 2, 240, 0, 3.1416, 4, 1.5, 5, 0, 0, 255}));
    b.Add(kLineObject, RecordLines({x, 300, x + 5, 320, 0, 0, 0, 0, 0, 0}));
    b.Add(kTextObject, {"T", Num(x), "330", Num(x + 5), "340", "t", "10", "", "0", "0", "0"});
    b.Add(kAngleTool, RecordLines({x, 350, x + 2, 355, x + 4, 350, 0, 0, 0, 30}));
  }
  auto ray = [&](int k) {
    return beam == Beam::Trapped ? RecordLines({100.0 + k, 290, 100.0 + k, 300, 1, 255, 0, 0})
                                 : RecordLines({-50 + 0.7 * k, 304, -49 + 0.7 * k, 302, 1, 200, 0, 0});
  };
  for (int k = 0; k < std::min(rays, 100); ++k) b.Add(kLightRay, ray(k));
  for (int l = 0; 100 + 50 * l < rays; ++l) {
    const int n = std::min(50, rays - 100 - 50 * l);
    std::vector<std::string> lines = {"L" + std::to_string(l), "A", "100", "300", "0", "128", "0",
                                      "0",                     "0", "1",   "0",   "0", std::to_string(n)};
    for (int k = 0; k < n; ++k) {
      const std::vector<std::string> r = ray(100 + 50 * l + k);
      lines.insert(lines.end(), r.begin(), r.end());
    }
    b.Add(kLuminousObject, lines);
  }
  return b.Text();
}

// Every kind of face at random places over the picture, with rays, light
// sources and luminous objects among them: refraction, lenses and arcs on
// the rays' way, and image points to find.
void BusyScene(SceneBuilder& s, uint32_t seed, int line_width) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(20, 780), y(20, 580), len(10, 120), turn(0, kTwoPi), n(1.1, 2.4);
  ObjectTables& t = s.t;
  t.LineWidth = line_width;
  t.ShowNormals = t.ShowPartialReflection = t.ShowIncidentExtensions = t.ShowGuideLines = 1;
  t.ShowReflectedExtensions = t.ShowRefractedExtensions = 1;
  auto along = [&](double px, double py, double l, double a) {
    return std::pair{static_cast<float>(px + l * std::cos(a)), static_cast<float>(py - l * std::sin(a))};
  };
  for (int i = 0; i < 12; ++i) {
    const double px = x(rng), py = y(rng), a = turn(rng), l = len(rng);
    const auto [ex, ey] = along(px, py, l, a);
    s.AddPlaneMirror(static_cast<float>(px), static_cast<float>(py), ex, ey);
    s.AddLens(i % 2 == 0, static_cast<float>(px + 30), static_cast<float>(py), ex + 30, ey,
              static_cast<float>(len(rng)));
    s.AddGlassBlock(static_cast<float>(px), static_cast<float>(py), static_cast<float>(px + l),
                    static_cast<float>(py + l / 2), static_cast<float>(n(rng)));
    PrismRecord& prism = SceneBuilder::Add(t.PrismTable);
    prism = {"P",  static_cast<float>(px),     static_cast<float>(py),     static_cast<float>(px + l),
             static_cast<float>(py), static_cast<float>(px + l / 2), static_cast<float>(py - l), static_cast<float>(n(rng)),
             0,    0,                           255};
    const double start = turn(rng);
    s.AddMirror(i % 2 == 0, static_cast<float>(px), static_cast<float>(py), static_cast<float>(l), start,
                start + 1.5);
    s.AddArcBlock(static_cast<float>(y(rng)), static_cast<float>(y(rng)), static_cast<float>(l / 2), start,
                  start + kPi, static_cast<float>(n(rng)));
    ArcSlabRecord& slab = SceneBuilder::Add(t.ArcSlabTable);
    SceneBuilder::SetArc(slab, static_cast<float>(x(rng)), static_cast<float>(y(rng)), static_cast<float>(l / 2),
                         start, start + 2);
    slab.x3 = slab.x1 + 10;
    slab.y3 = slab.y1 + 10;
    slab.x4 = slab.x2 + 10;
    slab.y4 = slab.y2 + 10;
    slab.thickness = 10;
    slab.refractive_index = static_cast<float>(n(rng));
  }
  for (int i = 0; i < 60; ++i) s.AddRay(SceneBuilder::RayFrom(x(rng), y(rng), turn(rng) / kDeg));
  LightSourceRecord& source = SceneBuilder::Add(t.LightSourceTable);
  source.ray_count = 10;
  for (int k = 0; k < 10; ++k) source.rays[static_cast<size_t>(k)] = SceneBuilder::RayFrom(300 + 5 * k, 590, 80);
  for (int l = 0; l < 4; ++l) {
    const float px = static_cast<float>(x(rng)), py = static_cast<float>(y(rng));
    s.AddLuminous("L" + std::to_string(l), px, py, {{px + 10, py}, {px + 10, py + 2}, {px + 10, py - 2}}, 5);
  }
}

// A player and what its runs draw and hit.
struct Traced {
  std::unique_ptr<SceneBuilder> scene = std::make_unique<SceneBuilder>();
  LightPlayer& player() { return scene->player; }
  SceneBuilder::Run run;
};

// The same scene on two players: one as the player runs, one testing every
// face and drawing every line as it comes. Each repaints and runs.
void ExpectSameAsPlainRun(const std::function<void(SceneBuilder&)>& make) {
  Traced ours, plain;
  make(*ours.scene);
  make(*plain.scene);
  plain.player().RayTracer().search = Tracer::FaceSearch::EveryFace;
  plain.player().Painter().merge_repeated_lines = false;
  for (Traced* t : {&ours, &plain}) {
    t->player().ReDraw();
    t->run = t->scene->Trace();
  }
  EXPECT_EQ(ours.run.end, plain.run.end);
  const auto& a = ours.run.hits.hits;
  const auto& b = plain.run.hits.hits;
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_TRUE(a[i].ray == b[i].ray && a[i].call == b[i].call && a[i].surface == b[i].surface &&
                a[i].x == b[i].x && a[i].y == b[i].y && a[i].side == b[i].side && a[i].angle == b[i].angle &&
                a[i].inside == b[i].inside)
        << "hit " << i << " of ray " << a[i].ray;
  }
  ASSERT_EQ(ours.run.drawn.segments.size(), plain.run.drawn.segments.size());
  const ObjectTables &ta = ours.scene->t, &tb = plain.scene->t;
  ASSERT_EQ(ta.ImagePointTable.count, tb.ImagePointTable.count);
  for (int i = 0; i < ta.ImagePointTable.count; ++i) {
    EXPECT_EQ(ta.ImagePointTable.records[static_cast<size_t>(i)].x, tb.ImagePointTable.records[static_cast<size_t>(i)].x);
    EXPECT_EQ(ta.ImagePointTable.records[static_cast<size_t>(i)].y, tb.ImagePointTable.records[static_cast<size_t>(i)].y);
  }
  const gfx::Bitmap &pa = ours.player().Picture(), &pb = plain.player().Picture();
  int differ = 0;
  for (int y = 0; y < pa.Height(); ++y) {
    for (int x = 0; x < pa.Width(); ++x) differ += pa.Pixel(x, y) != pb.Pixel(x, y);
  }
  EXPECT_EQ(differ, 0) << "pixels unlike drawing every line";
  EXPECT_GT(a.size(), 100u) << "the scene should be hit";
}

void LoadText(SceneBuilder& s, const std::string& text) {
  std::vector<std::string> lines;
  ExperimentBytes bytes;
  bytes.status = ExperimentBytes::Status::Ok;
  bytes.text = text;
  ASSERT_TRUE(LoadExperimentBytes(s.t, bytes, lines).complete);
}

TEST(TrappedRays, TheRunHitsAndDrawsAsTestingEveryFaceAndDrawingEveryLine) {
  const struct {
    const char* name;
    std::function<void(SceneBuilder&)> make;
  } cases[] = {
      // Every table full but the rays: the plain search is slow.
      {"trapped", [](SceneBuilder& s) { LoadText(s, MirrorText(Beam::Trapped, 130)); }},
      {"drifting", [](SceneBuilder& s) { LoadText(s, MirrorText(Beam::Drifting, 130)); }},
      {"busy", [](SceneBuilder& s) { BusyScene(s, 1, 1); }},
      {"busy, another", [](SceneBuilder& s) { BusyScene(s, 2, 1); }},
      {"busy, wide lines", [](SceneBuilder& s) { BusyScene(s, 3, 3); }},
      // Arcs round the trap, and arcs across the rays' way.
      {"inside large arcs", [](SceneBuilder& s) { LoadText(s, testing::ArcTrapText(200000, 40)); }},
      {"among arcs", [](SceneBuilder& s) { LoadText(s, testing::ArcTrapText(260, 130)); }},
      {"among larger arcs", [](SceneBuilder& s) { LoadText(s, testing::ArcTrapText(700, 130)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAsPlainRun(c.make);
  }
}

TEST(TrappedRays, AHitTestsAFewFacesAndARepeatedLineIsDrawnOnce) {
  const std::string text = MirrorText(Beam::Trapped);
  ASSERT_GT(text.size(), 40000u);
  ASSERT_LT(text.size(), kMaxTextBytes);
  auto player = std::make_unique<LightPlayer>();
  ExperimentBytes bytes;
  bytes.status = ExperimentBytes::Status::Ok;
  bytes.text = text;
  ASSERT_TRUE(player->FormShow(bytes).complete);
  // A pointer move in dynamic run: a repaint and a run.
  player->ReDraw();
  const uint64_t before = player->Painter().lines_drawn;
  TraceLog hits;
  player->RayTracer().log = &hits;
  EXPECT_EQ(player->SpeedButton8Click(), RunEnd::Limit);
  player->RayTracer().log = nullptr;
  ASSERT_EQ(hits.hits.size(), 600u * kMaxCallsPerRay);
  // Testing every face takes 300 a hit.
  EXPECT_LE(player->RayTracer().Faces().faces_tested, 4 * hits.hits.size());
  // Each ray goes over some 14 lines (two pieces, their arrowheads, and at
  // each mirror the normal and two extensions) 150 times each.
  EXPECT_LE(player->Painter().lines_drawn - before, 20u * 600);
}

TEST(TrappedRays, InsideLargeArcsAHitTestsAFewFaces) {
  // Every arc's circle goes round the rays; the plain search tests each
  // arc, chord and side at every hit, and the arcs were in the boxes'
  // way.
  auto player = std::make_unique<LightPlayer>();
  ExperimentBytes bytes;
  bytes.status = ExperimentBytes::Status::Ok;
  bytes.text = testing::ArcTrapText();
  ASSERT_TRUE(player->FormShow(bytes).complete);
  ASSERT_EQ(player->Tables().ArcSlabTable.count, 30);
  player->ReDraw();
  TraceLog hits;
  player->RayTracer().log = &hits;
  EXPECT_EQ(player->SpeedButton8Click(), RunEnd::Limit);
  player->RayTracer().log = nullptr;
  ASSERT_EQ(hits.hits.size(), 600u * kMaxCallsPerRay);
  for (const HitLog& h : hits.hits) ASSERT_TRUE(h.surface == 0 || h.surface == 1) << "ray " << h.ray;
  EXPECT_LE(player->RayTracer().Faces().faces_tested, 5 * hits.hits.size());
}

TEST(TrappedRays, ASlowRunShowsAfterEachHitWhatDrawingEveryLineShows) {
  std::vector<uint64_t> shown[2];
  for (const bool merge : {true, false}) {
    SceneBuilder s;
    s.player.SetPictureSize(200, 150);
    s.t.ShowNormals = s.t.ShowReflectedExtensions = s.t.ShowIncidentExtensions = 1;
    s.AddPlaneMirror(20, 20, 180, 20);
    s.AddPlaneMirror(180, 130, 20, 130);
    s.AddRay(SceneBuilder::Ray(50, 60, 50, 70));
    s.AddRay(SceneBuilder::Ray(100, 60, 103, 70));
    s.player.Painter().merge_repeated_lines = merge;
    s.player.slow_run_down = true;
    s.player.dynamic_run_down = false;
    s.t.SlowRunDelay = 1;
    std::vector<uint64_t>& sums = shown[merge ? 0 : 1];
    s.player.message_loop.repaint = [&] {
      uint64_t sum = 0;
      const gfx::Bitmap& b = s.player.Picture();
      for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) sum = sum * 1000003 + b.Pixel(x, y);
      }
      sums.push_back(sum);
    };
    s.player.ReDraw();
    s.player.SpeedButton8Click();
  }
  EXPECT_GT(shown[0].size(), 300u);
  EXPECT_TRUE(shown[0] == shown[1]) << "a picture shown during the run differs";
}

// Mirrors moved by three animations at once, between a trapped ray and a
// lens imaging a luminous point: a tick steps each, repaints and traces
// after each step, and the repaint draws the images the run before found.
class Ticking : public ::testing::Test, public SceneBuilder {
 protected:
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};

  static void Scene(SceneBuilder& s) {
    s.t.ShowNormals = s.t.ShowReflectedExtensions = s.t.ShowIncidentExtensions = 1;
    // Wide enough for the repaint's background frame to reach the picture's
    // edge in the pen colour the run before left.
    s.t.LineWidth = 3;
    s.AddPlaneMirror(0, 100, 800, 100);
    s.AddPlaneMirror(800, 500, 0, 500);
    for (int k = 0; k < 50; ++k) s.AddRay(SceneBuilder::Ray(200 + 3 * k, 290, 200 + 3 * k, 300));
    s.AddLens(true, 600, 150, 600, 450, 60);
    LuminousObjectRecord& a = s.AddLuminous("A", 450, 300, {{460, 300}, {460, 303}, {460, 297}});
    for (LightRayRecord& ray : a.rays) ray.blue = 200;  // unlike the normals
    for (int i = 0; i < 3; ++i) {
      PlaneMirrorRecord& m = s.AddPlaneMirror(650, 380.0f + 30 * i, 670, 400.0f + 30 * i);
      m.name = "M" + std::to_string(i);
      s.AddLine("P" + std::to_string(i), 650, 380.0f + 30 * i, 730, 380.0f + 30 * i);
    }
    const std::string marker = kCommandMarker;
    s.AddButton("G", marker + "同时动画,B0,B1,B2)", 20, 20);
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      s.AddButton("B" + n, marker + "移动动画,10,M" + n + ",0,P" + n + ",双向," + std::to_string(3 + i) + ")", 20,
                  60.0f + 40 * i);
    }
    s.player.ReDraw();
    s.player.Image1MouseDown(true, 50, 28);
    s.player.Image1MouseUp(50, 28);
  }
};

TEST_F(Ticking, ATickLeavesThePictureOfRepaintingAndRunningAfterEveryStep) {
  Scene(*this);
  SceneBuilder by_hand;
  Scene(by_hand);
  ASSERT_EQ(t.AnimationTable.count, 3);
  for (int tick = 0; tick < 4; ++tick) {
    SCOPED_TRACE(tick);
    const uint64_t before = player.Painter().lines_drawn;
    player.Timer1Timer();
    // Each step as the timer's handler is described: step, repaint, run.
    uint64_t repaint_lines = 0, run_lines = 0;
    for (int i = 0; i < by_hand.t.AnimationTable.count; ++i) {
      StepAnimation(by_hand.t, i);
      const uint64_t start = by_hand.player.Painter().lines_drawn;
      by_hand.player.ReDraw();
      repaint_lines = by_hand.player.Painter().lines_drawn - start;
      by_hand.player.SpeedButton8Click();
      run_lines = by_hand.player.Painter().lines_drawn - start - repaint_lines;
    }
    ++by_hand.t.AnimationTick;
    ExtendTrails(by_hand.t);
    ASSERT_EQ(t.ImagePointTable.count, 1);
    ASSERT_EQ(by_hand.t.ImagePointTable.count, 1);
    EXPECT_EQ(t.ImagePointTable.records[0].x, by_hand.t.ImagePointTable.records[0].x);
    int differ = 0;
    const gfx::Bitmap &a = player.Picture(), &b = by_hand.player.Picture();
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
    }
    EXPECT_EQ(differ, 0);
    // Only the last step's run is seen: the others' lines are not drawn.
    EXPECT_GT(run_lines, 100u);
    EXPECT_EQ(player.Painter().lines_drawn - before, 3 * repaint_lines + run_lines);
  }
}

}  // namespace
}  // namespace light

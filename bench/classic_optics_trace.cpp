// The classic optics player's ray-tracing run, drawn onto its 800 x 600
// picture: a classroom scene (a plane mirror, a glass block, a prism, a
// converging lens and a concave mirror with luminous points and rays, every
// construction line on) and the stress scene (every face table full, a full
// ray table, light sources and ten luminous objects of fifty rays); and one
// step of dragging the classroom scene's lens in dynamic run, which writes
// the lens's new place, repaints the picture and traces it again. Each
// first checks what the run finds against the closed forms (or, for the
// stress scene, what must fill the tables) before it is timed.
//
// Then 600 rays trapped between two facing mirrors with every other face
// table full off their path, each ray cut at its 300th hit: the re-trace a
// pointer move makes in dynamic run, and a tick of five animations. And a
// beam drifting between two mirrors 6 pixels apart, where nearly every one
// of its 180,000 hits draws lines of its own. These first check each ray's
// hits against the mirrors' places, and the run against the plain one:
// the same hits as testing every face, and the pixels of drawing every
// line as it comes.
//
// And the same trap inside 120 arcs of radii 150,000 to 200,000 centred on
// it (the four arc tables full), read from its experiment text: every
// arc's circle goes round the rays' path, and most arcs hold it in their
// boxes. The pointer move there, and the repaint alone, first check each
// ray's hits against the mirrors' places.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "classic/optics/animations.h"
#include "classic/optics/experiment_text.h"
#include "classic/optics/light_player.h"
#include "classic/optics/tests/arc_trap.h"
#include "platform/gfx/fonts.h"

namespace {

using light::ObjectTables;

template <class Table>
auto& Add(Table& table) {
  return table.records[static_cast<size_t>(table.count++)];
}

light::LightRayRecord Ray(double x, double y, double deg) {
  const double a = deg * 3.141592653589793 / 180;
  light::LightRayRecord r;
  r.x1 = static_cast<float>(x - 10 * std::cos(a));
  r.y1 = static_cast<float>(y + 10 * std::sin(a));
  r.x2 = static_cast<float>(x);
  r.y2 = static_cast<float>(y);
  r.ray_value = 1;
  r.red = 255;
  return r;
}

void Luminous(ObjectTables& t, const std::string& name, float x, float y, const std::vector<double>& degrees,
              float tolerance) {
  light::LuminousObjectRecord& o = Add(t.LuminousObjectTable);
  o.name = o.label = name;
  o.x = x;
  o.y = y;
  o.green = 128;
  o.arrow = 1;
  o.ray_value = tolerance;
  for (const double d : degrees) {
    o.rays[static_cast<size_t>(o.ray_count++)] = Ray(x + 10 * std::cos(d * 3.141592653589793 / 180),
                                                     y - 10 * std::sin(d * 3.141592653589793 / 180), d);
  }
}

void Settings(ObjectTables& t) {
  t.OriginX = 400;
  t.OriginY = 300;
  t.Scale = 1;
  t.LineWidth = 1;
  t.ShowNormals = t.ShowPartialReflection = t.ShowReflectedExtensions = t.ShowRefractedExtensions = 1;
  t.AxisColor = 0x808080;
  t.BackgroundColor = 0xFFFFFF;
  t.NormalColor = 0x008000;
}

void Classroom(ObjectTables& t) {
  Settings(t);
  Add(t.PlaneMirrorTable) = {"M", 700, 80, 700, 280, 0, 0, 255};
  Luminous(t, "A", 560, 180, {-8, 0, 8}, 1);
  Add(t.GlassBlockTable) = {"G", 80, 360, 280, 460, 1.5f, 0, 128, 128};
  Add(t.LightRayTable) = Ray(100, 320, 300);
  Add(t.LightRayTable) = Ray(200, 320, 270);
  Add(t.PrismTable) = {"P", 500, 560, 620, 560, 560, 460, 1.5f, 0, 0, 255};
  Add(t.LightRayTable) = Ray(450, 520, 10);
  Add(t.ConvexLensTable) = {"L", 400, 330, 400, 570, 80, 0, 0, 255};
  Luminous(t, "B", 290, 480, {0, -5, 5}, 1);
  light::SphericalMirrorRecord& m = Add(t.ConcaveMirrorTable);
  m = {"C", 300, 150, 150, -0.5235988f, 0.5235988f, 0, 0, 0, 0, 0, 0, 0, 255};
  m.x1 = 300 + 150 * std::cos(-0.5235988f);
  m.y1 = 150 + 75;
  m.x2 = m.x1;
  m.y2 = 150 - 75;
  Add(t.LightRayTable) = Ray(300, 130, 0);
  Add(t.LightRayTable) = Ray(300, 170, 0);
}

void Stress(ObjectTables& t) {
  Settings(t);
  t.ShowIncidentExtensions = t.ShowGuideLines = 1;
  for (int i = 0; i < 30; ++i) {
    const float x = 20.0f + 25 * i;
    Add(t.PlaneMirrorTable) = {"M", x, 560, x + 20, 590, 0, 0, 255};
    Add(t.GlassBlockTable) = {"G", x, 20, x + 10, 40, 1.5f, 0, 0, 255};
    Add(t.PrismTable) = {"P", x, 60, x + 10, 60, x + 5, 50, 1.5f, 0, 0, 255};
    Add(t.ConvexLensTable) = {"L", x, 80, x + 10, 90, 40, 0, 0, 255};
    Add(t.ConcaveLensTable) = {"L", x, 100, x + 10, 110, 40, 0, 0, 255};
    Add(t.ConvexMirrorTable) = {"V",    x + 5,    140,    8, 0.785f, 2.356f, x + 10.6f,
                                134.3f, x - 0.6f, 134.3f, 0, 0,      0,      255};
    Add(t.ConcaveMirrorTable) = {"C",    x + 5,     170,    8, -0.785f, 0.785f, x + 10.6f,
                                 175.7f, x + 10.6f, 164.3f, 0, 0,       0,      255};
    Add(t.ArcBlockTable) = {"B", x + 5, 200, 8, 0, 3.1416f, x + 13, 200, x - 3, 200, 1.5f, 0, 0, 255};
    Add(t.ArcSlabTable) = {"S",    x + 5, 230,   8,   0,    3.1416f, x + 13, 230, x - 3, 230,
                           x + 13, 250,   x - 3, 250, 1.5f, 5,       0,      0,   255};
  }
  for (int i = 0; i < 100; ++i) Add(t.LightRayTable) = Ray(5 + 7.9 * i, 300, 80 + i % 20);
  for (int i = 0; i < 5; ++i) {
    light::LightSourceRecord& s = Add(t.LightSourceTable);
    for (int k = 0; k < 10; ++k) s.rays[static_cast<size_t>(s.ray_count++)] = Ray(100 + 10 * k, 500, 90);
  }
  for (int l = 0; l < 10; ++l) {
    std::vector<double> degrees;
    for (int k = 0; k < 50; ++k) degrees.push_back(60 + k);
    Luminous(t, std::string("L") + std::to_string(l), 40.0f + 75 * l, 320, degrees, 1000);
  }
}

// Every face table full, every face away from the rays of the two scenes
// below (right of x = 820), and full tables of lines, texts and angle tools.
void OffPath(ObjectTables& t) {
  for (int i = 0; i < 30; ++i) {
    const float x = 820.0f + 10 * i;
    if (i < 28) Add(t.PlaneMirrorTable) = {"P", x, 560, x + 5, 590, 0, 0, 255};
    Add(t.GlassBlockTable) = {"G", x, 20, x + 5, 40, 1.5f, 0, 0, 255};
    Add(t.PrismTable) = {"P", x, 60, x + 5, 60, x + 2, 50, 1.5f, 0, 0, 255};
    Add(t.ConvexLensTable) = {"L", x, 80, x + 5, 90, 40, 0, 0, 255};
    Add(t.ConcaveLensTable) = {"L", x, 100, x + 5, 110, 40, 0, 0, 255};
    Add(t.ConvexMirrorTable) = {"V", x + 2, 140, 4, 0.785f, 2.356f, x + 5, 137, x - 1, 137, 0, 0, 0, 255};
    Add(t.ConcaveMirrorTable) = {"C", x + 2, 170, 4, -0.785f, 0.785f, x + 5, 173, x + 5, 167, 0, 0, 0, 255};
    Add(t.ArcBlockTable) = {"B", x + 2, 200, 4, 0, 3.1416f, x + 6, 200, x - 2, 200, 1.5f, 0, 0, 255};
    Add(t.ArcSlabTable) = {"S", x + 2, 230, 4, 0, 3.1416f, x + 6, 230, x - 2, 230, x + 6, 240, x - 2, 240, 1.5f, 5,
                           0,   0,     255};
    Add(t.LineObjectTable) = {"N" + std::to_string(i), x, 300, x + 40, 320, 0, 0, 0, 0, 0, 0};
    Add(t.TextObjectTable) = {"T" + std::to_string(i), "t", x, 330, x + 5, 340, 0, 0, 0, 10, ""};
    Add(t.AngleToolTable) = {"A", x, 350, x + 2, 355, x + 4, 350, 0, 0, 0, 30};
  }
}

// The ray from (x, y) towards (x + dx, y + dy), in the given colour.
light::LightRayRecord Towards(float x, float y, float dx, float dy, int32_t red) {
  light::LightRayRecord r;
  r.x1 = x - dx;
  r.y1 = y - dy;
  r.x2 = x;
  r.y2 = y;
  r.ray_value = 1;
  r.red = red;
  return r;
}

// The 100 rays of the ray table and ten luminous objects of 50, ray k of
// them all (0 to 599) as `ray` makes it.
void SixHundredRays(ObjectTables& t, light::LightRayRecord (*ray)(int)) {
  for (int k = 0; k < 100; ++k) Add(t.LightRayTable) = ray(k);
  for (int l = 0; l < 10; ++l) {
    light::LuminousObjectRecord& o = Add(t.LuminousObjectTable);
    o.name = o.label = "L" + std::to_string(l);
    o.x = 100;
    o.y = 300;
    o.ray_value = 1;
    for (int k = 0; k < 50; ++k) o.rays[static_cast<size_t>(o.ray_count++)] = ray(100 + 50 * l + k);
  }
}

// Rays going straight down between a mirror along y = 100 facing down and
// one along y = 500 facing up, one ray at each x from 100 to 699; every
// construction line on. A ray goes over the same lines at every other hit.
void Trapped(ObjectTables& t) {
  Settings(t);
  t.ShowIncidentExtensions = 1;
  Add(t.PlaneMirrorTable) = {"M1", 0, 100, 800, 100, 0, 0, 255};
  Add(t.PlaneMirrorTable) = {"M2", 800, 500, 0, 500, 0, 0, 255};
  OffPath(t);
  SixHundredRays(t, [](int k) { return Towards(100.0f + k, 300, 0, 10, 255); });
}

// Mirrors along y = 300 and 306, the rays climbing two pixels for each one
// across, so that a ray moves 3 pixels along at every hit and its lines,
// normals and extensions are new at each (the rays start 0.7 pixels apart).
void Drift(ObjectTables& t) {
  Settings(t);
  t.ShowIncidentExtensions = 1;
  Add(t.PlaneMirrorTable) = {"M1", -20000, 300, 20000, 300, 0, 0, 255};
  Add(t.PlaneMirrorTable) = {"M2", 20000, 306, -20000, 306, 0, 0, 255};
  OffPath(t);
  SixHundredRays(t, [](int k) { return Towards(-50 + 0.7f * static_cast<float>(k), 304, 1, -2, 200); });
}

// The trap inside the arcs, as its experiment text loads.
void ArcTrap(ObjectTables& t) {
  static const std::vector<std::string> lines = light::SplitLines(light::testing::ArcTrapText());
  light::LoadExperimentLines(t, lines);
}

// Each of the 600 trace rays of a scene made by Trapped, Drift or ArcTrap
// hits the two mirrors (faces 0 and 1) by turns, 300 times: on the mirror
// at the ray's own x when trapped; 3 pixels further along at each hit,
// drifting.
std::string MirrorHitsWrong(const light::TraceLog& log, bool drifting) {
  std::vector<std::vector<light::HitLog>> rays(600);
  for (const light::HitLog& h : log.hits) {
    if (h.ray < 0 || h.ray >= 600) return "hit of trace ray " + std::to_string(h.ray);
    rays[static_cast<size_t>(h.ray)].push_back(h);
  }
  for (int k = 0; k < 600; ++k) {
    const auto& hits = rays[static_cast<size_t>(k)];
    if (hits.size() != 300) return "ray " + std::to_string(k) + ": " + std::to_string(hits.size()) + " hits";
    const double x0 = drifting ? -48 + 0.7 * k : 100 + k;
    for (int i = 0; i < 300; ++i) {
      const light::HitLog& h = hits[static_cast<size_t>(i)];
      const int mirror = (i % 2 == 0) == drifting ? 0 : 1;
      const double x = x0 + (drifting ? 3.0 * i : 0), y = mirror == 0 ? (drifting ? 300 : 100) : (drifting ? 306 : 500);
      if (h.surface != mirror || std::abs(h.x - x) > 0.01 || std::abs(h.y - y) > 0.01 || h.side != 1)
        return "ray " + std::to_string(k) + " hit " + std::to_string(i) + " at (" + std::to_string(h.x) + ", " +
               std::to_string(h.y) + ") on face " + std::to_string(h.surface);
    }
  }
  return "";
}

// The run and the plain one on two players of the same scene: the same
// hits as testing every face, and the same pixels as drawing every line.
std::string PlainRunWrong(light::LightPlayer& player, void (*scene)(ObjectTables&)) {
  auto plain = std::make_unique<light::LightPlayer>();
  scene(plain->Tables());
  plain->RayTracer().search = light::Tracer::FaceSearch::EveryFace;
  plain->Painter().merge_repeated_lines = false;
  light::TraceLog ours, theirs;
  player.RayTracer().log = &ours;
  plain->RayTracer().log = &theirs;
  player.ReDraw();
  plain->ReDraw();
  player.SpeedButton8Click();
  plain->SpeedButton8Click();
  player.RayTracer().log = nullptr;
  if (ours.hits.size() != theirs.hits.size()) return "the plain run has another number of hits";
  for (size_t i = 0; i < ours.hits.size(); ++i) {
    const light::HitLog &a = ours.hits[i], &b = theirs.hits[i];
    if (a.ray != b.ray || a.call != b.call || a.surface != b.surface || a.x != b.x || a.y != b.y ||
        a.angle != b.angle || a.side != b.side)
      return "hit " + std::to_string(i) + " differs from the plain run's";
  }
  const gfx::Bitmap &p = player.Picture(), &q = plain->Picture();
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      if (p.Pixel(x, y) != q.Pixel(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs from the plain run's";
    }
  }
  return "";
}

// Times `call`, once checked, and counts the lines one call draws.
template <class Call>
void TimeCalls(benchmark::State& state, light::LightPlayer& player, Call&& call) {
  const uint64_t lines = player.Painter().lines_drawn;
  call();
  const uint64_t per_call = player.Painter().lines_drawn - lines;
  for (auto _ : state) call();
  state.counters["lines"] = static_cast<double>(per_call);
}

// The pointer moving over the picture in dynamic run: a repaint and a run;
// or only the repaint it begins with.
void PointerMoves(benchmark::State& state, void (*scene)(ObjectTables&), bool repaint_only = false) {
  gfx::EnsureGuiApplication();
  auto player = std::make_unique<light::LightPlayer>();
  scene(player->Tables());
  light::TraceLog log;
  player->RayTracer().log = &log;
  player->ReDraw();
  const light::RunEnd end = player->SpeedButton8Click();
  player->RayTracer().log = nullptr;
  std::string wrong = MirrorHitsWrong(log, scene == Drift);
  if (wrong.empty() && end != light::RunEnd::Limit) wrong = "the run was not cut at the 300th hit";
  // Testing every arc at every hit takes seconds; the tests compare the
  // arcs' runs with it.
  if (wrong.empty() && scene != ArcTrap) wrong = PlainRunWrong(*player, scene);
  if (!wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  if (repaint_only) {
    TimeCalls(state, *player, [&] { player->ReDraw(); });
    return;
  }
  TimeCalls(state, *player, [&] { player->Image1MouseMove(0, 0); });
  // Each run builds the index again, which counts from there.
  const double tested = static_cast<double>(player->RayTracer().Faces().faces_tested);
  state.counters["hits"] = static_cast<double>(log.hits.size());
  state.counters["faces/hit"] = tested / static_cast<double>(log.hits.size());
}

// Five command buttons pressed at once move five texts along their paths;
// a tick steps each, and repaints and traces the scene after each step.
void BM_TrappedAnimationTick(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  auto player = std::make_unique<light::LightPlayer>();
  ObjectTables& t = player->Tables();
  Trapped(t);
  std::string all = "v*e*s*{G}*v*e*s*{动画(同时动画";
  for (int i = 0; i < 6; ++i) {
    light::TextObjectRecord& b = t.TextObjectTable.records[static_cast<size_t>(i)];
    b.x1 = 720;
    b.y1 = b.y2 = 20.0f + 30 * i;
    b.x2 = 780;
    b.y2 = b.y1 + 16;
    if (i == 0) continue;
    // Text T(10 + i) moves along line N(10 + i), which starts at the
    // text's corner, 5 pixels a tick.
    const light::TextObjectRecord& moved = t.TextObjectTable.records[static_cast<size_t>(10 + i)];
    light::LineObjectRecord& path = t.LineObjectTable.records[static_cast<size_t>(10 + i)];
    path.x1 = moved.x1;
    path.y1 = moved.y1;
    path.x2 = moved.x1 + 40;
    path.y2 = moved.y1 + 20;
    b.name = "B" + std::to_string(i);
    b.text = "v*e*s*{" + b.name + "}*v*e*s*{动画(移动动画,12,T" + std::to_string(10 + i) + ",0,N" +
             std::to_string(10 + i) + ",单向,5)";
    all += "," + b.name;
  }
  t.TextObjectTable.records[0].name = "G";
  t.TextObjectTable.records[0].text = all + ")";
  player->ReDraw();
  player->Image1MouseDown(true, 730, 25);
  player->Image1MouseUp(730, 25);
  std::string wrong;
  if (t.AnimationTable.count != 5) wrong = std::to_string(t.AnimationTable.count) + " animations started";
  // A tick leaves the picture a repaint and a run of the scene as the last
  // step left it show (the run finds no image for the repaint to draw).
  player->Timer1Timer();
  for (int i = 11; i <= 15 && wrong.empty(); ++i) {
    const light::TextObjectRecord& r = t.TextObjectTable.records[static_cast<size_t>(i)];
    const light::LineObjectRecord& path = t.LineObjectTable.records[static_cast<size_t>(i)];
    const double along = 5 / std::hypot(40.0, 20.0);
    if (std::abs(r.x1 - (path.x1 + 40 * along)) > 1e-3 || std::abs(r.y1 - (path.y1 + 20 * along)) > 1e-3)
      wrong = "text " + std::to_string(i) + " is not one step along its path";
  }
  if (wrong.empty()) {
    auto fresh = std::make_unique<light::LightPlayer>();
    fresh->Tables() = t;
    fresh->ReDraw();
    fresh->SpeedButton8Click();
    const gfx::Bitmap &p = player->Picture(), &q = fresh->Picture();
    for (int y = 0; y < p.Height() && wrong.empty(); ++y) {
      for (int x = 0; x < p.Width(); ++x) {
        if (p.Pixel(x, y) != q.Pixel(x, y)) {
          wrong = "the tick's picture differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
          break;
        }
      }
    }
  }
  if (!wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  TimeCalls(state, *player, [&] { player->Timer1Timer(); });
}

// The image points a run found, for the checks below.
std::string Images(const ObjectTables& t) {
  std::string out;
  for (const light::ImagePointRecord& r : t.ImagePointTable) {
    out += r.label + " (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") side " +
           std::to_string(r.imageSide) + "; ";
  }
  return out;
}

// Whether an image labelled `label` lies within 0.01 pixels of (x, y).
bool HasImage(const ObjectTables& t, const std::string& label, double x, double y, int side) {
  for (const light::ImagePointRecord& r : t.ImagePointTable) {
    if (r.label == label && std::abs(r.x - x) < 0.01 && std::abs(r.y - y) < 0.01 && r.imageSide == side)
      return true;
  }
  return false;
}

// The classroom scene's images where the closed forms put them: A mirrored
// in the plane mirror at x = 700, virtual, as far behind it as A stands in
// front; B through the lens at x = lens_x (f = 80, axis y = 450) 110 pixels
// away, real, at v = 1 / (1/80 - 1/110) and magnified v / 110, inverted.
std::string ClassroomWrong(const ObjectTables& t, double lens_x) {
  const double u = lens_x - 290, v = 1 / (1.0 / 80 - 1 / u);
  const double by = 450 + (450 - 480) * v / u;
  if (t.ImagePointTable.count == 2 && HasImage(t, "A'", 840, 180, 1) && HasImage(t, "B'", lens_x + v, by, 0))
    return "";
  return "expected A' (840, 180) virtual and B' (" + std::to_string(lens_x + v) + ", " + std::to_string(by) +
         ") real; got " + Images(t);
}

// The stress scene fills the surface table (30 each of eighteen faces'
// worth, cut at 300) and the trace-ray table with the rays that fit: the
// 100 of the ray table (the light sources find no free slot) and the 500 of
// the luminous objects. Each luminous fan, 50 rays spread over 50 degrees,
// meets no single face at one step, so no image point is found.
std::string StressWrong(const light::Tracer& tracer, const ObjectTables& t, light::RunEnd end) {
  if (tracer.SurfaceTable.count == light::kSurfaceCapacity && tracer.TraceRayTable.count == 600 &&
      t.ImagePointTable.count == 0 && end != light::RunEnd::Refused && end != light::RunEnd::Stopped)
    return "";
  return "surfaces " + std::to_string(tracer.SurfaceTable.count) + ", rays " +
         std::to_string(tracer.TraceRayTable.count) + ", images " + std::to_string(t.ImagePointTable.count);
}

// The run as the run button starts it, onto the repainted picture; its
// answer is checked once before the timing.
void Run(benchmark::State& state, void (*scene)(ObjectTables&), bool repaint) {
  gfx::EnsureGuiApplication();
  light::LightPlayer player;
  scene(player.Tables());
  player.ReDraw();
  const light::RunEnd end = player.SpeedButton8Click();
  const std::string wrong = scene == Classroom ? ClassroomWrong(player.Tables(), 400)
                                               : StressWrong(player.RayTracer(), player.Tables(), end);
  if (!wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  for (auto _ : state) {
    if (repaint) player.ReDraw();
    benchmark::DoNotOptimize(player.SpeedButton8Click());
  }
  state.counters["surfaces"] = player.RayTracer().SurfaceTable.count;
  state.counters["rays"] = player.RayTracer().TraceRayTable.count;
  state.counters["images"] = player.Tables().ImagePointTable.count;
}

// The pointer moves the picked lens to and fro by a few pixels at a time.
void BM_ClassroomDragStep(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  light::LightPlayer player;
  Classroom(player.Tables());
  player.ReDraw();
  player.Image1MouseDown(true, 400, 450);
  if (player.Tables().PickedKind != light::kConvexLens) {
    state.SkipWithError("the lens was not picked");
    return;
  }
  // The first step moves the lens 10 pixels left, and B's image with it.
  player.Image1MouseMove(390, 450);
  if (const std::string wrong = ClassroomWrong(player.Tables(), 390); !wrong.empty()) {
    state.SkipWithError(("after the first step " + wrong).c_str());
    return;
  }
  int step = 0;
  for (auto _ : state) {
    const int dx = (step++ % 20) - 10;
    player.Image1MouseMove(400 + dx, 450);
  }
  player.Image1MouseUp(400, 450);
  state.counters["images"] = player.Tables().ImagePointTable.count;
}

void BM_ClassroomRun(benchmark::State& state) { Run(state, Classroom, false); }
void BM_ClassroomRepaintAndRun(benchmark::State& state) { Run(state, Classroom, true); }
void BM_StressRun(benchmark::State& state) { Run(state, Stress, false); }
void BM_TrappedPointerMove(benchmark::State& state) { PointerMoves(state, Trapped); }
void BM_DriftPointerMove(benchmark::State& state) { PointerMoves(state, Drift); }
void BM_ArcTrapPointerMove(benchmark::State& state) { PointerMoves(state, ArcTrap); }
// The arcs, their hatch marks and centre lines.
void BM_ArcTrapRepaint(benchmark::State& state) { PointerMoves(state, ArcTrap, true); }
BENCHMARK(BM_ClassroomRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassroomRepaintAndRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StressRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassroomDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrappedPointerMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrappedAnimationTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriftPointerMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcTrapPointerMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcTrapRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

// The classic optics player's ray-tracing run, drawn onto its 800 x 600
// picture: a classroom scene (a plane mirror, a glass block, a prism, a
// converging lens and a concave mirror with luminous points and rays, every
// construction line on) and the stress scene (every face table full, a full
// ray table, light sources and ten luminous objects of fifty rays); and one
// step of dragging the classroom scene's lens in dynamic run, which writes
// the lens's new place, repaints the picture and traces it again. Each
// first checks what the run finds against the closed forms (or, for the
// stress scene, what must fill the tables) before it is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "classic/optics/light_player.h"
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
BENCHMARK(BM_ClassroomRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassroomRepaintAndRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StressRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassroomDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

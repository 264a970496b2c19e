// The script part of a tick: the refresh of every bound variable and
// measurement, a 50-line program 0, and the write-back, on a scene at full
// capacity with 1,000 element-bound variables. Each first checks its answer
// on the scene as built: the refresh reads the balls' places and speeds and
// their distances (0.1 m and 0.05 m apart: √0.0125 m), program 0 counts its
// ten lines into n and sets d0 to √(0² + 1) + 100 / 100 = 2, the write-back
// puts a variable's value into its ball, and a note shows the values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "mechanics/files/element_variables.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/model/model.h"
#include "mechanics/script/script.h"

namespace {

using namespace mech;

template <class R>
void Fill(Model& m, ElementTable<R>& table, const R& record, const char* word) {
  for (int s = 0; s < kMaxElements; ++s) {
    table.rec[s] = record;
    table.names[s] = word + std::to_string(s + 1);
    m.registry.Add(DefaultAttributes(ElementFields<R>::kKind, table.names[s]));
  }
}

struct FullScene {
  std::unique_ptr<Model> model = NewModel();
  ScriptContext context;
  std::unique_ptr<Script> script;

  FullScene() {
    Model& m = *model;
    for (int i = 0; i < kMaxMovingObjects; ++i) {
      S_OBJ& o = m.objects[i];
      o.kind = kBall;
      o.enable = o.visible = 1;
      o.x = o.x0 = i * 0.1;
      o.y = o.y0 = -i * 0.05;
      o.vx = 1.0 / (i + 1);
      o.m = o.m0 = 1;
      o.name = "小球" + std::to_string(i + 1);
    }
    Fill(m, m.point_charges, PointCharge{1, 2, 1e-6}, "电荷");
    Fill(m, m.electric_fields, ElectricField{-1, -1, 1, 1, 0.5, 100}, "电场");
    Fill(m, m.magnetic_fields, MagneticField{-1, -1, 1, 1, 10, 0.5}, "磁场");
    Fill(m, m.gravitation_centres, GravitationCentre{3, 4, 1e9}, "引力中心");
    Fill(m, m.damping_media, DampingMedium{-1, -1, 1, 1, 0.5, 1, 1}, "阻尼");
    Fill(m, m.hanging_springs, HangingSpring{0, 3, 1, 20, 0, 0}, "弹簧");
    StraightTrack t;
    t.x2 = 5;
    t.y2 = 1;
    UpdateTrackLine(t);
    Fill(m, m.straight_tracks, t, "轨道");
    Fill(m, m.arc_tracks, ArcTrack{0, 0, 0, 90, 2, 0, 0}, "圆轨道");
    // Variables: every moving object's 13, then elements until 1,000.
    for (int i = 0; i < kMaxMovingObjects; ++i) RegisterElementVariables(m, kMovingObject, m.objects[i].name);
    for (int kind : {kPointCharge, kElectricField, kMagneticField, kGravitationCentre, kDampingMedium,
                     kHangingSpring, kStraightTrack, kArcTrack}) {
      const ElementTableBase& table = *m.ElementTableOf(kind);
      for (int s = 0; s < kMaxElements && m.variables.count <= 1000; ++s)
        RegisterElementVariables(m, kind, table.Name(s), kind == kMagneticField);
    }
    while (m.variables.count > 1001) m.variables.delete_bl(m.variables.count - 1);
    // Measurements: distances between neighbours, with variables.
    for (int k = 0; k < 20; ++k) {
      DU_LIANG& d = m.measurements[k];
      d.kind = 2;
      d.ref_type = d.ref_type2 = 1;
      d.object1 = m.objects[k].name;
      d.object2 = m.objects[k + 1].name;
      d.var_name = "d" + std::to_string(k);
      bl v;
      v.name = d.var_name;
      v.value = v.initial = "0";
      m.variables.Append(v);
    }
    bl counter;
    counter.name = "n";
    counter.value = counter.initial = "0";
    m.variables.Append(counter);
    // Program 0: 50 lines of the usual kinds.
    cx& p = m.programs[0];
    std::vector<std::string> lines;
    for (int k = 0; k < 10; ++k) {
      const std::string ball = "小球" + std::to_string(k + 1);
      lines.push_back("n = n + 1");
      lines.push_back("if (" + ball + ".x > 100 && t > 0)");
      lines.push_back(ball + ".vx = " + ball + ".vx * 0.5");
      lines.push_back("endif");
      lines.push_back("d" + std::to_string(k) + " = sqrt(pow(" + ball + ".x;2) + 1) + 电场" +
                      std::to_string(k + 1) + ".e / 100");
    }
    p.line_count = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) p.MutableLine(static_cast<int>(i)) = lines[i];
    m.programs.count = 1;
    script = std::make_unique<Script>(m, context);
  }
};

// Refuses to time a wrong answer.
bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

// Whether the variable holds `want` (to the digits a variable's text keeps).
bool Holds(FullScene& scene, const char* name, double want) {
  double v = 0;
  return scene.script->Value(name, v) && std::fabs(v - want) <= 1e-9 * std::max(1.0, std::fabs(want));
}

// What a refresh of the scene as built must read: ball i at (0.1 i,
// -0.05 i) with vx = 1 / (i + 1), neighbours √0.0125 m apart.
bool RefreshedAsBuilt(FullScene& scene) {
  return Holds(scene, "小球3.x", 0.2) && Holds(scene, "小球3.y", -0.1) && Holds(scene, "小球2.vx", 0.5) &&
         Holds(scene, "d0", std::sqrt(0.0125)) && Holds(scene, "d19", std::sqrt(0.0125));
}

// What one run of program 0 from the built scene leaves: n counted once a
// ball, d_k = √((0.1 k)² + 1) + 电场(k+1).e / 100 with e = 100, and no ball
// slowed (none is beyond x = 100).
bool ProgramRanAsWritten(FullScene& scene) {
  return Holds(scene, "n", 10) && Holds(scene, "d0", 2) && Holds(scene, "d3", std::sqrt(1.09) + 1) &&
         Holds(scene, "小球1.vx", 1);
}

void BM_ScriptCycle(benchmark::State& state) {
  FullScene scene;
  scene.script->jisuan_du_liang();
  const bool refreshed = RefreshedAsBuilt(scene);
  const bool ran = scene.script->exec_cx(0) == 1 && ProgramRanAsWritten(scene);
  // Nothing the program sets reaches a ball, so one value is set by hand.
  const bool assigned = scene.script->Assign("小球2.vx=0.75");
  scene.script->write_bl_back();
  if (!Check(state,
             refreshed && ran && assigned && scene.model->objects[0].vx == 1 &&
                 scene.model->objects[1].vx == 0.75,
             "the cycle does not compute its answer"))
    return;
  for (auto _ : state) {
    scene.script->jisuan_du_liang();
    benchmark::DoNotOptimize(scene.script->exec_cx(0));
    scene.script->write_bl_back();
  }
  state.counters["variables"] = scene.model->variables.count;
}
BENCHMARK(BM_ScriptCycle)->Unit(benchmark::kMicrosecond);

void BM_Refresh(benchmark::State& state) {
  FullScene scene;
  scene.script->jisuan_du_liang();
  if (!Check(state, RefreshedAsBuilt(scene), "the refresh does not read the scene as built")) return;
  for (auto _ : state) scene.script->jisuan_du_liang();
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond);

void BM_Program0(benchmark::State& state) {
  FullScene scene;
  scene.script->jisuan_du_liang();
  if (!Check(state, scene.script->exec_cx(0) == 1 && ProgramRanAsWritten(scene),
             "program 0 computes a wrong answer"))
    return;
  for (auto _ : state) benchmark::DoNotOptimize(scene.script->exec_cx(0));
}
BENCHMARK(BM_Program0)->Unit(benchmark::kMicrosecond);

void BM_WriteBack(benchmark::State& state) {
  FullScene scene;
  scene.script->jisuan_du_liang();
  const bool assigned = scene.script->Assign("小球1.vx=2.5") && scene.script->Assign("小球50.x=-3");
  scene.script->write_bl_back();
  if (!Check(state, assigned && scene.model->objects[0].vx == 2.5 && scene.model->objects[49].x == -3,
             "the write-back does not put the variables into their balls"))
    return;
  for (auto _ : state) scene.script->write_bl_back();
}
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMicrosecond);

void BM_NoteText(benchmark::State& state) {
  FullScene scene;
  scene.script->jisuan_du_liang();
  // A new experiment shows three significant digits: ball 3's 1/3 m/s as 0.333.
  const std::string text = "t = {t} s, x = {小球2.x} m, v = {小球3.vx} m/s";
  const std::string shown = scene.script->str_bl_to_str(text);
  if (!Check(state, shown == "t = 0 s, x = 0.1 m, v = 0.333 m/s", ("the note shows " + shown).c_str()))
    return;
  for (auto _ : state) benchmark::DoNotOptimize(scene.script->str_bl_to_str(text));
}
BENCHMARK(BM_NoteText)->Unit(benchmark::kMicrosecond);

}  // namespace

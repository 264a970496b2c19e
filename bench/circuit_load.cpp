// Loading a circuit experiment as the player does when its window is shown:
// the text of a 100-component board (a long loop of resistors, switches,
// bulbs, diodes, capacitors, coils, fuses and resistance wires around a
// cell, with a user formula, a text and a curve) read into a new scene,
// every component built with its element and picture and every wire with
// its own, the computations the closed switches ask for while reading, and
// the start-up computation. Once with the frame pictures already in the
// cache, once with the cache empty (the player's first start: every type's
// frames drawn), and once with painting off as the tools' info and solve
// load, every component turned and zoomed. Before timing, the load is
// checked: every record built, the computation solved, and the loop's
// voltages as its closed form has them; with painting off, every picture's
// size and terminals as a load with painting on gives them.
// Then the same board with as many user variables as a text may hold, each
// naming the one before as often as a formula takes, checked to read the
// cell's voltage. Then a loop of resistors with as many user variables,
// each naming the one before and sixty resistor potentials: its load and
// one solve of it (what every change on the board costs), checked to give
// every variable the value the loop's whole-volt potentials give it. Last,
// the board with as many texts as a text may hold, all lines of braces,
// checked to show them as written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "circuit/catalogue/catalogue.h"
#include "bench/circuit_scene.h"
#include "circuit/documents/testing/chained_formulas.h"
#include "circuit/engine/clock.h"
#include "circuit/engine/formula.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "circuit/pictures/graphics_entity.h"
#include "circuit/scene/experiment_file.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/fonts.h"
#include "platform/text/number.h"

namespace {

using namespace circuit;

using bench::Scene;

ComponentRecord Component(int i, ComponentType type, bool turned) {
  ComponentRecord c;
  c.name = "元件" + std::to_string(i);
  c.type = type;
  if (turned) {
    c.quarter_turns = i % 4;
    c.zoom = (i / 4) % 3 == 0 ? 1 : (i / 4) % 3 == 1 ? 1.5 : 0.75;
  }
  const int row = i / 10, col = row % 2 == 0 ? i % 10 : 9 - i % 10;
  c.x = 20 + col * 115;
  c.y = 20 + row * 76;
  c.terminal_count = 2;
  switch (type) {
    case 1:
      c.values = {0.5, -12};
      break;
    case 15:
      c.values = {ClosedResistance};
      break;
    case 24:
      c.values = {6, 3, 10};
      break;
    case 11:
      c.values = {1e-3, 0.001};
      break;
    case 12:
      c.values = {1e-3, 0.001};
      break;
    case 30:
      c.values = {50};
      break;
    case 9:
      c.values = {1, 1, 1e-6, 1e-6};
      break;
    default:
      c.values = {1};
      break;
  }
  return c;
}

std::string HundredComponentText(bool turned = false) {
  const ComponentType types[] = {8, 15, 24, 32, 11, 12, 30, 9, 8, 33};
  ExperimentText t;
  for (int i = 0; i < 100; ++i) t.records.emplace_back(Component(i, i == 0 ? 1 : types[i % 10], turned));
  for (int i = 0; i < 100; ++i) {
    WireRecord w;
    w.name1 = "元件" + std::to_string(i);
    w.terminal1 = 2;
    w.name2 = "元件" + std::to_string((i + 1) % 100);
    w.terminal2 = 1;
    w.width = 2;
    w.points = {{0, 0}, {10, 10}};
    t.records.emplace_back(w);
  }
  t.variables = {{"P", "功率", "i_1_1*v_1_1"}};
  TextRecord note;
  note.lines = {"I={i_1_1} A", "P={P} W"};
  t.texts = {note};
  CurveRecord curve;
  curve.pairs = {{255, "t", "", "i_1_1", ""}};
  t.curves = {curve};
  return WriteExperimentText(t);
}

std::string Volts(double v) { return text::CFormat("%.17g V", v); }

// What the load must give: every record built (a picture per component and
// per wire), the start-up computation solved, and the loop as its closed
// form has it. Each component is wired from its terminal 2 to the next
// one's terminal 1, so the ten diodes and ten light-emitting diodes face
// against the cell: off, they block, and the cell's whole 12 V stands
// across them together. Nothing else holds any voltage, the cell's
// terminals show its EMF, and no part carries more than 12 V over twenty
// off resistances. Empty when it does.
std::string CheckLoaded(const LoadOutcome& loaded, const TManager& manager) {
  if (!loaded.ok) return "the experiment was refused";
  if (manager.entities.size() != 200) return "built " + std::to_string(manager.entities.size()) + " pictures, not 200";
  if (!manager.LastComputationSolved()) return "the start-up computation failed";
  constexpr double kEmf = 12;
  const double most = kEmf / (20 * OpenResistance);
  double cell = NAN, diodes = 0;
  int diode_count = 0;
  for (const Circuit_Impl* model : manager.models) {
    const Twain_Joint* part = model->Part(1);
    if (part == nullptr || IsWireElement(model)) continue;
    const double u = part->Potential1() - part->Potential2();
    if (std::fabs(part->CurrentValue()) > 1.5 * most) {
      return part->GetName() + " carries " + text::CFormat("%.17g A", part->CurrentValue()) + " through a blocked loop";
    }
    if (model->TypeCode() == 1) {
      cell = u;
    } else if (model->TypeCode() == 32 || model->TypeCode() == 33) {
      diodes += u;
      ++diode_count;
    } else if (std::fabs(u) > 1e-9) {
      return part->GetName() + " holds " + Volts(u) + " of a loop its diodes block";
    }
  }
  if (diode_count != 20) return std::to_string(diode_count) + " diodes, not 20";
  if (!(std::fabs(std::fabs(cell) - kEmf) <= 1e-9)) return "the cell's terminals show " + Volts(cell) + ", not its EMF";
  if (!(std::fabs(std::fabs(diodes) - kEmf) <= 1e-6)) return "the diodes hold " + Volts(diodes) + ", not the cell's 12 V";
  return {};
}

// Loads the text into a new scene as the player does: read, then the
// start-up computation.
void Load(FrameCache& frames, const std::string& text) {
  // The frame copies an earlier load charged went with its scene; left
  // counted, a few loads add up to the budget and the next is refused.
  frames.copy_pixels = 0;
  Scene scene(frames);
  const LoadOutcome loaded = ReadExperimentFile(scene.manager, text, &scene.ids, &scene.columns);
  scene.manager.ComputeCircuit();
  benchmark::DoNotOptimize(loaded.ok);
}

// The same load, checked; false (the benchmark skipped) when it is wrong.
bool LoadChecked(benchmark::State& state, FrameCache& frames, const std::string& text) {
  frames.copy_pixels = 0;
  Scene scene(frames);
  const LoadOutcome loaded = ReadExperimentFile(scene.manager, text, &scene.ids, &scene.columns);
  scene.manager.ComputeCircuit();
  state.counters["computations"] = scene.manager.ComputationCount();
  const std::string fault = CheckLoaded(loaded, scene.manager);
  if (!fault.empty()) state.SkipWithError(fault.c_str());
  return fault.empty();
}

void BM_LoadHundredComponentExperiment(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const std::string text = HundredComponentText();
  FrameCache frames;
  if (!LoadChecked(state, frames, text)) return;  // the frames are drawn once, before timing
  for (auto _ : state) Load(frames, text);
}
BENCHMARK(BM_LoadHundredComponentExperiment)->Unit(benchmark::kMillisecond);

void BM_LoadHundredComponentExperimentFirstStart(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const std::string text = HundredComponentText();
  {
    FrameCache frames;
    if (!LoadChecked(state, frames, text)) return;
  }
  for (auto _ : state) {
    FrameCache frames;
    Load(frames, text);
  }
}
BENCHMARK(BM_LoadHundredComponentExperimentFirstStart)->Unit(benchmark::kMillisecond);

// The same board with the most user variables a text may hold, each naming
// the one before as often as the evaluator takes with the values put in,
// and taking their mean: W0 is the voltage across the cell, so every W
// reads its 12 V.
constexpr int kChainLength = kMaxVariableRecords;

std::string ChainedVariablesText() {
  ExperimentText t;
  if (!ReadExperimentText(HundredComponentText(), t).ok) return {};
  t.variables = {{"W0", "", "fabs(v_0_2-v_0_1)"}};
  for (int k = 1; k < kChainLength; ++k) {
    const std::string previous = "W" + std::to_string(k - 1);
    std::string sum = previous;
    int mentions = 1;
    while (sum.size() + previous.size() + 12 < kFormulaMaxBytes) {
      sum += "+" + previous;
      ++mentions;
    }
    t.variables.push_back({"W" + std::to_string(k), "", "(" + sum + ")/" + std::to_string(mentions)});
  }
  return WriteExperimentText(t);
}

// Every W reads the cell's 12 V, and observes the cell alone, once. Empty
// when it does.
std::string CheckChain(const TManager& manager) {
  const Variable* first = manager.FindVariable("W0");
  if (first == nullptr || first->GetDependencies().size() != 1) return "W0 does not observe the cell alone";
  for (int k = 0; k < kChainLength; ++k) {
    Variable* w = manager.FindVariable("W" + std::to_string(k));
    if (w == nullptr) return "W" + std::to_string(k) + " was not read";
    if (w->GetDependencies() != first->GetDependencies()) return w->GetName() + " observes other elements than W0";
    if (!(std::fabs(w->GetValue() - 12) <= 1e-6)) return w->GetName() + " reads " + Volts(w->GetValue()) + ", not 12 V";
  }
  return {};
}

// Reading a text whose user variables name one another as often and as
// deep as a text allows, and the start-up computation that works every one
// out again.
void BM_LoadChainedUserVariables(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const std::string text = ChainedVariablesText();
  FrameCache frames;
  {
    Scene scene(frames);
    const LoadOutcome loaded = ReadExperimentFile(scene.manager, text, &scene.ids, &scene.columns);
    scene.manager.ComputeCircuit();
    std::string fault = loaded.ok ? CheckChain(scene.manager) : "the experiment was refused";
    if (!fault.empty()) {
      state.SkipWithError(fault.c_str());
      return;
    }
  }
  for (auto _ : state) Load(frames, text);
}
BENCHMARK(BM_LoadChainedUserVariables)->Unit(benchmark::kMillisecond);

// A hundred and twenty resistors and five hundred user variables, each
// naming the one before and sixty resistor potentials, so that every one
// observes nearly every resistor.
const testing::ChainedFormulasShape kLoopShape{};

// Every W reads what the loop's potentials give it. Empty when it does.
std::string CheckLoopFormulas(const TManager& manager) {
  if (!manager.LastComputationSolved()) return "the loop was not solved";
  const std::vector<double> expected = testing::ChainedFormulasValues(kLoopShape);
  for (size_t k = 0; k < expected.size(); ++k) {
    Variable* w = manager.FindVariable("W" + std::to_string(k));
    if (w == nullptr) return "W" + std::to_string(k) + " was not read";
    if (!(std::fabs(w->GetValue() - expected[k]) <= 1e-6 * expected[k]))
      return w->GetName() + " reads " + text::CFormat("%.17g", w->GetValue()) + ", not " +
             text::CFormat("%.17g", expected[k]);
  }
  return {};
}

// Reading the loop and its start-up computation, as the player opens it.
void BM_LoadLoopWithChainedFormulas(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const std::string text = WriteExperimentText(testing::ChainedFormulasText(kLoopShape));
  FrameCache frames;
  {
    Scene scene(frames);
    const LoadOutcome loaded = ReadExperimentFile(scene.manager, text, &scene.ids, &scene.columns);
    scene.manager.ComputeCircuit();
    const std::string fault = loaded.ok ? CheckLoopFormulas(scene.manager) : "the experiment was refused";
    if (!fault.empty()) {
      state.SkipWithError(fault.c_str());
      return;
    }
  }
  for (auto _ : state) Load(frames, text);
}
BENCHMARK(BM_LoadLoopWithChainedFormulas)->Unit(benchmark::kMillisecond);

// One computation of the loaded loop: the solve, every element reporting
// and the formulas worked out again, which every change on the board runs.
void BM_SolveLoopWithChainedFormulas(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  FrameCache frames;
  Scene scene(frames);
  const LoadOutcome loaded = ReadExperimentFile(
      scene.manager, WriteExperimentText(testing::ChainedFormulasText(kLoopShape)), &scene.ids, &scene.columns);
  scene.manager.ComputeCircuit();
  const std::string fault = loaded.ok ? CheckLoopFormulas(scene.manager) : "the experiment was refused";
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  const auto evaluations = [&scene] {
    int64_t count = 0;
    for (const Variable* v : scene.manager.variables) count += v->EvaluationCount();
    return count;
  };
  const int64_t before = evaluations();
  for (auto _ : state) scene.manager.ComputeCircuit();
  state.counters["evaluations_per_solve"] =
      static_cast<double>(evaluations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SolveLoopWithChainedFormulas)->Unit(benchmark::kMillisecond);

// The hundred-component board with as many user variables as a text may
// hold and as many texts, each of ten lines of a thousand opening braces
// and one closing one: the reader counts one field a line, but every brace
// opens a field to look up, a thousand a line, and nobody's name fills one.
std::string BracesText() {
  ExperimentText t;
  if (!ReadExperimentText(HundredComponentText(), t).ok) return {};
  t.variables.clear();
  for (int k = 0; k < kMaxVariableRecords; ++k) t.variables.push_back({"U" + std::to_string(k), "", "v_1_2"});
  TextRecord note;
  note.lines.assign(10, std::string(1020, '{') + "x}");
  t.texts.assign(kMaxTextRecords, note);
  t.curves.clear();
  return WriteExperimentText(t);
}

void BM_LoadTextsOfBraces(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const std::string text = BracesText();
  FrameCache frames;
  {
    Scene scene(frames);
    const LoadOutcome loaded = ReadExperimentFile(scene.manager, text, &scene.ids, &scene.columns);
    std::string fault = loaded.ok ? "" : "the experiment was refused";
    if (fault.empty() && scene.manager.texts.size() != size_t{kMaxTextRecords}) fault = "not every text was read";
    for (const BText* note : scene.manager.texts) {
      if (fault.empty() && note->DisplayLines() != note->SourceLines()) fault = "a line of braces resolved a field";
    }
    if (!fault.empty()) {
      state.SkipWithError(fault.c_str());
      return;
    }
  }
  for (auto _ : state) Load(frames, text);
}
BENCHMARK(BM_LoadTextsOfBraces)->Unit(benchmark::kMillisecond);

// Every picture's size and terminal points, in board order.
std::vector<int> Layout(const TManager& manager) {
  std::vector<int> layout;
  for (const Graphics_Impl* p : manager.entities) {
    const auto* picture = dynamic_cast<const Graphics_Entity*>(p);
    if (picture == nullptr) continue;
    layout.insert(layout.end(), {picture->Width(), picture->Height(), picture->WorkImage().Width(),
                                 picture->WorkImage().Height()});
    for (int k = 1; k <= picture->TerminalCount(); ++k) {
      layout.insert(layout.end(), {picture->TerminalPoint(k).x, picture->TerminalPoint(k).y});
    }
  }
  return layout;
}

// With painting off the pictures keep their sizes, not their pixels: the
// layout must be the one painting on gives.
void BM_LoadHundredComponentExperimentPaintingOff(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const std::string text = HundredComponentText(true);
  FrameCache frames;
  std::vector<int> painted;
  {
    frames.copy_pixels = 0;
    Scene scene(frames);
    ReadExperimentFile(scene.manager, text, &scene.ids, &scene.columns);
    scene.manager.ComputeCircuit();
    painted = Layout(scene.manager);
  }
  gfx::SetPaintingOff(true);
  {
    frames.copy_pixels = 0;
    Scene scene(frames);
    const LoadOutcome loaded = ReadExperimentFile(scene.manager, text, &scene.ids, &scene.columns);
    scene.manager.ComputeCircuit();
    std::string fault = CheckLoaded(loaded, scene.manager);
    if (fault.empty() && Layout(scene.manager) != painted)
      fault = "with painting off the pictures' sizes or terminals differ from painting on";
    if (!fault.empty()) {
      state.SkipWithError(fault.c_str());
      gfx::SetPaintingOff(false);
      return;
    }
  }
  for (auto _ : state) Load(frames, text);
  gfx::SetPaintingOff(false);
}
BENCHMARK(BM_LoadHundredComponentExperimentPaintingOff)->Unit(benchmark::kMillisecond);

}  // namespace

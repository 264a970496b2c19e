// User formulas worked out at every computation: the capacitor example's
// board (one computation every 0.01 s of its charging) with as many user
// variables as a text holds, all but the first the sum of 166 mentions of
// the first, the capacitor's voltage uc; and a loop of resistors at whole
// volts whose first variable reads 5 V, so that the sums' texts are short
// enough to be worked out (830 each), with their sums worked out from their
// texts as every computation once did, for the ratio in one run.
// And the capacitor's board with a pair of formulas that read each other so
// that one, ab, reads 0 and -1 by turns, the rest of the variables sums of 83
// mentions of ab: their texts change form at every computation ("0.0",
// "(0-1)"), which once made every formula plan its rows again.
// Before timing, each checks its answer: uc charging as 3 (1 - e^(-t/RC))
// within a percent of the 3 V,
// and every sum at every computation checked reading exactly what the
// text its values make reads (the loop's also reading 830, the alternating
// sums 0 and -83 by turns).
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/circuit_scene.h"
#include "circuit/documents/testing/chained_formulas.h"
#include "circuit/documents/testing/summed_formulas.h"
#include "circuit/engine/formula.h"
#include "circuit/scene/experiment_file.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/fonts.h"
#include "platform/text/number.h"

namespace {

using namespace circuit;

constexpr int kTerms = 166;

// The scene of a text as circuit-tool reads it: painting off.
struct ToolScene {
  explicit ToolScene(const ExperimentText& text) {
    gfx::SetPaintingOff(true);
    loaded = ReadExperimentFile(scene.manager, WriteExperimentText(text), &scene.ids, &scene.columns).ok;
  }
  ~ToolScene() { gfx::SetPaintingOff(false); }

  FrameCache frames;
  bench::Scene scene{frames};
  TManager& manager = scene.manager;
  bool loaded = false;
};

// The formula's value worked out from its text as every computation did:
// each name's value written with fifteen digits where it stands, the text
// read by the evaluator.
std::string ValueTextAsBefore(double v) {
  if (!std::isfinite(v) || std::fabs(v) < 1e-20) return "0.0";
  std::string t = text::FormatGeneral(v, 15);
  const size_t e = t.find('E');
  if (e != std::string::npos && e + 1 < t.size() && t[e + 1] != '-' && t[e + 1] != '+') t.insert(e + 1, "+");
  if (v < 0) t = "(0" + t + ")";
  return t;
}

double SumFromItsText(const std::string& name, const std::string& value_text, int terms = kTerms) {
  const std::string formula = testing::SumOf(name, terms);
  size_t length = formula.size(), from = 0;
  std::string work;
  for (int k = 0; k < terms; ++k) {
    const size_t at = static_cast<size_t>(k) * (name.size() + 1);
    length = length - name.size() + value_text.size();
    if (length >= kFormulaTextLimit) return 0;
    work.append(formula, from, at - from);
    work += value_text;
    from = at + name.size();
  }
  work.append(formula, from);
  double v = 0;
  return ParseFormulaValue(work, v) ? v : 0.0;
}

// Every sum (the user variables called S and a number) reads what its text
// reads with the named variable's value put in (and `expected` when
// given). Empty when so.
std::string CheckSums(TManager& manager, const std::string& first, double expected = std::nan(""),
                      int terms = kTerms) {
  Variable* named = manager.FindVariable(first);
  if (named == nullptr) return first + " was not read";
  const double text_value = SumFromItsText(first, ValueTextAsBefore(named->GetValue()), terms);
  if (!std::isnan(expected) && text_value != expected)
    return "the sums' text reads " + text::CFormat("%.17g", text_value);
  int sums = 0, users = 0;
  for (Variable* v : manager.variables) {
    if (!v->IsUserVariable()) continue;
    ++users;
    if (v->GetName().size() < 2 || v->GetName()[0] != 'S') continue;
    ++sums;
    if (std::bit_cast<uint64_t>(v->GetValue()) != std::bit_cast<uint64_t>(text_value))
      return v->GetName() + " reads " + text::CFormat("%.17g", v->GetValue()) + ", its text " +
             text::CFormat("%.17g", text_value);
  }
  return users == kMaxVariableRecords && sums > kMaxVariableRecords - 3 ? "" : "not every sum was read";
}

ExperimentText CapacitorWithSums() {
  ExperimentText t = testing::CapacitorBoard();
  testing::AddSums(t, "uc", kTerms);
  return t;
}

// One computation: one 0.01 s step of the charging, every sum worked out
// again with the voltage it reached.
void BM_ComputeCapacitorWithSums(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  ToolScene scene(CapacitorWithSums());
  std::string fault = scene.loaded ? "" : "the experiment was refused";
  const double rc = (1000 + 0.5) * 1e-3;
  for (int n = 1; fault.empty() && n <= 300; ++n) {
    scene.manager.ComputeCircuit();
    fault = CheckSums(scene.manager, "uc");
    // The first computation finds the capacitor empty; each later one
    // charges it for 0.01 s.
    const double uc = scene.manager.FindVariable("uc")->GetValue(), t = (n - 1) * 0.01;
    if (fault.empty() && !(std::fabs(uc - 3 * (1 - std::exp(-t / rc))) <= 0.01 * 3))
      fault = "uc reads " + text::CFormat("%.6g", uc) + " V at " + text::CFormat("%.2f", t) + " s";
  }
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) scene.manager.ComputeCircuit();
}
BENCHMARK(BM_ComputeCapacitorWithSums)->Unit(benchmark::kMicrosecond);

// The loop of resistors at whole volts, its first variable at 5 V.
ExperimentText LoopWithSums() {
  testing::ChainedFormulasShape shape;
  shape.variables = 0;
  ExperimentText t = testing::ChainedFormulasText(shape);
  t.variables = {{"a", "", "v_5_2"}};
  testing::AddSums(t, "a", kTerms);
  return t;
}

void BM_ComputeLoopWithSums(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  ToolScene scene(LoopWithSums());
  std::string fault = scene.loaded ? "" : "the experiment was refused";
  for (int n = 0; fault.empty() && n < 3; ++n) {
    scene.manager.ComputeCircuit();
    fault = CheckSums(scene.manager, "a", 830);
  }
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) scene.manager.ComputeCircuit();
}
BENCHMARK(BM_ComputeLoopWithSums)->Unit(benchmark::kMicrosecond);

// One computation of the board whose sums' values change form every time.
void BM_ComputeAlternatingSums(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  ToolScene scene(testing::AlternatingSums(83));
  std::string fault = scene.loaded ? "" : "the experiment was refused";
  for (int n = 1; fault.empty() && n <= 6; ++n) {
    scene.manager.ComputeCircuit();
    // ab reads aa as it stood: 0 first, then -1, 0, ...
    const double ab = n % 2 == 1 ? 0 : -1;
    fault = CheckSums(scene.manager, "ab", 83 * ab, 83);
    if (fault.empty() && scene.manager.FindVariable("ab")->GetValue() != ab)
      fault = "ab reads " + text::CFormat("%.17g", scene.manager.FindVariable("ab")->GetValue()) + " at " +
              std::to_string(n);
  }
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) scene.manager.ComputeCircuit();
}
BENCHMARK(BM_ComputeAlternatingSums)->Unit(benchmark::kMicrosecond);

// What the loop's sums cost a computation when each is worked out from its
// text, the value written at every mention and the text read.
void BM_LoopSumsFromTheirTexts(benchmark::State& state) {
  const double five = 5;
  if (SumFromItsText("a", ValueTextAsBefore(five)) != 830) {
    state.SkipWithError("the sums' text does not read 830");
    return;
  }
  for (auto _ : state) {
    double total = 0;
    for (int k = 1; k < kMaxVariableRecords; ++k) {
      benchmark::DoNotOptimize(five);
      total += SumFromItsText("a", ValueTextAsBefore(five));
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_LoopSumsFromTheirTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

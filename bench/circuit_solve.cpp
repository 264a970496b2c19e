// The circuit solver on ladder networks of 50, 150, 300 and 500 unknowns
// (a cell feeding stages of a series and a shunt resistor), one whole
// computation of the same ladders, and an RC circuit settled from start to
// rest. The plain elimination is measured beside the solver for scale.
// Before timing, each checks its answer: the cell's current against the
// ladder's resistance worked out stage by stage (the solver also against
// the plain elimination bit for bit), the RC circuit against e^(-t/RC).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "circuit/engine/circuit_scene.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/models.h"
#include "circuit/engine/tests/reference_elimination.h"
#include "circuit/engine/twain_joint.h"
#include "platform/text/number.h"

namespace {

using namespace circuit;

struct Ladder {
  int ids = 1;
  CircuitScene scene;
  std::unique_ptr<Matrix> matrix = std::make_unique<Matrix>();
  Twain_Joint* cell = nullptr;
  std::vector<double> series_ohms, shunt_ohms;

  // 3 unknowns for the cell, 9 per stage (two resistors, three wires), and
  // doubled wires to make up the exact count.
  explicit Ladder(int unknowns) {
    scene.matrix = matrix.get();
    cell = new Twain_Joint(&ids);
    cell->SetEmf(-12.0);
    cell->SetResistance(0.5);
    scene.AddModel(cell);
    Twain_Joint* top = cell;
    int top_side = 1;
    Twain_Joint* rail = cell;
    int rail_side = 2;
    int count = 3;
    Wire* last_wire = nullptr;
    for (int stage = 0; count + 9 <= unknowns; ++stage) {
      auto* series = new Twain_Joint(&ids);
      series->SetResistance(100.0 + stage);
      auto* shunt = new Twain_Joint(&ids);
      shunt->SetResistance(1000.0 + 3 * stage);
      scene.AddModel(series);
      scene.AddModel(shunt);
      series_ohms.push_back(series->GetResistance());
      shunt_ohms.push_back(shunt->GetResistance());
      Join(top, top_side, series, 1);
      Join(series, 2, shunt, 1);
      last_wire = Join(rail, rail_side, shunt, 2);
      top = series;
      top_side = 2;
      rail = shunt;
      rail_side = 2;
      count += 9;
    }
    for (; count < unknowns; ++count) {
      Join(last_wire->End1Element(), last_wire->End1Side(), last_wire->End2Element(), last_wire->End2Side());
    }
  }
  Wire* Join(Twain_Joint* a, int ta, Twain_Joint* b, int tb) {
    auto* w = new Wire(a, b, a->TerminalId(ta), b->TerminalId(tb), &ids);
    scene.AddModel(w);
    return w;
  }
  // The stamped system of one computation, ready to solve.
  void Stamp() {
    matrix->Clear();
    *scene.columnCounter = 1;
    for (Circuit_Impl* m : scene.models) m->NumberUnknowns(scene.columnCounter);
    for (Circuit_Impl* m : scene.models) m->Stamp(*matrix);
  }
  // The current the cell drives: its EMF over its own resistance plus the
  // ladder's, folded from the far end (the wires are ideal).
  double ExpectedCellCurrent() const {
    double beyond = INFINITY;
    for (size_t k = series_ohms.size(); k-- > 0;) {
      const double shunt = std::isinf(beyond) ? shunt_ohms[k] : 1.0 / (1.0 / shunt_ohms[k] + 1.0 / beyond);
      beyond = series_ohms[k] + shunt;
    }
    return 12.0 / (cell->GetResistance() + beyond);
  }
  // The empty string when the computation's cell current matches the closed form.
  std::string CheckCurrent() const {
    const double want = ExpectedCellCurrent(), got = std::fabs(cell->CurrentValue());
    if (std::fabs(got - want) > 1e-9 * want) {
      return text::CFormat("cell current %.17g A, expected %.17g A", got, want);
    }
    return {};
  }
};

// The solver against the plain elimination on one stamped ladder: the same
// verdict, solution and reduced coefficients, bit for bit.
std::string CheckAgainstPlainElimination(Ladder& ladder) {
  ladder.Stamp();
  auto reference = circuit::testing::CopySystem(*ladder.matrix);
  const bool expected = circuit::testing::ReferenceSolve(*reference);
  Matrix& m = *ladder.matrix;
  if (m.SolveLinearSystem() != expected || !expected) return "verdict differs from the plain elimination";
  for (unsigned i = 1; i <= m.n; ++i) {
    if (std::memcmp(&m.x[i], &reference->x[i], sizeof(double)) != 0) {
      return "unknown " + std::to_string(i) + " differs from the plain elimination";
    }
    for (unsigned j = 1; j <= m.n; ++j) {
      const double got = m.Coefficient(i, j), want = reference->a[i][j];
      if ((got != 0.0 || want != 0.0) && got != want) {
        return "coefficient " + std::to_string(i) + "," + std::to_string(j) + " differs from the plain elimination";
      }
    }
  }
  return {};
}

void BM_LadderSolve(benchmark::State& state) {
  Ladder ladder(static_cast<int>(state.range(0)));
  ladder.Stamp();
  std::string fault =
      ladder.matrix->RowCount() != state.range(0) ? "wrong size" : CheckAgainstPlainElimination(ladder);
  if (fault.empty()) {
    ladder.cell->SetCurrentValue(-ladder.matrix->x[ladder.cell->CurrentColumn()]);
    fault = ladder.CheckCurrent();
  }
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  Matrix& m = *ladder.matrix;
  for (auto _ : state) {
    state.PauseTiming();
    ladder.Stamp();
    state.ResumeTiming();
    benchmark::DoNotOptimize(m.SolveLinearSystem());
  }
  state.counters["unknowns"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LadderSolve)->Arg(50)->Arg(150)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_LadderComputation(benchmark::State& state) {
  Ladder ladder(static_cast<int>(state.range(0)));
  const std::string fault = ladder.scene.ComputeCircuit() ? ladder.CheckCurrent() : "the computation failed";
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ladder.scene.ComputeCircuit());
}
BENCHMARK(BM_LadderComputation)->Arg(50)->Arg(150)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_LadderPlainElimination(benchmark::State& state) {
  Ladder ladder(static_cast<int>(state.range(0)));
  ladder.Stamp();
  auto stamped = circuit::testing::CopySystem(*ladder.matrix);
  auto work = std::make_unique<circuit::testing::ReferenceSystem>();
  std::memcpy(work.get(), stamped.get(), sizeof *work);
  std::string fault = "the plain elimination found no solution";
  if (circuit::testing::ReferenceSolve(*work)) {
    ladder.cell->SetCurrentValue(-work->x[ladder.cell->CurrentColumn()]);
    fault = ladder.CheckCurrent();
  }
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.get(), stamped.get(), sizeof *work);
    state.ResumeTiming();
    benchmark::DoNotOptimize(circuit::testing::ReferenceSolve(*work));
  }
}
BENCHMARK(BM_LadderPlainElimination)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// A 1.5 V cell charging 20 µF through 1 kΩ: about 240 computations to rest.
// Returns the number of computations and, through `fault` when given, where
// the charge parts from 1.5·(1 − e^(−t/RC)) by more than one step's charge.
int SettleRc(std::string* fault) {
  int ids = 1;
  CircuitScene scene;
  auto matrix = std::make_unique<Matrix>();
  scene.matrix = matrix.get();
  auto* cell = new Twain_Joint(&ids);
  cell->SetEmf(-1.5);
  auto* r = new Twain_Joint(&ids);
  r->SetResistance(1000.0);
  auto* c = new Capacitor(&ids);
  for (Circuit_Impl* m : std::initializer_list<Circuit_Impl*>{cell, r, c}) scene.AddModel(m);
  scene.AddModel(new Wire(cell, r, cell->Terminal1Id(), r->Terminal1Id(), &ids));
  scene.AddModel(new Wire(r, c, r->Terminal2Id(), c->Terminal1Id(), &ids));
  scene.AddModel(new Wire(c, cell, c->Terminal2Id(), cell->Terminal2Id(), &ids));
  const double rc = 1000.0 * c->GetCapacitance();
  const double one_step = 1.5 * c->GetTimeStep() / rc;
  // The idle loop's settling, without the mediator: the capacitor's own verdict.
  int computations = 0;
  do {
    scene.ComputeCircuit();
    ++computations;
    if (fault == nullptr || !fault->empty()) continue;
    // The first computation only starts the capacitor (a near short), and
    // the step scheme starts from one value: the charge runs up to one
    // step behind the closed form.
    const double want = 1.5 * (1.0 - std::exp(-(computations - 1) * c->GetTimeStep() / rc));
    if (std::fabs(std::fabs(c->PresentVoltage()) - want) > one_step) {
      *fault = text::CFormat("capacitor at %.17g V after %d computations, expected %.17g V",
                             c->PresentVoltage(), computations, want);
    }
  } while (!c->IsSettled() && computations < 5000);
  if (fault != nullptr && fault->empty() && std::fabs(std::fabs(c->PresentVoltage()) - 1.5) > 1e-3)
    *fault = "the capacitor settled short of 1.5 V";
  return computations;
}

void BM_RcSettle(benchmark::State& state) {
  std::string fault;
  int computations = SettleRc(&fault);
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state) computations = SettleRc(nullptr);
  state.counters["computations"] = computations;
}
BENCHMARK(BM_RcSettle)->Unit(benchmark::kMillisecond);

}  // namespace

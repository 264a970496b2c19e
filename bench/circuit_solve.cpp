// The circuit solver on ladder networks of 50, 150, 300 and 500 unknowns
// (a cell feeding stages of a series and a shunt resistor), one whole
// computation of the same ladders, and an RC circuit settled from start to
// rest. The plain elimination is measured beside the solver for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "circuit/engine/circuit_scene.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/models.h"
#include "circuit/engine/tests/reference_elimination.h"
#include "circuit/engine/twain_joint.h"

namespace {

using namespace circuit;

struct Ladder {
  int ids = 1;
  CircuitScene scene;
  std::unique_ptr<Matrix> matrix = std::make_unique<Matrix>();

  // 3 unknowns for the cell, 9 per stage (two resistors, three wires), and
  // doubled wires to make up the exact count.
  explicit Ladder(int unknowns) {
    scene.matrix = matrix.get();
    auto* cell = new Twain_Joint(&ids);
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
};

void BM_LadderSolve(benchmark::State& state) {
  Ladder ladder(static_cast<int>(state.range(0)));
  ladder.Stamp();
  if (ladder.matrix->RowCount() != state.range(0)) state.SkipWithError("wrong size");
  auto stamped = circuit::testing::CopySystem(*ladder.matrix);
  Matrix& m = *ladder.matrix;
  for (auto _ : state) {
    state.PauseTiming();
    const unsigned n = stamped->n;
    for (unsigned i = 0; i <= n; ++i) std::memcpy(m.a[i], stamped->a[i], sizeof m.a[i]);
    std::memcpy(m.b, stamped->b, sizeof m.b);
    state.ResumeTiming();
    benchmark::DoNotOptimize(m.SolveLinearSystem());
  }
  state.counters["unknowns"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LadderSolve)->Arg(50)->Arg(150)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_LadderComputation(benchmark::State& state) {
  Ladder ladder(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ladder.scene.ComputeCircuit());
}
BENCHMARK(BM_LadderComputation)->Arg(50)->Arg(150)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_LadderPlainElimination(benchmark::State& state) {
  Ladder ladder(static_cast<int>(state.range(0)));
  ladder.Stamp();
  auto stamped = circuit::testing::CopySystem(*ladder.matrix);
  auto work = std::make_unique<circuit::testing::ReferenceSystem>();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.get(), stamped.get(), sizeof *work);
    state.ResumeTiming();
    benchmark::DoNotOptimize(circuit::testing::ReferenceSolve(*work));
  }
}
BENCHMARK(BM_LadderPlainElimination)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// A 1.5 V cell charging 20 µF through 1 kΩ: about 240 computations to rest.
void BM_RcSettle(benchmark::State& state) {
  int computations = 0;
  for (auto _ : state) {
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
    // The idle loop's settling, without the mediator: the capacitor's own verdict.
    computations = 0;
    do {
      scene.ComputeCircuit();
      ++computations;
    } while (!c->IsSettled() && computations < 5000);
  }
  state.counters["computations"] = computations;
}
BENCHMARK(BM_RcSettle)->Unit(benchmark::kMillisecond);

}  // namespace

// One tick of the mechanics engine (100 sub-steps and the tick's calls into
// a window that does nothing): a scene at full capacity, and a small
// classroom scene. Each beside the tick as it stood before the work on its
// speed (…Reference), so that every figure is a ratio within one run; the
// faster tick must compute the reference's motion to the bit, or its
// benchmark reports an error instead of a time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/reference/tick_reference.h"
#include "mechanics/model/tests/engine_scene.h"

namespace {

using namespace mech;
using mech::testing::Scene;

// 50 charged balls on a grid; 20 each of damping media, gravitation centres,
// point charges, electric and magnetic fields; mutual gravitation and
// Coulomb force on.
void BuildFullScene(Scene& s) {
  Model& m = s.m();
  m.settings.use_gravity = 1;
  m.settings.mutual_gravitation = 1;
  m.settings.mutual_coulomb = 1;
  for (int i = 0; i < kMaxMovingObjects; ++i) {
    s.AddBall((i % 10) * 2.0 - 9.0, (i / 10) * 2.0 - 4.0, 0.1 * (i % 3), -0.1 * (i % 4), 1.0 + 0.01 * i,
              (i % 2 ? 1e-6 : -1e-6));
  }
  for (int k = 0; k < kMaxElements; ++k) {
    const double c = k - 10.0;
    s.Add(m.damping_media, DampingMedium{c - 3, -6, c + 3, 6, 0.5, 1, double(k % 3)});
    s.Add(m.gravitation_centres, GravitationCentre{c, 20.0 + k, 1e9});
    s.Add(m.point_charges, PointCharge{c, -20.0 - k, 1e-6 * (k % 2 ? 1 : -1)});
    s.Add(m.electric_fields, ElectricField{c - 4, -8, c + 4, 8, 0.3 * k, 100});
    s.Add(m.magnetic_fields, MagneticField{c - 4, -8, c + 4, 8, (k % 2 ? 1.0 : -10.0), 0.5});
  }
}

// A ball on a hanging spring under gravity, a charge circling in a magnetic
// field and a ball falling through a damping medium.
void BuildClassroomScene(Scene& s) {
  Model& m = s.m();
  m.settings.use_gravity = 1;
  s.AddBall(0, -1.2, 0, 0, 1.0, 0);
  s.Add(m.hanging_springs, HangingSpring{0, 0, 1.0, 50, 0, 0});
  s.AddBall(5, 0, 2, 0, 1.0, 1.0);
  s.Add(m.magnetic_fields, MagneticField{3, -3, 9, 3, 1, 2});
  s.AddBall(-5, 0, 0, 0, 1.0, 0);
  s.Add(m.damping_media, DampingMedium{-8, -100, -2, 5, 2, 1, 0});
}

using TickFn = void (*)(Model&, EngineHost&);

// Where a run of `ticks` ticks of the scene differs between the tick and
// the reference tick; empty when it does not.
std::string DifferenceFromReference(void (*build)(Scene&), int ticks) {
  Scene ours, theirs;
  build(ours);
  build(theirs);
  ours.Run();
  theirs.Run();
  for (int k = 0; k < ticks; ++k) {
    Timing(ours.m(), ours.host);
    reference::RunTick(theirs.m(), theirs.host);
    const std::string where = reference::FirstDifference(ours.m(), theirs.m());
    if (!where.empty()) return "tick " + std::to_string(k) + ": " + where;
  }
  return {};
}

void RunTicks(benchmark::State& state, void (*build)(Scene&), TickFn tick) {
  if (tick != reference::RunTick) {
    if (const std::string where = DifferenceFromReference(build, 20); !where.empty()) {
      state.SkipWithError(("differs from the reference at " + where).c_str());
      return;
    }
  }
  Scene scene;
  build(scene);
  Model& model = scene.m();
  scene.Run();
  int ticks = 0;
  for (auto _ : state) {
    tick(model, scene.host);
    // Start again from the initial scene now and then, so that every
    // measured tick does the same work (nothing leaves the range).
    if (++ticks == 200 || model.engine.engine_running == 0) {
      state.PauseTiming();
      scene.Run();
      ticks = 0;
      state.ResumeTiming();
    }
  }
  state.counters["substeps"] =
      benchmark::Counter(double(model.settings.substeps) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TickFullCapacity(benchmark::State& state) { RunTicks(state, BuildFullScene, Timing); }
void BM_TickFullCapacityReference(benchmark::State& state) {
  RunTicks(state, BuildFullScene, reference::RunTick);
}
void BM_TickClassroom(benchmark::State& state) { RunTicks(state, BuildClassroomScene, Timing); }
void BM_TickClassroomReference(benchmark::State& state) {
  RunTicks(state, BuildClassroomScene, reference::RunTick);
}

BENCHMARK(BM_TickFullCapacity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickFullCapacityReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickClassroom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickClassroomReference)->Unit(benchmark::kMicrosecond);

}  // namespace

// One tick (100 sub-steps) of a scene full of links: 20 balls swinging on
// strings wound over 20 nails, and 20 ropes each running over 20 pulleys
// between 30 more balls. Beside it the sub-steps as they stood before the
// work on their speed (…Reference); the faster ones must compute the
// reference's motion to the bit, or the benchmark reports an error.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/reference/tick_reference.h"
#include "mechanics/model/integrator.h"
#include "mechanics/model/tests/constraints_scene.h"
#include "mechanics/model/tick.h"

namespace {

using namespace mech;
using mech::constraints_test::Scene;

std::unique_ptr<Scene> BuildLinkScene() {
  auto s = std::make_unique<Scene>();
  Model& m = s->m();
  m.settings.use_gravity = 1;
  m.settings.substeps = 100;
  m.engine.engine_running = 1;
  m.engine.snapshot_held = 1;

  // A row of nails; every string runs from its fixed end over all of them
  // and hangs from the last one.
  for (int k = 0; k < kMaxNails; ++k) s->AddNail(0.1 * k, 5);
  for (int k = 0; k < kMaxElements; ++k) {
    const double free_length = 0.5 + 0.02 * k;
    const int b = s->AddBall(1.9 + 0.1 * free_length, 5 - free_length, 0.5, 0);
    const int str = s->AddString(-0.1, 5, 2.0 + free_length, b);
    StringWrapRecord& w = m.string_wraps[str];
    for (int n = 0; n < kMaxNails; ++n) w.nails[n] = n;
    w.depth = kMaxNails;
    ComputeStringNailAngles(m, str, 1);
  }

  // A row of pulleys; rope k runs from ball 30 + k under the first pulley
  // over every pulley to one of the ten balls under the last.
  for (int k = 0; k < kMaxPulleys; ++k) s->AddPulley(3 + 0.1 * k, 6);
  for (int k = 0; k < 10; ++k) s->AddBall(4.9, 4 - 0.01 * k, 0, 0, 2.0);
  for (int k = 0; k < kMaxElements; ++k) {
    const int a = s->AddBall(3, 4 - 0.01 * k, 0, 0, 1.0);
    const int b = 20 + k % 10;
    const double path = (6 - m.objects[a].y) + 1.9 + (6 - m.objects[b].y);
    s->AddRope(a, b, path * 0.99999999,
               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  }
  return s;
}

using SubStepsFn = int (*)(Model&, EngineHost&);

std::string DifferenceFromReference(int ticks) {
  std::unique_ptr<Scene> ours = BuildLinkScene(), theirs = BuildLinkScene();
  EngineHost host;
  for (int k = 0; k < ticks; ++k) {
    movin(ours->m(), host);
    reference::RunSubSteps(theirs->m(), host);
    const std::string where = reference::FirstDifference(ours->m(), theirs->m());
    if (!where.empty()) return "tick " + std::to_string(k) + ": " + where;
  }
  return {};
}

void RunLinkTicks(benchmark::State& state, SubStepsFn sub_steps) {
  if (sub_steps != reference::RunSubSteps) {
    if (const std::string where = DifferenceFromReference(30); !where.empty()) {
      state.SkipWithError(("differs from the reference at " + where).c_str());
      return;
    }
  }
  std::unique_ptr<Scene> scene = BuildLinkScene();
  EngineHost host;
  int ticks = 0;
  for (auto _ : state) {
    const int result = sub_steps(scene->m(), host);
    if (result != kMovinDone) {
      state.SkipWithError("the scene left the range or stopped");
      break;
    }
    // Start again from the built scene now and then, so that every measured
    // tick does comparable work.
    if (++ticks == 100) {
      state.PauseTiming();
      scene = BuildLinkScene();
      ticks = 0;
      state.ResumeTiming();
    }
  }
}
void BM_LinkSceneTick(benchmark::State& state) { RunLinkTicks(state, movin); }
void BM_LinkSceneTickReference(benchmark::State& state) { RunLinkTicks(state, reference::RunSubSteps); }
BENCHMARK(BM_LinkSceneTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkSceneTickReference)->Unit(benchmark::kMillisecond);

}  // namespace

// One tick (100 sub-steps) of a scene full of links: 20 balls swinging on
// strings wound over 20 nails, and 20 ropes each running over 20 pulleys
// between 30 more balls. Beside it the sub-steps as they stood before the
// work on their speed (…Reference); the faster ones must compute the
// reference's motion to the bit, and both must move the scene as its
// strings and ropes hold it, or the benchmark reports an error.
#include <benchmark/benchmark.h>

#include <cmath>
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

// The timed ticks start again from the built scene after this many.
constexpr int kTicksPerRun = 30;

// Empty when the scene stands as its links hold it. Every string keeps its
// ball at its free length l = 0.5 + 0.02 k from the last nail. The ball
// starts half a percent beyond that circle at 0.5 m/s across; the first
// step puts it on the circle and takes away its speed along the string,
// and from then on it swings with ½v² + g·y = ½(0.25 − 0.0025 / 1.01) +
// g·(5 − l / √1.01) per kilogram (to 3 mJ: the step that puts the ball
// back on its circle gains it about one a second). Each heavy ball's first
// rope keeps its length (to a micrometre), and every rope's balls hang
// straight under the first and last pulley.
std::string LinksWrong(const Model& m) {
  for (int k = 0; k < kMaxElements; ++k) {
    const S_OBJ& o = m.objects[k];
    const double l = 0.5 + 0.02 * k, g = 9.8;
    if (std::fabs(std::hypot(o.x - 1.9, o.y - 5) - l) > 1e-9)
      return "string " + std::to_string(k) + " stretches";
    const double swing = (0.25 - 0.0025 / 1.01) / 2 + g * (5 - l / std::sqrt(1.01));
    if (std::fabs((o.vx * o.vx + o.vy * o.vy) / 2 + g * o.y - swing) > 3e-3)
      return "the ball on string " + std::to_string(k) + " swings with another energy";
  }
  for (int k = 0; k < kMaxElements; ++k) {
    const S_OBJ& a = m.objects[30 + k];
    const S_OBJ& b = m.objects[20 + k % 10];
    if (a.x != 3 || b.x != 4.9)
      return "a ball of rope " + std::to_string(k) + " leaves its pulley's plumb line";
    const double path = (6 - a.y) + 1.9 + (6 - b.y);
    if (k < 10 && std::fabs(path - m.connecting_ropes.rec[k].l) > 1e-6)
      return "rope " + std::to_string(k) + " changes its length";
  }
  return {};
}

// Empty when a run of the scene, as the timed loop runs it, completes every
// tick with both sub-steps, moves as the links hold it with both, and moves
// to the bit alike.
std::string RunWrong() {
  std::unique_ptr<Scene> ours = BuildLinkScene(), theirs = BuildLinkScene();
  EngineHost host;
  for (int k = 0; k < kTicksPerRun; ++k) {
    const std::string at = "tick " + std::to_string(k) + ": ";
    if (movin(ours->m(), host) != kMovinDone || reference::RunSubSteps(theirs->m(), host) != kMovinDone)
      return at + "the scene left the range or stopped";
    if (const std::string wrong = LinksWrong(ours->m()); !wrong.empty()) return at + wrong;
    if (const std::string wrong = LinksWrong(theirs->m()); !wrong.empty())
      return at + "the reference's " + wrong;
    const std::string where = reference::FirstDifference(ours->m(), theirs->m());
    if (!where.empty()) return at + "differs from the reference at " + where;
  }
  return {};
}

void RunLinkTicks(benchmark::State& state, SubStepsFn sub_steps) {
  if (const std::string wrong = RunWrong(); !wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  std::unique_ptr<Scene> scene = BuildLinkScene();
  EngineHost host;
  int ticks = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sub_steps(scene->m(), host));
    // Start again from the built scene, so that every measured tick does
    // comparable work, and only ticks the check above has seen are timed.
    if (++ticks == kTicksPerRun) {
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

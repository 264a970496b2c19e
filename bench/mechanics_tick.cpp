// One tick of the mechanics engine (100 sub-steps and the tick's calls into
// a window that does nothing): a scene at full capacity, and a small
// classroom scene. Each beside the tick as it stood before the work on its
// speed (…Reference), so that every figure is a ratio within one run; the
// faster tick must compute the reference's motion to the bit, or its
// benchmark reports an error instead of a time. Each tick, the reference's
// too, must first also move its scene as the laws of motion say: the
// classroom's ball on its spring, charge in the magnetic field and ball in
// the damping medium along their closed forms, and the full scene's balls
// at rest by the forces summed by hand over its charges, masses and fields.
#include <benchmark/benchmark.h>

#include <cmath>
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

// A new experiment's constants: g, the gravitational and Coulomb constants.
constexpr double kG = 9.8, kGravitation = 6.672e-11, kCoulomb = 9e9;

// The force on ball i at rest in the full scene, summed plainly: its
// weight, the other balls' gravitation and Coulomb force, the gravitation
// centres and point charges, and the electric fields whose rectangles
// (edges included) hold it. The magnetic fields and damping media act on
// moving balls only.
void PlainForceAtRest(const Model& m, int i, double& fx, double& fy) {
  const S_OBJ& o = m.objects[i];
  fx = 0;
  fy = -o.m * kG;
  const auto pull = [&](double x, double y, double strength) {  // strength / r², away from (x, y)
    const double dx = o.x - x, dy = o.y - y, r = std::hypot(dx, dy);
    fx += strength * dx / (r * r * r);
    fy += strength * dy / (r * r * r);
  };
  for (int j = 0; j < kMaxMovingObjects; ++j) {
    if (j == i) continue;
    const S_OBJ& b = m.objects[j];
    pull(b.x, b.y, kCoulomb * o.q * b.q - kGravitation * o.m * b.m);
  }
  for (int k = 0; k < kMaxElements; ++k) {
    const GravitationCentre& c = m.gravitation_centres.rec[k];
    pull(c.x, c.y, -kGravitation * c.m * o.m);
    const PointCharge& q = m.point_charges.rec[k];
    pull(q.x, q.y, kCoulomb * q.q * o.q);
    const ElectricField& e = m.electric_fields.rec[k];
    if (o.x >= e.left && o.x <= e.right && o.y >= e.bottom && o.y <= e.top) {
      fx += o.q * e.e * std::cos(e.deg);
      fy += o.q * e.e * std::sin(e.deg);
    }
  }
}

// Empty when one sub-step of the full scene leaves each ball that starts at
// rest with the velocity the plain forces give it in one step, a·dt, to a
// part in a billion.
std::string FullSceneWrong(TickFn tick) {
  Scene scene;
  BuildFullScene(scene);
  scene.settings().substeps = 1;
  // So short a step that the drag and Lorentz force of the speed it gains,
  // which the step's corrector feels, are below the tolerance: b·dt / m.
  scene.settings().dt = 1e-11;
  scene.Run();
  Model& m = scene.m();
  double f[kMaxMovingObjects][2] = {};
  for (int i = 0; i < kMaxMovingObjects; i += 12) PlainForceAtRest(m, i, f[i][0], f[i][1]);
  tick(m, scene.host);
  for (int i = 0; i < kMaxMovingObjects; i += 12) {  // the balls every third and fourth: at rest
    const S_OBJ& o = m.objects[i];
    const double dt = m.settings.dt, ax = f[i][0] / o.m, ay = f[i][1] / o.m;
    if (std::fabs(o.vx - ax * dt) > 1e-9 * std::hypot(ax, ay) * dt ||
        std::fabs(o.vy - ay * dt) > 1e-9 * std::hypot(ax, ay) * dt)
      return "ball " + std::to_string(i) + " does not gain the velocity its forces give it";
  }
  return {};
}

// Empty when the classroom scene moves along its closed forms. The ball on
// the spring (k = 50 N/m, 1 m long, 1 kg) starts 4 mm below where its
// weight stretches the spring and swings about there with ω = √50; the
// charge (1 C, 1 kg, 2 m/s) turns clockwise in the 2 T field at ω = 2 while
// gravity drifts it at g / ω, until it leaves the field; the ball in the
// medium falls against 2 N·s/m towards its terminal g / 2. The step, a
// predictor and corrector on 0.5 ms sub-steps, stays within a tenth of each
// tolerance over the second.
std::string ClassroomWrong(TickFn tick) {
  Scene scene;
  BuildClassroomScene(scene);
  scene.Run();
  Model& m = scene.m();
  const double g = kG;
  std::string wrong;
  for (int k = 1; k <= 20 && wrong.empty(); ++k) {
    tick(m, scene.host);
    const double t = m.settings.t;
    const double spring = -(1 + g / 50) - 0.004 * std::cos(std::sqrt(50.0) * t);
    if (std::fabs(m.objects[0].y - spring) > 1e-7) wrong = "the ball on the spring leaves its swing";
    if (k == 10) {  // still in the field
      const double x = 5 - g / 2 * t + (2 + g / 2) / 2 * std::sin(2 * t),
                   y = (2 + g / 2) / 2 * (std::cos(2 * t) - 1);
      if (std::hypot(m.objects[1].x - x, m.objects[1].y - y) > 1e-5)
        wrong = "the charge leaves its path in the field";
    }
    // The magnetic force does no work: ½v² + g·y stays ½·2².
    const S_OBJ& c = m.objects[1];
    if (std::fabs((c.vx * c.vx + c.vy * c.vy) / 2 + g * c.y - 2) > 1e-4)
      wrong = "the charge gains or loses energy";
    const double vy = -g / 2 * (1 - std::exp(-2 * t));
    if (std::fabs(m.objects[2].vy - vy) > 1e-5) wrong = "the ball in the medium falls at another speed";
    if (!wrong.empty()) wrong += " at t = " + std::to_string(t) + " s";
  }
  return wrong;
}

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
  if (const std::string wrong = build == BuildFullScene ? FullSceneWrong(tick) : ClassroomWrong(tick);
      !wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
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

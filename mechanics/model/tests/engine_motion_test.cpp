// Motion under the field and body forces against closed-form results. Each
// tolerance is the integrator's own error for that motion (stated at the
// case), not a loose bound.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "mechanics/model/tests/engine_scene.h"

namespace mech::testing {
namespace {

// Under a constant force the step is exact: the velocity gains a·dt and the
// position the mean of the two velocities times dt, which is the parabola.
TEST(EngineMotion, ConstantForceFollowsTheParabola) {
  struct Case {
    const char* name;
    bool gravity;
    double x0, y0, vx0, vy0, g;
    int ticks;
  };
  const Case cases[] = {
      {"dropped from rest", true, 0, 10, 0, 0, 9.8, 10},
      {"projectile", true, -5, 0, 3, 20, 9.8, 40},
      {"projectile under weaker gravity", true, 1, 2, -4, 7, 1.62, 33},
      {"no force keeps its velocity", false, 0, 0, 2.5, -1.25, 9.8, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.settings().use_gravity = c.gravity;
    s.settings().g = c.g;
    int b = s.AddBall(c.x0, c.y0, c.vx0, c.vy0);
    s.Run();
    s.Tick(c.ticks);
    ASSERT_TRUE(s.Running());
    const double t = s.settings().t;
    EXPECT_NEAR(t, c.ticks * 100 * 0.0005, 1e-12);
    const double g = c.gravity ? c.g : 0.0;
    const S_OBJ& o = s.m().objects[b];
    EXPECT_NEAR(o.x, c.x0 + c.vx0 * t, 1e-9);
    EXPECT_NEAR(o.y, c.y0 + c.vy0 * t - g * t * t / 2, 1e-9);
    EXPECT_NEAR(o.vy, c.vy0 - g * t, 1e-9);
    if (!c.gravity) {
      EXPECT_EQ(o.vx, c.vx0);
      EXPECT_EQ(o.vy, c.vy0);
    }
  }
}

TEST(EngineMotion, SteppingOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> objects;  // kind, fixed
    std::vector<int> order;
  };
  const Case cases[] = {
      {"free objects, fastened sliders, then plates and slopes",
       {{kPlate, 0}, {kBall, 0}, {kSlider, 1}, {kSlope, 0}, {kSlider, 0}, {kBall, 1}},
       {1, 4, 5, 2, 0, 3}},
      {"only balls", {{kBall, 0}, {kBall, 0}}, {0, 1}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    for (auto [kind, fixed] : c.objects) {
      int i = s.AddBall(0, 0, 0, 0);
      s.m().objects[i].kind = kind;
      s.m().objects[i].fixed = fixed;
    }
    // An object after the first free slot is not stepped.
    s.m().objects[c.objects.size() + 1].kind = kBall;
    std::array<int, kMaxMovingObjects> order;
    const int n = BuildSteppingOrder(s.m(), order);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + n), c.order);
  }
}

// Times at which `value` crosses `level` upwards, by linear interpolation
// between sub-steps.
std::vector<double> UpwardCrossings(const std::vector<double>& t, const std::vector<double>& value,
                                    double level) {
  std::vector<double> out;
  for (size_t k = 1; k < value.size(); ++k) {
    const double a = value[k - 1] - level, b = value[k] - level;
    if (a < 0 && b >= 0) out.push_back(t[k - 1] + (t[k] - t[k - 1]) * (-a) / (b - a));
  }
  return out;
}

TEST(EngineMotion, HangingSpringOscillatesWithItsPeriod) {
  struct Case {
    const char* name;
    double m, k;
    double dx, dy;  // start offset from the fixed end; the natural length is 1
  };
  const Case cases[] = {
      {"below the fixed end", 1.0, 100.0, 0.0, -1.2},
      {"light and soft", 0.5, 20.0, 0.0, -0.9},
      {"to the left (mirrored direction)", 2.0, 50.0, -1.3, 0.0},
      {"to the right", 0.2, 5.0, 1.1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.settings().substeps = 1;
    s.Add(s.m().hanging_springs, HangingSpring{3.0, 4.0, 1.0, c.k, 0, 0});
    s.AddBall(3.0 + c.dx, 4.0 + c.dy, 0, 0, c.m);
    s.Run();
    const bool vertical = c.dx == 0;
    const double period = 2 * kPi * std::sqrt(c.m / c.k);
    std::vector<double> t, v;
    while (s.settings().t < 5.5 * period) {
      s.Tick();
      t.push_back(s.settings().t);
      v.push_back(vertical ? s.m().objects[0].y - 4.0 : s.m().objects[0].x - 3.0);
    }
    // Equilibrium at the natural length, on the side the ball started.
    const double level = vertical ? (c.dy < 0 ? -1.0 : 1.0) : (c.dx < 0 ? -1.0 : 1.0);
    std::vector<double> up = UpwardCrossings(t, v, level);
    ASSERT_GE(up.size(), 5u);
    const double measured = (up.back() - up.front()) / (up.size() - 1);
    EXPECT_NEAR(measured / period, 1.0, 1e-4);
  }
}

TEST(EngineMotion, HangingSpringWithGravityRestsAtItsStretch) {
  struct Case {
    double m, k, g;
  };
  const Case cases[] = {{1.0, 100.0, 9.8}, {0.3, 12.0, 9.8}, {2.0, 40.0, 1.62}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    const double stretch = c.m * c.g / c.k;
    // At rest at the stretched length nothing moves.
    {
      Scene s;
      s.settings().use_gravity = 1;
      s.settings().g = c.g;
      s.Add(s.m().hanging_springs, HangingSpring{0, 0, 1.0, c.k, 0, 0});
      s.AddBall(0, -(1.0 + stretch), 0, 0, c.m);
      s.Run();
      s.Tick(20);
      EXPECT_NEAR(s.m().objects[0].y, -(1.0 + stretch), 1e-12);
    }
    // Released at the natural length it swings about the stretched length:
    // the middle of its extremes over whole periods.
    {
      Scene s;
      s.settings().use_gravity = 1;
      s.settings().g = c.g;
      s.settings().substeps = 1;
      s.Add(s.m().hanging_springs, HangingSpring{0, 0, 1.0, c.k, 0, 0});
      s.AddBall(0, -1.0, 0, 0, c.m);
      s.Run();
      const double period = 2 * kPi * std::sqrt(c.m / c.k);
      double lo = 1e9, hi = -1e9;
      while (s.settings().t < 3 * period) {
        s.Tick();
        lo = std::min(lo, s.m().objects[0].y);
        hi = std::max(hi, s.m().objects[0].y);
      }
      // The extremes are sampled once a sub-step: each is off by at most
      // A·(ω·dt)²/2 with the amplitude A equal to the stretch.
      const double omega_dt = std::sqrt(c.k / c.m) * 0.0005;
      EXPECT_NEAR((lo + hi) / 2, -(1.0 + stretch), stretch * omega_dt * omega_dt);
      EXPECT_NEAR(hi - lo, 2 * stretch, stretch * omega_dt * omega_dt);
    }
  }
}

// Turned angle of the velocity from the start, unwrapped; and the time at
// which its magnitude first reaches 2π (interpolated between sub-steps).
struct Turn {
  double angle = 0, prev = 0;
  double full_turn_time = -1;
  void Start(double vx, double vy) { prev = std::atan2(vy, vx); }
  void Add(double t, double dt, double vx, double vy) {
    const double a = std::atan2(vy, vx);
    double d = a - prev;
    if (d > kPi) d -= 2 * kPi;
    if (d < -kPi) d += 2 * kPi;
    const double before = std::fabs(angle);
    angle += d;
    prev = a;
    const double after = std::fabs(angle);
    if (full_turn_time < 0 && after >= 2 * kPi)
      full_turn_time = t - dt + dt * (2 * kPi - before) / (after - before);
  }
};

TEST(EngineMotion, ChargeCirclesInAUniformMagneticField) {
  struct Case {
    const char* name;
    double q, m, speed, b, shape;
    int sense;  // +1 counter-clockwise, -1 clockwise
  };
  const Case cases[] = {
      {"positive charge, field out of the page", 1.0, 1.0, 3.0, 2.0, 1, -1},
      {"negative charge, field out of the page", -1.0, 1.0, 3.0, 2.0, 1, +1},
      {"positive charge, field into the page", 2.0, 0.5, 1.0, 0.5, -1, +1},
      {"negative charge, circular region into the page", -0.5, 2.0, 2.0, 4.0, -10, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.settings().substeps = 1;
    s.Add(s.m().magnetic_fields, MagneticField{-50, -50, 50, 50, c.shape, c.b});
    s.AddBall(0, 0, c.speed, 0, c.m, c.q);
    s.Run();
    const double radius = c.m * c.speed / (std::fabs(c.q) * c.b);
    const double period = 2 * kPi * c.m / (std::fabs(c.q) * c.b);
    Turn turn;
    turn.Start(c.speed, 0);
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    while (s.settings().t < 1.05 * period) {
      s.Tick();
      const S_OBJ& o = s.m().objects[0];
      turn.Add(s.settings().t, 0.0005, o.vx, o.vy);
      xmin = std::min(xmin, o.x), xmax = std::max(xmax, o.x);
      ymin = std::min(ymin, o.y), ymax = std::max(ymax, o.y);
    }
    // Sampling the extremes once a sub-step misses at most r·(ω·dt)²/8;
    // the step's own radius and phase errors are smaller, (ω·dt)²/6 at most.
    const double omega_dt = 2 * kPi / period * 0.0005;
    const double tol = omega_dt * omega_dt;
    EXPECT_NEAR((xmax - xmin) / 2 / radius, 1.0, tol);
    EXPECT_NEAR((ymax - ymin) / 2 / radius, 1.0, tol);
    EXPECT_NEAR(turn.full_turn_time / period, 1.0, tol);
    EXPECT_EQ(turn.angle > 0 ? 1 : -1, c.sense);
  }
}

TEST(EngineMotion, CircularOrbitAboutAGravitationCentre) {
  struct Case {
    double G, M, r;
  };
  const Case cases[] = {{1.0, 4 * kPi * kPi, 1.0}, {1.0, 4 * kPi * kPi, 2.0}, {6.672e-11, 5.0e11, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    Scene s;
    s.settings().G = c.G;
    s.settings().substeps = 1;
    s.Add(s.m().gravitation_centres, GravitationCentre{0, 0, c.M});
    const double v = std::sqrt(c.G * c.M / c.r);
    s.AddBall(c.r, 0, 0, v);
    s.Run();
    const double period = 2 * kPi * c.r / v;
    Turn turn;
    turn.Start(0, v);
    while (turn.full_turn_time < 0) {
      s.Tick();
      turn.Add(s.settings().t, 0.0005, s.m().objects[0].vx, s.m().objects[0].vy);
    }
    const S_OBJ& o = s.m().objects[0];
    const double omega_dt = 2 * kPi / period * 0.0005;
    EXPECT_NEAR(turn.full_turn_time / period, 1.0, omega_dt * omega_dt);
    EXPECT_LT(std::fabs(std::hypot(o.x, o.y) / c.r - 1.0), 1e-6);
    EXPECT_GT(turn.angle, 0);  // counter-clockwise, as started
  }
}

}  // namespace
}  // namespace mech::testing

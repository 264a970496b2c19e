// Whole runs through the integrator of scenes held by tracks, links and
// supports, checked against closed-form mechanics. Tolerances follow from
// the step: dt = 0.0005 s, the averaged (or, on a track, plain Euler)
// position step, and events located to within one sub-step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "mechanics/model/integrator.h"
#include "mechanics/model/tests/constraints_scene.h"
#include "mechanics/model/tick.h"

namespace mech::constraints_test {
namespace {

constexpr double kGravity = 9.8;

struct MotionScene : Scene {
  EngineHost host;

  MotionScene() {
    m().settings.use_gravity = 1;
    m().settings.g = kGravity;
    m().settings.dt = 0.0005;
    m().settings.scale = 0.1;
  }
  double dt() { return m().settings.dt; }

  // Runs n sub-steps one at a time, calling after(t) after each.
  void Run(int n, const std::function<void(double)>& after = {}) {
    m().engine.engine_running = 1;
    m().engine.snapshot_held = 1;
    m().settings.substeps = 1;
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(movin(m(), host), kMovinDone) << "sub-step " << k;
      if (after) after(m().settings.t);
    }
  }
};

// Times at which f(t) crosses zero upwards, interpolated between sub-steps.
struct UpCrossings {
  double prev_t = 0, prev_v = 0;
  bool started = false;
  std::vector<double> times;
  void Add(double t, double v) {
    if (started && prev_v < 0 && v >= 0) times.push_back(prev_t + (t - prev_t) * (-prev_v) / (v - prev_v));
    prev_t = t, prev_v = v, started = true;
  }
  double MeanPeriod() const { return (times.back() - times.front()) / (times.size() - 1); }
};

// ---- pendulums --------------------------------------------------------------

TEST(ConstraintsPendulum, RodAndTautStringSwingWithTheFiniteAmplitudePeriod) {
  for (bool rod : {true, false}) {
    for (double length : {1.0, 0.4}) {
      MotionScene s;
      const double theta0 = 5 * kPi / 180;
      const int b = s.AddBall(length * std::sin(theta0), -length * std::cos(theta0));
      if (rod)
        s.AddRod(0, 0, length, b);
      else
        s.AddString(0, 0, length * 0.99999999, b);
      UpCrossings cross;
      const double t0 = 2 * kPi * std::sqrt(length / kGravity) * (1 + theta0 * theta0 / 16);
      s.Run(static_cast<int>(3.3 * t0 / s.dt()), [&](double t) { cross.Add(t, s.obj(b).vx); });
      ASSERT_GE(cross.times.size(), 3u);
      EXPECT_NEAR(cross.MeanPeriod() / t0, 1.0, 1e-4) << (rod ? "rod " : "string ") << length;
      EXPECT_NEAR(std::hypot(s.obj(b).x, s.obj(b).y), length, 1e-6);
    }
  }
}

TEST(ConstraintsPendulum, StringWindingOnANailSwingsHalfOnEachLength) {
  // Fixed end at the origin, length 1; a nail 0.5 below it catches the
  // string on the right half of each swing.
  const double l = 1.0, l2 = 0.5;
  MotionScene s;
  const double theta0 = 5 * kPi / 180;
  const int b = s.AddBall(-l * std::sin(theta0), -l * std::cos(theta0));
  s.AddNail(0, -(l - l2));
  const int str = s.AddString(0, 0, l, b);
  ComputeStringNailAngles(s.m(), str, 0);
  // The angle on the short side follows from equal heights of the turning points.
  const double theta1 = std::acos(1 - l / l2 * (1 - std::cos(theta0)));
  const double expected = kPi * std::sqrt(l / kGravity) * (1 + theta0 * theta0 / 16) +
                          kPi * std::sqrt(l2 / kGravity) * (1 + theta1 * theta1 / 16);
  UpCrossings cross;
  int max_depth = 0;
  s.Run(static_cast<int>(3.2 * expected / s.dt()), [&](double t) {
    cross.Add(t, s.obj(b).vx);
    max_depth = std::max(max_depth, s.m().string_wraps[str].depth);
  });
  EXPECT_EQ(max_depth, 1);
  ASSERT_GE(cross.times.size(), 3u);
  EXPECT_NEAR(cross.MeanPeriod() / expected, 1.0, 1e-3);
  // Back on the long side at the end of the run: wound and unwound in turn.
  EXPECT_LT(s.obj(b).x, 0);
  EXPECT_EQ(s.m().string_wraps[str].depth, 0);
}

// ---- balls on straight tracks ------------------------------------------------

TEST(ConstraintsTrackMotion, BallSlidingOnARoughTrackStopsAtTheFrictionDistance) {
  struct Case {
    double v0, mu;
  } cases[] = {{2.0, 0.2}, {1.0, 0.5}, {-3.0, 0.3}};
  for (const Case& c : cases) {
    MotionScene s;
    s.AddTrack(-10, 0, 10, 0, c.mu, c.mu);
    const int b = s.AddBall(0, 0.05 * 0.999, c.v0, 0);
    const double expected = std::copysign(c.v0 * c.v0 / (2 * c.mu * kGravity), c.v0);
    const int steps = static_cast<int>(std::fabs(c.v0) / (c.mu * kGravity) / s.dt()) + 200;
    s.Run(steps);
    EXPECT_NEAR(s.obj(b).x, expected, std::fabs(c.v0) * s.dt()) << c.v0 << " " << c.mu;
    EXPECT_EQ(s.obj(b).vx, 0);
    const double x_stop = s.obj(b).x, y_stop = s.obj(b).y;
    s.Run(2000);
    EXPECT_EQ(s.obj(b).x, x_stop);
    EXPECT_EQ(s.obj(b).y, y_stop);
  }
}

TEST(ConstraintsTrackMotion, BallOnAnInclineAcceleratesOrSticks) {
  struct Case {
    double deg, mu;
  } cases[] = {{30, 0.2}, {30, 0.0}, {45, 0.5}, {20, 0.5}, {30, 0.6}};
  for (const Case& c : cases) {
    MotionScene s;
    const double th = c.deg * kPi / 180, co = std::cos(th), si = std::sin(th);
    s.AddTrack(0, 0, 10 * co, 10 * si, c.mu, c.mu);
    const double along0 = 6, r = 0.05 * 0.999;
    const int b = s.AddBall(along0 * co - r * si, along0 * si + r * co);
    const double t_end = 1.0;
    s.Run(static_cast<int>(t_end / s.dt() + 0.5));
    const S_OBJ& o = s.obj(b);
    const double along = (o.x + r * si) * co + (o.y - r * co) * si;
    const double v = o.vx * co + o.vy * si;
    if (std::tan(th) <= c.mu) {
      EXPECT_NEAR(along, along0, 1e-9) << c.deg << " " << c.mu;
      EXPECT_NEAR(v, 0, 1e-12);
    } else {
      const double a = -kGravity * (si - c.mu * co);
      EXPECT_NEAR(v, a * t_end, std::fabs(a) * 2 * s.dt()) << c.deg << " " << c.mu;
      EXPECT_NEAR(along - along0, a * t_end * t_end / 2, std::fabs(a) * t_end * s.dt())
          << c.deg << " " << c.mu;
    }
    // Held at its distance from the track throughout.
    EXPECT_NEAR(std::fabs(-o.x * si + o.y * co), r, 1e-9);
  }
}

TEST(ConstraintsTrackMotion, DroppedBallReboundsWithTheRestitutionCoefficient) {
  for (double elastic : {0.0, 0.2, 0.5}) {
    MotionScene s;
    s.AddTrack(-1, 0, 1, 0);
    const double h = 0.8, r = 0.05;
    const int b = s.AddBall(0, h + r, 0, 0, 1, r);
    s.obj(b).elastic = elastic;
    const double e = 1 - elastic;
    double vy_before = 0, vy_after = 0, apex = -1;
    bool bounced = false;
    double prev_vy = 0;
    s.Run(static_cast<int>(2 * std::sqrt(2 * h / kGravity) / s.dt()), [&](double) {
      const S_OBJ& o = s.obj(b);
      if (!bounced && prev_vy < 0 && o.vy > 0) {
        bounced = true;
        vy_before = prev_vy, vy_after = o.vy;
      }
      if (bounced) apex = std::max(apex, o.y - r);
      prev_vy = o.vy;
    });
    ASSERT_TRUE(bounced) << elastic;
    const double v_impact = std::sqrt(2 * kGravity * h);
    EXPECT_NEAR(-vy_before, v_impact, 2 * kGravity * s.dt());
    EXPECT_NEAR(vy_after, e * v_impact, 2 * kGravity * s.dt()) << elastic;
    EXPECT_NEAR(apex, e * e * h, 2 * v_impact * s.dt()) << elastic;
  }
}

TEST(ConstraintsTrackMotion, BallRollsOnAPlateTopWithoutFrictionAndStaysOnIt) {
  MotionScene s;
  const int plate = s.AddPlate(0, 0, 4, 0.2, 10, 0.8, 0.8);
  s.obj(plate).ground_u = 100;  // the ground holds the plate
  const int b = s.AddBall(-1, 0.1 + 0.05 * 0.999, 1.5, 0);
  const double y0 = s.obj(b).y;
  s.Run(1000);  // 0.5 s: 0.75 m along the top
  EXPECT_NEAR(s.obj(b).x, -1 + 1.5 * 0.5, 1.5 * s.dt());
  EXPECT_EQ(s.obj(b).vx, 1.5);
  EXPECT_EQ(s.obj(b).y, y0);
  EXPECT_EQ(s.obj(b).vy, 0);
}

// ---- arcs ------------------------------------------------------------------------

TEST(ConstraintsArcMotion, BeadInABowlKeepsItsEnergy) {
  for (double v0 : {1.0, 3.0}) {
    MotionScene s;
    const double radius = 1.0, r = 0.05;
    s.AddArc(0, radius, radius, kPi, 2 * kPi);
    const int b = s.AddBall(0, r * 0.999, v0, 0, 1, r);
    const double y0 = s.obj(b).y;
    double worst = 0, highest = y0;
    s.Run(4000, [&](double) {
      const S_OBJ& o = s.obj(b);
      const double v2 = o.vx * o.vx + o.vy * o.vy;
      worst = std::max(worst, std::fabs(v2 - (v0 * v0 - 2 * kGravity * (o.y - y0))));
      highest = std::max(highest, o.y);
    });
    // Each velocity projection onto the turning tangent keeps cos(v·dt/R)
    // of the speed: a relative loss of (v·dt/R)² per sub-step at most.
    const double per_step = std::pow(v0 * s.dt() / radius, 2);
    EXPECT_LT(worst, 2 * 4000 * per_step * v0 * v0) << v0;
    // It climbed as high as its energy allows (up to one step of travel).
    EXPECT_NEAR(highest - y0, v0 * v0 / (2 * kGravity), 0.01) << v0;
  }
}

// ---- ropes over pulleys -----------------------------------------------------------

TEST(ConstraintsRopeMotion, AtwoodMachineOverTwoPulleysAccelerates) {
  struct Case {
    double m1, m2;
  } cases[] = {{2, 1}, {1, 3}, {1.5, 1.5}};
  for (const Case& c : cases) {
    MotionScene s;
    const int p0 = s.AddPulley(-0.5, 2), p1 = s.AddPulley(0.5, 2);
    const int a = s.AddBall(-0.5, 0, 0, 0, c.m1);
    const int b = s.AddBall(0.5, 0, 0, 0, c.m2);
    s.AddRope(a, b, 5.0 * 0.99999999, {p0, p1});
    const double t_end = 0.5;
    s.Run(static_cast<int>(t_end / s.dt() + 0.5));
    const double acc = kGravity * (c.m1 - c.m2) / (c.m1 + c.m2);
    const double drop = acc * t_end * t_end / 2;
    EXPECT_NEAR(s.obj(a).y, -drop, 1e-3 * kGravity * t_end * t_end / 2 + 1e-6) << c.m1 << " " << c.m2;
    EXPECT_NEAR(s.obj(b).y, drop, 1e-3 * kGravity * t_end * t_end / 2 + 1e-6);
    EXPECT_NEAR(s.obj(a).vy, -acc * t_end, 2 * kGravity * s.dt());
    EXPECT_NEAR(s.obj(a).x, -0.5, 1e-9);
  }
}

TEST(ConstraintsRopeMotion, ObjectPulledUpToItsPulleyStaysFinite) {
  // The heavy end drags the light one all the way up to its pulley.
  MotionScene s;
  const int p0 = s.AddPulley(-0.5, 1), p1 = s.AddPulley(0.5, 1);
  const int a = s.AddBall(-0.5, 0.9, 0, 0, 0.1);
  const int b = s.AddBall(0.5, 0.9, 0, 0, 5);
  s.AddRope(a, b, 1.2, {p0, p1});
  s.Run(2000);
  EXPECT_TRUE(Finite(s.obj(a)));
  EXPECT_TRUE(Finite(s.obj(b)));
  // The light end stops touching its pulley; the heavy one hangs on the
  // rest of the rope instead of drawing it through.
  EXPECT_NEAR(s.obj(a).y, 1.0 - s.obj(a).r, 0.005);
  EXPECT_NEAR(RopePathLength(s.m(), 0), 1.2, 0.002);
  EXPECT_NEAR(s.obj(b).vy, 0, 0.05);
}

// ---- sliders -------------------------------------------------------------------------

TEST(ConstraintsBlockMotion, SliderOnAFixedSlopeAcceleratesOrSticks) {
  struct Case {
    double deg, mu;
    int side;
  } cases[] = {{30, 0.2, 0}, {30, 0.2, 1}, {40, 0.0, 0}, {20, 0.5, 0}, {30, 0.6, 1}};
  for (const Case& c : cases) {
    MotionScene s;
    const int slope = s.AddSlope(0, 0, 4, c.deg, c.side, 100, c.mu);
    s.obj(slope).ground_u = 10;  // the ground holds the slope
    const int sl = s.AddSlider(slope, c.side == 0 ? 0.5 : -0.5, 0.2, 0.1, 1);
    deal_mukuai_positoin(s.m(), sl, 0);
    S_OBJ& o = s.obj(sl);
    o.x_prev = o.x, o.y_prev = o.y;
    const double x0 = o.x, y0 = o.y;
    const double th = c.deg * kPi / 180;
    const double t_end = 0.4;
    s.Run(static_cast<int>(t_end / s.dt() + 0.5));
    const double moved = std::hypot(o.x - x0, o.y - y0);
    const double v = std::hypot(o.vx, o.vy);
    if (std::tan(th) <= c.mu) {
      EXPECT_NEAR(moved, 0, 1e-9) << c.deg << " " << c.mu;
      EXPECT_EQ(o.contact, 1);
    } else {
      const double a = kGravity * (std::sin(th) - c.mu * std::cos(th));
      EXPECT_NEAR(v, a * t_end, 2 * a * s.dt()) << c.deg << " " << c.mu << " side " << c.side;
      EXPECT_NEAR(moved, a * t_end * t_end / 2, a * t_end * s.dt() + 1e-6);
      EXPECT_LT(o.y, y0);  // down the incline
      EXPECT_NEAR(s.obj(slope).x, 0, 1e-12);
    }
  }
}

TEST(ConstraintsBlockMotion, SliderOnAPlateOnSmoothGroundEndsAtTheCommonVelocity) {
  struct Case {
    double m, big_m, v0, mu;
  } cases[] = {{1, 3, 2, 0.3}, {2, 1, -1.5, 0.5}, {1, 1, 1, 0.2}};
  for (const Case& c : cases) {
    MotionScene s;
    const int plate = s.AddPlate(0, 0, 20, 0.1, c.big_m, c.mu, 0);
    const int sl = s.AddSlider(plate, 0, 0.2, 0.1, c.m);
    deal_mukuai_positoin(s.m(), sl, 0);
    S_OBJ& o = s.obj(sl);
    o.x_prev = o.x, o.y_prev = o.y;
    o.vx = o.vx0 = o.vx_prev = c.v0;
    const double t_slip = std::fabs(c.v0) / (c.mu * kGravity) * c.big_m / (c.m + c.big_m);
    s.Run(static_cast<int>((t_slip + 0.5) / s.dt()));
    const double common = c.m * c.v0 / (c.m + c.big_m);
    const double tol = 10 * c.mu * kGravity * s.dt();
    EXPECT_NEAR(s.obj(plate).vx, common, tol) << c.m << " " << c.big_m;
    EXPECT_NEAR(o.vx, common, tol);
    EXPECT_NEAR(c.m * o.vx + c.big_m * s.obj(plate).vx, c.m * c.v0, c.m * tol);
  }
}

// ---- impacts between balls ----------------------------------------------------------

TEST(ConstraintsBallMotion, HeadOnImpactExchangesOrSharesTheVelocities) {
  for (double elastic : {0.0, 1.0}) {
    MotionScene s;
    s.m().settings.use_gravity = 0;
    s.m().settings.collisions = 1;
    const int a = s.AddBall(0, 0, 2, 0, 1, 0.05);
    const int b = s.AddBall(0.5, 0, -1, 0, 1, 0.05);
    s.obj(a).elastic = elastic;
    s.Run(1000);  // they meet after 0.133 s and part (or move on together)
    if (elastic == 0) {
      EXPECT_NEAR(s.obj(a).vx, -1, 1e-12);
      EXPECT_NEAR(s.obj(b).vx, 2, 1e-12);
    } else {
      EXPECT_NEAR(s.obj(a).vx, 0.5, 1e-12);
      EXPECT_NEAR(s.obj(b).vx, 0.5, 1e-12);
    }
    EXPECT_NEAR(s.obj(a).vx + s.obj(b).vx, 1.0, 1e-12);
  }
}

// ---- degenerate links --------------------------------------------------------------

TEST(ConstraintsDegenerateMotion, ZeroLengthLinksAndCoincidentPointsStayFinite) {
  MotionScene s;
  s.m().settings.collisions = 1;
  const int a = s.AddBall(0, 0, 0.3, 0);
  s.AddRod(0, 0, 0, a);  // object on its pivot
  const int b = s.AddBall(1, 1, 0, 0);
  s.AddString(1, 1, 0, b);  // zero-length string
  const int c = s.AddBall(2, 0, 1, 0), d = s.AddBall(2, 0, -1, 0);
  s.AddConnectingRod(c, d, 0);  // rod between coincident balls
  const int e = s.AddBall(3, 0, 0, -1);
  s.AddNail(3, 0);  // ball centred on a nail
  const int f = s.AddBall(4, 0, 0, 0), g = s.AddBall(4, 0, 0, 0);
  s.AddRope(f, g, 0);  // zero-length rope, ends together
  s.Run(2000);         // movin reports any non-finite state
  for (int i : {a, b, c, d, e, f, g}) EXPECT_TRUE(Finite(s.obj(i))) << i;
  EXPECT_NEAR(std::hypot(s.obj(a).x, s.obj(a).y), 0, 1e-3);
}

}  // namespace
}  // namespace mech::constraints_test

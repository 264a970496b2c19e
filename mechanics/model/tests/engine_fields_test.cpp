// Forces of fields, media, charges and springs: where a region acts, what a
// single evaluation adds, and the motion they give.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mechanics/model/tests/engine_scene.h"

namespace mech::testing {
namespace {

// The forces at the initial state, as the design frame evaluates them: one
// sub-step outside a run evaluates both halves of the step there.
const ForceRecord& Probe(Scene& s, int object) {
  s.host.prepar_obj();
  kernel(s.m());
  return s.m().forces[object];
}

TEST(EngineFields, ElectricFieldGivesConstantAcceleration) {
  struct Case {
    double q, e, deg, m;
  };
  const Case cases[] = {{1e-3, 2000, 0, 0.5}, {-2e-6, 5e5, kPi / 3, 0.01}, {3.0, 1.5, -2.5, 4.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    Scene s;
    s.Add(s.m().electric_fields, ElectricField{-100, -100, 100, 100, c.deg, c.e});
    s.AddBall(0, 0, 0, 0, c.m, c.q);
    s.Run();
    s.Tick(10);
    const double ax = c.q * c.e * std::cos(c.deg) / c.m, ay = c.q * c.e * std::sin(c.deg) / c.m;
    const double t = s.settings().t;
    const S_OBJ& o = s.m().objects[0];
    const double scale = std::hypot(ax, ay) * t;
    EXPECT_NEAR(o.vx, ax * t, 1e-12 * scale);
    EXPECT_NEAR(o.vy, ay * t, 1e-12 * scale);
    EXPECT_NEAR(o.ax, ax, 1e-9 * std::hypot(ax, ay));
    EXPECT_NEAR(o.x, ax * t * t / 2, 1e-12 * scale * t);
    // The field's share of the force is kept for drawing.
    EXPECT_NEAR(s.m().forces[0].electric.x, c.m * ax, 1e-12 * c.m * std::hypot(ax, ay));
  }
}

TEST(EngineFields, RegionsHoldTheirEdgesButNotACircleRim) {
  enum Region { kElectric, kMagneticRect, kMagneticCircle, kMagneticShape5, kMagneticShape0, kDamping };
  struct Case {
    const char* name;
    Region region;
    double x, y;
    bool inside;
  };
  // Rectangles span x -1..3, y -2..4; the circle is the square -1..1 (radius 1).
  const Case cases[] = {
      {"electric, left edge", kElectric, -1, 0, true},
      {"electric, top right corner", kElectric, 3, 4, true},
      {"electric, bottom edge", kElectric, 0, -2, true},
      {"electric, just right of it", kElectric, 3 + 1e-9, 0, false},
      {"electric, just above it", kElectric, 0, 4 + 1e-9, false},
      {"magnetic rectangle, left edge", kMagneticRect, -1, 0, true},
      {"magnetic rectangle, corner", kMagneticRect, 3, -2, true},
      {"magnetic rectangle, just left of it", kMagneticRect, -1 - 1e-9, 0, false},
      {"magnetic circle, on the rim", kMagneticCircle, 1, 0, false},
      {"magnetic circle, on the rim below", kMagneticCircle, 0, -1, false},
      {"magnetic circle, just inside the rim", kMagneticCircle, 1 - 1e-9, 0, true},
      {"magnetic circle, inside its square but outside it", kMagneticCircle, 0.9, 0.9, false},
      {"magnetic shape code 5 holds nothing", kMagneticShape5, 0, 0, false},
      {"magnetic shape code 0 has no sense and acts not", kMagneticShape0, 0, 0, false},
      {"damping medium, right edge", kDamping, 3, 0, true},
      {"damping medium, bottom left corner", kDamping, -1, -2, true},
      {"damping medium, just below it", kDamping, 0, -2 - 1e-9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    const double q = 0.5, speed = 2.0;
    s.AddBall(c.x, c.y, 0, speed, 1.0, q);
    double got = 0, expected = 0;
    switch (c.region) {
      case kElectric:
        s.Add(s.m().electric_fields, ElectricField{-1, -2, 3, 4, 0, 10});
        got = Probe(s, 0).electric.x;
        expected = q * 10;
        break;
      case kMagneticRect:
      case kMagneticCircle:
      case kMagneticShape5:
      case kMagneticShape0: {
        const double shape = c.region == kMagneticRect     ? 1
                             : c.region == kMagneticCircle ? 10
                             : c.region == kMagneticShape5 ? 5
                                                           : 0;
        const MagneticField field = c.region == kMagneticRect ? MagneticField{-1, -2, 3, 4, shape, 3}
                                                              : MagneticField{-1, -1, 1, 1, shape, 3};
        s.Add(s.m().magnetic_fields, field);
        got = Probe(s, 0).lorentz.x;  // q·B·vy for a field out of the page
        expected = q * 3 * speed;
        break;
      }
      case kDamping:
        s.Add(s.m().damping_media, DampingMedium{-1, -2, 3, 4, 0.25, 1, 0});
        got = Probe(s, 0).own.y;  // -N·v against the motion
        expected = -0.25 * speed;
        break;
    }
    EXPECT_NEAR(got, c.inside ? expected : 0.0, 1e-12);
  }
}

// Points a few units in the last place either side of the rims of circles
// of every size, in several directions, and about 2^11 units (2^-41 of the
// radius) either side, where a decision from the squared distance alone
// would first go wrong: a circle holds exactly the points whose distance
// from its centre, as a rounded square root, is below the radius
// (sqrt(dx² + dy²) < r), whatever shortcut decides it.
TEST(EngineFields, ACircleHoldsExactlyThePointsWithinItsRoundedRadius) {
  int held = 0, passed = 0;
  for (double size : {1e-155, 1e-3, 0.7, 3.0, 1e7, 1e155}) {
    // The bounding square as stored, and the circle as it is read from it.
    const double left = -size, bottom = -1.5 * size, right = size, top = 0.5 * size;
    const double radius = (right - left) / 2, centre_x = (left + right) / 2, centre_y = (bottom + top) / 2;
    Scene s;
    s.AddBall(0, 0, 0, 1.0, 1.0, 1.0);
    s.Add(s.m().magnetic_fields, MagneticField{left, bottom, right, top, 10, 2});
    S_OBJ& ball = s.m().objects[0];
    for (double angle : {0.0, 0.3, 1.0, kPi / 2, 2.5, 4.0}) {
      std::vector<int> offsets;
      for (int near : {0, 2048, -2048, 1 << 20, -(1 << 20)})
        for (int k = -6; k <= 6; ++k) offsets.push_back(near + k);
      for (int ulps : offsets) {
        const double d = radius * (1 + ulps * 0x1p-52);
        const double x = centre_x + d * std::cos(angle), y = centre_y + d * std::sin(angle);
        const double dx = x - centre_x, dy = y - centre_y;
        const bool inside = std::sqrt(dx * dx + dy * dy) < radius;
        ball.x = ball.x0 = x;
        ball.y = ball.y0 = y;
        const bool acts = Probe(s, 0).lorentz.x != 0;
        EXPECT_EQ(acts, inside) << size << " " << angle << " " << ulps;
        (inside ? held : passed) += 1;
      }
    }
  }
  EXPECT_GT(held, 50);  // both sides of the rim are reached
  EXPECT_GT(passed, 50);
}

TEST(EngineFields, DisabledElementsAndAbsentKindsAddNothing) {
  Scene s;
  s.Add(s.m().electric_fields, ElectricField{-10, -10, 10, 10, 0, 100}, /*enabled=*/false);
  s.Add(s.m().electric_fields, ElectricField{-10, -10, 10, 10, kPi / 2, 7});
  s.Add(s.m().point_charges, PointCharge{1, 0, 1e-6}, /*enabled=*/false);
  s.AddBall(0, 0, 0, 0, 1.0, 2.0);
  const ForceRecord& f = Probe(s, 0);
  EXPECT_NEAR(f.electric.x, 0.0, 1e-12);
  EXPECT_NEAR(f.electric.y, 14.0, 1e-12);
  // A name without a registry record counts as disabled.
  s.m().electric_fields.names[1] = "unregistered";
  EXPECT_EQ(Probe(s, 0).electric.y, 0.0);
}

TEST(EngineFields, DampingMediaReachTheirTerminalVelocity) {
  struct Case {
    const char* name;
    double type, n, k, m, r;
    double terminal;
  };
  const double g = 9.8;
  const double volume = 4.0 / 3.0 * kPi * 0.1 * 0.1 * 0.1;
  const Case cases[] = {
      {"N·v", 0, 5.0, 1, 1.0, 0.1, 1.0 * g / 5.0},
      {"N·v²", 0, 2.0, 2, 0.5, 0.1, std::sqrt(0.5 * g / 2.0)},
      {"N·m·v²", 1, 9.8, 2, 3.0, 0.1, std::sqrt(g / 9.8)},
      {"N·m·v", 1, 4.0, 1, 0.2, 0.1, g / 4.0},
      {"N·volume·v", 2, 5.0 / volume, 1, 1.0, 0.1, g / 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.settings().use_gravity = 1;
    s.settings().g = g;
    s.Add(s.m().damping_media, DampingMedium{-100, -200, 100, 100, c.n, c.k, c.type});
    s.AddBall(0, 0, 0, 0, c.m, 0, c.r);
    s.Run();
    s.Tick(200);  // 10 s: many time constants of each medium
    ASSERT_TRUE(s.Running());
    // The step's fixed point is where drag equals weight exactly.
    EXPECT_NEAR(s.m().objects[0].vy / -c.terminal, 1.0, 1e-12);
    EXPECT_EQ(s.m().objects[0].vx, 0.0);
  }
}

TEST(EngineFields, ConstantResistanceHoldsAnObjectAtRest) {
  struct Case {
    const char* name;
    double applied;
    double expected_ax;  // of the motion that follows
  };
  const Case cases[] = {
      {"force below the resistance: stays at rest", 1.5, 0.0},
      {"force above it: accelerates by the difference", 3.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.Add(s.m().damping_media, DampingMedium{-100, -100, 100, 100, 2.0, 0, 0});
    int b = s.AddBall(0, 0, 0, 0, 1.0);
    s.m().objects[b].apply_fx = c.applied;
    s.Run();
    s.Tick(4);
    const double t = s.settings().t;
    EXPECT_NEAR(s.m().objects[b].vx, c.expected_ax * t, 1e-12);
    EXPECT_NEAR(s.m().objects[b].x, c.expected_ax * t * t / 2, 1e-12);
    EXPECT_EQ(s.m().objects[b].vy, 0.0);
  }
}

TEST(EngineFields, OneEvaluationOfDampingMedia) {
  struct Medium {
    double n, k;
  };
  struct Case {
    const char* name;
    double vx, vy, fx;
    Medium first, second;
    double expect_fx, expect_fy;
  };
  const Case cases[] = {
      // At rest a velocity-dependent medium ends the walk: the constant one
      // after it is not looked at.
      {"at rest, K = 1 first", 0, 0, 3.0, {1.0, 1}, {5.0, 0}, 3.0, 0.0},
      {"at rest, K = 0 first holds the force back", 0, 0, 3.0, {5.0, 0}, {1.0, 1}, 0.0, 0.0},
      {"at rest, weaker constant resistance", 0, 0, 3.0, {1.0, 0}, {9.0, 1}, 2.0, 0.0},
      // Moving along an axis the drag has no part across it.
      {"moving down", 0, -2, 0.0, {0.5, 1}, {0.25, 1}, 0.0, 1.5},
      {"moving left", -2, 0, 0.0, {0.5, 1}, {0.25, 1}, 1.5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.Add(s.m().damping_media, DampingMedium{-10, -10, 10, 10, c.first.n, c.first.k, 0});
    s.Add(s.m().damping_media, DampingMedium{-10, -10, 10, 10, c.second.n, c.second.k, 0});
    s.AddBall(0, 0, c.vx, c.vy, 1.0);
    s.m().objects[0].apply_fx = c.fx;
    const ForceRecord& f = Probe(s, 0);
    EXPECT_DOUBLE_EQ(f.own.x, c.expect_fx);
    EXPECT_EQ(f.own.y, c.expect_fy);
  }
}

TEST(EngineFields, SpringsActByTheirType) {
  struct Case {
    const char* name;
    double type;
    double ball_x;  // the fixed end is at the origin, the natural length 1
    double expect_fx;
  };
  const Case cases[] = {
      {"both ways, stretched", 0, 1.5, -1.0},
      {"both ways, compressed", 0, 0.5, 1.0},
      {"stretch only, stretched", 1, 1.5, -1.0},
      {"stretch only, compressed", 1, 0.5, 0.0},
      {"compression only, compressed", 2, 0.5, 1.0},
      {"compression only, stretched", 2, 1.5, 0.0},
      {"stretched to the left", 0, -1.5, 1.0},
      {"within the ball's radius of the fixed end", 0, 0.04, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.Add(s.m().hanging_springs, HangingSpring{0, 0, 1.0, 2.0, c.type, 0});
    s.AddBall(c.ball_x, 0, 0, 0, 1.0, 0, 0.05);
    const ForceRecord& f = Probe(s, 0);
    EXPECT_NEAR(f.own.x, c.expect_fx, 1e-12);
    EXPECT_NEAR(f.own.y, 0.0, 1e-12);
    EXPECT_NEAR(f.hanging_spring_x[0], c.expect_fx, 1e-12);
  }
}

TEST(EngineFields, ConnectingSpringPushesBothEndsApart) {
  Scene s;
  // Ball 0 is heavy enough not to move in the probe's sub-step before ball 1
  // is evaluated against its position.
  s.AddBall(0, 0, 0, 0, 1e15);
  s.AddBall(0.6, 0.8, 0, 0);
  s.AddBall(5, 5, 0, 0);
  s.AddBall(5, 5, 0, 0);  // at the same point as ball 2
  s.Add(s.m().connecting_springs, ConnectingSpring{0, 1, 2.0, 3.0, 0});
  s.Add(s.m().connecting_springs, ConnectingSpring{2, 3, 0.5, 4.0, 0});
  Probe(s, 0);
  const auto& f = s.m().forces;
  // Compressed by 1 with k = 3: 3 N along the line, opposite on the two ends.
  EXPECT_NEAR(f[0].connecting_spring_x[0], -1.8, 1e-12);
  EXPECT_NEAR(f[0].connecting_spring_y[0], -2.4, 1e-12);
  EXPECT_NEAR(f[1].connecting_spring_x[0], 1.8, 1e-12);
  EXPECT_NEAR(f[1].connecting_spring_y[0], 2.4, 1e-12);
  // Ends at one point: (l - 0)·k along +x, dx = 0 being no leftward span.
  EXPECT_NEAR(f[2].connecting_spring_x[1], 2.0, 1e-12);
  EXPECT_NEAR(f[2].connecting_spring_y[1], 0.0, 1e-12);
}

TEST(EngineFields, SpringToAnObjectThatIsNoSlotActsOnNothing) {
  for (double other : {50.0, 1e9, -1.0, -0.5}) {
    SCOPED_TRACE(other);
    Scene s;
    s.AddBall(0, 0, 0, 0);
    s.Add(s.m().connecting_springs, ConnectingSpring{0, other, 1.0, 3.0, 0});
    EXPECT_EQ(Probe(s, 0).connecting_spring_x[0], 0.0);
    EXPECT_EQ(s.m().forces[0].own.x, 0.0);
  }
}

TEST(EngineFields, MutualCoulombConservesMomentum) {
  struct Body {
    double x, y, vx, vy, m, q;
  };
  struct Case {
    const char* name;
    std::vector<Body> bodies;
  };
  const Case cases[] = {
      {"repelling pair", {{0, 0, 1, 0, 1.0, 1e-4}, {1, 0.2, -1, 0.5, 2.0, 2e-4}}},
      {"attracting pair", {{-1, 0, 0, 0.8, 0.5, 1e-4}, {1, 0, 0, -0.3, 1.5, -3e-4}}},
      {"three bodies", {{0, 0, 0, 0, 1.0, 1e-4}, {1, 1, 0.5, 0, 1.0, -1e-4}, {-1, 2, 0, -1, 3.0, 2e-4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.settings().mutual_coulomb = 1;
    double px0 = 0, py0 = 0, scale = 0;
    for (const Body& b : c.bodies) {
      s.AddBall(b.x, b.y, b.vx, b.vy, b.m, b.q);
      px0 += b.m * b.vx;
      py0 += b.m * b.vy;
    }
    s.Run();
    const int ticks = 20;
    s.Tick(ticks);
    double px = 0, py = 0, change = 0;
    for (size_t i = 0; i < c.bodies.size(); ++i) {
      const S_OBJ& o = s.m().objects[i];
      px += o.m * o.vx;
      py += o.m * o.vy;
      scale += o.m * std::hypot(o.vx, o.vy) + c.bodies[i].m * std::hypot(c.bodies[i].vx, c.bodies[i].vy);
      change += std::hypot(o.vx - c.bodies[i].vx, o.vy - c.bodies[i].vy);
    }
    EXPECT_GT(change, 0.1);  // the charges did act on each other
    // Each body feels the exact opposite of what it exerts (both from the
    // positions at the start of the sub-step); what remains is rounding of
    // the velocity sums, a few units in the last place per sub-step.
    const double rounding = ticks * 100 * 4 * 2.2e-16 * scale;
    EXPECT_NEAR(px, px0, rounding);
    EXPECT_NEAR(py, py0, rounding);
  }
}

}  // namespace
}  // namespace mech::testing

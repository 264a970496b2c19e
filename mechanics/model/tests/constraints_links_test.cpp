// Strings, ropes and rods checked routine by routine, and the tension
// vectors worked out for display.
#include <gtest/gtest.h>

#include <cmath>

#include "mechanics/model/tests/constraints_scene.h"

namespace mech::constraints_test {
namespace {

// Checks how strings, ropes and rods restrict the balls attached to them, and how tension is
// divided among links for display. A test builds a small scene, calls a routine for one object or
// string and compares the result with hand-worked values. Velocity routines deal with the speed
// along the link and position routines with its length; strings and ropes act only when taut,
// while rods act in both directions. Windings on nails live in the scene's string_wraps, which
// UpdateStringWraps changes as the ball moves and StringWoundLength turns into a length.
constexpr double kMg = 9.8;

// ---- hanging strings ----------------------------------------------------------

TEST(ConstraintsString, TautStringRemovesOnlyTheOutwardVelocity) {
  struct Case {
    double length, vx, vy;
    double expect_vx, expect_vy;
  } cases[] = {
      {1.0, 0.5, -2.0, 0.5, 0.0},   // taut, moving down and sideways: the downward part goes
      {1.0, 0.5, 2.0, 0.5, 2.0},    // taut, moving up towards the fixed end: untouched
      {1.5, 0.5, -2.0, 0.5, -2.0},  // slack: untouched
  };
  for (const Case& c : cases) {
    Scene s;
    const int b = s.AddBall(0, -1, c.vx, c.vy);
    s.AddString(0, 0, c.length, b);
    ConstrainHangingStringVelocity(s.m(), b);
    EXPECT_NEAR(s.obj(b).vx, c.expect_vx, 1e-12) << c.length << " " << c.vy;
    EXPECT_NEAR(s.obj(b).vy, c.expect_vy, 1e-12);
  }
}

TEST(ConstraintsString, ObjectWithinItsRadiusOfTheFixedEndIsNotHeld) {
  Scene s;
  const int b = s.AddBall(0.01, -0.02, 1, -1, 1, 0.05);
  // The ball is about 0.022 from the fixed end, too far for a string of length 0; being within its
  // radius of 0.05 is what exempts it.
  s.AddString(0, 0, 0.0, b);  // a zero-length string
  ConstrainHangingStringVelocity(s.m(), b);
  ConstrainHangingStringPosition(s.m(), b);
  EXPECT_EQ(s.obj(b).vx, 1);
  EXPECT_EQ(s.obj(b).vy, -1);
  EXPECT_EQ(s.obj(b).x, 0.01);
}

TEST(ConstraintsString, PositionGoesBackOntoTheCircleJustOutside) {
  Scene s;
  const int b = s.AddBall(0.3, -0.4 * 1.1, 0, 0);
  s.AddString(0, 0, 0.5, b);
  ConstrainHangingStringPosition(s.m(), b);
  const double d = std::hypot(s.obj(b).x, s.obj(b).y);
  // A rounding error may leave the ball outside the circle but not inside, where the string would
  // be slack.
  EXPECT_GE(d, 0.5);
  EXPECT_NEAR(d, 0.5, 1e-14);
  EXPECT_NEAR(s.obj(b).x / s.obj(b).y, 0.3 / -0.44, 1e-12);  // along the same direction
}

TEST(ConstraintsString, DamagedWindingStateNeverReadsOutsideTheTables) {
  // Depth and nail indexes come from files: out-of-range ones are read as
  // no winding, never as memory beyond the stacks.
  for (int depth : {-3, 1, 100, 500}) {
    Scene s;
    s.AddNail(0, -0.5);
    const int b = s.AddBall(0.3, -0.9, 1, 0);
    const int str = s.AddString(0, 0, 1, b);
    StringWrapRecord& w = s.m().string_wraps[str];
    w.depth = depth;
    // The scene has one nail, so even the plausible depth of 1 leads to a nail that does not
    // exist.
    w.nails.fill(77);
    UpdateStringWraps(s.m(), str);
    ComputeStringNailAngles(s.m(), str, 1);
    ConstrainHangingStringVelocity(s.m(), b);
    ConstrainHangingStringPosition(s.m(), b);
    ji_suan_jing_ding(s.m());
    EXPECT_TRUE(Finite(s.obj(b))) << depth;
    EXPECT_NEAR(StringWoundLength(s.m(), str), 0, 0) << depth;
  }
}

TEST(ConstraintsString, WindsOnANailItCrossesAndUnwindsCrossingBack) {
  Scene s;
  s.AddNail(0, -0.5);
  const int b = s.AddBall(-0.1, -0.99, 0, 0);
  const int str = s.AddString(0, 0, 1, b);
  // Angles are computed once before the ball moves. After each move the windings are updated first
  // and the angles recomputed second.
  ComputeStringNailAngles(s.m(), str, 0);
  auto move_to = [&](double x) {
    s.obj(b).x = x;
    s.obj(b).y = -std::sqrt(1 - x * x);
    UpdateStringWraps(s.m(), str);
    ComputeStringNailAngles(s.m(), str, 1);
  };
  // The half-step start takes x from about -0.0005 to 0.0005, so the ball never stands exactly on
  // the line through the fixed end and the nail.
  for (double x = -0.1005; x < 0.1; x += 0.001) move_to(x);
  EXPECT_EQ(s.m().string_wraps[str].depth, 1);
  EXPECT_EQ(s.m().string_wraps[str].nails[0], 0);
  // The wound part reaches from the fixed end to the nail, 0.5, which leaves 0.5 of string. The
  // way back therefore follows a circle of radius 0.5 around the nail.
  EXPECT_NEAR(StringWoundLength(s.m(), str), 0.5, 1e-15);
  // Swinging back on the short part across the line through both points.
  for (double x = 0.0505; x > -0.05; x -= 0.001) {
    s.obj(b).x = x;
    s.obj(b).y = -0.5 - std::sqrt(0.25 - x * x);
    UpdateStringWraps(s.m(), str);
    ComputeStringNailAngles(s.m(), str, 1);
  }
  EXPECT_EQ(s.m().string_wraps[str].depth, 0);
  // Another pass in the starting mode must not bring the winding back.
  ComputeStringNailAngles(s.m(), str, 0);
  EXPECT_EQ(s.m().string_wraps[str].depth, 0);
}

// ---- rods ------------------------------------------------------------------------

TEST(ConstraintsRod, VelocityLosesItsRadialPartInBothDirections) {
  // A rod can push as well as pull, so the inward speed of 2 is removed just like the outward one.
  for (double vy : {-2.0, 2.0}) {
    Scene s;
    const int b = s.AddBall(0, -1, 0.7, vy);
    s.AddRod(0, 0, 1, b);
    ConstrainHangingRodVelocity(s.m(), b);
    EXPECT_NEAR(s.obj(b).vx, 0.7, 1e-12);
    EXPECT_NEAR(s.obj(b).vy, 0, 1e-12);
  }
}

TEST(ConstraintsRod, ObjectOnThePivotOrCoincidentEndsStayFinite) {
  Scene s;
  const int b = s.AddBall(0, 0, 1, 2);
  // Coincident ends give no direction to project onto, and dividing by their distance would
  // produce values that are not finite. The velocities must stay as they were.
  s.AddRod(0, 0, 0, b);
  const int c = s.AddBall(1, 1, 3, 0);
  const int d = s.AddBall(1, 1, -1, 0);
  s.AddConnectingRod(c, d, 0);
  for (int i : {b, c, d}) {
    ConstrainHangingRodVelocity(s.m(), i);
    ConstrainHangingRodPosition(s.m(), i);
    ConstrainConnectingRodVelocity(s.m(), i);
    ConstrainConnectingRodPosition(s.m(), i);
    EXPECT_TRUE(Finite(s.obj(i)));
  }
  EXPECT_EQ(s.obj(b).vx, 1);
  EXPECT_EQ(s.obj(c).vx, 3);
}

TEST(ConstraintsRod, ConnectingRodSharesMomentumAndCorrectsLengthByMass) {
  Scene s;
  const int a = s.AddBall(0, 0, 1, 0.5, 1);
  const int b = s.AddBall(1.1, 0, -1, -0.5, 3);
  s.AddConnectingRod(a, b, 1.0);
  // One call for a settles both ends: along the rod they take the common speed (1 - 3) / 4 = -0.5.
  ConstrainConnectingRodVelocity(s.m(), a);
  EXPECT_NEAR(s.obj(a).vx, (1 * 1 + 3 * -1) / 4.0, 1e-12);
  EXPECT_NEAR(s.obj(b).vx, s.obj(a).vx, 1e-12);
  EXPECT_EQ(s.obj(a).vy, 0.5);  // tangential parts kept
  EXPECT_EQ(s.obj(b).vy, -0.5);
  ConstrainConnectingRodPosition(s.m(), a);
  // The excess of 0.1 is split inversely to mass, 0.075 for 1 kg and 0.025 for 3 kg. The centre of
  // mass stays put and the ends finish 1.0 apart.
  EXPECT_NEAR(s.obj(a).x, 0.1 * 3 / 4, 1e-12);
  EXPECT_NEAR(s.obj(b).x, 1.1 - 0.1 * 1 / 4, 1e-12);
}

TEST(ConstraintsRod, FarEndOnATrackIsNotMovedByTheOtherEnd) {
  Scene s;
  s.AddTrack(-5, 0, 5, 0);
  const int a = s.AddBall(0, 1.2, 0, 0);
  const int b = s.AddBall(0, 0.05, 0, 0);
  s.AddConnectingRod(a, b, 1.0);
  ConstrainConnectingRodPosition(s.m(), a);
  // The ends are 0.15 too far apart. Only a moves, by its own half share to 1.125; the share of b
  // is not handed to a, so one call leaves an error of 0.075.
  EXPECT_NEAR(s.obj(a).y, 1.2 - 0.15 / 2, 1e-12);
  EXPECT_EQ(s.obj(b).y, 0.05);
}

// ---- ropes -------------------------------------------------------------------------

TEST(ConstraintsRope, TautStraightRopeGivesBothEndsTheMassWeightedSpeed) {
  Scene s;
  const int a = s.AddBall(0, 0, -1, 0.3, 2);
  const int b = s.AddBall(1, 0, 2, -0.2, 1);
  s.AddRope(a, b, 1.0);
  ConstrainConnectingRopeVelocity(s.m(), a);
  EXPECT_EQ(s.engine().rope_taut, 1);
  // The weighted speed is (-2 + 2) / 3 = 0, so both ends stop along the rope and keep their motion
  // across it.
  EXPECT_NEAR(s.obj(a).vx, (2 * -1 + 1 * 2) / 3.0, 1e-12);
  EXPECT_NEAR(s.obj(b).vx, s.obj(a).vx, 1e-12);
  EXPECT_EQ(s.obj(a).vy, 0.3);
  EXPECT_EQ(s.obj(b).vy, -0.2);
}

TEST(ConstraintsRope, SlackRopeAndEndsTogetherLeaveVelocitiesAlone) {
  struct Case {
    double bx, length;
    // In the first case the ends move apart but slack remains. In the second the rope counts as
    // taut, yet with both ends at one point there is no direction to act along.
    int taut;
  } cases[] = {{0.5, 1.0, 0}, {0.0, 0.0, 1}};
  for (const Case& c : cases) {
    Scene s;
    const int a = s.AddBall(0, 0, -1, 0);
    const int b = s.AddBall(c.bx, 0, 1, 0);
    s.AddRope(a, b, c.length);
    ConstrainConnectingRopeVelocity(s.m(), a);
    ConstrainConnectingRopePosition(s.m(), a);
    EXPECT_EQ(s.engine().rope_taut, c.taut);
    EXPECT_EQ(s.obj(a).vx, -1);
    EXPECT_EQ(s.obj(b).vx, 1);
    EXPECT_TRUE(Finite(s.obj(a)));
  }
}

TEST(ConstraintsRope, HeldWhenStretchedBeyondNinetyEightPercent) {
  struct Case {
    double ratio;
    int held;
  } cases[] = {{0.97, 0}, {0.985, 1}, {1.0, 1}};
  for (const Case& c : cases) {
    Scene s;
    const int p = s.AddPulley(0, 1);
    const int a = s.AddBall(-1, 1, 0, 0);
    const int b = s.AddBall(0, 0, 0, 0);
    const int free_ball = s.AddBall(5, 5, 0, 0);
    // The path over the pulley is 1 + 1 = 2, so the rope length sets the stretch: 2.062 gives 0.97
    // and leaves the ends free, 2.030 gives 0.985 and holds them.
    s.AddRope(a, b, 2.0 / c.ratio, {p});
    EXPECT_EQ(IsHeldByLink(s.m(), a), c.held) << c.ratio;
    EXPECT_EQ(IsHeldByLink(s.m(), b), c.held);
    EXPECT_EQ(IsHeldByLink(s.m(), free_ball), 0);
  }
  Scene s;
  const int a = s.AddBall(0, 0), b = s.AddBall(3, 0);
  s.AddConnectingRod(a, b, 1.0);
  EXPECT_EQ(IsHeldByLink(s.m(), b), 1);  // a rod always holds
}

TEST(ConstraintsRope, PositionPullsBothEndsByMassUnlessTheFarEndHangs) {
  // After a taut velocity step the far end is moved even when it hangs.
  for (bool far_end_hangs : {false, true}) {
    for (bool after_taut_step : {false, true}) {
      Scene s;
      const int a = s.AddBall(0, 0, 0, 0, 1);
      const int b = s.AddBall(1.2, 0, 0, 0, 1);
      s.AddRope(a, b, 1.0);
      if (far_end_hangs) s.AddString(1.2, 1, 1.0, b);
      if (after_taut_step)
        ConstrainTautRopePosition(s.m(), a);
      else
        ConstrainConnectingRopePosition(s.m(), a);
      // The excess is 0.2, half for each equal mass. a moves by 0.1 in all four runs, so when b
      // stays put the rope remains 0.1 overstretched.
      EXPECT_NEAR(s.obj(a).x, 0.1, 1e-12);
      EXPECT_NEAR(s.obj(b).x, far_end_hangs && !after_taut_step ? 1.2 : 1.1, 1e-12)
          << far_end_hangs << after_taut_step;
    }
  }
}

// ---- tension vectors -------------------------------------------------------------------

struct TensionCase {
  const char* name;
  std::vector<std::array<double, 2>> string_ends;  // fixed ends; object at the origin
  std::vector<std::array<double, 2>> rod_pivots;
  std::array<double, 2> t1, t2;  // expected forces in slots 1 and 2
  std::array<int, 2> used;
};

TEST(ConstraintsTension, SplitsTheNeededForceAlongTheTautLinks) {
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  // Two strings at 30° to the vertical each lift half the weight, so each carries 9.8 / (2·0.866)
  // = 5.66.
  const double each = kMg / (2 * c30);
  // A string that would have to push takes no slot, so the rod above it moves into slot 1. A
  // slanted string beside a vertical one keeps its slot with zero force. Parallel strings leave
  // the split undetermined, and the load is halved to 4.9 each.
  const TensionCase cases[] = {
      {"one string", {{0, 1}}, {}, {0, kMg}, {0, 0}, {1, 0}},
      {"symmetric pair",
       {{-s30, c30}, {s30, c30}},
       {},
       {-each * s30, each * c30},
       {each * s30, each * c30},
       {1, 1}},
      {"vertical and slanted", {{0, 1}, {-1, 1}}, {}, {0, kMg}, {0, 0}, {1, 1}},
      {"two parallel strings", {{0, 1}, {0, 2}}, {}, {0, kMg / 2}, {0, kMg / 2}, {1, 1}},
      {"string below would push", {{0, -1}}, {}, {0, 0}, {0, 0}, {0, 0}},
      {"string below, rod above", {{0, -1}}, {{0, 1}}, {0, kMg}, {0, 0}, {1, 0}},
  };
  for (const TensionCase& c : cases) {
    Scene s;
    const int b = s.AddBall(0, 0, 0, 0, 1);
    // The length equals the distance to the ball, so the string is exactly taut.
    for (auto e : c.string_ends) s.AddString(e[0], e[1], std::hypot(e[0], e[1]), b);
    for (auto p : c.rod_pivots) s.AddRod(p[0], p[1], std::hypot(p[0], p[1]), b);
    // The ball is at rest, so the tensions have only this weight to balance.
    s.forces(b).own = {0, -kMg};
    ji_suan_jing_ding(s.m());
    const ForceRecord& f = s.forces(b);
    for (int k = 0; k < 2; ++k) {
      const auto& expect = k == 0 ? c.t1 : c.t2;
      EXPECT_EQ(f.tension[k].used, c.used[k]) << c.name << " slot " << k;
      EXPECT_NEAR(f.tension[k].force.x, expect[0], 1e-9) << c.name << " slot " << k;
      EXPECT_NEAR(f.tension[k].force.y, expect[1], 1e-9) << c.name << " slot " << k;
    }
  }
}

}  // namespace
}  // namespace mech::constraints_test

// Sliders on plates and slopes, checked routine by routine.
#include <gtest/gtest.h>

#include <cmath>

#include "mechanics/model/tests/constraints_scene.h"

namespace mech::constraints_test {
namespace {

// Checks contact, friction, collision and placement of sliders on plates and slopes without
// running the simulation. A test builds a fresh scene, writes velocities and forces by hand, calls
// the routine under test and compares objects, force records and engine state with values worked
// out beside it. Where deal_mukuai_positoin is used for design placement, it comes before the
// hand-written state, because it sets x from the design position x0. The routines share the
// contact state: 1 is stuck, 0 sliding and -1 no contact.
constexpr double kG = 9.8;

// The sub-step of 0.0005 enters the expected results: it decides whether friction would reverse a
// plate and how far a struck slider is advanced.
struct BlockScene : Scene {
  BlockScene() {
    m().settings.dt = 0.0005;
    m().engine.engine_running = 1;
  }
  // A slider of mass m resting on a plate at the origin; weight as its force.
  int SliderOnPlate(double mu, double mass = 2, double x = 0) {
    // Width 2 puts the plate's edges at x = -1 and x = 1. The final 0 switches ground friction
    // off, so only mu matters.
    plate = AddPlate(0, 0, 2, 0.1, 5, mu, 0);
    const int i = AddSlider(plate, x, 0.2, 0.1, mass);
    deal_mukuai_positoin(m(), i, 0);
    obj(i).fy = -mass * kG;
    return i;
  }
  int plate = -1;
};

TEST(ConstraintsPlate, RestingSliderHoldsAgainstAForceBelowStaticFriction) {
  struct Case {
    double push, expected_fx;
    int contact;
  } cases[] = {
      {3.0, 0.0, 1},  // below mu·m·g = 0.5·2·9.8 = 9.8: held, stuck
      {-9.0, 0.0, 1},
      {15.0, 15.0 - 9.8, 0},  // above: reduced by the limit, still sliding
      {-15.0, -15.0 + 9.8, 0},
  };
  for (const Case& c : cases) {
    BlockScene s;
    const int i = s.SliderOnPlate(0.5);
    s.obj(i).fx = c.push;
    // A slider at rest gives 3 whether it is held or breaks loose; one already moving gives 0 in
    // the next test.
    EXPECT_EQ(ApplyBlockContactForces(s.m(), i), 3);
    EXPECT_NEAR(s.obj(i).fx, c.expected_fx, 1e-12) << c.push;
    EXPECT_EQ(s.obj(i).contact, c.contact) << c.push;
    EXPECT_NEAR(s.forces(i).support_y[s.plate], 2 * kG, 1e-12);
    // The record holds the friction actually applied: -3 against a push of 3, but only -9.8
    // against 15.
    EXPECT_NEAR(s.forces(i).friction.x, c.expected_fx - c.push, 1e-12);
  }
}

TEST(ConstraintsPlate, SliderLeavesThePlateWhenLiftedOrOffItsEdge) {
  struct Case {
    const char* name;
    double x, vy, fy;
    int result;
  } cases[] = {
      {"resting", 0, 0, -19.6, 0},
      {"overhanging by less than 0.2 of its width", 1.0 + 0.03, 0, -19.6, 0},
      {"past the overhang", 1.0 + 0.05, 0, -19.6, -1},
      {"moving up", 0, 1e-9, -19.6, -1},
      {"pulled up", 0, 0, 0.1, -1},
  };
  for (const Case& c : cases) {
    BlockScene s;
    const int i = s.SliderOnPlate(0.3, 2, c.x);
    // Placement has clamped the overhanging cases to 0.996, so the wanted x must be written back.
    s.obj(i).x = c.x;
    s.obj(i).vy = c.vy;
    s.obj(i).fy = c.fy;
    s.obj(i).vx = 1;  // sliding, so that the result is the contact test's alone
    EXPECT_EQ(ApplyBlockContactForces(s.m(), i), c.result) << c.name;
    EXPECT_EQ(s.obj(i).contact == -1, c.result == -1) << c.name;
  }
}

// The stuck slider adds its 2 kg to the plate's mass and its static friction acts reversed, -1.5.
// The sliding one adds no mass but drags the plate to the right with 0.4·9.8 = 3.92, so fx ends at
// 2.42.
TEST(ConstraintsPlate, PlateCarriesStuckSlidersAndFeelsSlidingFriction) {
  BlockScene s;
  const int i = s.SliderOnPlate(0.4);
  const int j = s.AddSlider(s.plate, 0.5, 0.2, 0.1, 1);
  deal_mukuai_positoin(s.m(), j, 0);
  s.obj(i).contact = 1;  // stuck, held by static friction 1.5
  s.forces(i).friction.x = 1.5;
  s.obj(j).contact = 0;  // sliding right over the plate
  s.obj(j).vx = 2;
  s.obj(j).fy = -kG;
  S_OBJ& p = s.obj(s.plate);
  p.fx = 0, p.fy = -5 * kG;
  ApplyBlockContactForces(s.m(), s.plate);
  EXPECT_NEAR(p.m, 5 + 2, 1e-12);
  EXPECT_NEAR(p.fx, -1.5 + 0.4 * kG, 1e-12);
}

// With N = 10 and a coefficient of 0.5, friction is 5 and changes the speed of the 1 kg plate by
// 0.0025 per sub-step. A speed of 1.0 outlasts that; 1e-3 does not, so the plate is stopped
// instead of being driven backwards.
TEST(ConstraintsPlate, GroundFrictionStopsAMovingPlateAndSparesALiftedOne) {
  struct Case {
    double vx, fx, fy;
    int result;
    double expect_fx, expect_vx;
    int stop;
  } cases[] = {
      {1.0, 0, -10, 0, -5, 1.0, 0},  // moving: friction u·N against the motion
      {1e-3, 0, -10, 0, 0, 0, 1},    // would reverse within the sub-step: stopped
      {0, 3, -10, 0, 0, 0, 0},       // at rest, force below the limit
      {0, -8, -10, 0, -3, 0, 0},     // at rest, force above the limit
      {1.0, 2, 4, -1, 2, 1.0, 0},    // lifted: nothing
  };
  for (const Case& c : cases) {
    BlockScene s;
    const int p = s.AddPlate(0, 0, 2, 0.1, 1, 0, 0.5);
    S_OBJ& o = s.obj(p);
    o.vx = c.vx, o.fx = c.fx, o.fy = c.fy;
    EXPECT_EQ(ApplyPlateGroundFriction(s.m(), p), c.result);
    EXPECT_NEAR(o.fx, c.expect_fx, 1e-12) << c.vx << " " << c.fx;
    EXPECT_NEAR(o.vx, c.expect_vx, 1e-12);
    EXPECT_EQ(s.engine().stop_flag, c.stop);
  }
}

// The ground carries 5 + 3 = 8 kg, so the limit is 7.84 and a push of 10 leaves 2.16. Counting the
// plate alone would leave 5.1.
TEST(ConstraintsPlate, LoadOfTheSlidersOnItCountsTowardsGroundFriction) {
  BlockScene s;
  const int i = s.SliderOnPlate(0.2, 3);
  S_OBJ& p = s.obj(s.plate);
  p.ground_u = 0.1;
  p.fx = 10, p.fy = -5 * kG;
  s.obj(i).contact = 0;
  ApplyPlateGroundFriction(s.m(), s.plate);
  EXPECT_NEAR(p.fx, 10 - 0.1 * 8 * kG, 1e-12);
}

// A stored elastic of 0 means a full rebound, and a single 1 makes the impact plastic. The
// approach speed is 3: masses 1 and 3 with e = 0.5 part at 1.5, ending at -1.375 and 0.125.
TEST(ConstraintsPlate, CollisionOnAPlateConservesMomentumAlongIt) {
  struct Case {
    double m1, m2, elastic1, elastic2;
  } cases[] = {{1, 1, 0, 0}, {1, 3, 0, 0.5}, {2, 1, 1, 0}};
  for (const Case& c : cases) {
    BlockScene s;
    s.plate = s.AddPlate(0, 0, 4, 0.1, 10, 0, 0);
    const int a = s.AddSlider(s.plate, 0, 0.2, 0.1, c.m1);
    // Both are 0.2 wide, so centres 0.15 apart overlap by 0.05.
    const int b = s.AddSlider(s.plate, 0.15, 0.2, 0.1, c.m2);
    s.obj(a).vx = 2, s.obj(b).vx = -1;
    s.obj(a).elastic = c.elastic1, s.obj(b).elastic = c.elastic2;
    CollideBlocksOnPlate(s.m(), a);
    const double e = (1 - c.elastic1) * (1 - c.elastic2);
    EXPECT_NEAR(c.m1 * s.obj(a).vx + c.m2 * s.obj(b).vx, c.m1 * 2 + c.m2 * -1, 1e-12);
    EXPECT_NEAR(s.obj(b).vx - s.obj(a).vx, e * 3, 1e-12);
    EXPECT_EQ(s.obj(a).vx_prev, s.obj(a).vx);
    // Put in contact on its side and advanced one sub-step.
    EXPECT_NEAR(s.obj(b).x, 0.2 + s.obj(b).vx * 0.0005, 1e-12);
  }
}

// A centre beyond an edge is pulled back to 0.02 of the slider's width inside it: 1.5 becomes
// 0.996, while 0.3 stays.
TEST(ConstraintsPlate, DesignPlacementPutsTheSliderBackOnThePlate) {
  struct Case {
    double x0, expected;
  } cases[] = {{0.3, 0.3}, {1.5, 1.0 - 0.02 * 0.2}, {-1.2, -1.0 + 0.02 * 0.2}};
  for (const Case& c : cases) {
    BlockScene s;
    s.plate = s.AddPlate(0, 1, 2, 0.1, 5);
    const int i = s.AddSlider(s.plate, c.x0, 0.2, 0.1, 1);
    deal_mukuai_positoin(s.m(), i, 0);
    EXPECT_NEAR(s.obj(i).x0, c.expected, 1e-12);
    EXPECT_NEAR(s.obj(i).y0, 1 + 0.05 + 0.05, 1e-12);
    EXPECT_EQ(s.obj(i).x, s.obj(i).x0);
    EXPECT_NEAR(s.obj(i).fixed_dx, c.x0, 1e-12);  // measured before the clamp
  }
}

// ---- slopes ---------------------------------------------------------------------------

TEST(ConstraintsSlope, NormalForceBalancesTheWeightAcrossTheIncline) {
  // Side 0 rises to the right, so its normal leans left; side 1 is the mirror image. N is 19.6·cos
  // 30° = 16.97, and 8.10 remains downhill after friction.
  for (int side : {0, 1}) {
    BlockScene s;
    const double deg = 30, th = deg * kPi / 180;
    const int sl = s.AddSlope(0, 0, 3, deg, side, 50, 0.1);
    const int i = s.AddSlider(sl, 0, 0.2, 0.1, 2);
    deal_mukuai_positoin(s.m(), i, 0);
    S_OBJ& o = s.obj(i);
    o.fy = -2 * kG;
    ApplyBlockContactForces(s.m(), i);
    const double n = 2 * kG * std::cos(th);
    EXPECT_NEAR(s.engine().slope_normal_force[sl], n, 1e-9) << side;
    EXPECT_NEAR(s.forces(i).normal_y[sl], n * std::cos(th), 1e-9);
    EXPECT_NEAR(s.forces(i).normal_x[sl], (side == 0 ? -1 : 1) * n * std::sin(th), 1e-9);
    // tan 30° > 0.1: it slides down, friction up the incline.
    const double along = 2 * kG * (std::sin(th) - 0.1 * std::cos(th));
    EXPECT_NEAR(std::hypot(o.fx, o.fy), along, 1e-9);
    EXPECT_NEAR(o.fx, (side == 0 ? -1 : 1) * along * std::cos(th), 1e-9);
  }
}

TEST(ConstraintsSlope, SliderPulledOffTheInclineLosesItsNormalForce) {
  BlockScene s;
  const int sl = s.AddSlope(0, 0, 3, 30, 0, 50, 0.1);
  const int i = s.AddSlider(sl, 0, 0.2, 0.1, 2);
  deal_mukuai_positoin(s.m(), i, 0);
  s.obj(i).fy = 30;  // pulled upwards harder than its weight
  EXPECT_EQ(ApplyBlockContactForces(s.m(), i), -1);
  EXPECT_EQ(s.obj(i).contact, -1);
  // The recorded normal force must be cleared with the contact, or a stale push would stay in the
  // record.
  EXPECT_EQ(s.forces(i).normal_x[sl], 0);
  EXPECT_EQ(s.forces(i).normal_y[sl], 0);
  EXPECT_EQ(s.obj(i).fy, 30);
}

TEST(ConstraintsSlope, VelocityIsKeptAlongTheIncline) {
  for (int side : {0, 1}) {
    BlockScene s;
    const double th = 35 * kPi / 180;
    const int sl = s.AddSlope(0, 0, 3, 35, side, 50);
    const int i = s.AddSlider(sl, 0, 0.2, 0.1, 1);
    deal_mukuai_positoin(s.m(), i, 0);
    S_OBJ& o = s.obj(i);
    o.vx = 0.3, o.vy = -1.0;  // into the surface
    deal_mukuai_sudu(s.m(), i, 1);
    // (ux, uy) points up the incline. A zero cross product below means the velocity is parallel to
    // the face, and the dot product shows that the speed along it is unchanged.
    const double ux = side == 0 ? std::cos(th) : -std::cos(th), uy = std::sin(th);
    EXPECT_NEAR(o.vx * uy - o.vy * ux, 0, 1e-12) << side;
    EXPECT_NEAR(o.vx * ux + o.vy * uy, 0.3 * ux - 1.0 * uy, 1e-12);
    EXPECT_NE(o.contact, -1);
  }
}

TEST(ConstraintsSlope, DesignPlacementRestsTheSliderOnTheFace) {
  BlockScene s;
  const double th = 30 * kPi / 180;
  const int sl = s.AddSlope(1, 2, 3, 30, 0, 50);
  const int i = s.AddSlider(sl, 5.0, 0.2, 0.1, 1);  // beyond the vertical side
  deal_mukuai_positoin(s.m(), i, 0);
  const S_OBJ& o = s.obj(i);
  // The slope's position is the centroid of a right triangle: with width 3, the thin corner lies 2
  // to the left, the vertical side 1 to the right and the base a third of the height below.
  const double xl = 1 - 2.0, yb = 2 - s.obj(sl).height / 3;
  // Clamped so that its bottom centre is 0.01 of its width inside the top corner.
  EXPECT_NEAR(o.x0 + 0.05 * std::sin(th), 1 + 1.0 - 0.01 * 0.2, 1e-12);
  // Half the slider's height, measured across the face, becomes 0.05 / cos θ when measured
  // vertically.
  EXPECT_NEAR(o.y0, yb + (o.x0 - xl) * std::tan(th) + 0.05 / std::cos(th), 1e-12);
  EXPECT_NEAR(o.fixed_dy, o.y0 - 2, 1e-12);
}

// The selected element decides which way the update runs: a selected plate carries the slider
// along at its stored offset, while a selected slider has its offset measured again, 3.7 - 3 =
// 0.7.
TEST(ConstraintsPlate, SliderFollowsThePlateBeingDraggedAtDesignTime) {
  BlockScene s;
  s.plate = s.AddPlate(0, 0, 2, 0.1, 5);
  const int i = s.AddSlider(s.plate, 0.4, 0.2, 0.1, 1);
  deal_mukuai_positoin(s.m(), i, 0);  // measures the offset 0.4
  s.obj(s.plate).x0 = 3;              // the plate is dragged
  s.m().edit.selected_kind = kMovingObject;
  s.m().edit.current_element = s.plate;
  deal_mukuai_positoin(s.m(), i, 0);
  EXPECT_NEAR(s.obj(i).x0, 3.4, 1e-12);
  s.m().edit.current_element = i;  // the slider itself is dragged
  s.obj(i).x0 = 3.7;
  deal_mukuai_positoin(s.m(), i, 0);
  EXPECT_NEAR(s.obj(i).fixed_dx, 0.7, 1e-12);
}

TEST(ConstraintsPlate, HittingAFastenedSliderMovesThePlateWithEverythingOnIt) {
  BlockScene s;
  s.plate = s.AddPlate(0, 0, 4, 0.1, 4, 0, 0);
  const int a = s.AddSlider(s.plate, 0, 0.2, 0.1, 1);
  const int b = s.AddSlider(s.plate, 0.15, 0.2, 0.1, 1);
  const int c = s.AddSlider(s.plate, -1, 0.2, 0.1, 1);
  for (int k : {b, c}) {
    s.obj(k).fixed = 1;
    // No placement call measures the offset here, so it is set by hand; it equals x because the
    // plate is at 0.
    s.obj(k).fixed_dx = s.obj(k).x;
  }
  s.obj(a).vx = 3;
  CollideBlocksOnPlate(s.m(), a);
  // b hits with the plate and both fastened sliders, 4 + 1 + 1 kg; the
  // stored elastic 0 of both makes the impact fully elastic.
  const double expect_b = (1 * 3 + 6 * 0 + 1 * 1 * 3) / 7.0;
  EXPECT_NEAR(s.obj(b).vx, expect_b, 1e-12);
  EXPECT_NEAR(s.obj(a).vx, expect_b - 3, 1e-12);
  EXPECT_NEAR(s.obj(s.plate).vx, expect_b, 1e-12);
  const double shift = s.obj(b).x - 0.15;
  // Plate and c must shift exactly as far as b, or the fastened sliders would leave their stored
  // offsets.
  EXPECT_NEAR(s.obj(s.plate).x, s.obj(b).x - 0.15, 1e-12);
  EXPECT_NEAR(s.obj(c).x, -1 + shift, 1e-12);
}

TEST(ConstraintsSlope, SlopeFeelsTheOppositeOfWhatItsSlidingSliderFeels) {
  for (int side : {0, 1}) {
    BlockScene s;
    const int sl = s.AddSlope(0, 0, 3, 30, side, 50, 0.2);
    const int i = s.AddSlider(sl, 0, 0.2, 0.1, 2);
    deal_mukuai_positoin(s.m(), i, 0);
    S_OBJ& o = s.obj(i);
    o.fy = -2 * kG;
    o.vx = side == 0 ? -0.5 : 0.5, o.vy = -0.3;  // sliding down the incline
    // The velocity written above has a gradient of 0.6 against tan 30° = 0.577, so it is first
    // turned onto the face.
    deal_mukuai_sudu(s.m(), i, 1);
    ApplyBlockContactForces(s.m(), i);
    ASSERT_EQ(o.contact, 0) << side;
    const double on_slider_x = o.fx, on_slider_y = o.fy + 2 * kG;  // contact forces only
    S_OBJ& p = s.obj(sl);
    // Starting from zero leaves only the slider's reaction in the sum, without the slope's own
    // weight.
    p.fx = 0, p.fy = 0;
    ApplyBlockContactForces(s.m(), sl);
    EXPECT_NEAR(p.fx, -on_slider_x, 1e-9) << side;
    EXPECT_NEAR(p.fy, -on_slider_y, 1e-9) << side;
  }
}

TEST(ConstraintsBlocks, SliderWithoutAPlateOrSlopeIsLeftAlone) {
  // -1 names no support, 7 lies beyond the two objects added, and 0 is the ball, which is neither
  // plate nor slope.
  for (int support : {-1, 7, 0}) {
    BlockScene s;
    const int ball = s.AddBall(0, 0);
    const int i = s.AddSlider(support, 0.5, 0.2, 0.1, 1);
    (void)ball;
    s.obj(i).fx = 3, s.obj(i).fy = -9.8, s.obj(i).vy = -1;
    EXPECT_EQ(ApplyBlockContactForces(s.m(), i), 0);
    deal_mukuai_positoin(s.m(), i, 1);
    deal_mukuai_sudu(s.m(), i, 1);
    CollideBlocksOnPlate(s.m(), i);
    EXPECT_EQ(s.obj(i).fx, 3);
    EXPECT_EQ(s.obj(i).vy, -1);
  }
}

}  // namespace
}  // namespace mech::constraints_test

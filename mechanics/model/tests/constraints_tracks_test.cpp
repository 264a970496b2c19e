// Contacts of single balls with tracks, faces, arcs and nails, and ball-ball
// impacts, checked routine by routine.
#include <gtest/gtest.h>

#include <cmath>

#include "mechanics/model/integrator.h"
#include "mechanics/model/tests/constraints_scene.h"

namespace mech::constraints_test {
namespace {

constexpr double kDt = 0.0005;

struct TrackScene : Scene {
  TrackScene() { m().settings.dt = kDt; }
};

// ---- finding the straight contact -------------------------------------------

TEST(ConstraintsStraightContact, LowerSlotWinsAtAJointAndTheOtherIsBouncedOff) {
  TrackScene s;
  s.AddTrack(-1, 0, 0, 0);  // slot 0, horizontal
  s.AddTrack(0, 0, 1, 1);   // slot 1, 45° up from the joint
  const int b = s.AddBall(0, 0.05, 0, 0);
  FindStraightContact(s.m(), b);
  EXPECT_EQ(s.engine().track_contact_kind, 1);
  EXPECT_EQ(s.engine().track_contact_index, 0);

  // Moving into the inclined track: it reflects the normal part of the
  // previous velocity with e = 1 - elastic and keeps the tangential part.
  S_OBJ& o = s.obj(b);
  o.elastic = 0.5;
  o.vx = o.vx_prev = 1, o.vy = o.vy_prev = 0;
  BounceOffStraightSurfaces(s.m(), b);
  const double c = std::cos(kPi / 4);
  // t = (c, c), n = (-c, c); v_prev·t = c, v_prev·n = -c.
  EXPECT_NEAR(o.vx, c * c + 0.5 * (-c) * c, 1e-12);
  EXPECT_NEAR(o.vy, c * c + 0.5 * c * c, 1e-12);
}

TEST(ConstraintsStraightContact, DisabledTrackIsIgnoredAndPlateTopIsFound) {
  TrackScene s;
  s.AddTrack(-1, 0, 1, 0, 0, 0, /*enabled=*/false);
  const int plate = s.AddPlate(0, -0.1, 2, 0.2, 1);  // top at y = 0
  const int b = s.AddBall(0.3, 0.04, 0, 0);
  FindStraightContact(s.m(), b);
  EXPECT_EQ(s.engine().track_contact_kind, 3);
  EXPECT_EQ(s.engine().track_contact_index, plate);
  EXPECT_EQ(IsOnStraightTrack(s.m(), b), 0);  // plates and disabled tracks do not count
}

// A sub-step lists the plates and slopes once; a plate added between
// sub-steps (an edit while paused) is found and bounced off all the same.
TEST(ConstraintsStraightContact, FaceAddedAfterASubStepIsFound) {
  TrackScene s;
  const int b = s.AddBall(0.3, 0.04, 0, 0);
  kernel(s.m());  // nothing straight to touch in this sub-step
  S_OBJ& o = s.obj(b);
  o.x = 0.3, o.y = 0.04;
  const int plate = s.AddPlate(0, -0.1, 2, 0.2, 1);  // top at y = 0
  FindStraightContact(s.m(), b);
  EXPECT_EQ(s.engine().track_contact_kind, 3);
  EXPECT_EQ(s.engine().track_contact_index, plate);

  s.engine().track_contact_kind = 0;  // not its contact: a surface it runs into
  o.vx = o.vx_prev = 0, o.vy = o.vy_prev = -2;
  BounceOffStraightSurfaces(s.m(), b);
  EXPECT_EQ(o.vy, 2.0);
}

TEST(ConstraintsStraightContact, SegmentTestEndsAtTheEndPointsAndWithinTheRadius) {
  struct Case {
    double x, y;
    bool touching;
  } cases[] = {
      {0.5, 0.05, true},    // on top, at one radius
      {1.0, 0.03, true},    // centre right above the end point
      {1.01, 0.03, false},  // centre past the end point: contact lost at once
      {0.5, 0.051, false},  // just beyond one radius
      {0.5, -0.05, true},   // from below
  };
  for (const Case& c : cases) {
    TrackScene s;
    s.AddTrack(0, 0, 1, 0);
    const int b = s.AddBall(c.x, c.y);
    FindStraightContact(s.m(), b);
    EXPECT_EQ(s.engine().track_contact_kind == 1, c.touching) << c.x << "," << c.y;
    EXPECT_EQ(IsOnStraightTrack(s.m(), b) == 1, c.touching);
  }
}

// ---- forces of a straight contact --------------------------------------------

TEST(ConstraintsStraightForces, RestingBallCancelsASmallPushAndReducesALargeOne) {
  struct Case {
    double push, expected_fx;
  } cases[] = {
      {1.0, 0.0},  // below max(u, u0)·m·g = 0.4·9.8
      {-3.0, 0.0},
      {5.0, 5.0 - 3.92},  // static limit taken off
      {-5.0, -5.0 + 3.92},
  };
  for (const Case& c : cases) {
    TrackScene s;
    const int t = s.AddTrack(-1, 0, 1, 0, 0.2, 0.4);
    const int b = s.AddBall(0, 0.05);
    S_OBJ& o = s.obj(b);
    o.fx = c.push, o.fy = -9.8;
    FindStraightContact(s.m(), b);
    ApplyStraightContactForces(s.m(), b);
    EXPECT_NEAR(o.fx, c.expected_fx, 1e-12);
    EXPECT_EQ(o.fy, -9.8);  // the velocity constraint, not a force, holds it up
    EXPECT_EQ(s.forces(b).track_y[t], 9.8);
    EXPECT_EQ(s.forces(b).own.y, 9.8);
    EXPECT_EQ(s.forces(b).friction_state, 2);
    EXPECT_EQ(s.engine().stop_flag, 0);
  }
}

TEST(ConstraintsStraightForces, SlidingBallStopsWhenFrictionWouldReverseIt) {
  struct Case {
    double u, vx;
    bool stops;
  } cases[] = {
      {0.5, 1e-3, true},  // 0.5·9.8·dt > 1e-3
      {0.5, 1.0, false},
      {0.0, 1e-3, false},  // frictionless tracks never stop a ball
  };
  for (const Case& c : cases) {
    TrackScene s;
    s.AddTrack(-1, 0, 1, 0, c.u, c.u);
    const int b = s.AddBall(0, 0.05, c.vx, 0);
    S_OBJ& o = s.obj(b);
    o.fy = -9.8;
    FindStraightContact(s.m(), b);
    ApplyStraightContactForces(s.m(), b);
    EXPECT_EQ(s.engine().stop_flag == 1, c.stops) << c.u << " " << c.vx;
    if (c.stops) {
      EXPECT_EQ(o.fx, 0);
      EXPECT_EQ(o.vx, 0);
    } else {
      EXPECT_NEAR(o.fx, -c.u * 9.8, 1e-12);
    }
  }
}

TEST(ConstraintsStraightForces, PlateTopAddsNoSupportAndNoFriction) {
  TrackScene s;
  s.AddPlate(0, -0.1, 2, 0.2, 1, 0.9);
  const int b = s.AddBall(0, 0.05, 1, 0);
  s.obj(b).fy = -9.8;
  FindStraightContact(s.m(), b);
  ApplyStraightContactForces(s.m(), b);
  EXPECT_EQ(s.obj(b).fx, 0);
  EXPECT_EQ(s.forces(b).own.y, 0);
  s.obj(b).vy = -2;
  ConstrainStraightContactVelocity(s.m(), b);
  EXPECT_EQ(s.obj(b).vy, 0);  // but it is held like a horizontal track
}

TEST(ConstraintsStraightForces, InclineHoldsABallWhenStaticFrictionSuffices) {
  // 30° incline: the pull along it is m·g·sin30 = 4.9; the static limit is
  // u0·m·g·cos30, enough with u0 = 0.6 and not with u0 = 0.5.
  for (double u0 : {0.6, 0.5}) {
    TrackScene s;
    const double c = std::cos(kPi / 6), sn = std::sin(kPi / 6);
    const int t = s.AddTrack(0, 0, 2 * c, 2 * sn, 0.1, u0);
    const int b = s.AddBall(c - 0.04 * sn, sn + 0.04 * c);
    S_OBJ& o = s.obj(b);
    o.fy = -9.8;
    FindStraightContact(s.m(), b);
    ASSERT_EQ(s.engine().track_contact_kind, 1);
    ApplyStraightContactForces(s.m(), b);
    const double along = o.fx * c + o.fy * sn;
    const double limit = u0 * 9.8 * c;
    EXPECT_NEAR(along, u0 >= std::tan(kPi / 6) ? 0.0 : -4.9 + limit, 1e-9) << u0;
    // Support: minus the normal part of the weight.
    EXPECT_NEAR(s.forces(b).track_x[t], -9.8 * c * sn, 1e-9);
    EXPECT_NEAR(s.forces(b).track_y[t], 9.8 * c * c, 1e-9);
  }
}

TEST(ConstraintsStraightContact, BallOnATrackBouncesOffASlopeFaceAtTheJoint) {
  TrackScene s;
  s.AddTrack(-2, 0, 0, 0);
  // A 45° slope whose face rises to the right from (0, 0).
  const int slope = s.AddSlope(2.0 / 3, 1.0 / 3, 1, 45, 0, 10);
  const int b = s.AddBall(0, 0.05, 1, 0);
  S_OBJ& o = s.obj(b);
  o.vx_prev = 1, o.vy_prev = 0;
  FindStraightContact(s.m(), b);
  EXPECT_EQ(s.engine().track_contact_kind, 1);  // the track is searched first
  BounceOffStraightSurfaces(s.m(), b);
  // Reflected off the 45° face with e = 1: straight up.
  EXPECT_NEAR(o.vx, 0, 1e-12);
  EXPECT_NEAR(o.vy, 1, 1e-12);

  // The slope turned into a ball since the search (an edit out of step):
  // it is no face any more.
  s.obj(slope).kind = kBall;
  o.vx = o.vx_prev = 1, o.vy = o.vy_prev = 0;
  BounceOffStraightSurfaces(s.m(), b);
  EXPECT_EQ(o.vx, 1);
}

// ---- the leaving band and the vertical orientation --------------------------

TEST(ConstraintsStraightVelocity, BallMovingOffBeyondTheLeavingBandKeepsItsNormalVelocity) {
  struct Case {
    double height;  // of the centre above the track, in radii
    double vy;
    bool zeroed;
  } cases[] = {
      {0.995, 1.0, false},  // above 0.99 r and moving up: leaving
      {0.985, 1.0, true},   // inside the band: held
      {0.995, -1.0, true},  // above the band but moving into the track
  };
  for (const Case& c : cases) {
    TrackScene s;
    s.AddTrack(-1, 0, 1, 0);
    const int b = s.AddBall(0, c.height * 0.05, 0.3, c.vy);
    FindStraightContact(s.m(), b);
    ConstrainStraightContactVelocity(s.m(), b);
    EXPECT_EQ(s.obj(b).vy == 0, c.zeroed) << c.height << " " << c.vy;
    EXPECT_EQ(s.obj(b).vx, 0.3);
  }
}

TEST(ConstraintsStraightVelocity, VerticalTrackBehavesAlikeInBothDirections) {
  for (bool upwards : {true, false}) {
    TrackScene s;
    if (upwards)
      s.AddTrack(0, -1, 0, 1, 0.5, 0.5);
    else
      s.AddTrack(0, 1, 0, -1, 0.5, 0.5);
    const int b = s.AddBall(0.05, 0, -0.4, 2.0);
    S_OBJ& o = s.obj(b);
    o.fx = -10, o.fy = -9.8;
    FindStraightContact(s.m(), b);
    ApplyStraightContactForces(s.m(), b);
    ConstrainStraightContactVelocity(s.m(), b);
    EXPECT_EQ(o.vx, 0);
    EXPECT_EQ(o.vy, 2.0);
    EXPECT_NEAR(o.fy, -9.8 - 5.0, 1e-12);  // friction |fx·u| against vy
    EXPECT_EQ(s.forces(b).own.x, 10);
  }
}

// ---- holding the ball at its distance ---------------------------------------

TEST(ConstraintsHoldStraight, InclinedContactRestoresThePreviousDistance) {
  TrackScene s;
  s.AddTrack(0, 0, 1, 1);
  const double n = std::sqrt(0.5);
  const int b = s.AddBall(0.5 - 0.04 * n, 0.5 + 0.04 * n);
  S_OBJ& o = s.obj(b);
  FindStraightContact(s.m(), b);
  ASSERT_EQ(s.engine().track_contact_kind, 1);
  o.x -= 0.01 * n, o.y += 0.01 * n;  // drifted away from the track
  o.x += 0.02, o.y += 0.02;          // and along it
  o.vx = 1, o.vy = 0;
  HoldStraightContact(s.m(), b);
  EXPECT_NEAR(std::fabs(o.x - o.y) * n, 0.04, 1e-12);
  EXPECT_NEAR((o.x + o.y) * n, (1.0 + 0.04) * n, 1e-12);  // along-track progress kept
  EXPECT_NEAR(o.vx, 0.5, 1e-12);
  EXPECT_NEAR(o.vy, 0.5, 1e-12);
}

TEST(ConstraintsHoldStraight, CentreLandingOnTheLineGoesBackToItsSide) {
  TrackScene s;
  s.AddTrack(0, 0, 1, 1);
  const double n = std::sqrt(0.5);
  const int b = s.AddBall(0.5 + 0.04 * n, 0.5 - 0.04 * n);  // below-right of the line
  S_OBJ& o = s.obj(b);
  FindStraightContact(s.m(), b);
  ASSERT_EQ(s.engine().track_contact_kind, 1);
  o.x = 0.6, o.y = 0.6;  // exactly on the line
  HoldStraightContact(s.m(), b);
  ASSERT_TRUE(Finite(o));
  EXPECT_NEAR(o.x - o.y, 0.08 * n, 1e-12);  // 0.04 below-right again
  EXPECT_GT(o.x, o.y);
}

TEST(ConstraintsHoldStraight, ThreadedBallKeepsItsCentreOnTheLine) {
  TrackScene s;
  s.AddTrack(0, 0, 2, 1);
  const int b = s.AddBall(1, 0.5);
  S_OBJ& o = s.obj(b);
  FindStraightContact(s.m(), b);
  o.y += 0.01;
  HoldStraightContact(s.m(), b);
  EXPECT_NEAR(o.x - 2 * o.y, 0.0, 1e-12);
}

// ---- arcs --------------------------------------------------------------------

TEST(ConstraintsArc, RangeCoversBothStoredFormsOfAnArcAcrossZero) {
  struct Case {
    double s_deg, e_deg, at_deg;
    bool touching;
  } cases[] = {
      {-60, 60, 10, true},   {-60, 60, 350, true},  {-60, 60, 180, false},
      {300, 420, 10, false}, {300, 420, 330, true}, {0, 180, 90, true},
  };
  for (const Case& c : cases) {
    TrackScene s;
    s.AddArc(0, 0, 1, c.s_deg * kPi / 180, c.e_deg * kPi / 180);
    const double a = c.at_deg * kPi / 180;
    const int b = s.AddBall(std::cos(a), std::sin(a));
    FindArcContact(s.m(), b);
    EXPECT_EQ(s.engine().arc_contact_on == 1, c.touching) << c.s_deg << ".." << c.e_deg << " @" << c.at_deg;
    EXPECT_EQ(IsOnArcTrack(s.m(), b) == 1, c.touching);
  }
}

TEST(ConstraintsArc, BallOnTheCentreOfASmallArcTouchesNothing) {
  TrackScene s;
  s.AddArc(0, 0, 0.03, 0, 2 * kPi);
  const int b = s.AddBall(0, 0, 1, 1);
  FindArcContact(s.m(), b);
  EXPECT_EQ(s.engine().arc_contact_on, 0);
  s.engine().arc_contact_on = 1, s.engine().arc_contact_index = 0;  // forced
  ApplyArcContactForces(s.m(), b);
  ConstrainArcContactVelocity(s.m(), b);
  HoldArcContact(s.m(), b);
  EXPECT_TRUE(Finite(s.obj(b)));
  EXPECT_TRUE(std::isfinite(s.obj(b).fx) && std::isfinite(s.obj(b).fy));
}

TEST(ConstraintsArc, SupportSuppliesTheCentripetalForceAtTheBottomOfABowl) {
  // Ball inside a bowl of radius 1 at its lowest point, moving at 2 m/s:
  // N = m·g + m·v²/R upwards.
  TrackScene s;
  const int k = s.AddArc(0, 1, 1, kPi, 2 * kPi);
  const int b = s.AddBall(0, 0.0, 2, 0, 0.5);
  S_OBJ& o = s.obj(b);
  o.fy = -0.5 * 9.8;
  FindArcContact(s.m(), b);
  ASSERT_EQ(s.engine().arc_contact_on, 1);
  ApplyArcContactForces(s.m(), b);
  EXPECT_NEAR(s.forces(b).arc_y[k], 0.5 * 9.8 + 0.5 * 4 / 1, 1e-9);
  EXPECT_NEAR(s.forces(b).arc_x[k], 0, 1e-12);
}

TEST(ConstraintsArc, VelocityConstraintKeepsTheSpeedWhenAlreadyTangent) {
  TrackScene s;
  s.AddArc(0, 0, 1, 0, kPi);
  const double a = 1.0;  // rad
  const int b = s.AddBall(std::cos(a), std::sin(a));
  S_OBJ& o = s.obj(b);
  o.vx = -3 * std::sin(a), o.vy = 3 * std::cos(a);
  FindArcContact(s.m(), b);
  ConstrainArcContactVelocity(s.m(), b);
  EXPECT_NEAR(std::hypot(o.vx, o.vy), 3, 1e-12);
  o.vx += 0.5 * std::cos(a), o.vy += 0.5 * std::sin(a);  // radial part is removed
  ConstrainArcContactVelocity(s.m(), b);
  EXPECT_NEAR(o.vx * std::cos(a) + o.vy * std::sin(a), 0, 1e-12);
}

TEST(ConstraintsArc, HoldReturnsTheBallToTheDistanceFoundThisEvaluation) {
  TrackScene s;
  s.AddArc(0, 0, 1, 0, kPi);
  const int b = s.AddBall(0.6, 0.8 * 0.98);
  FindArcContact(s.m(), b);
  const double d0 = s.engine().arc_contact_distance;
  S_OBJ& o = s.obj(b);
  o.x *= 1.02, o.y *= 1.02;
  HoldArcContact(s.m(), b);
  EXPECT_NEAR(std::hypot(o.x, o.y), d0, 1e-12);
}

TEST(ConstraintsArc, HitTestUsesPixelsAndTheArcRange) {
  TrackScene s;
  s.m().settings.origin_x = 200, s.m().settings.origin_y = 150, s.m().settings.scale = 0.01;
  s.AddArc(0, 0, 1, 0, kPi);  // upper half, 100 px radius around (200, 150)
  EXPECT_EQ(HitArcTrack(s.m(), 0, 200, 50), 1);
  EXPECT_EQ(HitArcTrack(s.m(), 0, 200, 45), 1);   // 5 px off
  EXPECT_EQ(HitArcTrack(s.m(), 0, 200, 42), 0);   // 8 px off
  EXPECT_EQ(HitArcTrack(s.m(), 0, 200, 250), 0);  // lower half is outside the range
  EXPECT_EQ(HitArcTrack(s.m(), 0, 200, 150), 0);  // centre
}

// ---- nails and balls --------------------------------------------------------------

TEST(ConstraintsNails, ReflectsWithRestitutionAndStopsAtANailItLeaves) {
  TrackScene s;
  s.AddNail(0.05, 0);   // right of the ball
  s.AddNail(-0.04, 0);  // left of the ball
  const int b = s.AddBall(0, 0, -1, 0.5);
  s.obj(b).elastic = 0.2;
  CollideWithNails(s.m(), b);
  // Moving away from the first nail ends the scan: the second is not used.
  EXPECT_EQ(s.obj(b).vx, -1);
  EXPECT_EQ(s.obj(b).vy, 0.5);

  TrackScene t;
  t.AddNail(0.05, 0);
  const int c = t.AddBall(0, 0, 2, 0.5);
  t.obj(c).elastic = 0.2;
  CollideWithNails(t.m(), c);
  EXPECT_NEAR(t.obj(c).vx, -1.6, 1e-12);
  EXPECT_NEAR(t.obj(c).vy, 0.5, 1e-12);
}

TEST(ConstraintsNails, BallCentredOnANailBouncesBackInsteadOfStopping) {
  TrackScene s;
  s.AddNail(0, 0);
  const int b = s.AddBall(0, 0, 1, 0);
  CollideWithNails(s.m(), b);
  EXPECT_NEAR(s.obj(b).vx, -1, 1e-12);
  EXPECT_NEAR(s.obj(b).vy, 0, 1e-12);
}

TEST(ConstraintsBalls, ImpactConservesNormalMomentumAndKeepsTangentialVelocity) {
  struct Case {
    double m1, m2, elastic1, elastic2;
  } cases[] = {
      {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 3, 0, 0}, {2, 0.5, 0.3, 0.1}, {1, 1, 0.5, 0.5},
  };
  const double a = 0.4;  // line of centres tilted
  const double nx = std::cos(a), ny = std::sin(a);
  for (const Case& c : cases) {
    TrackScene s;
    const int i = s.AddBall(0, 0, 2, 0.7, c.m1, 0.05);
    const int j = s.AddBall(0.099 * nx, 0.099 * ny, -0.5, 0.3, c.m2, 0.05);
    s.obj(i).elastic = c.elastic1, s.obj(j).elastic = c.elastic2;
    auto un = [&](int k) { return s.obj(k).vx * nx + s.obj(k).vy * ny; };
    auto ut = [&](int k) { return -s.obj(k).vx * ny + s.obj(k).vy * nx; };
    const double ui = un(i), uj = un(j), wi = ut(i), wj = ut(j);
    SeparateBalls(s.m(), i, j);
    const double e = (1 - c.elastic1) * (1 - c.elastic2);
    EXPECT_NEAR(c.m1 * un(i) + c.m2 * un(j), c.m1 * ui + c.m2 * uj, 1e-12);
    EXPECT_NEAR(un(j) - un(i), e * (ui - uj), 1e-12);
    EXPECT_NEAR(ut(i), wi, 1e-12);
    EXPECT_NEAR(ut(j), wj, 1e-12);
  }
}

TEST(ConstraintsBalls, EqualElasticBallsExchangeAndInelasticOnesMoveOnTogether) {
  for (double elastic : {0.0, 1.0}) {
    TrackScene s;
    const int i = s.AddBall(0, 0, 3, 0, 1, 0.05);
    const int j = s.AddBall(0.1, 0, -1, 0, 1, 0.05);
    s.obj(i).elastic = elastic;
    SeparateBalls(s.m(), i, j);
    if (elastic == 0) {
      EXPECT_NEAR(s.obj(i).vx, -1, 1e-12);
      EXPECT_NEAR(s.obj(j).vx, 3, 1e-12);
    } else {
      EXPECT_NEAR(s.obj(i).vx, 1, 1e-12);
      EXPECT_NEAR(s.obj(j).vx, 1, 1e-12);
    }
  }
}

TEST(ConstraintsBalls, SeparatingBallsArePushedApartAndCoincidentOnesKeepTheirVelocities) {
  TrackScene s;
  const int i = s.AddBall(0, 0, -1, 0, 1, 0.05);
  const int j = s.AddBall(0.08, 0, 1, 0, 1, 0.05);
  SeparateBalls(s.m(), i, j);
  EXPECT_NEAR(s.obj(j).x, 0.1001, 1e-12);
  EXPECT_EQ(s.obj(i).vx, -1);
  EXPECT_EQ(s.obj(j).vx, 1);

  TrackScene t;
  const int a = t.AddBall(0, 0, 1, 2, 1, 0.05);
  const int b = t.AddBall(0, 0, 1, 2, 1, 0.05);
  SeparateBalls(t.m(), a, b);
  EXPECT_NEAR(t.obj(a).vx, 1, 1e-12);
  EXPECT_NEAR(t.obj(a).vy, 2, 1e-12);
  EXPECT_NEAR(t.obj(b).vx, 1, 1e-12);
  EXPECT_NEAR(t.obj(b).vy, 2, 1e-12);
}

TEST(ConstraintsStraightContact, ScansStopAtTheCapacityOfAFullTable) {
  TrackScene s;
  for (int k = 0; k < kMaxElements; ++k) s.AddTrack(10 + k, 5, 11 + k, 5);
  const int b = s.AddBall(0, 0);
  FindStraightContact(s.m(), b);
  BounceOffStraightSurfaces(s.m(), b);
  EXPECT_EQ(s.engine().track_contact_kind, 0);
  EXPECT_TRUE(Finite(s.obj(b)));
}

}  // namespace
}  // namespace mech::constraints_test

// What the engine takes once per tick or keeps from one sub-step to the next
// (the element switches, the sources and fields side by side, the angles of
// the fields, the directions to the nails) must follow an edit made between
// two ticks, as an event program or the user makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "mechanics/model/tests/engine_scene.h"

namespace mech::testing {
namespace {

struct Edit {
  const char* what;
  std::function<void(Scene&)> build;  // a ball in slot 0 and the element
  std::function<void(Scene&)> edit;
  std::function<void(const Model&)> check;  // after one more tick
};

TEST(EngineEdits, FieldsAndSourcesFollowAnEditFromTheNextTick) {
  constexpr double q = 2e-3, e = 500;
  const Edit edits[] = {
      {"electric field turned",
       [](Scene& s) {
         s.Add(s.m().electric_fields, ElectricField{-50, -50, 50, 50, 0.0, e});
       },
       [](Scene& s) { s.m().electric_fields.rec[0].deg = 2.0; },
       [](const Model& m) {
         EXPECT_EQ(m.forces[0].electric.x, q * e * std::cos(2.0));
         EXPECT_EQ(m.forces[0].electric.y, q * e * std::sin(2.0));
       }},
      {"electric field disabled",
       [](Scene& s) {
         s.Add(s.m().electric_fields, ElectricField{-50, -50, 50, 50, 1.0, e});
       },
       [](Scene& s) { s.m().registry.Edit(s.m().ElementRecordIndex(kElectricField, 0)).enable = 0; },
       [](const Model& m) {
         EXPECT_EQ(m.forces[0].electric.x, 0);
         EXPECT_EQ(m.forces[0].electric.y, 0);
       }},
      {"point charge changed",
       [](Scene& s) {
         s.Add(s.m().point_charges, PointCharge{0, -30, 1e-6});
       },
       [](Scene& s) { s.m().point_charges.rec[0].q = -4e-6; },
       [](const Model& m) {
         // Attraction now, towards the charge below (it repelled before);
         // taken where the last sub-step began, a hair from where it ends.
         const double d = m.objects[0].y - -30;
         EXPECT_NEAR(m.forces[0].electric.y, -m.settings.k * q * 4e-6 / (d * d), 1e-6 * 0.08);
       }},
      {"gravitation centre moved",
       [](Scene& s) {
         s.Add(s.m().gravitation_centres, GravitationCentre{20, 0, 1e12});
       },
       [](Scene& s) {
         s.m().gravitation_centres.rec[0].x = 0;
         s.m().gravitation_centres.rec[0].y = 20;
       },
       [](const Model& m) {
         const S_OBJ& o = m.objects[0];
         EXPECT_GT(o.ay, 0);
         EXPECT_LT(std::fabs(o.ax), 1e-3 * o.ay);
       }},
      {"magnetic region disabled",
       [](Scene& s) {
         s.Add(s.m().magnetic_fields, MagneticField{-50, -50, 50, 50, 1.0, 2.0});
       },
       [](Scene& s) { s.m().registry.Edit(s.m().ElementRecordIndex(kMagneticField, 0)).enable = 0; },
       [](const Model& m) {
         EXPECT_EQ(m.forces[0].lorentz.x, 0);
         EXPECT_EQ(m.forces[0].lorentz.y, 0);
       }},
  };
  for (const Edit& c : edits) {
    SCOPED_TRACE(c.what);
    Scene s;
    s.m().settings.use_gravity = 0;
    s.AddBall(0, 0, 0.01, 0, 1.0, q);
    c.build(s);
    s.Run();
    s.Tick();
    c.edit(s);
    s.Tick();
    ASSERT_TRUE(s.Running());
    c.check(s.m());
  }
}

// A ball hanging still on a string, a nail beside the string.
struct Hanging {
  Hanging() {
    Model& m = s.m();
    m.settings.use_gravity = 1;
    ball = s.AddBall(0, -1, 0, 0);
    s.Add(m.hanging_strings, HangingString{0, 0, 1.0, 1.0, 1.0, double(ball)});
    m.nails[0] = DING_ZI{1, 0.5, -0.2, "nail"};
    s.Run();
  }
  Scene s;
  int ball = 0;
};

TEST(EngineEdits, AStringDisabledBetweenTicksLetsItsBallFall) {
  Hanging h;
  h.s.Tick();
  EXPECT_NEAR(h.s.m().objects[h.ball].y, -1, 1e-6);
  Model& m = h.s.m();
  m.registry.Edit(m.ElementRecordIndex(kHangingString, 0)).enable = 0;
  const double t = m.settings.t;
  h.s.Tick();
  // Free fall from rest for one tick.
  const double dt = m.settings.t - t;
  EXPECT_NEAR(m.objects[h.ball].vy, -m.settings.g * dt, 1e-6);
}

TEST(EngineEdits, AStringSwitchedBackOnHoldsItsBallAgain) {
  Hanging h;
  Model& m = h.s.m();
  const int entry = m.ElementRecordIndex(kHangingString, 0);
  m.registry.Edit(entry).enable = 0;
  h.s.Tick(3);
  const double fallen = std::hypot(m.objects[h.ball].x, m.objects[h.ball].y);
  ASSERT_GT(fallen, 1.0 + 1e-4);
  m.registry.Edit(entry).enable = 1;
  h.s.Tick();
  // Back within its length of the fixed end.
  EXPECT_LE(std::hypot(m.objects[h.ball].x, m.objects[h.ball].y), 1.0 + 1e-9);
}

TEST(EngineEdits, ASpringSwitchedOffLeavesNoForceInItsRecord) {
  Scene s;
  Model& m = s.m();
  const int ball = s.AddBall(0, -1.5, 0, 0);
  s.Add(m.hanging_springs, HangingSpring{0, 0, 1.0, 20, 0, double(ball)});
  s.Run();
  s.Tick();
  ASSERT_GT(m.forces[ball].hanging_spring_y[0], 0);
  m.registry.Edit(m.ElementRecordIndex(kHangingSpring, 0)).enable = 0;
  s.Tick();
  EXPECT_EQ(m.forces[ball].hanging_spring_x[0], 0);
  EXPECT_EQ(m.forces[ball].hanging_spring_y[0], 0);
}

TEST(EngineEdits, ANailMovedBetweenTicksIsSeenFromWhereItNowStands) {
  Hanging h;
  h.s.Tick();
  Model& m = h.s.m();
  EXPECT_EQ(m.string_wraps[0].nail_angle[0], VectorAngle(0.5, -0.2));
  m.nails[0].x = -0.25;
  m.nails[0].y = -0.6;
  h.s.Tick();
  EXPECT_EQ(m.string_wraps[0].nail_angle[0], VectorAngle(-0.25, -0.6));
}

}  // namespace
}  // namespace mech::testing

#include "classic/circuit/model/devices.h"

#include <gtest/gtest.h>

#include <numbers>

namespace volt {
namespace {

TEST(RodOnRails, StepsBySpeedAndComesBackAtTheOtherEnd) {
  struct Case {
    double speed, step;
  } steps[] = {{0.02, 0.01}, {0.01, 0.005}, {0.03, 1}, {-0.03, -1}, {1.9, 1}, {2.2, 1.1}, {100, 20}, {-100, -20}, {0, 0}};
  for (const Case& c : steps) EXPECT_DOUBLE_EQ(RodStep(c.speed), c.step) << c.speed;

  // Steps come every 100 ms at most; the wrap applies on every call.
  PART_REC rod;
  rod.value[5] = 100;
  rod.value[3] = 200;
  uint32_t last = 0;
  AdvanceRod(rod, last, 99);
  EXPECT_EQ(rod.value[3], 200);
  EXPECT_EQ(last, 0u);
  AdvanceRod(rod, last, 100);
  EXPECT_EQ(rod.value[3], 220);
  EXPECT_EQ(last, 100u);
  AdvanceRod(rod, last, 250);
  EXPECT_EQ(rod.value[3], 5);  // 240 is off the rails' far end
  rod.value[5] = -100;
  AdvanceRod(rod, last, 350);
  EXPECT_EQ(rod.value[3], 236);  // -15 is off the near end
  // A creeping rod at the far end: 236 -> 236.01, off the rails, back at 5.
  rod.value[3] = 236;
  rod.value[5] = 0.02;
  AdvanceRod(rod, last, 450);
  EXPECT_EQ(rod.value[3], 5);
  AdvanceRod(rod, last, 550);
  EXPECT_DOUBLE_EQ(rod.value[3], 5.01);
}

TEST(RodOnRails, ForceIsBILAndZeroWhenTiny) {
  PART_REC rod;
  rod.value[4] = 1;
  rod.value[6] = 0.5;
  rod.current = -0.5;
  EXPECT_DOUBLE_EQ(RodForce(rod), -0.25);
  rod.current = 1e-8;
  EXPECT_EQ(RodForce(rod), 0);
}

TEST(Generators, AngleFollowsRealTimeAndRestartsAtExactlyZero) {
  PART_REC g;
  g.value[5] = 2.5;  // 2 rad/s
  uint32_t last = 1000;
  AdvanceGenerator(g, last, 1500);
  EXPECT_NEAR(g.value[3], 1.0, 1e-12);
  EXPECT_EQ(last, 1500u);
  g.value[3] = 2 * std::numbers::pi - 0.001;
  AdvanceGenerator(g, last, 1501);
  EXPECT_EQ(g.value[3], 0.0);
  // A long gap turns many times over and still restarts once, at 0.
  g.value[3] = 1;
  AdvanceGenerator(g, last, 101501);
  EXPECT_EQ(g.value[3], 0.0);
  g.value[4] = 3;
  g.value[3] = std::numbers::pi / 2;
  EXPECT_NEAR(GeneratorVoltage(g), 0, 1e-15);
  g.value[3] = std::numbers::pi;
  EXPECT_NEAR(GeneratorVoltage(g), 0.75, 1e-15);
}

TEST(Generators, MotorTurnsWithItsCurrentLimitedToTenAmperes) {
  PART_REC m;
  m.current = 25;
  uint32_t last = 0;
  AdvanceMotor(m, last, 100);
  EXPECT_EQ(m.value[5], 10);
  EXPECT_DOUBLE_EQ(m.value[3], 0.5);
  m.current = -3;
  AdvanceMotor(m, last, 150);  // speed follows at once, the angle only after 100 ms
  EXPECT_EQ(m.value[5], -3);
  EXPECT_DOUBLE_EQ(m.value[3], 0.5);
  AdvanceMotor(m, last, 200);
  EXPECT_DOUBLE_EQ(m.value[3], 0.35);
  m.value[3] = -7;
  AdvanceMotor(m, last, 300);
  EXPECT_DOUBLE_EQ(m.value[3], -7.15);  // backwards without a lower reset
}

}  // namespace
}  // namespace volt

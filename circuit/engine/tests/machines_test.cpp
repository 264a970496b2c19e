// The rotating machines solution by solution: the motor's speed from the
// torque of its current against friction and inertia, the generators' EMF
// from their speed, against the sequences worked out here by hand.
#include "circuit/engine/machines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "circuit/engine/tests/circuit_fixture.h"

namespace circuit::testing {
namespace {

class Machines : public CircuitTest {
 protected:
  // The machine's terminals 1 and 2 on the other element's.
  void Wire2(Circuit_Impl* machine, Twain_Joint* other) {
    JoinAt(other, 1, machine, 1);
    JoinAt(machine, 2, other, 2);
  }
};

// Each solution steps the motor once; its first step follows the current of
// the solution before. A current that keeps the torque above friction
// speeds it up by (torque − friction)/J.
TEST_F(Machines, MotorSpeedsUpByTheTorqueBeyondFriction) {
  auto* motor = Add(new DC_Motor(&ids_), "电动机1");
  // 0.01 A through the motor (14.1 Ω of leads and armature) from a stiff
  // source: torque 2, d = 1, ω grows by 0.01 each solution at first.
  auto* cell = Cell("电池1", 1e6, 1e6 / 0.01 - 4.1);
  Wire2(motor, cell);
  ASSERT_TRUE(scene_.ComputeCircuit());  // no current yet at the first step
  EXPECT_EQ(motor->GetRotationSpeed(), 0.0);
  EXPECT_TRUE(scene_.dirty);  // current flows: it asks for the next solution
  double angle = 0;
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(scene_.ComputePending());
    EXPECT_NEAR(motor->GetRotationSpeed(), 0.01 * n, 1e-6) << n;
    angle -= motor->GetRotationSpeed();  // terminal 1 positive: the lead's V2 below its V1
    EXPECT_NEAR(motor->GetAngle(), angle, 1e-12);
    EXPECT_NEAR(motor->GetInducedEmf(), 60 * motor->GetRotationSpeed() / std::numbers::pi, 1e-12);
    EXPECT_NEAR(motor->GetTorque(), 200 * std::fabs(motor->Lead1()->CurrentValue()), 1e-2);
  }
  // Its back EMF opposes the cell: the current falls as it turns.
  EXPECT_LT(std::fabs(motor->Lead1()->CurrentValue()), 0.01 - 1e-9);
}

// With too little torque a turning motor loses 0.04 a solution and stops
// below 0.025; from rest the speed then alternates between 0.04 and 0.
TEST_F(Machines, MotorWithTooLittleTorqueBrakesAndStutters) {
  auto* motor = Add(new DC_Motor(&ids_), "电动机1");
  // 0.004 A: torque 0.8, |d| = 0.2.
  auto* cell = Cell("电池1", 1e6, 1e6 / 0.004 - 4.1);
  Wire2(motor, cell);
  std::vector<double> speeds;
  scene_.ComputeCircuit();
  for (int n = 0; n < 6; ++n) {
    scene_.ComputePending();
    speeds.push_back(motor->GetRotationSpeed());
  }
  EXPECT_NEAR(speeds[0], 0.04, 1e-9);
  EXPECT_EQ(speeds[1], 0.0);  // 0.04 − 0.04 < 0.025
  EXPECT_NEAR(speeds[2], 0.04, 1e-9);
  EXPECT_EQ(speeds[3], 0.0);
}

TEST_F(Machines, MotorAboveTopSpeedIsSlowedByATenth) {
  // About 0.1 A whatever the back EMF: torque 20, ω grows by about 0.19 a
  // solution, and each solution that leaves it above 2.26 takes a tenth off.
  auto* motor = Add(new DC_Motor(&ids_), "电动机1");
  auto* cell = Cell("电池1", 1e6, 1e7);
  Wire2(motor, cell);
  scene_.ComputeCircuit();
  double w = 0;
  int cuts = 0;
  for (int n = 0; n < 30; ++n) {
    const double torque = 200 * std::fabs(motor->Lead1()->CurrentValue());
    scene_.ComputePending();
    w += (torque - 1) / 100;
    if (w > 2.26) {
      w *= 0.9;
      ++cuts;
    }
    EXPECT_NEAR(motor->GetRotationSpeed(), w, 1e-12) << n;
  }
  EXPECT_GT(cuts, 5);
  EXPECT_LT(motor->GetRotationSpeed(), 2.26 / 0.9 + 0.2);
}

TEST_F(Machines, MotorStopsAtOnceWithoutCurrentAndACopyKeepsItsCoil) {
  auto* motor = Add(new DC_Motor(&ids_), "电动机1");
  motor->SetCoilFactor(300);
  auto* cell = Cell("电池1", 1e6, 1e6 / 0.01 - 4.1);
  Wire2(motor, cell);
  scene_.ComputeCircuit();
  scene_.ComputePending();
  scene_.ComputePending();
  ASSERT_GT(motor->GetRotationSpeed(), 0);
  cell->SetEmf(0);
  scene_.ComputeCircuit();  // the step still sees the last current
  scene_.ComputeCircuit();
  EXPECT_EQ(motor->GetRotationSpeed(), 0.0);
  EXPECT_EQ(motor->Armature()->GetEmf(), 0.0);
  EXPECT_FALSE(scene_.dirty);
  std::unique_ptr<Circuit_Impl> copy(motor->Clone());
  auto* c = dynamic_cast<DC_Motor*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCoilFactor(), 300);
  EXPECT_EQ(c->GetName(), "电动机1");
  // No turns, no torque and no division by zero.
  motor->SetCoilFactor(0);
  cell->SetEmf(-1e6);
  for (int n = 0; n < 3; ++n) scene_.ComputeCircuit();
  EXPECT_TRUE(std::isfinite(motor->Armature()->GetEmf()));
  EXPECT_EQ(motor->GetInducedEmf(), 0.0);
}

// The DC generator (k = 200, ω = −0.02) on 10 Ω: EMF −4·|cos 0.02n| at
// solution n, through 10 Ω and the machine's own 4.1 Ω.
TEST_F(Machines, DcGeneratorDrivesALoadWithARectifiedCosine) {
  auto* g = Add(new DC_Generator(&ids_), "发电机1");
  auto* load = Resistor("电阻1", 10.0);
  Wire2(g, load);
  for (int n = 1; n <= 120; ++n) {
    if (n == 1) {
      ASSERT_TRUE(scene_.ComputeCircuit());
    } else {
      ASSERT_TRUE(scene_.ComputePending());
    }
    const double e = -4 * std::fabs(std::cos(0.02 * n));
    EXPECT_NEAR(g->Armature()->GetEmf(), e, 1e-12) << n;
    EXPECT_NEAR(std::fabs(load->CurrentValue()), std::fabs(e) / 14.1, 1e-12) << n;
    EXPECT_TRUE(scene_.dirty);  // it turns: the next solution is asked for
  }
  g->ResetMotion();
  EXPECT_EQ(g->GetAngle(), 0.0);
  EXPECT_EQ(g->GetInducedEmf(), 0.0);
}

TEST_F(Machines, AcGeneratorChangesSignTwicePerTurnAndRestsAtSpeedZero) {
  auto* g = Add(new AC_Generator(&ids_), "发电机1");
  g->SetSpeed(0.1);
  g->SetFieldStrength(50);
  auto* load = Resistor("电阻1", 10.0);
  Wire2(g, load);
  scene_.ComputeCircuit();
  int changes = 0;
  double last = g->Armature()->GetEmf();
  const int per_turn = static_cast<int>(2 * std::numbers::pi / 0.1);
  for (int n = 2; n <= per_turn; ++n) {
    scene_.ComputePending();
    const double e = g->Armature()->GetEmf();
    EXPECT_NEAR(e, 50 * 0.1 * std::cos(0.1 * n), 1e-12);
    if ((e > 0) != (last > 0)) ++changes;
    last = e;
  }
  EXPECT_EQ(changes, 2);
  g->SetSpeed(0);
  scene_.ComputeCircuit();
  EXPECT_EQ(g->Armature()->GetEmf(), 0.0);
  EXPECT_FALSE(scene_.dirty);
  std::unique_ptr<Circuit_Impl> copy(g->Clone());
  EXPECT_EQ(static_cast<AC_Generator*>(copy.get())->GetFieldStrength(), 50);
}

TEST_F(Machines, AnglesReturnToZeroAfterTenTurns) {
  auto* g = Add(new AC_Generator(&ids_), "发电机1");
  g->SetSpeed(2.0);
  auto* load = Resistor("电阻1", 10.0);
  Wire2(g, load);
  scene_.ComputeCircuit();
  double angle = 2.0;
  for (int n = 2; n < 40; ++n) {
    scene_.ComputePending();
    angle += 2.0;
    if (angle * 180 / std::numbers::pi > 3600) angle = 0;
    EXPECT_NEAR(g->GetAngle(), angle, 1e-9) << n;
  }
}

}  // namespace
}  // namespace circuit::testing

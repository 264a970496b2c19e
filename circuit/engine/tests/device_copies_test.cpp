// What a copy of each element keeps (the board's paste copies through
// Clone), the bulb's brightness levels, and the values the dialogs derive
// where a plain formula would divide by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "circuit/engine/bell.h"
#include "circuit/engine/device_values.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/machines.h"
#include "circuit/engine/models.h"
#include "circuit/engine/tests/circuit_fixture.h"

namespace circuit::testing {
namespace {

class Copies : public CircuitTest {
 protected:
  template <typename T>
  std::unique_ptr<T> CopyOf(Circuit_Impl& element) {
    std::unique_ptr<Circuit_Impl> copy(element.Clone());
    auto* typed = dynamic_cast<T*>(copy.get());
    EXPECT_NE(typed, nullptr) << "the copy changed class";
    if (typed == nullptr) return nullptr;
    copy.release();
    return std::unique_ptr<T>(typed);
  }
};

TEST_F(Copies, TwoTerminalElementsKeepTheirWholeState) {
  // A fuse: rated 2.5 A, repaired to 1 Ω.
  Twain_Joint fuse(&ids_);
  fuse.SetResistance(1);
  fuse.SetSavedResistance(1);
  fuse.SetMaxCurrent(2.5);
  auto fuse_copy = CopyOf<Twain_Joint>(fuse);
  EXPECT_EQ(fuse_copy->GetMaxCurrent(), 2.5);
  fuse_copy->SetCurrentValue(3);
  ASSERT_TRUE(fuse_copy->CheckOverload());
  fuse_copy->Repair();
  EXPECT_EQ(fuse_copy->GetResistance(), 1.0);

  // A resistance wire keeps its geometry.
  Twain_Joint line(&ids_);
  line.SetWireGeometry(2, 1e-6, 1.5e-6);
  auto line_copy = CopyOf<Twain_Joint>(line);
  EXPECT_EQ(line_copy->WireLength(), 2);
  EXPECT_EQ(line_copy->WireArea(), 1e-6);
  EXPECT_EQ(line_copy->WireResistivity(), 1.5e-6);

  // A blown element stays blown and repairs to what it had.
  Twain_Joint r(&ids_);
  r.SetResistance(47);
  r.SetMaxCurrent(0.1);
  r.SetCurrentValue(1);
  ASSERT_TRUE(r.CheckOverload());
  auto blown = CopyOf<Twain_Joint>(r);
  EXPECT_TRUE(blown->IsBlown());
  blown->Repair();
  EXPECT_EQ(blown->GetResistance(), 47);

  // A diode stays a diode (and starts off).
  Diode d(&ids_);
  d.SetName("二极管1");
  d.SetTypeCode(32);
  auto d_copy = CopyOf<Diode>(d);
  EXPECT_EQ(d_copy->GetResistance(), OpenResistance);
  EXPECT_EQ(d_copy->GetName(), "二极管1");
  EXPECT_EQ(d_copy->TypeCode(), 32);

  // A bell keeps its resistance and start current.
  Bell bell(&ids_);
  bell.SetResistance(33);
  bell.SetStartCurrent(0.25);
  auto bell_copy = CopyOf<Bell>(bell);
  EXPECT_EQ(bell_copy->GetResistance(), 33);
  EXPECT_EQ(bell_copy->GetStartCurrent(), 0.25);

  // A bulb keeps the maximum current its record gave.
  Light bulb(&ids_);
  bulb.SetRating(6, 3, 1);
  bulb.SetMaxCurrent(0.9);
  EXPECT_EQ(CopyOf<Light>(bulb)->GetMaxCurrent(), 0.9);

  // Capacitors and coils keep their time step.
  Capacitor c(&ids_);
  c.SetTimeStep(0.004);
  EXPECT_EQ(CopyOf<Capacitor>(c)->GetTimeStep(), 0.004);
  Coil l(&ids_);
  l.SetTimeStep(0.003);
  EXPECT_EQ(CopyOf<Coil>(l)->GetTimeStep(), 0.003);
}

TEST_F(Copies, DevicesKeepTheirSettings) {
  Relay relay(&ids_);
  relay.SetPullInCurrent(0.02);
  relay.GetCoil()->SetResistance(50);
  relay.RegisterRules();
  auto relay_copy = CopyOf<Relay>(relay);
  EXPECT_EQ(relay_copy->GetPullInCurrent(), 0.02);
  EXPECT_EQ(relay_copy->GetCoil()->GetResistance(), 50);
  EXPECT_EQ(relay_copy->GetController()->Parameters(), (std::vector<double>{0.02, 0.02}));

  Dynatron q(&ids_);
  ASSERT_TRUE(q.SetGain(150));
  auto q_copy = CopyOf<Dynatron>(q);
  EXPECT_EQ(q_copy->GetGain(), 150);
  EXPECT_EQ(q_copy->GetController()->Parameters(), std::vector<double>{150});

  DC_Motor motor(&ids_);
  motor.SetCoilFactor(120);
  EXPECT_EQ(CopyOf<DC_Motor>(motor)->GetCoilFactor(), 120);
  DC_Generator generator(&ids_);
  generator.SetCoilFactor(80);
  generator.SetSpeed(0.05);
  auto g_copy = CopyOf<DC_Generator>(generator);
  EXPECT_EQ(g_copy->GetCoilFactor(), 80);
  EXPECT_EQ(g_copy->GetSpeed(), 0.05);
}

// One rule for the transistor's gain, whoever sets it.
TEST_F(Copies, TransistorGainRule) {
  Dynatron q(&ids_);
  for (double gain : {1.0, 10.0, 100.0, 200.0}) {
    EXPECT_TRUE(Dynatron::GainAccepted(gain));
    EXPECT_TRUE(q.SetGain(gain));
    EXPECT_EQ(q.GetController()->Parameters(), std::vector<double>{gain});
  }
  for (double gain : {0.5, 200.5, -3.0, std::nan("")}) {
    EXPECT_FALSE(Dynatron::GainAccepted(gain));
    EXPECT_FALSE(q.SetGain(gain));
    EXPECT_EQ(q.GetGain(), 200);
  }
  EXPECT_STREQ(Dynatron::kMsgGainRefused, "放大倍数不合理");
}

// A 1.5 V, 1 W bulb (cold 2.25 Ω, dark below 0.75 V, 1 A at most): its
// level and the resistance of the next solution at each voltage.
TEST_F(Copies, BulbLevelsFollowTheVoltageAcrossIt) {
  const double cold = 2.25;
  struct Case {
    double volts;
    int level;
    double next_resistance;
  };
  const Case cases[] = {
      {0.7, 0, cold},
      {1.4, 4, cold * (1 + 43.0 * 43.0 / 45000.0)},
      {2.0, 8, cold * (1 + 83.0 * 83.0 / 45000.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volts);
    scene_.DestroyModels();
    auto* cell = Cell("电池1", c.volts, 0.0);
    auto* bulb = Add(new Light(&ids_), "灯泡1");
    bulb->SetRating(1.5, 1, 1);
    Join(cell, 1, bulb, 1);
    Join(bulb, 2, cell, 2);
    ASSERT_TRUE(scene_.ComputeCircuit());
    EXPECT_EQ(bulb->BrightnessLevel(), c.level);
    ASSERT_TRUE(scene_.ComputeCircuit());
    EXPECT_DOUBLE_EQ(bulb->GetResistance(), c.next_resistance);
    EXPECT_EQ(bulb->BrightnessLevel(), c.level);
  }
  // Beyond 1.5 U: burnt, open and level 10 until repaired.
  auto* cell = static_cast<Twain_Joint*>(scene_.models[0]);
  auto* bulb = static_cast<Light*>(scene_.models[1]);
  cell->SetEmf(-2.3);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(bulb->BrightnessLevel(), 10);
  Settle();
  EXPECT_EQ(bulb->GetResistance(), OpenResistance);
  EXPECT_EQ(bulb->BrightnessLevel(), 10);
  cell->SetEmf(-0.7);
  bulb->Repair();  // computes at once
  Settle();
  EXPECT_EQ(bulb->BrightnessLevel(), 0);
}

TEST(DeviceValues, DivisionsByZeroHaveDefinedAnswers) {
  EXPECT_DOUBLE_EQ(WireResistance(1.5e-6, 2, 1e-6), 3.0);
  EXPECT_EQ(WireResistance(1.5e-6, 2, 0), OpenResistance);
  EXPECT_EQ(WireResistance(1.5e-6, 2, -1e-6), OpenResistance);
  EXPECT_DOUBLE_EQ(PerCellResistance(0.6, 9, 1.5), 0.1);
  EXPECT_EQ(PackCellCount(9, 1.5), 6);
  EXPECT_EQ(PackCellCount(0, 1.5), 0);
  EXPECT_EQ(PerCellResistance(0.6, 0, 1.5), 0.6);
  EXPECT_EQ(PackCellCount(9, 0), 0);
  EXPECT_EQ(PerCellResistance(0.6, 9, 0), 0.6);
  EXPECT_EQ(GalvanometerScaleFromSensitivity(0.5), 2.0);
  EXPECT_EQ(GalvanometerScaleFromSensitivity(3), 1.0);
  EXPECT_FALSE(GalvanometerScaleFromSensitivity(0).has_value());
  EXPECT_FALSE(GalvanometerScaleFromSensitivity(-1).has_value());
}

}  // namespace
}  // namespace circuit::testing

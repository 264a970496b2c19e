// The switching rules on parts whose solved values are set by hand, with a
// scene that is "computing", so that a rule's request only marks it dirty.
#include "circuit/engine/controller.h"

#include <gtest/gtest.h>

#include "circuit/engine/circuit_scene.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {
namespace {

class Rules : public ::testing::Test {
 protected:
  Rules() {
    scene_.computing = true;
    MessageMedia::Instance()->SetManager(&scene_);
  }
  ~Rules() override {
    MessageMedia::Instance()->SetManager(nullptr);
    scene_.computing = false;
  }
  // Applies the rules; true when they asked for another solution.
  bool Apply(Controller& rules) {
    scene_.dirty = false;
    rules.ApplyRules();
    return scene_.dirty;
  }

  CircuitScene scene_;
  int ids_ = 1;
  Twain_Joint coil_{&ids_}, contact_{&ids_}, other_{&ids_};
};

TEST_F(Rules, RelayContactsFollowTheCoilCurrentByMagnitude) {
  Controller rules;
  rules.AddRule(&coil_, &contact_, kRuleNormallyClosedContact, 0.1);
  rules.AddRule(&coil_, &other_, kRuleNormallyOpenContact, 0.1);
  contact_.SetResistance(ClosedResistance);
  other_.SetResistance(OpenResistance);
  struct Step {
    double coil;
    bool closed_contact, open_contact, asks;
  };
  const Step steps[] = {
      {0.05, true, false, false}, {0.1, true, true, true},    {0.2, false, true, true},
      {0.2, false, true, false},  {-0.2, false, true, false}, {-0.05, true, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.coil);
    coil_.SetCurrentValue(s.coil);
    EXPECT_EQ(Apply(rules), s.asks);
    EXPECT_EQ(contact_.GetResistance(), s.closed_contact ? ClosedResistance : OpenResistance);
    EXPECT_EQ(other_.GetResistance(), s.open_contact ? ClosedResistance : OpenResistance);
  }
}

TEST_F(Rules, CurrentContactsGoByTheSignedCurrent) {
  Controller rules;
  rules.AddRule(&coil_, &contact_, kRuleCurrentContact, 0.1);
  rules.AddRule(&coil_, &other_, kRuleCurrentOpens, 0.1);
  other_.SetResistance(5.0);
  coil_.SetCurrentValue(0.2);
  EXPECT_FALSE(Apply(rules));
  EXPECT_EQ(contact_.GetResistance(), ClosedResistance);
  EXPECT_EQ(other_.GetResistance(), 5.0);
  coil_.SetCurrentValue(-0.2);  // by its sign, below 0.1
  Apply(rules);
  EXPECT_EQ(contact_.GetResistance(), OpenResistance);
  EXPECT_EQ(other_.GetResistance(), OpenResistance);
}

TEST_F(Rules, CoupledSourcesAndCurrents) {
  Controller rules;
  rules.AddRule(&coil_, &contact_, kRuleVoltageSource, 2.0);
  rules.AddRule(&coil_, &other_, kRuleCurrentCurrent, -3.0);
  Matrix m;
  m.Clear();
  coil_.SetCurrentValue(0.5);
  // V1 - V2 of the controlling part, read back from a hand-made solution.
  int counter = 1;
  coil_.NumberUnknowns(&counter);
  m.x[1] = 4.0;
  m.x[2] = 1.5;
  m.x[3] = -0.5;
  coil_.ReadBack(m);
  EXPECT_FALSE(Apply(rules));
  EXPECT_EQ(contact_.GetEmf(), 5.0);
  EXPECT_EQ(other_.CurrentValue(), -1.5);
}

TEST_F(Rules, RegisteringAgainReplacesTheParameterAndNullPartsAreRefused) {
  Controller rules;
  rules.AddRule(&coil_, &contact_, 6, 0.1);
  rules.AddRule(&coil_, &other_, 5, 0.1);
  rules.AddRule(&coil_, &contact_, 6, 0.3);
  rules.AddRule(&coil_, &other_, 5, 0.3);
  rules.AddRule(nullptr, &other_, 5, 0.3);
  rules.AddRule(&coil_, nullptr, 4, 0.3);
  ASSERT_EQ(rules.RuleCodes().size(), 2u);
  EXPECT_EQ(rules.Parameters(), (std::vector<double>{0.3, 0.3}));

  Relay relay(&ids_);
  relay.SetPullInCurrent(0.02);
  relay.RegisterRules();
  EXPECT_EQ(relay.GetController()->RuleCodes(), (std::vector<uint8_t>{6, 5}));
  EXPECT_EQ(relay.GetController()->Parameters(), (std::vector<double>{0.02, 0.02}));
}

TEST_F(Rules, TransistorCutOffActiveAndSaturated) {
  Twain_Joint& base = coil_;
  Twain_Joint& collector = contact_;
  collector.SetMaxCurrent(1.0);
  Controller rules;
  rules.AddRule(&base, &collector, kRuleTransistor, 37.5);

  // No base current: base 2000 Ω, collector 4 MΩ without EMF; nothing to
  // ask for when the EMF was 0 already.
  base.SetCurrentValue(0);
  EXPECT_FALSE(Apply(rules));
  EXPECT_EQ(base.GetResistance(), 2000.0);
  EXPECT_EQ(collector.GetResistance(), 4000000.0);
  EXPECT_EQ(collector.GetEmf(), 0.0);

  // 1 mA: active, the collector a source of 37.5 mA behind 4 MΩ; the same
  // base current again changes nothing.
  base.SetCurrentValue(-0.001);
  EXPECT_TRUE(Apply(rules));
  EXPECT_EQ(collector.GetResistance(), 4000000.0);
  EXPECT_DOUBLE_EQ(collector.GetEmf(), 37.5 * 4000000.0 * 0.001);
  EXPECT_FALSE(Apply(rules));

  // 50 mA: beyond 1 A / 37.5, saturated.
  base.SetCurrentValue(-0.05);
  EXPECT_TRUE(Apply(rules));
  EXPECT_EQ(collector.GetResistance(), 0.1);
  EXPECT_DOUBLE_EQ(collector.GetEmf(), -0.03);
  EXPECT_FALSE(Apply(rules));

  // Cut off again: the EMF goes, and that asks for a solution.
  base.SetCurrentValue(0);
  EXPECT_TRUE(Apply(rules));
  EXPECT_EQ(collector.GetEmf(), 0.0);
}

}  // namespace
}  // namespace circuit

// The meters in circuits: what their movements carry on every range, how
// they load the circuit, overload and repair, against the meters' own
// figures (full scale at 3/15 V, 0.6/3 A, 0.1 mA on every multimeter range)
// and against ngspice on netlists of the meters as their scales describe
// them.
#include "circuit/engine/meters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "circuit/engine/tests/circuit_fixture.h"
#include "circuit/engine/tests/spice.h"
#include "platform/text/number.h"

namespace circuit::testing {
namespace {

constexpr double kMultipliers[] = {100, 10, 1, 0.1, 0.01};

class Meters : public CircuitTest {
 protected:
  // A cell of `volts` (internal `internal`) whose positive pole feeds
  // terminal `in` of the meter through `series` ohms; its negative pole is
  // on terminal `out`.
  Twain_Joint* Drive(Circuit_Impl* meter, int in, int out, double volts, double series, double internal = 0) {
    auto* cell = Cell("电池1", volts, internal);
    auto* r = Resistor("电阻1", series);
    Join(cell, 1, r, 1);
    JoinAt(r, 2, meter, in);
    JoinAt(meter, out, cell, 2);
    return r;
  }
};

TEST_F(Meters, VoltmeterReadsFullScaleAtThreeAndFifteenVoltsTimesItsMultiplier) {
  for (double m : kMultipliers) {
    for (int terminal : {2, 3}) {
      SCOPED_TRACE(::testing::Message() << "multiplier " << m << " terminal " << terminal);
      scene_.DestroyModels();
      auto* v = Add(new Voltmeter(&ids_), "电压表1");
      v->SetRangeMultiplier(m);
      v->ApplyRangeScale();
      const double volts = (terminal == 2 ? 3.0 : 15.0) * m;
      Drive(v, terminal, 1, volts, 0);
      ASSERT_TRUE(scene_.ComputeCircuit());
      EXPECT_NEAR(v->CoilCurrent(), 0.0003, 1e-15);
      if (terminal == 2) { EXPECT_NEAR(v->TerminalVoltage(), volts, 1e-9 * volts); }
      EXPECT_EQ(v->Movement()->GetResistance(), 10.0);
    }
  }
}

TEST_F(Meters, RangeMultipliersAreValidatedAndLabelled) {
  struct Case {
    double given, kept;
    const char* label;
  };
  const Case cases[] = {{0.1000005, 0.1, "当前档位为0.10"},
                        {0.5, 1, ""},
                        {5, 1, ""},
                        {100, 100, "当前档位为100.00"},
                        {0.01, 0.01, "当前档位为0.01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Voltmeter v(&ids_);
    Ammeter a(&ids_);
    v.SetRangeMultiplier(c.given);
    a.SetRangeMultiplier(c.given);
    v.ApplyRangeScale();
    a.ApplyRangeScale();
    EXPECT_EQ(v.GetRangeMultiplier(), c.kept);
    EXPECT_EQ(a.GetRangeMultiplier(), c.kept);
    std::string t1 = "x", t2;
    v.GetLabelTexts(t1, t2);
    EXPECT_EQ(t1, "");
    EXPECT_EQ(t2, c.label);
    a.GetLabelTexts(t1, t2);
    EXPECT_EQ(t2, c.label);
  }
}

// The movement as the needle sees it: above its overload current it opens
// and the meter is out of order (the reading pins rather than blowing in a
// plain read-back, as the face shows).
TEST_F(Meters, VoltmeterMovementOpensAboveItsOverloadCurrent) {
  auto* v = Add(new Voltmeter(&ids_), "电压表1");
  Drive(v, 2, 1, 3.1, 0);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_NEAR(v->CoilCurrent(), 0.00031, 1e-15);
  EXPECT_EQ(v->ReadResistance(), 10.0);
  EXPECT_FALSE(v->IsSettled());
  EXPECT_GT(v->ReadResistance(), 1e16);
  // Repaired, it reads again: pinned beyond full scale.
  v->Repair();
  EXPECT_EQ(v->ReadResistance(), 10.0);
  EXPECT_NEAR(v->CoilCurrent(), 0.00031, 1e-15);
}

TEST_F(Meters, VoltmeterInternalResistanceModeScalesTheMeter) {
  auto* v = Add(new Voltmeter(&ids_), "电压表1");
  // A 15 V terminal of 25 kΩ: full scale at 0.6 mA.
  ASSERT_TRUE(v->ApplyInternalResistance(0.0006f));
  EXPECT_TRUE(v->InInternalResistanceMode());
  EXPECT_EQ(v->GetOverloadCurrent(), double(0.0006f));
  Drive(v, 3, 1, 15.0, 0);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_NEAR(v->CoilCurrent(), 0.0006, 1e-9);
  EXPECT_NEAR(15.0 / v->CoilCurrent(), 25000, 0.01);
  // No current, no scale.
  EXPECT_FALSE(v->ApplyInternalResistance(0.0f));
  EXPECT_FALSE(v->ApplyInternalResistance(-1.0f));
  EXPECT_NEAR(15.0 / v->CoilCurrent(), 25000, 0.01);
  std::unique_ptr<Circuit_Impl> copy(v->Clone());
  auto* c = static_cast<Voltmeter*>(copy.get());
  EXPECT_TRUE(c->InInternalResistanceMode());
  EXPECT_EQ(c->Series2()->GetResistance(), v->Series2()->GetResistance());
}

TEST_F(Meters, AmmeterOnTheSixTenthsPairMeasuresAThirdOfAnOhm) {
  auto* a = Add(new Ammeter(&ids_), "电流表1");
  EXPECT_EQ(text::CFormat("%.6f", a->InternalResistance()), "0.333334");
  // Measured: a known current in at terminal 2 and out at terminal 1 (the
  // terminal current counts what enters at terminal 1), the voltage across.
  Drive(a, 2, 1, 6.0, 10.0);
  ASSERT_TRUE(scene_.ComputeCircuit());
  const double v = a->MovementHalf1()->Potential1() - a->Shunt1()->Potential2();
  EXPECT_NEAR(v / -a->TerminalCurrent(), a->InternalResistance(), 1e-9);
  EXPECT_NEAR(-a->TerminalCurrent(), 6.0 / (10.0 + a->InternalResistance()), 1e-12);
}

// Full scale is 0.1 mA through the movement at 0.6 A (terminal 2) or 3 A
// (terminal 3) times the multiplier, within the rounding of the shunts.
TEST_F(Meters, AmmeterRangesPutATenthOfAMilliampThroughTheMovement) {
  for (double m : kMultipliers) {
    for (int terminal : {2, 3}) {
      SCOPED_TRACE(::testing::Message() << "multiplier " << m << " terminal " << terminal);
      scene_.DestroyModels();
      auto* a = Add(new Ammeter(&ids_), "电流表1");
      a->SetRangeMultiplier(m);
      a->ApplyRangeScale();
      const double amps = (terminal == 2 ? 0.6 : 3.0) * m;
      // A stiff source: 1000 V through a resistor that sets the current.
      Drive(a, terminal, 1, 1000.0, 1000.0 / amps);
      ASSERT_TRUE(scene_.ComputeCircuit());
      EXPECT_NEAR(-a->TerminalCurrent(), amps, amps * 1e-3);
      EXPECT_NEAR(a->CoilCurrent(), 1e-4, 1e-4 * 3e-3);
      EXPECT_TRUE(scene_.overloadNames.empty());
    }
  }
}

TEST_F(Meters, AmmeterBlowsAboveOnePointTwoTimesFullScaleAndIsRepaired) {
  struct Case {
    double amps;
    bool blows;
  };
  for (const Case c : {Case{0.7, false}, Case{0.75, true}}) {
    SCOPED_TRACE(c.amps);
    scene_.DestroyModels();
    scene_.overloadNames.clear();
    auto* a = Add(new Ammeter(&ids_), "电流表1");
    auto* r = Drive(a, 2, 1, 1000.0, 1000.0 / c.amps);
    Settle();
    if (!c.blows) {
      EXPECT_NEAR(a->CoilCurrent(), c.amps / 6 * 1e-3, 1e-6);
      EXPECT_TRUE(scene_.overloadNames.empty());
      continue;
    }
    // Reported once, by name; the circuit is open.
    EXPECT_EQ(scene_.overloadNames, " 电流表1 ");
    EXPECT_EQ(a->ReadResistance(), 1e17);
    EXPECT_LT(std::fabs(r->CurrentValue()), 1e-9);
    // Repaired with the current back in range (repair computes at once).
    r->SetResistance(1000.0 / 0.5);
    a->Repair();
    EXPECT_NEAR(a->CoilCurrent(), 0.5 / 6 * 1e-3, 1e-6);
    EXPECT_EQ(a->ReadResistance(), 1000);
    EXPECT_EQ(a->Shunt2()->GetResistance(), 0.26671);
  }
}

TEST_F(Meters, AmmeterInternalResistanceMode) {
  auto* a = Add(new Ammeter(&ids_), "电流表1");
  ASSERT_TRUE(a->ApplyInternalResistance(0.0002f, 0.5f));
  EXPECT_NEAR(a->InternalResistance(), 0.5, 1e-5);
  EXPECT_EQ(a->GetOverloadCurrent(), double(0.0002f));
  EXPECT_EQ(a->GetInternalResistanceSetting(), 0.5f);
  Drive(a, 2, 1, 1000.0, 1000.0 / 0.6);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_NEAR(a->CoilCurrent(), 0.0002, 0.0002 * 1e-3);
  // At and beyond 0.6 A the shunt formulas have no value: refused.
  const double shunt = a->Shunt1()->GetResistance();
  for (float i : {0.6f, 0.7f, 0.0f, -0.1f}) {
    EXPECT_FALSE(a->ApplyInternalResistance(i, 0.5f)) << i;
    EXPECT_EQ(a->Shunt1()->GetResistance(), shunt);
  }
  std::unique_ptr<Circuit_Impl> copy(a->Clone());
  EXPECT_EQ(static_cast<Ammeter*>(copy.get())->InternalResistance(), a->InternalResistance());
  // Repair leaves the mode.
  a->Repair();
  EXPECT_FALSE(a->InInternalResistanceMode());
  EXPECT_EQ(a->GetOverloadCurrent(), 0.00012);
  EXPECT_EQ(text::CFormat("%.6f", a->InternalResistance()), "0.333334");
}

// A voltmeter on the 15 V terminal and an ammeter on the 0.6 A terminal in a
// loaded circuit, against ngspice with each meter as its scale describes it:
// the voltmeter 50 kΩ, the ammeter 2000 Ω of movement inside a ring shunt.
TEST_F(Meters, LoadedCircuitAgreesWithNgspice) {
  if (!SpiceAvailable()) GTEST_SKIP() << "ngspice is not installed; the cross-check needs it";
  auto* cell = Cell("电池1", 12.0, 0.5);
  auto* r1 = Resistor("电阻1", 20.0);
  auto* r2 = Resistor("电阻2", 47000.0);
  auto* a = Add(new Ammeter(&ids_), "电流表1");
  auto* v = Add(new Voltmeter(&ids_), "电压表1");
  Join(cell, 1, r1, 1);
  JoinAt(r1, 2, a, 2);
  JoinAt(a, 1, r2, 1);
  Join(r2, 2, cell, 2);
  JoinAt(v, 3, r2, 1);  // across the 47 kΩ
  JoinAt(v, 1, r2, 2);
  ASSERT_TRUE(scene_.ComputeCircuit());
  const auto spice = OperatingPoint(
      "Vcell p 0 DC 12\n"
      "Rcell p c 0.5\n"
      "R1 c t2 20\n"
      "Rmove t2 m 2000\nVam m t1 DC 0\n"  // the movement, with its ammeter
      "Rsh2 t2 t3 0.26671\nRsh1 t3 t1 0.06668\n"
      "R2 t1 0 47000\n"
      "Rvm t1 vm 50000\nVvm vm 0 DC 0\n",
      {"i(vam)", "i(vvm)", "v(t1)"});
  ASSERT_TRUE(spice.has_value());
  EXPECT_NEAR(a->CoilCurrent(), spice->at("i(vam)"), 1e-12);
  EXPECT_NEAR(v->CoilCurrent(), spice->at("i(vvm)"), 1e-12);
  EXPECT_NEAR(v->Series2()->Potential2() - cell->Potential2(), spice->at("v(t1)"), 1e-8);
  ExpectMatchesSpice(scene_, 1e-9, 1e-12);
}

// ------------------------------------------------------------------ multimeter

TEST_F(Meters, MultimeterRangesWrapAndCloseOneContactEach) {
  Multimeter m(&ids_);
  EXPECT_EQ(m.TerminalCount(), 2);
  EXPECT_EQ(m.PartCount(), 4 + 8 + 4 + 1 + 23);
  // Which contact each range closes (0 for none).
  const int contact[18] = {0, 1, 1, 1, 1, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2, 3, 3, 3};
  m.StepRange(-1);
  EXPECT_EQ(m.GetRange(), 17);
  for (int k = 17;; --k) {
    ASSERT_EQ(m.GetRange(), k);
    for (int c = 1; c <= 4; ++c) {
      EXPECT_EQ(m.Contact(c)->GetResistance(), c == contact[k] ? ClosedResistance : OpenResistance)
          << "range " << k << " contact " << c;
    }
    if (k == 0) break;
    m.StepRange(0);
  }
  m.StepRange(-1);
  m.StepRange(1);
  EXPECT_EQ(m.GetRange(), 0);
  EXPECT_EQ(m.MovementCurrent(), 0.0);
}

TEST_F(Meters, MultimeterShortOnEveryResistanceRangeGivesFullScale) {
  auto* m = Add(new Multimeter(&ids_), "万用表1");
  // A short between the two terminals.
  auto* w = new Wire(m->TerminalPart(1), m->TerminalPart(2), m->TerminalId(1), m->TerminalId(2), &ids_);
  scene_.AddModel(w);
  // Downwards from off, through the current and voltage ranges first.
  for (int k = 17; k >= 1; --k) {
    m->StepRange(-1);
    if (Multimeter::kRanges[k].kind != 1) continue;
    SCOPED_TRACE(k);
    Settle();
    EXPECT_NEAR(m->MovementCurrent(), 1e-4, 1e-16);
    EXPECT_TRUE(m->IsSettled());
  }
}

// The ohm ranges as an ohmmeter: half scale where the measured resistance
// equals the meter's own 15·multiplier ohms.
TEST_F(Meters, MultimeterResistanceRangesHalfScaleAtTheirCentre) {
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    scene_.DestroyModels();
    auto* m = Add(new Multimeter(&ids_), "万用表1");
    for (int s = 0; s < k; ++s) m->StepRange(1);
    const double centre = 15 * Multimeter::kRanges[k].value;
    auto* r = Resistor("电阻1", centre);
    JoinAt(m, 1, r, 1);
    JoinAt(r, 2, m, 2);
    Settle();
    EXPECT_NEAR(m->MovementCurrent(), 0.5e-4, 1e-13);  // the open contacts leak 1e-15 of it
  }
}

// Every voltage and current range reads full scale at its own value; the
// 10 V range loads the circuit with 100 kΩ.
TEST_F(Meters, MultimeterDirectRangesReadFullScaleAtTheirValue) {
  for (int k = 10; k <= 17; ++k) {
    SCOPED_TRACE(k);
    scene_.DestroyModels();
    auto* m = Add(new Multimeter(&ids_), "万用表1");
    for (int s = 0; s < k; ++s) m->StepRange(1);
    const Multimeter::Range range = Multimeter::kRanges[k];
    // Terminal 2 is the positive side of this meter (its ohm battery drives
    // current out of it).
    if (range.kind == 3) {
      Drive(m, 2, 1, range.value, 0);
    } else {
      Drive(m, 2, 1, 1e7, 1e7 / range.value);  // stiff: the meter's own ohms do not count
    }
    Settle();
    EXPECT_NEAR(m->MovementCurrent(), 1e-4, 1e-4 * 1e-6);
    if (k == 13) {
      EXPECT_NEAR(10.0 / m->VoltMovement()->CurrentValue(), 100000.0, 1e-6);
    }
  }
}

TEST_F(Meters, MultimeterTenVoltRangeAgreesWithNgspice) {
  if (!SpiceAvailable()) GTEST_SKIP() << "ngspice is not installed; the cross-check needs it";
  auto* m = Add(new Multimeter(&ids_), "万用表1");
  for (int s = 0; s < 13; ++s) m->StepRange(1);
  // 12 V behind a 100 kΩ / 100 kΩ divider; the meter across the lower half.
  auto* cell = Cell("电池1", 12.0, 0.0);
  auto* upper = Resistor("电阻1", 100000.0);
  auto* lower = Resistor("电阻2", 100000.0);
  Join(cell, 1, upper, 1);
  Join(upper, 2, lower, 1);
  Join(lower, 2, cell, 2);
  JoinAt(m, 2, lower, 1);
  JoinAt(m, 1, lower, 2);
  Settle();
  const auto spice = OperatingPoint(
      "V1 p 0 DC 12\nRu p x 100000\nRl x 0 100000\n"
      "Rmeter x y 100000\nVm y 0 DC 0\n",  // the 10 V range: 100 kΩ, its movement current
      {"i(vm)", "v(x)"});
  ASSERT_TRUE(spice.has_value());
  EXPECT_NEAR(m->MovementCurrent(), spice->at("i(vm)"), 1e-12);
  EXPECT_NEAR(lower->Potential1() - lower->Potential2(), spice->at("v(x)"), 1e-8);
  EXPECT_NEAR(m->MovementCurrent() * 1e5, 4.0, 1e-9);  // the meter reads 4 V of the loaded 6 V
}

// The alternating-voltage range rectifies through one diode into its
// smoothing capacitor. On a steady voltage the capacitor charges through the
// conducting diode until the diode's drop falls below its threshold, then
// runs down through the 25 kΩ of the range until the diode conducts again:
// the reading stays between the two. The other way round nothing passes.
TEST_F(Meters, MultimeterAlternatingRangeRectifiesOneWay) {
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward);
    scene_.DestroyModels();
    auto* m = Add(new Multimeter(&ids_), "万用表1");
    for (int s = 0; s < 5; ++s) m->StepRange(1);  // 2.5 V
    auto* cell = Cell("电池1", forward ? 2.5 : -2.5, 0.0);
    JoinAt(cell, 1, m, 2);
    JoinAt(m, 1, cell, 2);
    scene_.ComputeCircuit();
    for (int n = 0; n < 300; ++n) {
      scene_.ComputePending();
      if (!forward) {
        EXPECT_LT(m->MovementCurrent(), 1e-12);
      } else if (n >= 5) {
        EXPECT_GT(m->MovementCurrent(), (2.5 - 0.69) / 25003.0) << n;
        EXPECT_LT(m->MovementCurrent(), 2.7 / 25003.0) << n;
      }
    }
  }
}

TEST_F(Meters, MultimeterCopyKeepsItsRange) {
  Multimeter m(&ids_);
  m.SetName("万用表2");
  for (int s = 0; s < 7; ++s) m.StepRange(1);
  std::unique_ptr<Circuit_Impl> copy(m.Clone());
  auto* c = static_cast<Multimeter*>(copy.get());
  EXPECT_EQ(c->GetRange(), 7);
  EXPECT_EQ(c->Contact(4)->GetResistance(), ClosedResistance);
  EXPECT_EQ(c->AcSeries()->GetResistance(), m.AcSeries()->GetResistance());
  EXPECT_EQ(c->Part(1)->GetName(), "万用表2元件0");
}

}  // namespace
}  // namespace circuit::testing

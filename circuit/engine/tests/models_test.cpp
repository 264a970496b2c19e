// The elements with memory taken one step at a time, with hand-made
// solutions: what they stamp, how they switch, and that no parameter, however
// wrong, sends a non-finite number to the solver.
#include "circuit/engine/models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "circuit/engine/circuit_scene.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/tests/circuit_fixture.h"

namespace circuit::testing {
namespace {

// One element alone in a system: stamped at columns 1..3, rows 1..3.
class OneElement : public ::testing::Test {
 protected:
  OneElement() : m_(std::make_unique<Matrix>()) {
    scene_.computing = true;  // requests only mark the scene
    MessageMedia::Instance()->SetManager(&scene_);
  }
  ~OneElement() override {
    MessageMedia::Instance()->SetManager(nullptr);
    scene_.computing = false;
  }
  void StampAlone(Twain_Joint& e) {
    m_->Clear();
    counter_ = 1;
    e.NumberUnknowns(&counter_);
    e.Stamp(*m_);
  }
  double Row1Resistance() const { return m_->Coefficient(1, 3); }
  double Row1Emf() const { return m_->b[1]; }
  // Reads back a solution with V1, V2 and the current unknown; true when
  // the element asked for another solution.
  bool ReadBack(Twain_Joint& e, double v1, double v2, double current) {
    m_->x[1] = v1;
    m_->x[2] = v2;
    m_->x[3] = current;
    scene_.dirty = false;
    e.ReadBack(*m_);
    return scene_.dirty;
  }

  int ids_ = 1;
  int counter_ = 1;
  std::unique_ptr<Matrix> m_;
  CircuitScene scene_;
};

TEST_F(OneElement, CapacitorStartsNearShortThenUsesItsCompanion) {
  Capacitor c(&ids_);
  StampAlone(c);
  EXPECT_EQ(Row1Resistance(), 0.001);
  EXPECT_EQ(Row1Emf(), 0.0);
  EXPECT_TRUE(ReadBack(c, 0.0, -1.0, 0.0));  // moved: asks for more
  StampAlone(c);
  EXPECT_DOUBLE_EQ(Row1Resistance(), 2 * 0.001 / (3 * 2e-5));
  EXPECT_EQ(Row1Emf(), -1.0);  // first history value alone
  EXPECT_TRUE(ReadBack(c, 0.0, -1.5, 0.0));
  StampAlone(c);
  EXPECT_DOUBLE_EQ(Row1Emf(), 4.0 / 3.0 * -1.5 - 1.0 / 3.0 * -1.0);
  EXPECT_FALSE(ReadBack(c, 0.0, -1.5 + 5e-7, 0.0));  // less than 1e-6 V: settled
  c.ResetState();
  EXPECT_EQ(c.PresentVoltage(), 0.0);
}

TEST_F(OneElement, CoilWithoutCurrentIsAThousandOhmsAndSettled) {
  Coil l(&ids_);
  StampAlone(l);
  EXPECT_EQ(Row1Resistance(), 1000.0);
  EXPECT_EQ(Row1Emf(), 0.0);
  EXPECT_FALSE(ReadBack(l, 0, 0, 0));  // no current at all: nothing to wait for
  EXPECT_TRUE(ReadBack(l, 0, 0, -0.01));
  StampAlone(l);
  EXPECT_DOUBLE_EQ(Row1Resistance(), 3 * 0.001 / (2 * 0.001));
  // The stored current (0.01) with its sign.
  EXPECT_DOUBLE_EQ(Row1Emf(), -2 * 0.01 * 0.001 / 0.001);
}

TEST_F(OneElement, BulbRatingHeatingAndRefusedRatings) {
  Light bulb(&ids_);
  ASSERT_TRUE(bulb.SetRating(6.0, 3.0, 1));
  EXPECT_EQ(bulb.GetResistance(), 12.0);
  EXPECT_EQ(bulb.GetSavedResistance(), 12.0);
  EXPECT_EQ(bulb.GetMaxCurrent(), 0.75);
  EXPECT_EQ(bulb.HeatingThreshold(), 3.0);
  StampAlone(bulb);
  ReadBack(bulb, 4.53, 0, 0.3);
  StampAlone(bulb);
  EXPECT_DOUBLE_EQ(Row1Resistance(), (1 + 25.0 * 25.0 / 45000.0) * 12.0);
  ReadBack(bulb, 1.0, 0, 0.1);
  StampAlone(bulb);
  EXPECT_EQ(Row1Resistance(), 12.0);
  ASSERT_TRUE(bulb.SetRating(6.0, 3.0, 2));
  EXPECT_DOUBLE_EQ(bulb.GetResistance(), 12.0 / 13.0);

  for (auto [u, p] : {std::pair{0.0, 3.0}, {6.0, 0.0}, {-6.0, 3.0}, {NAN, 3.0}, {6.0, INFINITY}}) {
    EXPECT_FALSE(bulb.SetRating(u, p, 1));
    EXPECT_EQ(bulb.GetRatedVoltage(), 6.0);
  }
  // A bulb that was never rated still stamps finite numbers.
  Light unrated(&ids_);
  StampAlone(unrated);
  EXPECT_TRUE(std::isfinite(Row1Resistance()));
}

// Every voltage gives the bulb one resistance, whether it comes to it cold
// or from its hottest step: at the heating threshold itself, short of the
// first step above it and at exactly 1.5 times its rating too, where a bulb
// kept what it held (10.000222 Ω where a fresh start holds 10 Ω).
TEST_F(OneElement, ABulbsResistanceIsItsVoltagesWhereverItComesFrom) {
  struct Case {
    double volts, step;  // the step passed: 0 cold, 100 burnt
  };
  const Case cases[] = {{0.0, 0},   {2.99, 0},  {3.0, 0},   {3.03, 0},  {3.06, 0},    {3.0601, 1},
                        {4.53, 25}, {8.94, 98}, {8.95, 99}, {9.0, 99},  {9.0001, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volts);
    const double expected = c.step == 100 ? OpenResistance : (1 + c.step * c.step / 45000.0) * 12.0;
    for (const double before : {0.0, 4.0, 8.99}) {
      Light bulb(&ids_);
      ASSERT_TRUE(bulb.SetRating(6.0, 3.0, 1));
      StampAlone(bulb);
      ReadBack(bulb, before, 0, 0.3);
      StampAlone(bulb);
      ReadBack(bulb, c.volts, 0, 0.3);
      StampAlone(bulb);
      EXPECT_DOUBLE_EQ(Row1Resistance(), expected) << "from " << before << " V";
      // Read back at the voltage its resistance came from, it is settled.
      EXPECT_FALSE(ReadBack(bulb, c.volts, 0, 0.3));
    }
  }
}

TEST_F(OneElement, DiodeThresholdsAndLabels) {
  struct Case {
    double forward;
    bool on;
    double resistance;
    bool asks;
    const char* label;
  };
  const Case cases[] = {
      {0.5, false, OpenResistance, false, "∞欧"}, {0.69, false, OpenResistance, false, "∞欧"},
      {0.7, true, 3.0, true, "3.000欧"},          {1.0, true, 3.0, true, "3.000欧"},
      {6.0, true, 1e-4, true, "0.000欧"},         {10.0, true, 1e-4, true, "0.000欧"},
      {-5.0, false, OpenResistance, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forward);
    Diode d(&ids_);
    StampAlone(d);
    EXPECT_EQ(Row1Resistance(), OpenResistance);
    EXPECT_EQ(ReadBack(d, c.forward, 0, 1e-15), c.asks);
    EXPECT_EQ(d.IsOn(), c.on);
    EXPECT_EQ(d.GetResistance(), c.resistance);
    std::string emf = "kept", label;
    d.GetLabelTexts(emf, label);
    EXPECT_EQ(emf, "kept");
    EXPECT_EQ(label, c.label);
  }
  // Its current keeps the solution's sign.
  Diode d(&ids_);
  StampAlone(d);
  ReadBack(d, 0.2, 0, 0.25);
  EXPECT_EQ(d.CurrentValue(), 0.25);
}

TEST_F(OneElement, ZeroParametersStayFinite) {
  Capacitor c(&ids_);
  c.SetCapacitance(0);
  StampAlone(c);
  StampAlone(c);
  EXPECT_EQ(Row1Resistance(), OpenResistance);
  Coil l(&ids_);
  l.SetTimeStep(0);
  StampAlone(l);
  ReadBack(l, 0, 0, -0.01);
  StampAlone(l);
  EXPECT_EQ(Row1Resistance(), OpenResistance);
  EXPECT_EQ(Row1Emf(), 0.0);
  Coil zero(&ids_);
  zero.SetInductance(0);
  StampAlone(zero);
  ReadBack(zero, 0, 0, -0.01);
  StampAlone(zero);
  EXPECT_EQ(Row1Resistance(), 0.0);
  EXPECT_EQ(Row1Emf(), 0.0);
}

TEST_F(OneElement, BlownCapacitorAndCoilStayBlown) {
  Capacitor c(&ids_);
  c.SetMaxCurrent(0.1);
  StampAlone(c);
  ReadBack(c, 0, -1, -0.5);
  ASSERT_TRUE(c.IsBlown());
  StampAlone(c);
  EXPECT_EQ(Row1Resistance(), BlownResistance);
  Coil l(&ids_);
  l.SetMaxCurrent(0.1);
  StampAlone(l);
  ReadBack(l, 0, 0, -0.5);
  ASSERT_TRUE(l.IsBlown());
  StampAlone(l);
  EXPECT_EQ(Row1Resistance(), BlownResistance);
  c.Repair();
  EXPECT_EQ(c.GetResistance(), 0.001);  // what it had when it blew
}

TEST(MutualInductor, DerivedTermsAndCopies) {
  int ids = 1;
  TransFormer t(1, 1, 0.5, &ids);
  EXPECT_DOUBLE_EQ(t.GetMutualInductance(), 0.5);
  EXPECT_DOUBLE_EQ(t.ReducedTerm(1), 0.75);
  EXPECT_DOUBLE_EQ(t.ReducedTerm(2), 0.75);
  EXPECT_DOUBLE_EQ(t.ReducedTerm(3), 1.5);
  EXPECT_DOUBLE_EQ(t.GetTimeStep(), 0.25);
  t.SetCoils(1, 4, 0.5);
  EXPECT_DOUBLE_EQ(t.GetMutualInductance(), 1.0);
  EXPECT_DOUBLE_EQ(t.ReducedTerm(1), 0.75);
  EXPECT_DOUBLE_EQ(t.ReducedTerm(2), 3.0);
  EXPECT_DOUBLE_EQ(t.ReducedTerm(3), 3.0);
  EXPECT_DOUBLE_EQ(t.GetTimeStep(), 0.625);
  std::unique_ptr<Circuit_Impl> copy(t.Clone());
  auto* c = static_cast<TransFormer*>(copy.get());
  EXPECT_EQ(c->GetInductance1(), 1);
  EXPECT_EQ(c->GetInductance2(), 4);
  EXPECT_EQ(c->GetCoupling(), 0.5);
  EXPECT_EQ(c->TerminalCount(), 4);
  EXPECT_EQ(c->Part(1)->GetName(), "互感元件元件0");
}

// The mutual inductor driven through its first coil, its second coil on a
// resistor, for many solutions: the recurrence of magnitudes keeps every
// value finite, and a coupling of 1, which leaves it undefined, opens both
// coils instead.
class MutualInductorCircuit : public CircuitTest {};

TEST_F(MutualInductorCircuit, ValuesStayFinite) {
  for (double k : {0.5, 0.99, 1.0, 0.0}) {
    SCOPED_TRACE(k);
    scene_.DestroyModels();
    auto* cell = Cell("电池1", 1.0, 0.0);
    auto* r1 = Resistor("电阻1", 10.0);
    auto* r2 = Resistor("电阻2", 10.0);
    auto* t = Add(new TransFormer(1.0, 1.0, k, &ids_), "互感1");
    Join(cell, 1, r1, 1);
    JoinAt(r1, 2, t, 1);
    JoinAt(t, 2, cell, 2);
    JoinAt(t, 3, r2, 1);
    JoinAt(r2, 2, t, 4);
    for (int step = 0; step < 3000; ++step) {
      ASSERT_TRUE(scene_.ComputeCircuit());
      for (Twain_Joint* part : {t->Coil1(), t->Coil2(), r1, r2}) {
        ASSERT_TRUE(std::isfinite(part->CurrentValue()) && std::isfinite(part->Potential1()) &&
                    std::isfinite(part->GetEmf()) && std::isfinite(part->GetResistance()))
            << "step " << step;
      }
    }
    if (k == 1.0) { EXPECT_EQ(t->Coil1()->GetResistance(), OpenResistance); }
  }
}

// Unequal coils, worked by hand from the companion recurrence: L1 = 0.2 H,
// L2 = 0.05 H, k = 0.5 give M = 0.05, a1 = 0.15, a2 = 0.0375, a3 = 0.15,
// τ = 0.03125, so G1 = 14.4 and G2 = 3.6. From rest the coils stand as
// 7.2 Ω and 1.8 Ω without sources, and 1 V through 10 Ω drives I = 1/17.2 A
// in coil 1 alone. The next step induces E1 = E2 = 2.4·I (X = 2.4·I,
// Y = 9.6·I), and coil 2 drives 2.4·I / (1.8 + 10) through its resistor.
TEST_F(MutualInductorCircuit, UnequalCoilsFollowTheRecurrence) {
  auto* cell = Cell("电池1", 1.0, 0.0);
  auto* r1 = Resistor("电阻1", 10.0);
  auto* r2 = Resistor("电阻2", 10.0);
  auto* t = Add(new TransFormer(0.2, 0.05, 0.5, &ids_), "互感1");
  Join(cell, 1, r1, 1);
  JoinAt(r1, 2, t, 1);
  JoinAt(t, 2, cell, 2);
  JoinAt(t, 3, r2, 1);
  JoinAt(r2, 2, t, 4);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_NEAR(t->Coil1()->GetResistance(), 7.2, 1e-12);
  EXPECT_NEAR(t->Coil2()->GetResistance(), 1.8, 1e-12);
  EXPECT_EQ(t->Coil1()->GetEmf(), 0.0);
  EXPECT_EQ(t->Coil2()->GetEmf(), 0.0);
  const double i = 1.0 / 17.2;
  EXPECT_NEAR(std::fabs(t->Coil1()->CurrentValue()), i, 1e-12);
  EXPECT_NEAR(t->Coil2()->CurrentValue(), 0.0, 1e-12);

  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_NEAR(std::fabs(t->Coil1()->GetEmf()), 2.4 * i, 1e-9);
  EXPECT_NEAR(std::fabs(t->Coil2()->GetEmf()), 2.4 * i, 1e-9);
  EXPECT_NEAR(t->Coil1()->GetResistance(), 7.2, 1e-12);
  EXPECT_NEAR(std::fabs(r2->CurrentValue()), 2.4 * i / 11.8, 1e-9);
}

}  // namespace
}  // namespace circuit::testing

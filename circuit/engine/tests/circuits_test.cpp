// Whole circuits through the computation driver, against values computed
// here independently (closed forms, the models' own recurrences) and, for
// the linear ones, against ngspice.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "circuit/engine/tests/circuit_fixture.h"
#include "circuit/engine/tests/reference_elimination.h"
#include "circuit/engine/tests/spice.h"

namespace circuit::testing {
namespace {

class Circuits : public CircuitTest {
 protected:
  // A cell (6 V, 0.5 Ω) driving 10 Ω and 20 Ω in series.
  void BuildSeries() {
    cell_ = Cell("电池1", 6.0, 0.5);
    r1_ = Resistor("电阻1", 10.0);
    r2_ = Resistor("电阻2", 20.0);
    Join(cell_, 1, r1_, 1);
    Join(r1_, 2, r2_, 1);
    Join(r2_, 2, cell_, 2);
  }
  // A 3 V cell across 10, 30 and 15 Ω in parallel, each branch wired to the
  // two rails at its own terminals.
  void BuildParallel() {
    cell_ = Cell("电池1", 3.0, 0.0);
    r1_ = Resistor("电阻1", 10.0);
    r2_ = Resistor("电阻2", 30.0);
    r3_ = Resistor("电阻3", 15.0);
    Join(cell_, 1, r1_, 1);
    Join(r1_, 1, r2_, 1);
    Join(r2_, 1, r3_, 1);
    Join(cell_, 2, r3_, 2);
    Join(r3_, 2, r2_, 2);
    Join(r2_, 2, r1_, 2);
  }
  // A: cell +, B: cell -; R1 A-C, R2 C-B, R3 A-D, R4 D-B, galvanometer C-D.
  void BuildBridge(double r1, double r2, double r3, double r4) {
    cell_ = Cell("电池1", 10.0, 0.0);
    r1_ = Resistor("电阻1", r1);
    r2_ = Resistor("电阻2", r2);
    r3_ = Resistor("电阻3", r3);
    r4_ = Resistor("电阻4", r4);
    meter_ = Resistor("电流计1", 50.0);
    Join(cell_, 1, r1_, 1);
    Join(cell_, 1, r3_, 1);
    Join(r1_, 2, r2_, 1);
    Join(r3_, 2, r4_, 1);
    Join(r2_, 2, cell_, 2);
    Join(r4_, 2, cell_, 2);
    Join(meter_, 1, r1_, 2);
    Join(meter_, 2, r3_, 2);
  }
  // The series circuit and beside it, unconnected, a 2 V cell on 40 Ω.
  void BuildFloatingLoop() {
    BuildSeries();
    cell2_ = Cell("电池2", 2.0, 0.0);
    r3_ = Resistor("电阻3", 40.0);
    Join(cell2_, 1, r3_, 2);
    Join(r3_, 1, cell2_, 2);
  }

  Twain_Joint *cell_ = nullptr, *cell2_ = nullptr, *r1_ = nullptr, *r2_ = nullptr, *r3_ = nullptr,
              *r4_ = nullptr, *meter_ = nullptr;
};

TEST_F(Circuits, CellWithInternalResistanceInSeriesWithResistors) {
  BuildSeries();
  ASSERT_TRUE(scene_.ComputeCircuit());
  const double i = 6.0 / 30.5;
  EXPECT_NEAR(cell_->CurrentValue(), i, 1e-12);  // from its terminal 2 to terminal 1 inside
  EXPECT_NEAR(r1_->CurrentValue(), -i, 1e-12);   // from terminal 1 to 2 through the resistors
  EXPECT_NEAR(r2_->CurrentValue(), -i, 1e-12);
  EXPECT_EQ(cell_->Potential1(), 0.0);  // the reference
  EXPECT_NEAR(r1_->Potential2(), -10 * i, 1e-12);
  EXPECT_NEAR(cell_->Potential2(), -30 * i, 1e-12);
  EXPECT_NEAR(cell_->Potential1() - cell_->Potential2(), 6.0 - 0.5 * i, 1e-12);
  EXPECT_FALSE(scene_.dirty);
  EXPECT_EQ(scene_.paints, 1);
}

TEST_F(Circuits, ParallelResistorsBalanceTheCurrentsAtBothNodes) {
  BuildParallel();
  ASSERT_TRUE(scene_.ComputeCircuit());
  const double branches = r1_->CurrentValue() + r2_->CurrentValue() + r3_->CurrentValue();
  EXPECT_NEAR(r1_->CurrentValue(), -0.3, 1e-12);
  EXPECT_NEAR(r2_->CurrentValue(), -0.1, 1e-12);
  EXPECT_NEAR(r3_->CurrentValue(), -0.2, 1e-12);
  // Out of the cell's positive pole into the three branches, and back.
  EXPECT_NEAR(cell_->CurrentValue() + branches, 0.0, 1e-12);
  for (const Twain_Joint* r : {r1_, r2_, r3_}) {
    EXPECT_NEAR(r->Potential1(), 0.0, 1e-12);
    EXPECT_NEAR(r->Potential2(), -3.0, 1e-12);
  }
}

TEST_F(Circuits, WheatstoneBridgeBalancedAndUnbalanced) {
  struct Case {
    double r1, r2, r3, r4;
  };
  for (const Case c : {Case{100, 200, 50, 100}, Case{100, 200, 60, 100}, Case{10, 470, 220, 33}}) {
    SCOPED_TRACE(c.r3);
    scene_.DestroyModels();
    BuildBridge(c.r1, c.r2, c.r3, c.r4);
    ASSERT_TRUE(scene_.ComputeCircuit());
    // Thévenin across C-D with the ideal 10 V source.
    const double vc = 10.0 * c.r2 / (c.r1 + c.r2), vd = 10.0 * c.r4 / (c.r3 + c.r4);
    const double rth = c.r1 * c.r2 / (c.r1 + c.r2) + c.r3 * c.r4 / (c.r3 + c.r4);
    const double ig = (vc - vd) / (rth + 50.0);
    if (c.r1 * c.r4 == c.r2 * c.r3) {
      EXPECT_LE(std::fabs(meter_->CurrentValue()), 1e-12);
    } else {
      EXPECT_NEAR(-meter_->CurrentValue(), ig, 1e-12 + 1e-9 * std::fabs(ig));
    }
  }
}

TEST_F(Circuits, AFloatingLoopIsTiedWithoutChangingEitherCircuit) {
  BuildFloatingLoop();
  const size_t models = scene_.models.size();
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(scene_.models.size(), models);  // the tie is gone again
  const double i = 6.0 / 30.5;
  EXPECT_NEAR(r1_->CurrentValue(), -i, 1e-12);
  EXPECT_NEAR(cell_->Potential2(), -30 * i, 1e-12);
  // The loop carries 2 V / 40 Ω; its tied terminal sits at the reference.
  EXPECT_NEAR(std::fabs(r3_->CurrentValue()), 0.05, 1e-12);
  EXPECT_NEAR(cell2_->Potential1(), 0.0, 1e-12);
  EXPECT_NEAR(cell2_->Potential2(), -2.0, 1e-12);
  for (const Circuit_Impl* m : scene_.models) {
    if (const auto* w = dynamic_cast<const Wire*>(m)) { EXPECT_EQ(w->GetResistance(), ClosedResistance); }
  }
}

TEST_F(Circuits, RcChargingFollowsTheCompanionRecurrenceUntilItSettles) {
  auto* cell = Cell("电池1", 1.5, 0.0);
  auto* r = Resistor("电阻1", 1000.0);
  auto* c = Add(new Capacitor(&ids_), "电容1");
  Join(cell, 1, r, 1);
  Join(r, 2, c, 1);
  Join(c, 2, cell, 2);

  // The model on its own: each step a source Ec behind Rc, in series with
  // 1000 Ω across 1.5 V; v is the capacitor's V2 - V1.
  std::vector<double> expected;
  double vn = 0, vp = 0, rc = 0;
  for (;;) {
    const double ec = (vn != 0 && vp != 0) ? 4.0 / 3.0 * vn - 1.0 / 3.0 * vp : vn;
    rc = rc != 0 ? 2 * 0.001 / (3 * 2e-5) : 0.001;
    const double i = (1.5 + ec) / (1000.0 + rc);
    vp = vn;
    vn = ec - rc * i;
    expected.push_back(vn);
    if (std::fabs(vn - vp) < 1e-6) break;
  }
  ASSERT_GT(expected.size(), 100u);

  std::vector<double> got;
  scene_.ComputeCircuit();
  got.push_back(c->PresentVoltage());
  while (scene_.dirty && got.size() < 5000) {
    scene_.ComputePending();
    got.push_back(c->PresentVoltage());
  }
  ASSERT_EQ(got.size(), expected.size());  // the same number of solutions to settle
  for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(got[k], expected[k], 1e-12) << "step " << k + 1;
  EXPECT_NEAR(got.back(), expected.back(), 1e-9);
  // 20 steps are one time constant: the companion model follows the exponential.
  EXPECT_NEAR(got[20], -1.5 * (1 - std::exp(-1.0)), 0.03);
  EXPECT_NEAR(got.back(), -1.5, 1e-3);
}

TEST_F(Circuits, RlCurrentRisesTheSameWhicheverWayTheCoilIsWired) {
  std::vector<double> runs[2];
  for (int reversed = 0; reversed < 2; ++reversed) {
    scene_.DestroyModels();
    auto* cell = Cell("电池1", 1.0, 0.0);
    auto* r = Resistor("电阻1", 10.0);
    auto* l = Add(new Coil(&ids_), "电感1");
    l->SetInductance(1.0);
    Join(cell, 1, r, 1);
    Join(r, 2, l, reversed ? 2 : 1);
    Join(l, reversed ? 1 : 2, cell, 2);
    scene_.ComputeCircuit();
    runs[reversed].push_back(std::fabs(l->CurrentValue()));
    while (scene_.dirty && runs[reversed].size() < 5000) {
      scene_.ComputePending();
      runs[reversed].push_back(std::fabs(l->CurrentValue()));
    }
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t k = 0; k < runs[0].size(); ++k) ASSERT_NEAR(runs[0][k], runs[1][k], 1e-12) << "step " << k;

  // The second-order recurrence for the loop current, first step through
  // the model's 1000 Ω start.
  double in = 0, ip = 0;
  for (size_t k = 0; k < runs[0].size(); ++k) {
    const double rl = std::fabs(in) > 1e-6 ? 3.0 / 0.002 : 1000.0;
    const double next = (1.0 + (2 * in - 0.5 * ip) / 0.001) / (10.0 + rl);
    ip = in;
    in = next;
    ASSERT_NEAR(runs[0][k], in, 1e-9) << "step " << k;
  }
  EXPECT_NEAR(runs[0].back(), 0.1, 2e-3);  // settled: a step changes it by less than 1e-4 of it
  // L/R = 0.1 s is 100 steps.
  EXPECT_NEAR(runs[0][100], 0.1 * (1 - std::exp(-1.0)), 0.003);
}

TEST_F(Circuits, BulbHeatsOverTwoSolutionsAndBurnsOut) {
  auto* cell = Cell("电池1", 4.53, 0.0);
  auto* bulb = Add(new Light(&ids_), "灯泡1");
  ASSERT_TRUE(bulb->SetRating(6.0, 3.0, 1));
  Join(cell, 1, bulb, 1);
  Join(bulb, 2, cell, 2);
  EXPECT_EQ(Settle(), 2);
  // 3 V + 25 × 0.06 V = 4.5 V is the last step passed.
  const double hot = (1 + 25.0 * 25.0 / 45000.0) * 12.0;
  EXPECT_DOUBLE_EQ(bulb->GetResistance(), hot);
  EXPECT_NEAR(std::fabs(bulb->CurrentValue()), 4.53 / hot, 1e-12);

  // Above 1.5 × 6 V by current (0.833 A > 0.75 A), and by voltage alone.
  for (double max_current : {0.0, 10.0}) {
    cell->SetEmf(-10.0);
    if (max_current > 0) bulb->SetMaxCurrent(max_current);
    Settle();
    EXPECT_EQ(bulb->GetResistance(), OpenResistance);
    EXPECT_LT(std::fabs(bulb->CurrentValue()), 1e-12);
    EXPECT_EQ(Settle(), 1);                     // burnt, it asks for nothing more
    EXPECT_TRUE(scene_.overloadNames.empty());  // a bulb burns silently
    cell->SetEmf(-4.53);
    Settle();
    EXPECT_EQ(bulb->GetResistance(), OpenResistance);  // until repaired
    bulb->Repair();                                    // cold again at once, and hot at the next computation
    EXPECT_DOUBLE_EQ(bulb->GetResistance(), 12.0);
    EXPECT_TRUE(scene_.dirty);
    Settle();
    EXPECT_DOUBLE_EQ(bulb->GetResistance(), hot);
  }
}

// A bulb (3 V, 0.9 W: 10 Ω cold) behind a cell (3 V, 0.5 Ω) and a resistor
// that changes between computations, as a rheostat's winding does under a
// dragged slider: up and down across 0 to 20 Ω in steps of 0.05 Ω, and in
// jumps. Each time the circuit settles the bulb reads what the same circuit
// built afresh reads, bit for bit, whatever the way the resistor came: on
// the coolest step of its resistance on which it can rest (worked out here
// from the series circuit's closed form), where a hotter one could hold
// too (at 0.65 Ω: 0.2611 A, or 0.2607 A for a bulb coming down from
// hotter). Another computation changes nothing, a dialog's included, and
// ngspice, given the bulb's resistance, solves the same currents.
TEST_F(Circuits, ABulbSettlesWhereTheCircuitBuiltAfreshSettlesWhateverTheWay) {
  auto build = [&](double ohms) {
    scene_.DestroyModels();
    auto* cell = Cell("电池1", 3.0, 0.5);
    auto* winding = Resistor("电阻1", ohms);
    auto* bulb = Add(new Light(&ids_), "灯泡1");
    EXPECT_TRUE(bulb->SetRating(3.0, 0.9, 1));
    Join(cell, 1, winding, 1);
    Join(winding, 2, bulb, 1);
    Join(bulb, 2, cell, 2);
    return std::pair{winding, bulb};
  };
  const auto ohms_at = [](int k) { return k * 0.05; };
  std::vector<double> fresh(401);
  for (size_t k = 0; k < fresh.size(); ++k) {
    Light* bulb = build(ohms_at(static_cast<int>(k))).second;
    Settle();
    fresh[k] = bulb->CurrentValue();
  }
  std::vector<int> way;
  for (int k = 0; k <= 400; ++k) way.push_back(k);
  for (int k = 400; k >= 0; --k) way.push_back(k);
  for (int k : {100, 103, 104, 105, 94, 4, 396, 240, 103, 13, 0, 13}) way.push_back(k);
  const bool spice = SpiceAvailable();
  auto [winding, bulb] = build(0);
  for (size_t n = 0; n < way.size(); ++n) {
    const double ohms = ohms_at(way[n]);
    SCOPED_TRACE(::testing::Message() << "step " << n << ", " << ohms << " Ω");
    winding->SetResistance(ohms);
    Settle();
    const double amperes = bulb->CurrentValue(), hot = bulb->GetResistance();
    ASSERT_EQ(amperes, fresh[static_cast<size_t>(way[n])]);
    int step = 0;
    for (;; ++step) {
      const double r = (1.0 + step * step / 45000.0) * 10.0;
      const double volts = 3.0 * r / (0.5 + ohms + r);
      int passed = 0;
      for (int i = 1; i <= 99; ++i)
        if (volts > 1.5 + i * 3.0 * 0.01) passed = i;
      if (passed == step) break;
    }
    EXPECT_DOUBLE_EQ(hot, (1.0 + step * step / 45000.0) * 10.0);
    scene_.ComputeCircuit();
    EXPECT_EQ(bulb->CurrentValue(), amperes);
    EXPECT_EQ(bulb->GetResistance(), hot);
    EXPECT_FALSE(scene_.dirty);
    if (spice && n % 40 == 0) ExpectMatchesSpice(scene_);
  }
}

// A cell that swings between 2.5 V and 4 V at every computation, asking
// for none: the bulb on it never finds its resistance, and stops asking
// after a hundred and one computations, one more than it has steps, so the
// board comes to rest.
TEST_F(Circuits, ABulbThatCannotSettleStopsAsking) {
  class Swinging : public Twain_Joint {
   public:
    using Twain_Joint::Twain_Joint;
    bool Stamp(Matrix& matrix) override {
      high_ = !high_;
      SetEmf(high_ ? -4.0 : -2.5);
      return Twain_Joint::Stamp(matrix);
    }

   private:
    bool high_ = false;
  };
  auto* cell = Add(new Swinging(&ids_), "电池1");
  auto* bulb = Add(new Light(&ids_), "灯泡1");
  ASSERT_TRUE(bulb->SetRating(3.0, 0.9, 1));
  Join(cell, 1, bulb, 1);
  Join(bulb, 2, cell, 2);
  EXPECT_EQ(Settle(), 102);
  // Once it has given up, it asks again only after it has come to rest...
  scene_.dirty = true;
  scene_.ComputePending();
  EXPECT_FALSE(scene_.dirty);
  // ...or after a change, which begins its settling afresh, cold: it gives
  // up as it did.
  EXPECT_EQ(Settle(), 103);
  EXPECT_FALSE(scene_.dirty);
}

TEST_F(Circuits, DiodeConductsForwardBlocksBackwardAndComesToRest) {
  struct Case {
    const char* what;
    double volts, ohms;
    bool forward, on;
    double resistance;
  };
  const Case cases[] = {
      {"forward through 2 Ω: 3 V across it, settled on", 5, 2, true, true, 3.0},
      {"forward through 1 kΩ: a fraction of a volt across it", 5, 1000, true, true, 3.0},
      {"forward, 12 V: the low resistance", 12, 1000, true, true, 1e-4},
      {"backward", 5, 1000, false, false, OpenResistance},
      {"forward below the threshold", 0.6, 1000, true, false, OpenResistance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene_.DestroyModels();
    auto* cell = Cell("电池1", c.volts, 0.0);
    auto* r = Resistor("电阻1", c.ohms);
    auto* d = Add(new Diode(&ids_), "二极管1");
    Join(cell, 1, r, 1);
    Join(r, 2, d, c.forward ? 1 : 2);
    Join(d, c.forward ? 2 : 1, cell, 2);
    EXPECT_LE(Settle(), 3);
    EXPECT_FALSE(scene_.dirty);
    EXPECT_EQ(d->IsOn(), c.on);
    EXPECT_EQ(d->GetResistance(), c.resistance);
    const double expected = c.on ? c.volts / (c.ohms + c.resistance) : c.volts / (c.ohms + OpenResistance);
    // The diode reports anode-to-cathode current with the solution's sign.
    EXPECT_NEAR(d->CurrentValue(), c.forward ? expected : -expected, 1e-12 + 1e-9 * expected);
  }
}

TEST_F(Circuits, DiodeLetsGoWhenItsDriveFallsAway) {
  auto* cell = Cell("电池1", 5.0, 0.0);
  auto* r = Resistor("电阻1", 2.0);
  auto* d = Add(new Diode(&ids_), "二极管1");
  Join(cell, 1, r, 1);
  Join(r, 2, d, 1);
  Join(d, 2, cell, 2);
  Settle();
  ASSERT_TRUE(d->IsOn());
  // At 0.5 V the diode would not have switched on: it turns off again.
  cell->SetEmf(-0.5);
  Settle();
  EXPECT_FALSE(d->IsOn());
  EXPECT_LT(std::fabs(d->CurrentValue()), 1e-12);
  cell->SetEmf(-5.0);
  Settle();
  EXPECT_TRUE(d->IsOn());
}

TEST_F(Circuits, RelayPullsInAtItsCurrent) {
  // Coil on 1.2 V through 998 Ω (about 1.2 mA); a lamp circuit through
  // each contact.
  auto* cell = Cell("电池1", 1.2, 0.0);
  auto* r = Resistor("电阻1", 998.0);
  auto* relay = Add(new Relay(&ids_), "继电器1");
  auto* load_cell = Cell("电池2", 3.0, 0.0);
  auto* upper = Resistor("电阻2", 30.0);
  auto* lower = Resistor("电阻3", 60.0);
  Join(cell, 1, r, 1);
  JoinAt(r, 2, relay, 1);
  JoinAt(relay, 2, cell, 2);
  JoinAt(load_cell, 1, relay, 5);
  JoinAt(relay, 3, upper, 1);
  JoinAt(relay, 4, lower, 1);
  Join(upper, 2, load_cell, 2);
  Join(lower, 2, load_cell, 2);
  Settle();
  const double coil = relay->CoilCurrent();
  ASSERT_NEAR(coil, 1.2 / 1000.0, 1e-12);

  struct Case {
    double pull_in;
    bool closed_contact, open_contact;
  };
  for (const Case c :
       {Case{coil * 1.1, true, false}, Case{coil, true, true}, Case{coil * 0.9, false, true}}) {
    relay->SetPullInCurrent(c.pull_in);
    relay->RegisterRules();
    Settle();
    EXPECT_EQ(relay->NormallyClosedContact()->GetResistance() == ClosedResistance, c.closed_contact);
    EXPECT_EQ(relay->NormallyOpenContact()->GetResistance() == ClosedResistance, c.open_contact);
    EXPECT_NEAR(std::fabs(upper->CurrentValue()), c.closed_contact ? 0.1 : 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(lower->CurrentValue()), c.open_contact ? 0.05 : 0.0, 1e-9);
  }
  EXPECT_EQ(relay->GetController()->RuleCodes().size(), 2u);
}

TEST_F(Circuits, TransistorActiveAndSaturated) {
  // Base from 5 V through Rb, collector from 10 V through 1 kΩ, emitter to
  // both cells' negative poles.
  struct Case {
    double rb;
    bool saturated;
  };
  for (const Case c : {Case{200000, false}, Case{325, true}}) {
    SCOPED_TRACE(c.rb);
    scene_.DestroyModels();
    auto* vcc = Cell("电池1", 10.0, 0.0);
    auto* vbb = Cell("电池2", c.saturated ? 10.0 : 5.0, 0.0);
    auto* rc = Resistor("电阻1", 1000.0);
    auto* rb = Resistor("电阻2", c.rb);
    auto* q = Add(new Dynatron(&ids_), "三极管1");
    // At the default gain the base part (5.9 mA at most) would blow before
    // the collector (0.31 A) saturates.
    ASSERT_TRUE(q->SetGain(90.0));
    Join(vcc, 1, rc, 1);
    JoinAt(rc, 2, q, 1);
    Join(vbb, 1, rb, 1);
    JoinAt(rb, 2, q, 2);
    JoinAt(q, 3, vcc, 2);
    Join(vcc, 2, vbb, 2);
    EXPECT_LE(Settle(), 4);
    // The base branch: 0.7 V behind 2000 Ω.
    const double ib = ((c.saturated ? 10.0 : 5.0) - 0.7) / (c.rb + 2000.0);
    EXPECT_NEAR(std::fabs(q->BasePart()->CurrentValue()), ib, 1e-12);
    double ic;
    if (!c.saturated) {
      ASSERT_LE(90 * ib, 0.31);
      // The collector: 90·ib behind 4 MΩ, loaded by 1 kΩ from 10 V.
      ic = (90 * ib + 10.0 / 4e6) / (1.0 + 1000.0 / 4e6);
      EXPECT_DOUBLE_EQ(q->CollectorPart()->GetResistance(), 4e6);
    } else {
      ASSERT_GT(90 * ib, 0.31);
      ic = (10.0 - 0.03) / (1000.0 + 0.1);
      EXPECT_DOUBLE_EQ(q->CollectorPart()->GetResistance(), 0.1);
    }
    EXPECT_NEAR(std::fabs(rc->CurrentValue()), ic, 1e-12);
  }
}

TEST_F(Circuits, OverloadBlowsOnceAndRepairRestoresTheElement) {
  auto* cell = Cell("电池1", 6.0, 0.1);
  cell->SetSavedResistance(0.1);
  auto* r = Resistor("电阻1", 1.0);
  r->SetMaxCurrent(5.0);
  Join(cell, 1, r, 1);
  Join(r, 2, cell, 2);
  scene_.ComputeCircuit();  // 6 V / 1.1 Ω = 5.45 A
  EXPECT_TRUE(r->IsBlown());
  EXPECT_EQ(r->GetResistance(), BlownResistance);
  EXPECT_EQ(scene_.TakeOverloadWarning(), std::string(" 电阻1 ") + kMsgOverloadProtected);
  EXPECT_TRUE(scene_.dirty);
  Settle();
  EXPECT_LT(std::fabs(r->CurrentValue()), 1e-12);
  EXPECT_TRUE(scene_.overloadNames.empty());  // reported once

  // Repair restores the resistor's own 1 Ω and computes at once.
  cell->SetEmf(-3.0);
  const int before = scene_.ComputationCount();
  r->Repair();
  EXPECT_EQ(scene_.ComputationCount(), before + 1);
  EXPECT_FALSE(r->IsBlown());
  EXPECT_EQ(r->GetResistance(), 1.0);
  EXPECT_NEAR(std::fabs(r->CurrentValue()), 3.0 / 1.1, 1e-12);

  // A cell repairs to the saved resistance it was given.
  cell->SetMaxCurrent(1.0);
  cell->SetResistance(0.5);
  Settle();
  ASSERT_TRUE(cell->IsBlown());
  cell->SetMaxCurrent(12.0);
  cell->Repair();
  EXPECT_EQ(cell->GetResistance(), 0.1);
  EXPECT_EQ(cell->GetEmf(), -3.0);
}

TEST_F(Circuits, EveryLinearCircuitAgreesWithNgspice) {
  if (!SpiceAvailable()) GTEST_SKIP() << "ngspice is not installed; the cross-check needs it";
  const std::vector<std::pair<const char*, std::function<void()>>> circuits = {
      {"series", [&] { BuildSeries(); }},
      {"parallel", [&] { BuildParallel(); }},
      {"balanced bridge", [&] { BuildBridge(100, 200, 50, 100); }},
      {"unbalanced bridge", [&] { BuildBridge(10, 470, 220, 33); }},
      {"floating loop", [&] { BuildFloatingLoop(); }},
  };
  for (const auto& [what, build] : circuits) {
    SCOPED_TRACE(what);
    scene_.DestroyModels();
    build();
    ASSERT_TRUE(scene_.ComputeCircuit());
    ExpectMatchesSpice(scene_);
  }
}

// Random circuits of resistors, cells, closed and open contacts and wires
// (connected or not, with loops of sources), stamped as the driver stamps
// them, floating groups untied: the solver agrees with the plain
// elimination on every one.
TEST_F(Circuits, RandomCircuitsSolveAsThePlainElimination) {
  std::mt19937 rng(33);
  const double resistances[] = {1e-50, 1e15, 0.0, 1.0, 4.7, 100, 1e3, 2.2e4, 1e6};
  auto reference = std::make_unique<ReferenceSystem>();
  int solved = 0, singular = 0;
  for (int trial = 0; trial < 60; ++trial) {
    scene_.DestroyModels();
    std::vector<Twain_Joint*> parts;
    const int count = 2 + static_cast<int>(rng() % 30);
    for (int k = 0; k < count; ++k) {
      const double r = resistances[rng() % std::size(resistances)];
      parts.push_back(rng() % 4 == 0 ? Cell("c" + std::to_string(k), 1.0 + rng() % 9, r)
                                     : Resistor("r" + std::to_string(k), r));
    }
    const int wires = static_cast<int>(rng() % (2 * count));
    for (int k = 0; k < wires; ++k) {
      Join(parts[rng() % count], 1 + rng() % 2, parts[rng() % count], 1 + rng() % 2);
    }
    // The system as the driver stamps it, floating groups left untied.
    Matrix& m = *matrix_;
    m.Clear();
    *scene_.columnCounter = 1;
    for (Circuit_Impl* model : scene_.models) model->NumberUnknowns(scene_.columnCounter);
    for (Circuit_Impl* model : scene_.models) model->Stamp(m);
    CopySystem(*matrix_, *reference);
    const bool expected = ReferenceSolve(*reference);
    ASSERT_EQ(matrix_->SolveLinearSystem(), expected) << "trial " << trial;
    for (unsigned j = 1; j <= matrix_->n; ++j) {
      ASSERT_NEAR(matrix_->x[j], reference->x[j], 1e-9 * std::fabs(reference->x[j])) << "trial " << trial;
    }
    (expected ? solved : singular)++;
  }
  EXPECT_GT(solved, 5);
  EXPECT_GT(singular, 5);
}

}  // namespace
}  // namespace circuit::testing

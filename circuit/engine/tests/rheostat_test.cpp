// The sliding rheostat: its network, the slider's moves and refusals, and
// the divider it makes in a circuit against ngspice.
#include "circuit/engine/rheostat.h"

#include <gtest/gtest.h>

#include "circuit/engine/tests/circuit_fixture.h"
#include "circuit/engine/tests/spice.h"

namespace circuit::testing {
namespace {

class Rheostat : public CircuitTest {};

TEST_F(Rheostat, NewRheostatHasItsSliderInTheMiddle) {
  Potentiometer p(100, &ids_);
  EXPECT_EQ(p.TerminalCount(), 4);
  EXPECT_EQ(p.PartCount(), 7);  // four parts, three inner wires
  EXPECT_EQ(p.WindingPart1()->GetResistance(), 50);
  EXPECT_EQ(p.WindingPart2()->GetResistance(), 50);
  EXPECT_EQ(p.GetSliderRatio(), 0.5);
  std::string t1, t2;
  p.GetLabelTexts(t1, t2);
  EXPECT_EQ(t1, "100.00欧");
  EXPECT_EQ(t2, "50%");
  p.SetResistance(50, 0.25);
  p.GetLabelTexts(t1, t2);
  EXPECT_EQ(t1, "50.00欧");
  EXPECT_EQ(t2, "25%");
  p.SetResistance(0, 0.9);  // refused
  p.SetResistance(-3, 0.9);
  EXPECT_EQ(p.GetTotalResistance(), 50);
  EXPECT_EQ(p.GetSliderRatio(), 0.25);
}

TEST_F(Rheostat, SliderMovesAndRefusals) {
  struct Case {
    double ratio, step;
    bool moved, recompute;
    double after;
  };
  const Case cases[] = {
      {0.5, 0.000001, false, false, 0.5},  // too small to count
      {0.5, 0.1, true, true, 0.6},
      {0.5, -0.2, true, true, 0.3},
      {0.95, 0.1, false, false, 0.95},  // the second part would be −5 Ω
      {0.05, -0.1, false, false, 0.05},
      {0.75, 0.25, false, true, 0.75},  // exactly 0 Ω left: kept, but recomputed
  };
  auto* p = Add(new Potentiometer(100, &ids_), "变阻器1");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ratio << " by " << c.step);
    p->SetResistance(100, c.ratio);
    const int before = scene_.ComputationCount();
    EXPECT_EQ(p->MoveSlider(c.step), c.moved);
    EXPECT_EQ(scene_.ComputationCount() > before, c.recompute);
    EXPECT_NEAR(p->GetSliderRatio(), c.after, 1e-12);
    EXPECT_NEAR(p->WindingPart1()->GetResistance() + p->WindingPart2()->GetResistance(), 100, 1e-9);
  }
}

// 10 V across the winding; the slider's bar ends both give the tapped
// voltage, whatever the slider's position, loaded by 50 Ω from terminal 1.
TEST_F(Rheostat, DividerAgreesWithItsClosedFormAndNgspice) {
  for (double x : {0.1, 0.5, 0.77}) {
    SCOPED_TRACE(x);
    scene_.DestroyModels();
    auto* cell = Cell("电池1", 10.0, 0.0);
    auto* p = Add(new Potentiometer(200, &ids_), "变阻器1");
    p->SetResistance(200, x);
    auto* load = Resistor("电阻1", 50.0);
    JoinAt(cell, 1, p, 3);
    JoinAt(p, 4, cell, 2);
    JoinAt(p, 1, load, 1);
    JoinAt(load, 2, cell, 2);
    ASSERT_TRUE(scene_.ComputeCircuit());
    const double upper = 200 * x, lower = 200 * (1 - x);
    const double parallel = lower * 50 / (lower + 50);
    const double tap = 10 * parallel / (upper + parallel);  // above the negative pole
    EXPECT_NEAR(load->Potential1() - load->Potential2(), tap, 1e-9);
    EXPECT_NEAR(p->GetPotential(1), p->GetPotential(2), 1e-12);
    if (SpiceAvailable()) ExpectMatchesSpice(scene_, 1e-9, 1e-12);
  }
}

TEST_F(Rheostat, ACopyKeepsTotalAndSlider) {
  Potentiometer p(120, &ids_);
  p.SetName("变阻器2");
  p.SetTypeCode(14);
  p.SetResistance(80, 0.3);
  std::unique_ptr<Circuit_Impl> copy(p.Clone());
  auto* c = dynamic_cast<Potentiometer*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetTotalResistance(), 80);
  EXPECT_DOUBLE_EQ(c->GetSliderRatio(), 0.3);
  EXPECT_EQ(c->GetName(), "变阻器2");
  EXPECT_EQ(c->TypeCode(), 14);
  EXPECT_EQ(c->Part(3)->GetName(), "变阻器2元件2");
}

}  // namespace
}  // namespace circuit::testing

// Two-terminal elements and wires: ids, links, cutting, setters, labels,
// copies, and their equations through the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "circuit/engine/tests/circuit_fixture.h"
#include "circuit/engine/variable.h"

namespace circuit::testing {
namespace {

using Elements = CircuitTest;

TEST_F(Elements, IdsComeFromTheSharedCounterAndWiresLinkBothWays) {
  auto* a = Resistor("电阻1", 10);
  auto* b = Resistor("电阻2", 20);
  EXPECT_EQ(a->Terminal1Id(), 1);
  EXPECT_EQ(a->Terminal2Id(), 2);
  EXPECT_EQ(a->ElementId(), 3);
  EXPECT_EQ(b->Terminal1Id(), 4);
  Wire* w = Join(a, 2, b, 1);
  EXPECT_EQ(w->ElementId(), 7);
  EXPECT_EQ(ids_, 8);
  EXPECT_EQ(w->Terminal1Id(), 2);
  EXPECT_EQ(w->Terminal2Id(), 4);
  EXPECT_EQ(w->GetName(), kWireElementName);
  EXPECT_EQ(w->GetResistance(), ClosedResistance);
  EXPECT_EQ(w->End1Element(), a);
  EXPECT_EQ(w->End2Element(), b);
  EXPECT_EQ(w->End1Name(), "电阻1");
  EXPECT_EQ(w->End1Side(), 2);
  EXPECT_EQ(w->End2Side(), 1);
  EXPECT_EQ(a->Terminal2Links(), std::vector<Twain_Joint*>{w});
  EXPECT_TRUE(a->Terminal1Links().empty());
  EXPECT_EQ(b->Terminal1Links(), std::vector<Twain_Joint*>{w});

  a->AttachAtTerminal(a->Terminal2Id(), w);  // already there
  EXPECT_EQ(a->Terminal2Links().size(), 1u);

  // A copy of the wire joins the same two elements but is not in their lists.
  std::unique_ptr<Circuit_Impl> copy(w->Clone());
  auto* wire_copy = static_cast<Wire*>(copy.get());
  EXPECT_EQ(wire_copy->End1Element(), a);
  EXPECT_EQ(wire_copy->Terminal2Id(), 4);
  EXPECT_EQ(a->Terminal2Links().size(), 1u);
  wire_copy->ClearLinks();  // so that freeing it touches nobody's lists
}

TEST_F(Elements, CurrentsOfASeriesLoopAgreeInMagnitudeOnElementsAndWires) {
  auto* cell = Cell("电池1", 3.0, 0.0);
  auto* a = Resistor("电阻1", 10);
  auto* b = Resistor("电阻2", 20);
  auto* unwired = Resistor("电阻3", 5);
  Wire* w1 = Join(a, 2, b, 1);
  Wire* w2 = Join(cell, 1, a, 1);
  Wire* w3 = Join(b, 2, cell, 2);
  ASSERT_TRUE(scene_.ComputeCircuit());
  for (const Twain_Joint* e : std::initializer_list<const Twain_Joint*>{cell, a, b, w1, w2, w3}) {
    EXPECT_NEAR(std::fabs(e->CurrentValue()), 0.1, 1e-12) << e->GetName();
  }
  // A resistor with no wire: both of its balances hold its current at 0.
  EXPECT_EQ(unwired->CurrentValue(), 0.0);
}

TEST_F(Elements, DestroyingAnElementCutsItsWiresWhichThenTakeNoEquation) {
  auto* cell = Cell("电池1", 3.0, 1.0);
  auto* doomed = Resistor("电阻1", 10);
  auto* b = Resistor("电阻2", 20);
  auto* c = Resistor("电阻3", 30);
  Join(cell, 1, cell, 2);
  Wire* to_b = Join(doomed, 1, b, 1);
  Wire* to_c = Join(doomed, 1, c, 2);
  ASSERT_TRUE(scene_.RemoveModel(doomed));
  EXPECT_TRUE(to_b->IsCut());
  EXPECT_EQ(to_b->Terminal1Id(), 0);
  EXPECT_EQ(to_b->Terminal2Id(), b->Terminal1Id());
  EXPECT_EQ(to_c->Terminal1Id(), 0);
  EXPECT_EQ(to_b->End1Element(), nullptr);
  EXPECT_EQ(to_b->End2Element(), b);
  EXPECT_EQ(b->Terminal1Links(), std::vector<Twain_Joint*>{to_b});
  EXPECT_EQ(c->Terminal2Links(), std::vector<Twain_Joint*>{to_c});

  // Three elements of three unknowns and one live wire: ten rows for ten
  // unknowns (and a tie for each loose resistor), and the circuit solves.
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(matrix_->RowCount(), 12u);  // ten, and the ties of the two loose resistors
  EXPECT_EQ(*scene_.columnCounter - 1, 12);
  EXPECT_EQ(to_b->CurrentColumn(), 0);

  // Freeing a wire takes it out of its elements' lists.
  ASSERT_TRUE(scene_.RemoveModel(to_b));
  EXPECT_TRUE(b->Terminal1Links().empty());
}

TEST_F(Elements, SettersRefuseWhatIsNotAResistance) {
  auto* r = Resistor("电阻1", 10);
  r->SetResistance(-1);
  r->SetResistance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(r->GetResistance(), 10);
  r->SetResistance(0);
  EXPECT_EQ(r->GetResistance(), 0);
  // Whatever a model computes, what reaches the solver is finite.
  r->SetResistance(std::numeric_limits<double>::infinity());
  r->SetEmf(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(r->GetResistance(), OpenResistance);
  EXPECT_EQ(r->GetEmf(), 0);
}

TEST_F(Elements, LabelTexts) {
  struct Case {
    double emf, resistance;
    const char* emf_text;
    const char* resistance_text;
  };
  const Case cases[] = {
      {0, 1e15, "", ""},       {1.5, 10, "1.5伏", "10.000欧"},
      {-3, 0.001, "-3伏", ""}, {0, 0.0011, "", "0.001欧"},
      {0, 1e14, "", ""},       {0, 9.9e13, "", "99000000000000.000欧"},
  };
  for (const Case& c : cases) {
    Twain_Joint e;
    e.SetEmf(c.emf);
    e.SetResistance(c.resistance);
    std::string emf, resistance;
    e.GetLabelTexts(emf, resistance);
    EXPECT_EQ(emf, c.emf_text);
    EXPECT_EQ(resistance, c.resistance_text);
  }
}

TEST_F(Elements, CloneCopiesTheElectricalValuesWithNewIds) {
  auto* r = Resistor("电阻7", 47);
  r->SetEmf(-1.5);
  r->SetTypeCode(8);
  r->SetMaxCurrent(2.0);
  std::unique_ptr<Circuit_Impl> copy(r->Clone());
  auto* c = static_cast<Twain_Joint*>(copy.get());
  EXPECT_EQ(c->GetName(), "电阻7");
  EXPECT_EQ(c->GetResistance(), 47);
  EXPECT_EQ(c->GetEmf(), -1.5);
  EXPECT_EQ(c->TypeCode(), 8);
  EXPECT_EQ(c->Terminal1Id(), r->ElementId() + 1);
  EXPECT_EQ(c->GetMaxCurrent(), 2.0);
}

TEST_F(Elements, VariablesOfATerminalReadItsQuantityAndGoWithTheElement) {
  auto* cell = Cell("电池1", 2.0, 0.0);
  auto* r = Resistor("电阻12", 4.0);
  Join(cell, 1, r, 1);
  Join(r, 2, cell, 2);
  Variable* current = r->MakeVariable(1, 0);
  Variable* potential = r->MakeVariable(2, 1);
  EXPECT_EQ(current->GetDescription(), "电阻12端点1通过电流");
  EXPECT_EQ(current->GetName(), "i_12_1");
  EXPECT_EQ(potential->GetName(), "v_12_2");
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(current->GetValue(), -0.5);
  EXPECT_EQ(potential->GetValue(), -2.0);
  ASSERT_TRUE(scene_.RemoveModel(r));  // destroys both (ASan would see a leak or a second free)
}

// The overload check is strict: a current exactly at the maximum leaves
// the element whole, one a hair above blows it. 1 V over 4 Ω is exactly
// 0.25 A.
TEST_F(Elements, OverloadNeedsMoreThanTheMaximumCurrent) {
  struct Case {
    double maximum;
    bool blown;
  };
  const Case cases[] = {{0.25, false}, {std::nextafter(0.25, 0.0), true}, {std::nextafter(0.25, 1.0), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    scene_.DestroyModels();
    auto* cell = Cell("电池1", 1.0, 0.0);
    auto* fuse = Resistor("保险丝1", 4.0);
    fuse->SetMaxCurrent(c.maximum);
    Join(cell, 1, fuse, 1);
    Join(fuse, 2, cell, 2);
    ASSERT_TRUE(scene_.ComputeCircuit());
    ASSERT_EQ(std::fabs(fuse->CurrentValue()), 0.25);
    EXPECT_EQ(fuse->IsBlown(), c.blown);
    EXPECT_EQ(fuse->GetResistance(), c.blown ? BlownResistance : 4.0);
    EXPECT_EQ(scene_.TakeOverloadWarning().empty(), !c.blown);
  }
}

}  // namespace
}  // namespace circuit::testing

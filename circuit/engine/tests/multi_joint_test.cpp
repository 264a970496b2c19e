// Multi-terminal elements: terminal mapping, renaming, variables, copies
// and repair of their parts.
#include <gtest/gtest.h>

#include "circuit/engine/tests/circuit_fixture.h"
#include "circuit/engine/variable.h"

namespace circuit::testing {
namespace {

using MultiTerminal = CircuitTest;

// Two parts in series joined by an inner wire, three terminals: the two
// ends and the joint (a rheostat's bar, in miniature).
Multi_Joint* Divider(int* ids, const std::string& name) {
  auto* m = new Multi_Joint(ids);
  m->SetName(name);
  Twain_Joint* p0 = m->AddPart(0, 10);
  Twain_Joint* p1 = m->AddPart(0, 30);
  m->AddInnerWire(p0, p1, p0->Terminal2Id(), p1->Terminal1Id());
  m->AddTerminal(p0, p0->Terminal1Id());
  m->AddTerminal(p1, p1->Terminal2Id());
  m->AddTerminal(p0, p0->Terminal2Id());
  return m;
}

TEST_F(MultiTerminal, TerminalsMapOntoTheirPartsEnds) {
  auto* cell = Cell("电池1", 8.0, 0.0);
  Multi_Joint* m = Add(Divider(&ids_, "分压1"), "分压1");
  JoinAt(cell, 1, m, 1);
  JoinAt(m, 2, cell, 2);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(m->TerminalCount(), 3);
  EXPECT_EQ(m->PartCount(), 3);
  EXPECT_EQ(m->Part(1)->GetName(), "分压1元件0");
  EXPECT_EQ(m->Part(2)->GetName(), "分压1元件1");
  EXPECT_EQ(m->Part(3)->GetName(), kWireElementName);
  EXPECT_EQ(m->TerminalSide(1), 1);
  EXPECT_EQ(m->TerminalSide(2), 2);
  EXPECT_EQ(m->TerminalSide(3), 2);
  EXPECT_EQ(m->GetPotential(2), m->Part(2)->Potential2());
  EXPECT_NEAR(m->GetPotential(3), -2.0, 1e-12);  // 8 V over 10 + 30 Ω
  EXPECT_NEAR(m->GetCurrent(1), -0.2, 1e-12);
  // Out of range: nothing.
  for (int k : {0, 4, -1}) {
    EXPECT_EQ(m->TerminalId(k), 0);
    EXPECT_EQ(m->TerminalPart(k), nullptr);
    EXPECT_EQ(m->TerminalSide(k), 0);
    EXPECT_EQ(m->GetCurrent(k), 0.0);
    EXPECT_EQ(m->GetPotential(k), 0.0);
    EXPECT_EQ(m->MakeVariable(k, 0), nullptr);
  }
  EXPECT_EQ(m->Part(4), nullptr);
  EXPECT_EQ(m->AddTerminal(m->Part(1), m->Part(1)->Terminal1Id()), 0);
  m->AppendPart(nullptr);
  EXPECT_EQ(m->PartCount(), 3);
  EXPECT_EQ(Multi_Joint::TerminalIndexOf(m, m->Part(1), 2), 3);
  EXPECT_EQ(Multi_Joint::TerminalIndexOf(m, m->Part(2), 1), 0);
  EXPECT_EQ(Multi_Joint::TerminalIndexOf(m, m->Part(1), 3), 0);
  EXPECT_EQ(scene_.FindPart("分压1元件1"), m->Part(2));
}

TEST_F(MultiTerminal, RenamingCarriesThePartsAlong) {
  std::unique_ptr<Multi_Joint> m(Divider(&ids_, "R1"));
  m->SetName("Rx");
  EXPECT_EQ(m->Part(1)->GetName(), "Rx元件0");
  EXPECT_EQ(m->Part(2)->GetName(), "Rx元件1");
  EXPECT_EQ(m->Part(3)->GetName(), kWireElementName);
  m->SetName("电阻箱");
  EXPECT_EQ(m->Part(2)->GetName(), "电阻箱元件1");

  // An element named nothing yet renames no part.
  Multi_Joint unnamed(&ids_);
  Twain_Joint* p = unnamed.AddPart(0, 1);
  p->SetName("free");
  unnamed.SetName("M");
  EXPECT_EQ(p->GetName(), "free");
}

TEST_F(MultiTerminal, VariablesBindThePartThatOwnsTheTerminal) {
  std::unique_ptr<Multi_Joint> m(Divider(&ids_, "分压1"));
  Variable* current = m->MakeVariable(2, 0);
  Variable* potential = m->MakeVariable(3, 1);
  EXPECT_EQ(current->GetElement(), m->Part(2));
  EXPECT_EQ(current->Quantity(), 0);
  EXPECT_EQ(current->GetDescription(), "分压1端点2通过电流");
  EXPECT_EQ(potential->GetElement(), m->Part(1));
  EXPECT_EQ(potential->Side(), 2);
  EXPECT_EQ(potential->Quantity(), 2);
  EXPECT_EQ(m->Part(2)->Observers().size(), 1u);
  m.reset();  // the parts go, and their variables with them (checked by ASan)
}

// Terminal 3 belongs to the first part: the copy keeps the numbering.
TEST_F(MultiTerminal, CloneRebuildsPartsInnerWireAndTerminalsOnNewIds) {
  std::unique_ptr<Multi_Joint> m(Divider(&ids_, "分压1"));
  m->SetTypeCode(14);
  const int before = ids_;
  std::unique_ptr<Circuit_Impl> copy(m->Clone());
  auto* c = static_cast<Multi_Joint*>(copy.get());
  EXPECT_EQ(ids_, before + 7);  // two parts and one wire
  ASSERT_EQ(c->PartCount(), 3);
  ASSERT_EQ(c->TerminalCount(), 3);
  EXPECT_EQ(c->GetName(), "分压1");
  EXPECT_EQ(c->TypeCode(), 14);
  EXPECT_EQ(c->Part(1)->GetResistance(), 10);
  EXPECT_EQ(c->Part(2)->GetResistance(), 30);
  auto* wire = dynamic_cast<Wire*>(c->Part(3));
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->End1Element(), c->Part(1));
  EXPECT_EQ(wire->Terminal1Id(), c->Part(1)->Terminal2Id());
  EXPECT_EQ(wire->End2Element(), c->Part(2));
  EXPECT_EQ(wire->Terminal2Id(), c->Part(2)->Terminal1Id());
  EXPECT_EQ(c->TerminalId(1), c->Part(1)->Terminal1Id());
  EXPECT_EQ(c->TerminalId(2), c->Part(2)->Terminal2Id());
  EXPECT_EQ(c->TerminalId(3), c->Part(1)->Terminal2Id());
  EXPECT_GE(c->TerminalId(1), before);
  EXPECT_EQ(c->GetController(), nullptr);
}

TEST_F(MultiTerminal, RepairRestoresABlownPart) {
  auto* cell = Cell("电池1", 8.0, 0.0);
  Multi_Joint* m = Add(Divider(&ids_, "分压1"), "分压1");
  m->Part(2)->SetMaxCurrent(0.1);
  JoinAt(cell, 1, m, 1);
  JoinAt(m, 2, cell, 2);
  Settle();
  ASSERT_TRUE(m->Part(2)->IsBlown());
  EXPECT_EQ(scene_.TakeOverloadWarning(), std::string(" 分压1元件1 ") + kMsgOverloadProtected);
  m->Part(2)->SetMaxCurrent(1.0);
  m->Repair();
  EXPECT_FALSE(m->Part(2)->IsBlown());
  EXPECT_EQ(m->Part(2)->GetResistance(), 30);  // its own, not a 100 Ω default
  EXPECT_NEAR(m->GetCurrent(2), -0.2, 1e-12);  // computed again at once
}

// Repair restores only what blew, and only that asks for a computation: a
// whole element's repair leaves the scene as it was.
TEST_F(MultiTerminal, RepairOfAWholeElementAsksForNothing) {
  auto* cell = Cell("电池1", 8.0, 0.0);
  Multi_Joint* m = Add(Divider(&ids_, "分压1"), "分压1");
  JoinAt(cell, 1, m, 1);
  JoinAt(m, 2, cell, 2);
  Settle();
  const int computations = scene_.ComputationCount();
  m->Repair();
  EXPECT_EQ(scene_.ComputationCount(), computations);
  EXPECT_FALSE(scene_.dirty);
  EXPECT_EQ(m->Part(1)->GetResistance(), 10);
  EXPECT_EQ(m->Part(2)->GetResistance(), 30);
}

}  // namespace
}  // namespace circuit::testing

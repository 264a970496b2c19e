// User formulas while the board is edited: a component that comes onto the
// board (pasted, or put back by an undo or a redo) joins the variable list
// after the formulas, and a formula that names one of its variables reads
// it from then on; a component taken off leaves the formulas that read it
// in place, reading 0 for it, to read it again when it comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit/edit/tests/edit_fixture.h"
#include "circuit/engine/variable.h"
#include "circuit/pictures/graphics_entity.h"
#include "circuit/scene/experiment_file.h"
#include "platform/gfx/fonts.h"

namespace circuit {
namespace {

using testing::EditTest;

class FormulaNames : public EditTest {
 protected:
  // The Ohm's-law example (电阻2 at about 2.77 V in a closed loop of five
  // components) with these user variables.
  void Load(std::vector<VariableRecord> variables) {
    gfx::EnsureGuiApplication();
    ExperimentText t;
    ASSERT_TRUE(ReadExperimentText(testing::ExampleBytes("ohms_law"), t).ok);
    t.variables = std::move(variables);
    ASSERT_TRUE(ReadExperimentFile(*manager_, WriteExperimentText(t), &ids_, &columns_).ok);
    ASSERT_TRUE(manager_->ComputeCircuit());
  }
  Variable* Find(const char* name) {
    Variable* v = manager_->FindVariable(name);
    EXPECT_NE(v, nullptr) << name;
    return v;
  }
  Graphics_Entity* Named(const std::string& name) {
    for (Graphics_Impl* p : manager_->entities) {
      if (p->GetModel() != nullptr && p->GetModel()->GetName() == name) return dynamic_cast<Graphics_Entity*>(p);
    }
    return nullptr;
  }
  void ClickOn(const std::string& name) {
    const Graphics_Entity* c = Named(name);
    ASSERT_NE(c, nullptr) << name;
    Click({c->GetPosition().x + c->Width() / 2, c->GetPosition().y + c->Height() / 2});
  }
  std::vector<Subject*> Observed(const std::string& name) { return {Named(name)->GetModel()->Part(1)}; }
};

// Q names U, listed after it; U names the resistor. Deleted, the resistor
// leaves both in the list, reading 0; each undo brings it back and both
// read it again, each redo takes it away again; the text written back
// holds both as they were read.
TEST_F(FormulaNames, DeletingAComponentLeavesTheFormulasAndAnUndoBindsThemAgain) {
  Load({{"Q", "", "U*2"}, {"U", "电阻两端电压", "v_2_2-v_2_1"}});
  Variable* u = Find("U");
  Variable* q = Find("Q");
  const double volts = u->GetValue();
  ASSERT_GT(volts, 2.5);
  EXPECT_DOUBLE_EQ(q->GetValue(), 2 * volts);
  ClickOn("电阻2");
  ASSERT_EQ(manager_->selectedEntities, std::vector<Graphics_Impl*>{Named("电阻2")});
  input_.KeyDown(kKeyDelete);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Named("电阻2"), nullptr);
    EXPECT_EQ(manager_->FindVariable("U"), u);
    EXPECT_EQ(manager_->FindVariable("Q"), q);
    EXPECT_TRUE(u->GetDependencies().empty());
    EXPECT_EQ(u->GetValue(), 0);
    EXPECT_EQ(q->GetValue(), 0);
    input_.Run(BoardCommand::Undo);
    ASSERT_NE(Named("电阻2"), nullptr);
    EXPECT_EQ(u->GetDependencies(), Observed("电阻2"));
    EXPECT_EQ(q->GetDependencies(), u->GetDependencies());
    EXPECT_NEAR(u->GetValue(), volts, 1e-9);
    EXPECT_NEAR(q->GetValue(), 2 * volts, 1e-9);
    const ExperimentText saved = SceneText(*manager_);
    ASSERT_EQ(saved.variables.size(), 2u);
    EXPECT_EQ(saved.variables[0].formula, "U*2");
    EXPECT_EQ(saved.variables[1].formula, "v_2_2-v_2_1");
    input_.Run(BoardCommand::Redo);
  }
}

// V names 电阻7, which is not on the board: it reads 0. The whole board
// copied and pasted makes 电池组6 to 开关10, 电阻7 among them, wired as the
// originals, and V reads the copy's voltage, as does W, which names V;
// the paste undone, 0 again; redone, the copy's voltage.
TEST_F(FormulaNames, AFormulaReadsThePastedComponentItNames) {
  Load({{"W", "", "V*2"}, {"V", "", "v_7_2-v_7_1"}, {"U", "", "v_2_2-v_2_1"}});
  Variable* v = Find("V");
  Variable* w = Find("W");
  const double volts = Find("U")->GetValue();
  ASSERT_GT(volts, 2.5);
  EXPECT_EQ(v->GetValue(), 0);
  EXPECT_TRUE(v->GetDependencies().empty());
  Drag({2, 2}, {1199, 799});
  ASSERT_GE(manager_->selectedEntities.size(), 5u);
  input_.Run(BoardCommand::Copy);
  input_.Run(BoardCommand::Paste);
  ASSERT_NE(Named("电阻7"), nullptr);
  manager_->ComputePending();
  EXPECT_EQ(v->GetDependencies(), Observed("电阻7"));
  EXPECT_NEAR(v->GetValue(), volts, 1e-9);
  EXPECT_NEAR(w->GetValue(), 2 * volts, 1e-9);
  input_.Run(BoardCommand::Undo);
  ASSERT_EQ(Named("电阻7"), nullptr);
  EXPECT_EQ(v->GetValue(), 0);
  EXPECT_EQ(w->GetValue(), 0);
  input_.Run(BoardCommand::Redo);
  ASSERT_NE(Named("电阻7"), nullptr);
  EXPECT_NEAR(v->GetValue(), volts, 1e-9);
  EXPECT_NEAR(w->GetValue(), 2 * volts, 1e-9);
}

// The whole board pasted brings five components, each named by formulas:
// every formula is bound once for the paste, and once for its redo, not
// once for every component that comes; each then reads what it names.
TEST_F(FormulaNames, APasteBindsTheFormulasOnce) {
  std::vector<VariableRecord> records;
  for (int c = 6; c <= 10; ++c) {
    for (int k = 0; k < 20; ++k) {
      const std::string n = std::to_string(c);
      records.push_back({"F" + n + "_" + std::to_string(k), "", "v_" + n + "_2-v_" + n + "_1+" + std::to_string(k)});
    }
  }
  Load(records);
  std::vector<int> binds;
  for (const VariableRecord& r : records) binds.push_back(Find(r.name.c_str())->BindCount());
  const auto bound_again = [&](int times) {
    for (size_t i = 0; i < records.size(); ++i)
      ASSERT_EQ(Find(records[i].name.c_str())->BindCount(), binds[i] + times) << records[i].name;
  };
  Drag({2, 2}, {1199, 799});
  input_.Run(BoardCommand::Copy);
  input_.Run(BoardCommand::Paste);
  ASSERT_NE(Named("电阻7"), nullptr);
  ASSERT_NE(Named("开关10"), nullptr);
  bound_again(1);
  manager_->ComputePending();
  const double volts = Find("F7_0")->GetValue();
  EXPECT_GT(volts, 2.5);
  EXPECT_NEAR(Find("F7_19")->GetValue(), volts + 19, 1e-5);
  EXPECT_EQ(Find("F7_0")->GetDependencies(), Observed("电阻7"));
  input_.Run(BoardCommand::Undo);
  ASSERT_EQ(Named("电阻7"), nullptr);
  for (size_t i = 0; i < records.size(); ++i) binds[i] = Find(records[i].name.c_str())->BindCount();
  input_.Run(BoardCommand::Redo);
  ASSERT_NE(Named("电阻7"), nullptr);
  bound_again(1);
  EXPECT_NEAR(Find("F7_19")->GetValue(), volts + 19, 1e-5);
}

// A formula is bound again for a component that brings a name it gives,
// the whole name: a paste bringing v_6_1 leaves one naming v_6_12 alone; a
// paste bringing v_7_1 binds the formulas again, and one naming it reads it.
TEST_F(FormulaNames, OnlyAWholeNameBindsAPastedComponent) {
  Load({{"Z", "", "v_6_12+v_2_1"}});
  Variable* z = Find("Z");
  const int binds = z->BindCount();
  ClickOn("电阻2");
  input_.Run(BoardCommand::Copy);
  input_.Run(BoardCommand::Paste);
  ASSERT_NE(Named("电阻6"), nullptr);
  EXPECT_EQ(z->BindCount(), binds);
  auto* w = new Variable;
  w->SetName("W");
  w->SetFormula(manager_->variables, "v_7_2-v_7_1");
  manager_->AddVariable(w);
  EXPECT_TRUE(w->GetDependencies().empty());
  input_.Run(BoardCommand::Paste);
  ASSERT_NE(Named("电阻7"), nullptr);
  EXPECT_EQ(z->BindCount(), binds + 1);
  EXPECT_EQ(w->GetDependencies(), Observed("电阻7"));
}

}  // namespace
}  // namespace circuit

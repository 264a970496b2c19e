// Texts and curves on the board: pasted at their offsets, deleted one at a
// time, and worked by the double click.
#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace circuit {
namespace {

using testing::EditTest;

BText* TextAt(int x, int y, const std::string& name) {
  auto* t = new BText();
  t->x = x;
  t->y = y;
  t->right = x + 60;
  t->bottom = y + 20;
  t->name = name;
  return t;
}

TEST_F(EditTest, PastedTextsAndCurvesLieAtTheirOffsetsWithNewNames) {
  SetPasteCounterForTests(7);
  BText* text = TextAt(100, 100, "注释3");
  manager_->AddText(text);
  manager_->selectedTexts = {text};
  manager_->CopySelection();
  manager_->Paste(30, 20);
  ASSERT_EQ(manager_->texts.size(), 2u);
  EXPECT_EQ(manager_->texts[1]->x, 130);
  EXPECT_EQ(manager_->texts[1]->y, 120);
  EXPECT_EQ(manager_->texts[1]->name, "注释8");
  // A curve goes relative to the middle of the last selection rectangle.
  auto* curve = new Curve();
  curve->x = 100;
  curve->y = 90;
  curve->name = "曲线";
  manager_->AddCurve(curve);
  manager_->selectedCurves = {curve};
  manager_->selectedTexts = {text};
  manager_->CopySelection();
  EXPECT_EQ(manager_->CopyBufferCount(), 1);
  manager_->selectRect = {50, 60, 150, 80};
  manager_->Paste(40, 0);
  ASSERT_EQ(manager_->curves.size(), 2u);
  EXPECT_EQ(manager_->curves[1]->x, 40);
  EXPECT_EQ(manager_->curves[1]->y, 20);
  EXPECT_EQ(manager_->curves[1]->name, "曲线9");
  // Undone and redone through copies.
  manager_->Undo();
  EXPECT_EQ(manager_->curves.size(), 1u);
  manager_->Redo();
  EXPECT_EQ(manager_->curves.size(), 2u);
}

TEST_F(EditTest, DeleteTakesTheFirstCurveBeforeAnyTextAndAPictureBeforeEither) {
  BText* text = TextAt(100, 100, "t");
  manager_->AddText(text);
  auto* curve = new Curve();
  manager_->AddCurve(curve);
  Graphics_Entity* r = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 400, 100);
  manager_->selectedEntities = {r};
  manager_->selectedCurves = {curve};
  manager_->selectedTexts = {text};
  manager_->DeleteSelection();
  EXPECT_TRUE(manager_->entities.empty());
  EXPECT_EQ(manager_->curves.size(), 1u);
  manager_->selectedCurves = {curve};
  manager_->selectedTexts = {text};
  manager_->DeleteSelection();
  EXPECT_TRUE(manager_->curves.empty());
  EXPECT_EQ(manager_->texts.size(), 1u);
  EXPECT_EQ(history_.undoList.back()->name, "删除曲线");
  // Undoing the text's deletion after a delete of nothing still finds it.
  manager_->selectedTexts = {text};
  manager_->DeleteSelection();
  manager_->DeleteSelection();
  manager_->Undo();
  EXPECT_EQ(manager_->texts.size(), 1u);
}

TEST_F(EditTest, ADoubleClickOnATextOpensItsDialogWithTheListedVariables) {
  BText* text = TextAt(100, 100, "t");
  manager_->AddText(text);
  BText* shown = nullptr;
  size_t listed = 0;
  manager_->showTextDialog = [&](BText& t, const std::vector<Variable*>& variables) {
    shown = &t;
    listed = variables.size();
  };
  Click({120, 110});
  input_.DoubleClick();
  EXPECT_EQ(shown, text);
  EXPECT_EQ(listed, manager_->variables.size());
}

TEST_F(EditTest, WithShiftATerminalPressSelectsWithoutStartingAWire) {
  Graphics_Entity* r = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 400, 100);
  Click(r->TerminalPoint(1), MouseButton::Left, kShiftHeld);
  EXPECT_FALSE(manager_->wiring);
  EXPECT_EQ(manager_->selectedEntities, (std::vector<Graphics_Impl*>{r}));
  // Without it the same press starts one, and a press on the body while
  // drawing selects the body but grabs nothing.
  Click(r->TerminalPoint(1));
  ASSERT_TRUE(manager_->wiring);
  const gfx::Point body{r->GetPosition().x + r->Width() / 2, r->GetPosition().y + r->Height() / 2};
  EXPECT_FALSE(manager_->SelectAt(body.x, body.y));
  EXPECT_EQ(manager_->selectedEntities, (std::vector<Graphics_Impl*>{r}));
  EXPECT_FALSE(r->Selected());
}

}  // namespace
}  // namespace circuit

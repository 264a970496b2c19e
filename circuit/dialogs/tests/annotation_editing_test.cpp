// A text and a curve edited through their dialogs, as the board opens them.
#include "circuit/dialogs/annotation_editing.h"

#include <gtest/gtest.h>

#include <memory>

#include "circuit/scene/tests/scene_fixture.h"

namespace circuit {
namespace {

// Plays the user against the edit and create functions for texts and curves. Each call gets a
// callback that receives the dialog, calls FormShow to fill the controls, changes some of them,
// and ends with SpeedButton1Click (OK) or SpeedButton2Click (Cancel). The edit functions return
// whether the dialog was confirmed; the create functions return a new object or null. The
// variables offered come from the fixture's manager_, and message boxes are read back from
// scripted_.
class AnnotationEditing : public testing::SceneTest {};

TEST_F(AnnotationEditing,
       AConfirmedTextDialogRewritesTheTextAndACancelledOneLeavesIt) {
  const std::vector<Variable *> &vars = manager_->GetVariables();
  ASSERT_FALSE(vars.empty());
  BText text;
  text.SetContent({"time:"}, vars, gfx::Font{});
  TextDialog dialog;
  EXPECT_TRUE(EditText(text, dialog, vars, [&](PropertyDialog &d) {
    d.FormShow();
    EXPECT_EQ(d.Text("Memo1"), "time:");
    ControlState &memo = d.Control("Memo1");
    // The chosen variable goes in at the caret, so the caret is put after "time:" to get
    // "time:{name}". Entry 0 of this list is already the first variable, while in the curve dialog
    // entry 0 means no variable.
    memo.sel_start = memo.text.size();
    d.UserSelect("ComboBox1", 0);
    ASSERT_TRUE(d.SpeedButton1Click());
  }));
  EXPECT_EQ(text.SourceLines(),
            std::vector<std::string>{"time:{" + vars[0]->GetName() + "}"});
  EXPECT_EQ(text.LinkedVariables(), std::vector<Variable *>{vars[0]});

  EXPECT_FALSE(EditText(text, dialog, vars, [](PropertyDialog &d) {
    d.FormShow();
    d.UserEdit("Memo1", "gone");
    d.SpeedButton2Click();
  }));
  EXPECT_EQ(text.SourceLines().size(), 1u);
  EXPECT_NE(text.SourceLines()[0], "gone");
}

TEST_F(AnnotationEditing, TheCurveTakesItsScalesRowsAndCaptionsFromItsDialog) {
  const std::vector<Variable *> &vars = manager_->GetVariables();
  Curve curve;
  CurveDialog dialog;
  EXPECT_TRUE(EditCurve(curve, dialog, vars, [](PropertyDialog &d) {
    d.FormShow();
    d.UserEdit("Edit1", "100");
    d.UserEdit("Edit3", "t/s");
    d.UserSelect("ComboBox1", 1);
    d.UserSelect("ComboBox2", 1);
    ASSERT_TRUE(d.SpeedButton1Click());
  }));
  // Edit1 does not hold the scale itself: 100 typed reads back as a scale of 2.0. The Y scale was
  // not edited and stays 1.0.
  EXPECT_DOUBLE_EQ(curve.XScale(), 2.0);
  EXPECT_DOUBLE_EQ(curve.YScale(), 1.0);
  EXPECT_EQ(curve.XVariables().size(), 1u);
  EXPECT_EQ(curve.x_caption, "t/s");
  // Reopened, the dialog shows what the curve now holds.
  EXPECT_FALSE(EditCurve(curve, dialog, vars, [](PropertyDialog &d) {
    d.FormShow();
    EXPECT_EQ(d.Text("Edit1"), "100");
    EXPECT_EQ(static_cast<CurveDialog &>(d).Entry(0), 1);
    d.SpeedButton2Click();
  }));
  EXPECT_EQ(curve.XVariables().size(), 1u);
}

TEST_F(AnnotationEditing, ANewCurveWithoutTwoVariablesInARowSaysSo) {
  const std::vector<Variable *> &vars = manager_->GetVariables();
  struct Case {
    const char *what;
    int x_entry, y_entry;  // of row 1; 0 is "无变量"
    bool pairs, message;
  };
  for (const Case &c : {Case{"no variables chosen", 0, 0, false, true}, Case{"both chosen", 1, 1, true, false}}) {
    scripted_.messages.clear();
    CurveDialog dialog;
    // Starts as the opposite of the expected result, so the check below passes only if the
    // function really writes the flag.
    bool has_pairs = !c.pairs;
    std::unique_ptr<Curve> curve(NewCurveFromDialog(dialog, vars, [&](PropertyDialog &d) {
      d.FormShow();
      d.UserSelect("ComboBox1", c.x_entry);
      d.UserSelect("ComboBox2", c.y_entry);
      ASSERT_TRUE(d.SpeedButton1Click());
    }, has_pairs));
    // A curve is made even when no row has both variables; the message is just a notice, and
    // has_pairs carries the same fact to the caller. Cancel, further down, gives null.
    ASSERT_NE(curve, nullptr) << c.what;
    EXPECT_EQ(has_pairs, c.pairs) << c.what;
    EXPECT_EQ(curve->PairCount(), c.pairs ? 1 : 0) << c.what;
    EXPECT_EQ(curve->background, gfx::clWhite);
    const std::vector<std::string> expected =
        c.message ? std::vector<std::string>{kMsgCurveWithoutVariables} : std::vector<std::string>{};
    std::vector<std::string> shown;
    for (const auto &m : scripted_.messages) shown.push_back(m.text);
    EXPECT_EQ(shown, expected) << c.what;
  }
  // Cancelled: nothing is made and nothing said.
  scripted_.messages.clear();
  CurveDialog dialog;
  bool has_pairs = true;
  EXPECT_EQ(NewCurveFromDialog(dialog, vars, [](PropertyDialog &d) {
    d.FormShow();
    d.SpeedButton2Click();
  }, has_pairs), nullptr);
  EXPECT_TRUE(scripted_.messages.empty());
}

TEST_F(AnnotationEditing, ANewTextTakesTheLinesOfItsDialog) {
  const std::vector<Variable *> &vars = manager_->GetVariables();
  TextDialog dialog;
  // Lines from an earlier use of the dialog must not leak into a new text, so the memo has to open
  // empty.
  dialog.lines = {"left over"};
  std::unique_ptr<BText> text(NewTextFromDialog(dialog, vars, [](PropertyDialog &d) {
    d.FormShow();
    EXPECT_EQ(d.Text("Memo1"), "");
    d.UserEdit("Memo1", "电流");
    ASSERT_TRUE(d.SpeedButton1Click());
  }));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->SourceLines(), std::vector<std::string>{"电流"});
}

} // namespace
} // namespace circuit

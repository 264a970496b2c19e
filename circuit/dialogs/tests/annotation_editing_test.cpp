// A text and a curve edited through their dialogs, as the board opens them.
#include "circuit/dialogs/annotation_editing.h"

#include <gtest/gtest.h>

#include "circuit/scene/tests/scene_fixture.h"

namespace circuit {
namespace {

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

} // namespace
} // namespace circuit

// The text and curve dialogs: placeholders at the caret, the empty text,
// the scale fields, the preview's origin drag and grid, and the rows that
// must bind both of their variables.
#include "circuit/dialogs/annotation_dialogs.h"

#include <gtest/gtest.h>

#include "platform/sys/interaction.h"

namespace circuit {
namespace {

class AnnotationDialogTest : public ::testing::Test {
 protected:
  AnnotationDialogTest() : scoped_(&ui_) {}
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_;
};

TEST(Placeholder, TheEntryIsCutAtItsFirstParenthesis) {
  EXPECT_EQ(PlaceholderOf("U1(电压)"), "{U1}");
  EXPECT_EQ(PlaceholderOf("I(a(b))"), "{I}");
  EXPECT_EQ(PlaceholderOf("T"), "}");
}

TEST_F(AnnotationDialogTest, TheTextDialogInsertsPlaceholdersAndNeverGivesAnEmptyText) {
  TextDialog d;
  d.editing = true;
  d.lines = {"U = ", "end"};
  d.SetVariableEntries({"t(时间)", "U1(电压)"});
  d.FormShow();
  ControlState& memo = d.Control("Memo1");
  EXPECT_EQ(memo.text, "U = \nend");
  memo.sel_start = 4;  // the caret after "U = "
  d.UserSelect("ComboBox1", 1);
  EXPECT_EQ(memo.text, "U = {U1}\nend");
  // A selection is replaced.
  memo.sel_start = 9;
  memo.sel_length = 3;
  d.UserSelect("ComboBox1", 0);
  EXPECT_EQ(memo.text, "U = {U1}\n{t}");
  ASSERT_TRUE(d.SpeedButton1Click());
  EXPECT_EQ(d.lines, (std::vector<std::string>{"U = {U1}", "{t}"}));
  d.Closed();
  EXPECT_TRUE(d.accepted);
  EXPECT_FALSE(d.editing);
  EXPECT_TRUE(d.Control("ComboBox1").items.empty());
  EXPECT_EQ(d.Text("ComboBox1"), "可用变量");

  // A new text: the dialog opens empty, and an empty text comes back as one blank line.
  d.FormShow();
  EXPECT_EQ(d.Text("Memo1"), "");
  ASSERT_TRUE(d.SpeedButton1Click());
  EXPECT_EQ(d.lines, std::vector<std::string>{" "});

  // Cancel empties the memo.
  d.UserEdit("Memo1", "draft");
  d.SpeedButton2Click();
  d.Closed();
  EXPECT_FALSE(d.accepted);
  EXPECT_EQ(d.Text("Memo1"), "");
}

TEST_F(AnnotationDialogTest, TheCurveScalesFollowTheirFieldsAndKeepTheLastGoodValue) {
  CurveDialog d;
  d.SetScaleTexts(100, 50);
  d.FormShow();
  EXPECT_DOUBLE_EQ(d.xScale, 2.0);
  EXPECT_DOUBLE_EQ(d.yScale, 1.0);
  d.UserEdit("Edit1", "25");
  EXPECT_DOUBLE_EQ(d.xScale, 0.5);
  d.UserEdit("Edit1", "x");
  EXPECT_EQ(d.Text("Edit1"), "25");
  EXPECT_DOUBLE_EQ(d.xScale, 0.5);
  d.UserEdit("Edit2", "");
  EXPECT_EQ(d.Text("Edit2"), "50");
  // Captions take any text.
  d.UserEdit("Edit3", "时间/s");
  EXPECT_EQ(d.Text("Edit3"), "时间/s");
}

TEST_F(AnnotationDialogTest, ThePreviewOriginIsDraggedOnlyFromNearItAndStaysInside) {
  CurveDialog d;
  d.FormShow();
  EXPECT_EQ(d.originX, 123);
  EXPECT_EQ(d.originY, 145);
  // Ten pixels away (city-block) starts nothing.
  d.MouseDown("Image1", true, 123 + 6, 145 + 4);
  EXPECT_FALSE(d.dragging);
  d.MouseDown("Image1", true, 123 + 5, 145 + 4);
  EXPECT_TRUE(d.dragging);
  d.MouseMove("Image1", 128 - 200, 149 - 300);
  EXPECT_EQ(d.originX, 1);
  EXPECT_EQ(d.originY, 1);
  d.MouseMove("Image1", 1000, 1000);
  EXPECT_EQ(d.originX, CurveDialog::kPreviewWidth - 1);
  EXPECT_EQ(d.originY, CurveDialog::kPreviewHeight - 1);
  d.MouseUp("Image1", 0, 0);
  EXPECT_FALSE(d.dragging);
  d.MouseMove("Image1", 0, 0);
  EXPECT_EQ(d.originX, CurveDialog::kPreviewWidth - 1);
}

TEST_F(AnnotationDialogTest, ThePreviewDrawsTheGridEveryFiftyPixelsAndTheAxes) {
  CurveDialog d;
  d.FormShow();
  const gfx::Bitmap& p = *d.Picture("Image1");
  ASSERT_EQ(p.Width(), 247);
  ASSERT_EQ(p.Height(), 290);
  // Grid lines (olive) 50 pixels from the origin, away from the labels.
  EXPECT_EQ(p.Pixel(5, 145 + 50), gfx::clOlive);
  EXPECT_EQ(p.Pixel(5, 145 - 100), gfx::clOlive);
  EXPECT_EQ(p.Pixel(123 + 100, 5), gfx::clOlive);
  EXPECT_EQ(p.Pixel(5, 145 + 25), gfx::clWhite);
  // The axes in black.
  EXPECT_EQ(p.Pixel(60, 145), gfx::clBlack);
  EXPECT_EQ(p.Pixel(123, 260), gfx::clBlack);
  // The origin mark turns red while it is dragged.
  d.MouseDown("Image1", true, 123, 145);
  d.MouseMove("Image1", 123, 145);
  int red = 0;
  for (int y = 140; y <= 150; ++y) {
    for (int x = 118; x <= 128; ++x) red += p.Pixel(x, y) == gfx::clRed;
  }
  EXPECT_GT(red, 0);
}

TEST_F(AnnotationDialogTest, ACurveRowWithOnlyOneVariableIsRefused) {
  CurveDialog d;
  d.SetVariableEntries({"无变量", "t(时间)", "U1(电压)"});
  d.FormShow();
  // Untouched rows are unbound, and so is a box left on "无变量".
  EXPECT_TRUE(d.SpeedButton1Click());
  d.FormShow();
  d.UserSelect("ComboBox3", 1);
  d.UserSelect("ComboBox4", 0);
  EXPECT_FALSE(d.SpeedButton1Click());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "横坐标与纵坐标都关联变量曲线才有效");
  EXPECT_EQ(ui_.messages[0].icon, sys::Icon::Information);
  EXPECT_EQ(d.focus, "ComboBox3");
  d.UserSelect("ComboBox4", 2);
  EXPECT_TRUE(d.SpeedButton1Click());
  // A row set from a curve: a pair bound on one side only is refused too.
  d.SetRow(3, 2, -1, gfx::clBlack);
  EXPECT_FALSE(d.SpeedButton1Click());
  EXPECT_EQ(d.focus, "ComboBox7");
  d.SetRow(3, 2, 1, gfx::clBlack);
  EXPECT_TRUE(d.SpeedButton1Click());
  EXPECT_EQ(d.Entry(7), 1);
  EXPECT_EQ(d.RowColour(3), gfx::clBlack);
  ui_.messages.clear();

  // A swatch takes the chosen colour; a cancelled choice leaves it.
  d.choose_colour = [](gfx::Color& c) {
    if (c != gfx::clBlue) return false;
    c = gfx::clYellow;
    return true;
  };
  d.UserClick("Label9");
  d.UserClick("Label10");
  EXPECT_EQ(d.Control("Label9").color, gfx::clYellow);
  EXPECT_EQ(d.Control("Label10").color, gfx::clRed);
}

}  // namespace
}  // namespace circuit

/*
 * Drives the curve dialog's model without a window: Show loads a curve into the dialog's public
 * fields, a test changes these as a user would, and the curve is read back after Confirm or Close.
 * `edit` and `curve` must be set before Show, and Close clears both, so a later showing needs them
 * again. Message boxes are recorded and colour choosers answered by the scripts of the base
 * fixture. The expected indices rest on the order in which that fixture adds its variables: p, V,
 * T.
 */
#include "thermal/dialogs/curve_dialog.h"

#include <gtest/gtest.h>

#include "thermal/dialogs/tests/dialog_fixture.h"

namespace thermal {
namespace {

// Adds to the base scene a curve of three pairs, V-p, T-p and V-T, each in its own colour, and a
// dialog ready to edit it.
class CurveDialogTest : public testing::DialogScene {
 protected:
  void SetUp() override {
    // The base scene must come first: the variables looked up by name below are made there.
    DialogScene::SetUp();
    auto c = std::make_unique<Curve>();
    c->back_colour = gfx::clCream;
    c->axis_colour = gfx::clNavy;
    c->SetGrid(true);
    c->SetTransparent(true);
    // Both scales come from a plot 340 pixels long each way: 0.034 / 340 = 0.0001 and 170000 / 340
    // = 500.
    c->SetRanges(0.01, 0.044, 1e5, 2.7e5);  // 0.0001 and 500 per pixel
    const char* pairs[][2] = {{"V", "p"}, {"T", "p"}, {"V", "T"}};
    const gfx::Color colours[] = {gfx::clRed, gfx::clGreen, gfx::clPurple};
    for (int i = 0; i < 3; ++i) {
      c->AddXVariable(manager.FindVariable(pairs[i][0]));
      c->AddYVariable(manager.FindVariable(pairs[i][1]));
      c->pair_colour[static_cast<size_t>(i)] = colours[i];
      // The count is kept by hand beside the two variable lists, so it has to grow with each pair
      // added.
      ++c->pair_count;
    }
    // The plain pointer is taken before the move, after which the manager owns the curve.
    curve = c.get();
    manager.AddCurve(std::move(c));
    dialog.edit = true;
    dialog.curve = curve;
  }
  CurveDialog dialog{manager, names};
  Curve* curve = nullptr;
};

TEST_F(CurveDialogTest, OpensWithTheCurvesColoursRangesAndPairs) {
  dialog.Show();
  EXPECT_EQ(dialog.back_colour, gfx::clCream);
  EXPECT_EQ(dialog.axis_colour, gfx::clNavy);
  EXPECT_TRUE(dialog.grid);
  EXPECT_TRUE(dialog.transparent);
  // The order is x start, y start, x end, y end, which differs from the argument order of
  // SetRanges.
  EXPECT_EQ(dialog.range_text, (std::array<std::string, 4>{"0.01", "100000", "0.044", "270000"}));
  // Item 0 stands for no variable, so p, V and T are 1, 2 and 3. The pairs V-p, T-p and V-T thus
  // read 2, 3, 2 across the x boxes and 1, 1, 3 across the y boxes.
  EXPECT_EQ(dialog.items, (std::vector<std::string>{"无变量", "p", "V", "T"}));
  EXPECT_EQ(dialog.x_item, (std::array<int, 7>{2, 3, 2, 0, 0, 0, 0}));
  EXPECT_EQ(dialog.y_item, (std::array<int, 7>{1, 1, 3, 0, 0, 0, 0}));
  EXPECT_EQ(dialog.pair_colour[1], gfx::clGreen);
  EXPECT_EQ(dialog.pair_colour[3], gfx::clRed);  // row 4 keeps its own swatch
  EXPECT_EQ(dialog.pair_colour[6], gfx::clLime);
  // The preview: background, grid and axes as they will look.
  EXPECT_EQ(dialog.preview.Pixel(102, 101), gfx::clCream);
  EXPECT_EQ(dialog.preview.Pixel(100, 249), 0xCACACAu);    // a grid line
  EXPECT_EQ(dialog.preview.Pixel(10, 100), gfx::clNavy);   // the y axis
  EXPECT_EQ(dialog.preview.Pixel(100, 254), gfx::clNavy);  // the x axis
}

TEST_F(CurveDialogTest, AColourOrGridChangeRedrawsThePreviewAndKeepsTheChoices) {
  dialog.Show();
  // Row 4 and the x end are changed but not confirmed, to see that redrawing the preview does not
  // reload them from the curve.
  dialog.x_item[3] = 1;
  dialog.y_item[3] = 3;
  dialog.RangeEdited(CurveDialog::kXEnd, "0.05");
  ChooseColour(gfx::clYellow);
  dialog.ChooseBackground();
  EXPECT_EQ(dialog.back_colour, gfx::clYellow);
  EXPECT_EQ(dialog.preview.Pixel(102, 101), gfx::clYellow);
  dialog.SetGrid(false);
  EXPECT_EQ(dialog.preview.Pixel(100, 249), gfx::clYellow);
  EXPECT_EQ(dialog.x_item[3], 1);
  EXPECT_EQ(dialog.y_item[0], 1);
  EXPECT_EQ(dialog.range_text[CurveDialog::kXEnd], "0.05");
  ChooseColour(gfx::clRed, false);  // cancelled: nothing changes
  dialog.ChooseAxes();
  EXPECT_EQ(dialog.axis_colour, gfx::clNavy);
  ChooseColour(gfx::clFuchsia);
  dialog.ChooseRowColour(4);
  EXPECT_EQ(dialog.pair_colour[4], gfx::clFuchsia);
}

TEST_F(CurveDialogTest, ARangeFieldTakesOnlyWhatAFloatHolds) {
  dialog.Show();
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"1", "1"},       {"1a", "1"},      {"-", "1"},      {"", "1"},
               {"-2.5", "-2.5"}, {"1e39", "-2.5"}, {"3e38", "3e38"}};
  // The cases share one field and run in order, so a refused text falls back to the last one
  // accepted: "1a", "-" and the empty text to "1", and "1e39", beyond a float's range of about
  // 3.4e38, to "-2.5".
  for (const auto& c : cases) {
    EXPECT_EQ(dialog.RangeEdited(CurveDialog::kXStart, c.typed), c.shown) << c.typed;
    EXPECT_EQ(dialog.range_text[CurveDialog::kXStart], c.shown) << c.typed;
  }
}

TEST_F(CurveDialogTest, OKRefusesAHalfPairOrABadRangeAndWritesNothing) {
  const struct {
    const char* what;
    std::function<void(CurveDialog&)> change;
    const char* message;
    int focus_row;
  } cases[] = {
      {"X without Y", [](CurveDialog& d) { d.x_item[4] = 2; }, "横坐标与纵坐标都关联变量曲线才有效", 4},
      {"Y without X", [](CurveDialog& d) { d.y_item[0] = 0; }, "横坐标与纵坐标都关联变量曲线才有效", 0},
      {"x start and end equal", [](CurveDialog& d) { d.RangeEdited(CurveDialog::kXEnd, "0.01"); },
       "坐标范围不正确", -1},
      {"y range too short", [](CurveDialog& d) { d.RangeEdited(CurveDialog::kYEnd, "100000.00000001"); },
       "坐标范围不正确", -1},
      {"end below start", [](CurveDialog& d) { d.RangeEdited(CurveDialog::kXEnd, "0.001"); },
       "坐标范围不正确", -1},
  };
  // Each case loads the dialog again from the curve, so a change made for one case does not reach
  // the next. The y range that is too short has its end above its start, but by only 1e-8.
  for (const auto& c : cases) {
    ui.messages.clear();
    dialog.edit = true;
    dialog.curve = curve;
    dialog.Show();
    c.change(dialog);
    dialog.ChooseBackground();  // cancelled by the default script: a no-op
    // A valid change goes along with the bad one. The curve's grid must still be on afterwards,
    // which shows that the checks come before the first write.
    dialog.grid = false;
    EXPECT_FALSE(dialog.Confirm()) << c.what;
    ASSERT_EQ(ui.messages.size(), 1u) << c.what;
    EXPECT_EQ(ui.messages[0].text, c.message) << c.what;
    EXPECT_EQ(ui.messages[0].title, "提示");
    EXPECT_EQ(ui.messages[0].icon, sys::Icon::Information);
    EXPECT_EQ(dialog.focus_row, c.focus_row) << c.what;
    EXPECT_EQ(curve->pair_count, 3) << c.what;
    EXPECT_TRUE(curve->GetGrid()) << c.what;
    EXPECT_DOUBLE_EQ(curve->x_min, 0.01) << c.what;
  }
}

TEST_F(CurveDialogTest, OKRewritesTheCurveFromTheSevenRows) {
  dialog.Show();
  // Row 2 cleared, row 5 set to T against V, row 6 naming a variable gone.
  dialog.x_item[1] = dialog.y_item[1] = 0;
  dialog.x_item[4] = 3;
  dialog.y_item[4] = 2;
  dialog.pair_colour[4] = gfx::clAqua;
  // The new entry has index 4 and no variable of that name is in the manager. Its row is left out
  // without a message, unlike a row with one side empty.
  dialog.items.push_back("gone");
  dialog.x_item[5] = 4;
  dialog.y_item[5] = 1;
  dialog.RangeEdited(CurveDialog::kXStart, "0");
  dialog.RangeEdited(CurveDialog::kXEnd, "0.068");
  dialog.grid = false;
  dialog.automatic = true;
  ChooseColour(gfx::clSilver);
  dialog.ChooseAxes();
  ASSERT_TRUE(dialog.Confirm());
  EXPECT_TRUE(ui.messages.empty());
  // Rows 1, 3 and 5 remain and close up: V-p, V-T, T-V. The colours move with their pairs, so
  // purple goes from row 3 to index 1 and aqua from row 5 to index 2.
  EXPECT_EQ(curve->pair_count, 3);
  EXPECT_EQ(curve->GetXVariables(),
            (std::vector<Variable*>{manager.FindVariable("V"), manager.FindVariable("V"),
                                    manager.FindVariable("T")}));
  EXPECT_EQ(curve->GetYVariables(),
            (std::vector<Variable*>{manager.FindVariable("p"), manager.FindVariable("T"),
                                    manager.FindVariable("V")}));
  EXPECT_EQ(curve->pair_colour[1], gfx::clPurple);
  EXPECT_EQ(curve->pair_colour[2], gfx::clAqua);
  EXPECT_EQ(curve->axis_colour, gfx::clSilver);
  EXPECT_FALSE(curve->GetGrid());
  EXPECT_TRUE(curve->auto_range);
  // The typed range is stored even with automatic ranging on, and the scale follows from it: 0.068
  // / 340 = 0.0002.
  EXPECT_DOUBLE_EQ(curve->x_min, 0);
  EXPECT_DOUBLE_EQ(curve->x_scale, 0.0002);
  // The run's starting points are the variables' values now.
  EXPECT_DOUBLE_EQ(curve->start_x[0], Gas(0).GetVolume());
  dialog.Close();
  EXPECT_FALSE(dialog.edit);
  EXPECT_EQ(dialog.curve, nullptr);
}

TEST_F(CurveDialogTest, ACurveOfEightPairsShowsSevenAndKeepsSeven) {
  // Five more pairs of p against T bring the curve to eight, one more than the dialog has rows.
  for (int i = 3; i < 8; ++i) {
    curve->AddXVariable(manager.FindVariable("p"));
    curve->AddYVariable(manager.FindVariable("T"));
    ++curve->pair_count;
  }
  dialog.Show();
  // Index 6 is the last row and holds the seventh pair, whose x variable p is item 1. The eighth
  // pair has no row, so OK drops it from the curve.
  EXPECT_EQ(dialog.x_item[6], 1);
  ASSERT_TRUE(dialog.Confirm());
  EXPECT_EQ(curve->pair_count, 7);
  EXPECT_EQ(curve->GetXVariables().size(), 7u);
}

TEST_F(CurveDialogTest, CancelLeavesTheCurveButTheTypedRangesStay) {
  dialog.Show();
  dialog.RangeEdited(CurveDialog::kYStart, "5");
  dialog.x_item[0] = 0;
  dialog.Close();  // 取消
  EXPECT_EQ(curve->pair_count, 3);
  EXPECT_DOUBLE_EQ(curve->y_min, 1e5);
  // Opened for no curve, the ends start at 100 and the starts are as typed.
  dialog.Show();
  EXPECT_EQ(dialog.range_text, (std::array<std::string, 4>{"0.01", "5", "100", "100"}));
  // Unlike the range starts, the rows do not carry over: without a curve each is back at item 0.
  EXPECT_EQ(dialog.x_item, (std::array<int, 7>{}));
}

}  // namespace
}  // namespace thermal

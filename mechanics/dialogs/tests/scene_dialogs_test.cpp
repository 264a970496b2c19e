// The vector-settings, function-object, background and track-position
// dialogs: their checks, what they store and what 取消 leaves.
#include "mechanics/dialogs/scene_dialogs.h"

#include <gtest/gtest.h>

#include <memory>

#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "platform/sys/interaction.h"
#include "platform/ui/tests/mouse_click.h"
#include "platform/ui/testing/shown_whole.h"

namespace mech {
namespace {

using ui::testing::CaptionsTopToBottom;
using ui::testing::ExpectShownWhole;
using ui::testing::InOrder;

// Members are built in declaration order, and renderer_ takes the model, surfaces_ and host_ in
// the initialiser list, so it has to stay below them; scoped_ likewise needs ui_ above it.
class SceneDialogsTest : public ::testing::Test {
 protected:
  SceneDialogsTest() : model_(NewModel()), scoped_(&ui_), renderer_(*model_, surfaces_, host_) {
    // The script answers in place of the colour dialog: it hands back next_colour_, red unless a
    // test changes it, and true for an accepted choice.
    ui::ColorDialog::SetScript([this](gfx::Color& c) {
      c = next_colour_;
      return true;
    });
  }
  // The script captured this and is installed through a static call, so it outlives the fixture
  // unless cleared; a later colour choice would then reach a destroyed object.
  ~SceneDialogsTest() override { ui::ColorDialog::SetScript(nullptr); }
  std::unique_ptr<Model> model_;
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_;
  RenderSurfaces surfaces_;
  RenderHost host_;
  SceneRenderer renderer_;
  gfx::Color next_colour_ = gfx::clRed;
};

// The dialog works on a reference to the settings, so each refusal is checked twice: the dialog
// keeps what was typed, and the settings keep what they held.
TEST_F(SceneDialogsTest, VectorScalesAreRefusedWithNothingStored) {
  ExperimentSettings& s = model_->settings;
  s.v_scale = 10;
  s.a_scale = 20;
  s.f_scale = 30;
  // A copy rather than a reference: the comparisons below need the values from before the first
  // dialog.
  const ExperimentSettings before = s;
  // A null text leaves the wording of the message unchecked for that case; its key and the focused
  // field are still compared.
  struct Case {
    const char* what;
    std::array<std::string, 3> texts;
    int key;
    const char* text;
    const char* focus;
  } cases[] = {
      {"zero velocity scale", {"0", "1", "1"}, 308, "矢量的比例必须是大于零的实数。", "Edit1"},
      {"negative velocity scale", {"-1", "1", "1"}, 308, nullptr, "Edit1"},
      {"letters in the acceleration scale", {"5", "ab", "1"}, 309, "ab  不是一个有效的实数!", "Edit2"},
      {"zero acceleration scale", {"5", "0", "1"}, 310, nullptr, "Edit2"},
      {"zero force scale after two good ones", {"5", "1e3", "0"}, 308, nullptr, "Edit3"},
  };
  // The cases share one settings record. That works only because a refusal stores nothing, so the
  // next case starts from 10, 20 and 30 again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VectorSettings d(s);
    d.FormActivate();
    d.ChooseColour(16);  // gravity
    d.ChooseColour(10);  // velocity
    d.scale_text = c.texts;
    // Checking must be finished before storing starts. In the last case "5" and "1e3" are good and
    // only "0" fails, yet v_scale must still be 10 and a_scale 20.
    EXPECT_FALSE(d.Confirm());
    EXPECT_EQ(d.last_message.key, c.key);
    if (c.text) {
      EXPECT_EQ(ui_.messages.back().text, c.text);
    }
    EXPECT_EQ(d.focus, c.focus);
    EXPECT_EQ(d.scale_text, c.texts) << "what was typed stays";
    EXPECT_EQ(s.v_scale, before.v_scale);
    EXPECT_EQ(s.a_scale, before.a_scale);
    EXPECT_EQ(s.f_scale, before.f_scale);
    EXPECT_EQ(s.v_color, before.v_color) << "colours wait for a successful 确定";
    EXPECT_EQ(s.force_colors, before.force_colors);
  }
  EXPECT_EQ(ui_.messages.front().title, "") << "a plain window for the sign";
  VectorSettings d(s);
  d.FormActivate();
  // Activation fills the fields from the settings: the 20 stored above appears as "20".
  EXPECT_EQ(d.scale_text[1], "20");
  d.ChooseColour(16);
  d.scale_text = {"5", "1e3", "2"};
  ASSERT_TRUE(d.Confirm());
  // The exponent form counts as a real number, so "1e3" is stored as 1000.
  EXPECT_EQ(s.v_scale, 5);
  EXPECT_EQ(s.a_scale, 1000);
  EXPECT_EQ(s.f_scale, 2);
  // Swatch 16 reaches the gravity entry alone; the spring entry, which was not chosen, keeps its
  // yellow.
  EXPECT_EQ(s.force_colors[kForceGravity], static_cast<int32_t>(gfx::clRed));
  EXPECT_EQ(s.force_colors[kForceSpring], kYellow);
}

TEST_F(SceneDialogsTest, VectorDialogWindowCancelKeepsTheColours) {
  ExperimentSettings& s = model_->settings;
  TForm6_sl_set form(nullptr, s);
  // The lambda runs inside the dialog's own message loop, and ShowModal returns only after the
  // click that closes the form. The two checks after it therefore see the final state.
  const int result = ShowModalAndDo(form, [&] {
    EXPECT_EQ(form.Edit1.Text(), "10");
    form.Swatch(10).MouseUp();
    EXPECT_EQ(form.Shape1.BrushColor(), gfx::clRed) << "the sample arrow shows the choice";
    form.Edit2.UserEdit("x");
    // "x" is refused, so the form stays open and the steps below go on with the same controls.
    form.BitBtn1.Click();
    EXPECT_EQ(form.Edit2.Text(), "x") << "a refusal does not reload the dialog";
    EXPECT_TRUE(form.Edit2.Focused());
    form.Edit3.UserEdit("7");
    Click(form.Swatch(12));
    EXPECT_EQ(form.Edit3.Text(), "7") << "a colour choice keeps the scale typed";
    EXPECT_EQ(form.Edit2.Text(), "x");
    EXPECT_EQ(form.Swatch(12).BrushColor(), gfx::clRed);
    form.BitBtn2.Click();
  });
  // The swatches turned red on the form only; after the cancel the stored velocity colour is still
  // white.
  EXPECT_EQ(result, ui::kMrCancel);
  EXPECT_EQ(s.v_color, kWhite);
}

// Drags, scales and colours go into the record at once so that the preview can follow. Cancel
// therefore has to put earlier values back, which the first and last blocks check for an existing
// and a new object.
TEST_F(SceneDialogsTest, FunctionObjectDragCancelAndConfirm) {
  FUN_GRAPH& f = model_->fun_graphs[0];
  f.used = 1;
  f.x_scale = f.y_scale = 1;
  f.origin_px = f.origin_py = 120;
  f.back_color = kWhite;
  model_->variables[0].name = "t";
  model_->variables[1].name = "球1.x";
  model_->variables.count = 2;
  f.x_vars[0] = "t";
  f.y_vars[0] = "球1.x";
  f.y_vars[1] = "已删除";
  surfaces_.fun_bitmap[0].SetSize(100, 80);
  {  // An existing object: drag, scales and background, then 取消.
    FunGraphSettings d(*model_, renderer_, surfaces_, 0, false);
    d.FormShow();
    d.FormActivate();
    // "NULL" takes item 0, so variable i is item i + 1: "t", variable 0, is item 1 and "球1.x" is
    // item 2.
    EXPECT_EQ(d.items, (std::vector<std::string>{"NULL", "t", "球1.x"}));
    EXPECT_EQ(d.x_item[0], 1);
    EXPECT_EQ(d.y_item[0], 2);
    EXPECT_EQ(d.y_item[1], 0) << "a deleted variable shows NULL";
    // The drag from (50, 50) to (60, 70) moves the origin from (120, 120) to (130, 100), since
    // origin_py grows upwards. The move to (90, 90) comes after the button is released and changes
    // nothing.
    d.MouseDown(50, 50);
    d.MouseMove(60, 70);
    d.MouseUp();
    d.MouseMove(90, 90);
    EXPECT_EQ(f.origin_px, 130);
    EXPECT_EQ(f.origin_py, 100) << "10 right and 20 down";
    // Half-typed text must not disturb the plot: the empty string and "2x" are passed over and the
    // 2 between them stays in force.
    d.ScaleEdited(0, "");
    d.ScaleEdited(0, "2");
    d.ScaleEdited(0, "2x");
    EXPECT_EQ(f.x_scale, 2);
    d.ScaleEdited(1, "0");
    EXPECT_EQ(f.y_scale, 1) << "a scale the plot cannot divide by is not taken";
    d.ChooseColour(6);
    EXPECT_EQ(f.back_color, static_cast<int32_t>(gfx::clRed));
    EXPECT_EQ(d.preview.Pixel(1, 1), gfx::clRed);
    d.Cancel();
    EXPECT_EQ(f.origin_px, 120);
    EXPECT_EQ(f.x_scale, 1);
    EXPECT_EQ(f.back_color, kWhite);
    EXPECT_EQ(surfaces_.fun_bitmap[0].Pixel(1, 1), gfx::clWhite) << "its picture is redrawn";
  }
  {  // 确定 refuses a scale that is no number or not above 0.
    FunGraphSettings d(*model_, renderer_, surfaces_, 0, false);
    d.FormShow();
    d.FormActivate();
    // The field at fault gets the focus: the empty second scale leads to Edit4, the negative first
    // one to Edit3.
    d.scale_text = {"1", ""};
    EXPECT_FALSE(d.Confirm());
    EXPECT_EQ(d.last_message.key, 116);
    EXPECT_EQ(d.focus, "Edit4");
    d.scale_text = {"-1", "1"};
    EXPECT_FALSE(d.Confirm());
    EXPECT_EQ(d.focus, "Edit3");
    d.scale_text = {"0.5", "4"};
    // Confirming turns item numbers back into names: item 1 is stored as "t" and item 0 as the
    // text "NULL".
    d.y_item[1] = 1;
    d.x_item[2] = 0;
    ASSERT_TRUE(d.Confirm());
    EXPECT_EQ(f.x_scale, 0.5);
    EXPECT_EQ(f.y_vars[1], "t");
    EXPECT_EQ(f.x_vars[2], "NULL");
    EXPECT_EQ(surfaces_.fun_bitmap[0].Width(), 100) << "an existing picture keeps its size";
  }
  {  // A new object: 确定 gives it a 240 × 240 picture.
    // Slot 1 starts as a copy of the confirmed object, so its scales pass the check and the block
    // tests only the size of the new picture.
    model_->fun_graphs[1] = model_->fun_graphs[0];
    FunGraphSettings d(*model_, renderer_, surfaces_, 1, true);
    d.FormShow();
    d.FormActivate();
    ASSERT_TRUE(d.Confirm());
    EXPECT_EQ(surfaces_.fun_bitmap[1].Width(), 240);
    EXPECT_EQ(surfaces_.fun_bitmap[1].Height(), 240);
  }
  {  // A new object cancelled: the slot is free and holds nothing of the edits.
    FUN_GRAPH fresh;
    fresh.used = 1;
    fresh.x_scale = fresh.y_scale = 1;
    fresh.origin_px = fresh.origin_py = 120;
    model_->fun_graphs[2] = fresh;
    FunGraphSettings d(*model_, renderer_, surfaces_, 2, true);
    d.FormShow();
    d.FormActivate();
    // Without the cancel this drag would leave the origin at (125, 115) and the scale at 9.
    d.MouseDown(0, 0);
    d.MouseMove(5, 5);
    d.ScaleEdited(0, "9");
    d.ChooseColour(7);
    d.Cancel();
    const FUN_GRAPH& g = model_->fun_graphs[2];
    EXPECT_EQ(g.used, 0);
    EXPECT_EQ(g.x_scale, 1);
    EXPECT_EQ(g.origin_px, 120);
    EXPECT_EQ(g.axis_color, 0);
  }
}

TEST_F(SceneDialogsTest, FunctionObjectWindow) {
  FUN_GRAPH& f = model_->fun_graphs[0];
  f.used = 1;
  f.x_scale = f.y_scale = 1;
  f.origin_px = f.origin_py = 120;
  TF_fun_graph form(nullptr, *model_, renderer_, surfaces_, 0, true);
  ShowModalAndDo(form, [&] {
    ExpectShownWhole(form, "变量曲线设置");
    std::vector<std::string> rows = {"横坐标比例：", "值/格", "纵坐标比例：", "值/格", "关联变量："};
    // Three captions for each of the five curves, in the order the window must show them from top
    // to bottom.
    for (int k = 1; k <= 5; ++k) rows.insert(rows.end(), {"曲线" + std::to_string(k) + "：", "X:", "Y:"});
    EXPECT_TRUE(InOrder(CaptionsTopToBottom(form), rows));
    EXPECT_EQ(form.Image1.Picture().Width(), 240);
    form.Edit4.UserEdit("");
    // The empty scale is refused and the window stays open, so the second click on the same button
    // can confirm with 3.
    form.BitBtn1.Click();
    EXPECT_EQ(form.model.last_message.key, 116);
    form.Edit4.UserEdit("3");
    form.BitBtn1.Click();
  });
  EXPECT_TRUE(form.model.confirmed);
  EXPECT_EQ(f.y_scale, 3);
  EXPECT_EQ(surfaces_.fun_bitmap[0].Width(), 240);
}

TEST_F(SceneDialogsTest, BackgroundPlacementAndTrackPosition) {
  TForm36 background;
  EXPECT_EQ(background.BackgroundMode(), 2) << "居中 at the first use";
  // One form object is shown again and again, so the choice is kept in the form between showings.
  // The loop ends at mode 3, which the showing after it must still report.
  for (int mode = 1; mode <= 3; ++mode) {
    ShowModalAndDo(background, [&] {
      ui::RadioButton* b[] = {&background.RadioButton1, &background.RadioButton2, &background.RadioButton3};
      b[mode - 1]->Click();
      background.Close();  // the close box applies the choice like 确定
    });
    EXPECT_EQ(background.BackgroundMode(), mode);
  }
  ShowModalAndDo(background, [&] { background.BitBtn1.Click(); });
  EXPECT_EQ(background.BackgroundMode(), 3) << "the choice carries over";

  TForm38 position;
  ExperimentSettings& s = model_->settings;
  s.origin_x = 200;
  s.origin_y = 150;
  s.scale = 0.1;
  int sx = 0, sy = 0;
  ScenePointOnScreen(s, 30, 40, 1.0, 2.0, sx, sy);
  // At 0.1 per pixel the point (1.0, 2.0) lies 10 pixels right of and 20 above the origin (200,
  // 150), that is at (210, 130); the offsets 30 and 40 make it (240, 170).
  EXPECT_EQ(sx, 30 + 210);
  EXPECT_EQ(sy, 40 + 130);
  int choice = -1;
  // AskTrackPosition shows the form itself, so ShowModalAndDo cannot be used and the test sets up
  // its own timer.
  ui::Timer actor;
  actor.SetInterval(20);
  actor.on_timer = [&] {
    if (!position.Modal()) return;
    // Switched off first: the clicks below may run the message loop, and another tick would act a
    // second time.
    actor.SetEnabled(false);
    EXPECT_EQ(position.Left(), 240) << "at the scene point, on the screen";
    EXPECT_EQ(position.Top(), 170);
    EXPECT_TRUE(position.RadioButton1.Checked());
    position.RadioButton2.Click();
    position.BitBtn1.Click();
  };
  choice = AskTrackPosition(position, s, 30, 40, 1.0, 2.0);
  EXPECT_EQ(choice, 1);
  // The first tick switched the timer off, so it has to be enabled again for the second showing.
  actor.SetEnabled(true);
  actor.on_timer = [&] {
    if (!position.Modal()) return;
    actor.SetEnabled(false);
    EXPECT_TRUE(position.RadioButton1.Checked()) << "every showing offers 自定义位置";
    position.RadioButton3.Click();
    position.Close();
  };
  // The answer counts from 0: RadioButton2 gave 1 above and RadioButton3 gives 2 here, although
  // the form is closed by its close box and not by the button.
  EXPECT_EQ(AskTrackPosition(position, s, 0, 0, 0, 0), 2);
}

}  // namespace
}  // namespace mech

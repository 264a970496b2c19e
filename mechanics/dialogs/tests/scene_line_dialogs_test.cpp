// The two line-settings dialogs, shown modally offscreen and operated as a
// user would: 确定 stores what the controls show, 取消 stores nothing.
#include "mechanics/dialogs/scene_line_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/dialogs/tests/show_modal_and_do.h"

namespace mech {
namespace {

// The scene background is a dark blue that no test draws with, and the scene is 80 by 50. A
// background picture made by a dialog can so be told by its colour and its size.
class LineDialogsTest : public ::testing::Test {
 protected:
  LineDialogsTest() : model_(NewModel()) {
    model_->settings.back_color = static_cast<int32_t>(gfx::Rgb(0, 0, 64));
    surfaces_.SetSceneSize(80, 50);
    // Each colour choice in these tests is accepted as red. The script captures nothing, but it is
    // still cleared afterwards so that it does not answer for other fixtures.
    ui::ColorDialog::SetScript([](gfx::Color& c) {
      c = gfx::clRed;
      return true;
    });
  }
  ~LineDialogsTest() override { ui::ColorDialog::SetScript(nullptr); }
  std::unique_ptr<Model> model_;
  RenderSurfaces surfaces_;
};

// The test changes each control away from its designed value, so a setting that was not stored
// cannot pass by chance.
TEST_F(LineDialogsTest, EquipotentialOkStoresTheControlsAndPreparesTheBackground) {
  EquipotentialSettings settings;
  TForm40 dialog(nullptr, *model_, settings, surfaces_);
  const int result = ShowModalAndDo(dialog, [&] {
    // The designed values before the first confirmation.
    EXPECT_EQ(dialog.Shape1.BrushColor(), gfx::clWhite);
    EXPECT_EQ(dialog.TrackBar1.Position(), 16);
    EXPECT_EQ(dialog.TrackBar2.Position(), 16);
    EXPECT_TRUE(dialog.RadioButton1.Checked());
    EXPECT_FALSE(dialog.CheckBox1.Checked());
    // Releasing the mouse on the sample opens the colour choice, which the script answers with
    // red.
    dialog.Shape1.MouseUp();
    dialog.TrackBar1.SetPosition(3);
    dialog.TrackBar2.SetPosition(20);
    dialog.RadioButton2.Click();
    dialog.CheckBox1.Click();
    dialog.BitBtn2.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  // This flag tells a later dialog to load the settings instead of the designed values; the second
  // showing below depends on it.
  EXPECT_EQ(model_->eqline_given, 1);
  EXPECT_EQ(settings.eqline_color, static_cast<int32_t>(gfx::clRed));
  EXPECT_EQ(settings.eqline_width, 3);
  EXPECT_EQ(settings.eqline_opacity, 20);
  EXPECT_EQ(settings.eqline_update, 1);
  EXPECT_EQ(settings.eqline_as_background, 1);
  // No background was placed before, so the ticked box creates one: mode 1 and a picture of the
  // scene's size in the scene's background colour.
  EXPECT_EQ(surfaces_.background_mode, 1);
  ASSERT_EQ(surfaces_.background_picture.Width(), 80);
  ASSERT_EQ(surfaces_.background_picture.Height(), 50);
  // The bottom right pixel shows that the fill reaches the far corner of the 80 by 50 picture.
  EXPECT_EQ(surfaces_.background_picture.Pixel(79, 49), gfx::Rgb(0, 0, 64));

  // Shown again, the dialog loads what was confirmed.
  TForm40 again(nullptr, *model_, settings, surfaces_);
  ShowModalAndDo(again, [&] {
    EXPECT_EQ(again.Shape1.BrushColor(), gfx::clRed);
    EXPECT_EQ(again.TrackBar1.Position(), 3);
    EXPECT_EQ(again.TrackBar2.Position(), 20);
    EXPECT_TRUE(again.RadioButton2.Checked());
    EXPECT_TRUE(again.CheckBox1.Checked());
    // Closed by cancel, because the second showing is only there to be read.
    again.BitBtn1.Click();
  });
}

// Three controls are changed before the cancel, and afterwards the settings, the model's flag and
// the background must all be as they were.
TEST_F(LineDialogsTest, EquipotentialCancelStoresNothing) {
  EquipotentialSettings settings;
  TForm40 dialog(nullptr, *model_, settings, surfaces_);
  const int result = ShowModalAndDo(dialog, [&] {
    dialog.Shape1.MouseUp();
    dialog.TrackBar1.SetPosition(1);
    dialog.CheckBox1.Click();
    dialog.BitBtn1.Click();
  });
  EXPECT_EQ(result, ui::kMrCancel);
  EXPECT_EQ(model_->eqline_given, 0);
  // The settings are still zero, not the white and 16 the dialog showed: the designed values live
  // in the controls until a confirmation.
  EXPECT_EQ(settings.eqline_color, 0);
  EXPECT_EQ(settings.eqline_width, 0);
  EXPECT_EQ(settings.eqline_as_background, 0);
  EXPECT_EQ(surfaces_.background_mode, 0);
  EXPECT_TRUE(surfaces_.background_picture.Empty());
}

TEST_F(LineDialogsTest, FieldLineOkStoresTheControlsAndAPlacedBackgroundStays) {
  // A 10 by 10 lime picture differs from a newly made background in both size and colour, so a
  // replacement would show.
  surfaces_.background_mode = 2;  // a picture is placed already: left alone
  surfaces_.background_picture.SetSize(10, 10);
  surfaces_.background_picture.Fill(gfx::clLime);
  FieldLineSettings settings;
  TForm42 dialog(nullptr, *model_, settings, surfaces_);
  const int result = ShowModalAndDo(dialog, [&] {
    // The designed colour is given as a number because it is stored unchanged when nobody clicks
    // the sample; the same number is expected in the settings below.
    EXPECT_EQ(dialog.Shape1.BrushColor(), 0x00FFFF80u);
    EXPECT_EQ(dialog.TrackBar1.Position(), 10);
    EXPECT_TRUE(dialog.RadioButton2.Checked()) << "粗线2";
    EXPECT_TRUE(dialog.RadioButton4.Checked()) << "只绘制一次";
    dialog.TrackBar1.SetPosition(4);
    // RadioButton3 is stored as width 2 and RadioButton5 as update 1, as the checks after the
    // dialog show.
    dialog.RadioButton3.Click();
    dialog.RadioButton5.Click();
    dialog.CheckBox1.Click();
    dialog.BitBtn2.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_EQ(model_->fieldline_given, 1);
  EXPECT_EQ(settings.fieldline_color, 0x00FFFF80);
  EXPECT_EQ(settings.fieldline_density, 4);
  EXPECT_EQ(settings.fieldline_width, 2);
  EXPECT_EQ(settings.fieldline_update, 1);
  EXPECT_EQ(settings.fieldline_as_background, 1);
  // The box is ticked here too, yet the mode stays 2 and the lime pixel survives, because the
  // placed picture has pixels to take the lines.
  EXPECT_EQ(surfaces_.background_mode, 2);
  EXPECT_EQ(surfaces_.background_picture.Pixel(5, 5), gfx::clLime);

  // A second dialog over the same settings must open with the confirmed choices, not with the
  // designed ones checked above.
  TForm42 again(nullptr, *model_, settings, surfaces_);
  ShowModalAndDo(again, [&] {
    EXPECT_TRUE(again.RadioButton3.Checked());
    EXPECT_TRUE(again.RadioButton5.Checked());
    EXPECT_EQ(again.TrackBar1.Position(), 4);
    again.BitBtn1.Click();
  });
}

// A lesson keeps the placement of a background picture that does not
// decode; with no pixels to take the lines, they go on the scene's own
// background, as in a lesson without a picture.
TEST_F(LineDialogsTest, APlacedPictureThatNeverDecodedTakesNoLines) {
  // Only the mode is set and the picture stays empty, which is the one difference from the test
  // above.
  surfaces_.background_mode = 2;
  FieldLineSettings settings;
  TForm42 dialog(nullptr, *model_, settings, surfaces_);
  ShowModalAndDo(dialog, [&] {
    dialog.CheckBox1.Click();
    dialog.BitBtn2.Click();
  });
  EXPECT_EQ(settings.fieldline_as_background, 1);
  // The mode falls back from 2 to 1 and a picture of the scene's size is made, just as if no
  // picture had been placed.
  EXPECT_EQ(surfaces_.background_mode, 1);
  ASSERT_EQ(surfaces_.background_picture.Width(), 80);
  ASSERT_EQ(surfaces_.background_picture.Height(), 50);
  EXPECT_EQ(surfaces_.background_picture.Pixel(79, 49), gfx::Rgb(0, 0, 64));
}

TEST_F(LineDialogsTest, FieldLineCancelStoresNothing) {
  FieldLineSettings settings;
  // Starting at 1 instead of 0 lets the test tell a kept width from one that was reset.
  settings.fieldline_width = 1;
  TForm42 dialog(nullptr, *model_, settings, surfaces_);
  const int result = ShowModalAndDo(dialog, [&] {
    dialog.Shape1.MouseUp();
    dialog.RadioButton1.Click();
    dialog.TrackBar1.SetPosition(20);
    dialog.BitBtn1.Click();
  });
  EXPECT_EQ(result, ui::kMrCancel);
  EXPECT_EQ(model_->fieldline_given, 0);
  EXPECT_EQ(settings.fieldline_color, 0);
  EXPECT_EQ(settings.fieldline_density, 0);
  EXPECT_EQ(settings.fieldline_width, 1);
}

}  // namespace
}  // namespace mech

namespace mech {
namespace {

// Adds two opposite charges and a blank back buffer to the dialog fixture, so that the commands
// have a field to draw and the drawing can be counted in pixels.
class LineCommandsTest : public LineDialogsTest {
 protected:
  void SetUp() override {
    model_->settings.k = 9e9;
    // At 0.01 per pixel around the origin (40, 25) the charges at -0.2 and 0.2 land on x = 20 and
    // x = 60, both well inside the 80 by 50 scene.
    model_->settings.scale = 0.01;
    model_->settings.origin_x = 40;
    model_->settings.origin_y = 25;
    surfaces_.back_buffer.Fill(gfx::clBlack);
    for (int i = 0; i < 2; ++i) {
      model_->point_charges.rec[i] = {i == 0 ? -0.2 : 0.2, 0.0, i == 0 ? 1e-9 : -1e-9};
      model_->point_charges.names[i] = i == 0 ? "p" : "n";
      // Each charge gets a registry entry under its own name, since its attributes, such as the
      // density of 3, are kept there and found by name.
      SUB_STRUCT a;
      a.kind = kPointCharge;
      a.density = 3;
      a.name = model_->point_charges.names[i];
      model_->registry.Add(a);
    }
  }
  // Counts the pixels that are no longer black. Each comparison adds 0 or 1, so 0 means that
  // nothing visible was drawn.
  int Changed() {
    int n = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 80; ++x) n += surfaces_.back_buffer.Pixel(x, y) != gfx::clBlack;
    return n;
  }
};

// The dialog is closed with 取消 before anything was ever confirmed: nothing
// is drawn. Confirmed, the lines appear, and the drawing flag is set only
// while they are drawn.
TEST_F(LineCommandsTest, EquipotentialCommandDrawsWithTheSettingsInForce) {
  EquipotentialSettings settings;
  std::vector<std::string> calls;
  LineCommandHooks hooks;
  // The hooks write into one list, so the order across different hooks can be compared at the end.
  hooks.busy_cursor = [&](bool busy) { calls.push_back(busy ? "busy" : "cross"); };
  hooks.process_messages = [&] { calls.push_back("messages"); };
  hooks.repaint = [&] {
    calls.push_back("repaint");
    EXPECT_EQ(settings.eqline_drawing, 1);
  };
  // The command builds its dialog itself and passes it as a plain form. The cast is valid because
  // this command shows a TForm40.
  hooks.show_modal = [](ui::Form& dialog) {
    return ShowModalAndDo(dialog, [&] { static_cast<TForm40&>(dialog).BitBtn1.Click(); });
  };
  EquipotentialCommand(nullptr, *model_, settings, surfaces_, hooks);
  EXPECT_EQ(Changed(), 0);
  hooks.show_modal = [](ui::Form& dialog) {
    return ShowModalAndDo(dialog, [&] { static_cast<TForm40&>(dialog).BitBtn2.Click(); });
  };
  // Drops whatever the cancelled command recorded, so that the list below belongs to the confirmed
  // one alone.
  calls.clear();
  EquipotentialCommand(nullptr, *model_, settings, surfaces_, hooks);
  EXPECT_GT(Changed(), 0);
  EXPECT_EQ(settings.eqline_drawing, 0);
  // One repaint lies between the two cursor changes, and messages are processed once after each
  // change.
  EXPECT_EQ(calls, (std::vector<std::string>{"busy", "messages", "repaint", "cross", "messages"}));
}

TEST_F(LineCommandsTest, FieldLineCommandDrawsTheFansAndLeavesTheSecondWidth) {
  FieldLineSettings settings;
  int repaints = 0;
  LineCommandHooks hooks;
  hooks.repaint = [&] { ++repaints; };
  // Esc while the first charge's lines are drawn.
  hooks.process_messages = [&] { settings.fieldline_drawing = 0; };
  // The density of 5 sets the expected number of repaints, and RadioButton3 asks for width 2 so
  // that the width left afterwards can be told from the one chosen.
  hooks.show_modal = [](ui::Form& dialog) {
    return ShowModalAndDo(dialog, [&] {
      auto& form = static_cast<TForm42&>(dialog);
      form.TrackBar1.SetPosition(5);
      form.RadioButton3.Click();
      form.BitBtn2.Click();
    });
  };
  FieldLineCommand(nullptr, *model_, settings, surfaces_, hooks);
  // Five repaints for a density of 5 are one charge's fan; both charges would have given ten.
  EXPECT_EQ(repaints, 5);
  EXPECT_GT(Changed(), 0);
  EXPECT_EQ(settings.fieldline_drawing, 0);
  // The dialog stored 2, so the 1 found here was left by the drawing and not by the user's choice.
  EXPECT_EQ(settings.fieldline_width, 1);
  EXPECT_EQ(settings.fieldline_density, 5);
}

}  // namespace
}  // namespace mech

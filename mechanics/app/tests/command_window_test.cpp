// The commands as the main window offers them: availability applied to the
// menus and buttons, the settings and view commands, and a whole session of
// a new user.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/data_windows.h"
#include "mechanics/app/login_windows.h"
#include "mechanics/app/scene_data_dialogs.h"
#include "mechanics/app/settings_dialog.h"
#include "mechanics/dialogs/scene_dialogs.h"
#include "mechanics/dialogs/tests/picture_filter_check.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"

namespace {

TEST(CommandWindow, MenusAndButtonsFollowTheWindowState) {
  MainWindowFixture f;
  f.form = std::make_unique<mech::TForm1>(mech::Edition::Torvane, "");
  mech::TForm1& w = *f.form;
  // Before the first activation there is no scene.
  EXPECT_EQ(w.Phase(), mech::WindowPhase::NoScene);
  EXPECT_TRUE(w.N2.Enabled());
  EXPECT_TRUE(w.N3.Enabled());
  EXPECT_FALSE(w.N4.Enabled());
  EXPECT_FALSE(w.N89.Enabled());
  EXPECT_FALSE(w.SpeedButton6.Enabled());
  EXPECT_FALSE(w.SpeedButton10.Enabled());
  EXPECT_TRUE(w.N54.Enabled());
  w.SetWindowState(ui::WindowState::Normal);
  w.SetClientSize(640, 480);
  w.Show();
  ASSERT_TRUE(PumpUntil([&] { return w.window_activated == 1; }));

  EXPECT_EQ(w.Phase(), mech::WindowPhase::Design);
  for (ui::MenuItem* item : {&w.N4, &w.N5, &w.N86, &w.N46, &w.N28, &w.N88, &w.N89, &w.N8, &w.N80, &w.N32,
                             &w.N72, &w.N73, &w.N37, &w.N7, &w.N70, &w.N92})
    EXPECT_TRUE(item->Enabled()) << item->Caption();
  for (ui::SpeedButton* b : {&w.SpeedButton6, &w.SpeedButton8, &w.SpeedButton9, &w.SpeedButton1, &w.SpeedButton10})
    EXPECT_TRUE(b->Enabled()) << b->Caption();
  // Commands whose work is elsewhere stay disabled until it is there.
  for (ui::MenuItem* item : {&w.N29, &w.N31, &w.N97}) EXPECT_EQ(item->Enabled(), item->on_click != nullptr);

  w.model->edit.selected_kind = 12;  // a hanging spring
  w.model->copy_buffer.kind = 1;
  w.PopupMenu1Popup();
  EXPECT_FALSE(w.N65.Enabled());
  EXPECT_FALSE(w.N50.Enabled());
  EXPECT_EQ(w.N67.Enabled(), w.N67.on_click != nullptr);
  EXPECT_EQ(w.N68.Enabled(), w.N68.on_click != nullptr);
  w.model->edit.selected_kind = 0;
  w.model->copy_buffer.kind = 0;
  w.PopupMenu1Popup();
  EXPECT_FALSE(w.N67.Enabled());
  EXPECT_FALSE(w.N68.Enabled());

  w.SpeedButton1Click();
  EXPECT_EQ(w.Phase(), mech::WindowPhase::Running);
  for (ui::MenuItem* item : {&w.N2, &w.N3, &w.N10, &w.N4, &w.N5, &w.N46, &w.N28, &w.N7, &w.N70, &w.N76, &w.N92})
    EXPECT_FALSE(item->Enabled()) << item->Caption();
  for (ui::MenuItem* item : {&w.N34, &w.N45, &w.N43, &w.N44, &w.N86, &w.N89}) EXPECT_TRUE(item->Enabled());
  EXPECT_TRUE(w.SpeedButton2.Enabled());
  EXPECT_TRUE(w.SpeedButton3.Enabled());
  EXPECT_FALSE(w.SpeedButton10.Enabled());
  w.SpeedButton3Click();
  EXPECT_EQ(w.Phase(), mech::WindowPhase::Paused);
  w.SpeedButton2Click();
  EXPECT_EQ(w.Phase(), mech::WindowPhase::Design);
  ExpectDesignWindow(w);
  EXPECT_TRUE(w.N4.Enabled());
}

TEST(CommandWindow, SettingsCommandStoresWhatTheDialogConfirms) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  int shown = 0;
  w.show_dialog = [&](ui::Form& dialog) {
    ++shown;
    auto& d = dynamic_cast<mech::TForm6&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      d.Edit3.SetText("1.5");
      d.CheckBox2.Click();
      d.BitBtn1.Click();
    });
  };
  const uint8_t gravity = w.model->settings.use_gravity;
  w.SpeedButton8.Click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.model->settings.pause_time, 1.5);
  EXPECT_NE(w.model->settings.use_gravity, gravity);
  // Cancelled: nothing stored.
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TForm6&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      d.Edit3.SetText("9");
      d.BitBtn2.Click();
    });
  };
  w.N8Click();
  EXPECT_EQ(w.model->settings.pause_time, 1.5);
  // Without a scene the dialog is not shown.
  w.model->edit.scene_ready = 0;
  shown = 0;
  w.N8Click();
  EXPECT_EQ(shown, 0);
}

TEST(CommandWindow, BackgroundMeasuringAndZoomCommands) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  ui::ColorDialog::SetScript([](gfx::Color& c) {
    c = gfx::Rgb(10, 20, 30);
    return true;
  });
  w.N80Click();
  ui::ColorDialog::SetScript(nullptr);
  EXPECT_EQ(w.model->settings.back_color, static_cast<int32_t>(gfx::Rgb(10, 20, 30)));
  EXPECT_EQ(w.surfaces.back_buffer.Pixel(3, 3), gfx::Rgb(10, 20, 30));

  w.N32Click();
  EXPECT_EQ(w.background_mode, 0);

  struct Tool {
    void (mech::TForm1::*command)();
    int tool;
    const char* prompt;
  };
  for (const Tool& t : {Tool{&mech::TForm1::N71Click, 101, "请用鼠标点取需要度量的运动对象。"},
                        Tool{&mech::TForm1::N72Click, 102, "请用鼠标点取需要度量距离的一个对象。"},
                        Tool{&mech::TForm1::N73Click, 103, "请用鼠标点取需要度量角度的对象1。"},
                        Tool{&mech::TForm1::N79Click, 104, "请用鼠标点取需要度量参数的辅助点。"},
                        Tool{&mech::TForm1::N37Click, 60, "请用鼠标点取即时数据输出的对象。"}}) {
    w.model->edit.selected_kind = 5;
    (w.*t.command)();
    EXPECT_EQ(w.model->edit.current_tool, t.tool);
    EXPECT_EQ(w.model->edit.selected_kind, 0);
    EXPECT_EQ(w.StatusBar1.Panels(1).Text(), t.prompt);
  }

  // Zoom does nothing before a scene exists or on a scale that is not positive.
  const double scale = w.model->settings.scale;
  w.model->edit.scene_ready = 0;
  w.SpeedButton10Click();
  EXPECT_EQ(w.model->settings.scale, scale);
  w.model->edit.scene_ready = 1;
  w.model->settings.scale = 0;
  w.SpeedButton5Click();
  EXPECT_EQ(w.model->settings.scale, 0);
}

// 放置底图: a picture file, then where it goes; the choice is drawn, kept
// for the next use and saved with the experiment. 清除底图 hides it.
TEST(CommandWindow, BackgroundPictureIsPlacedDrawnSavedAndCleared) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveMovingBall(f.folder));
  gfx::Bitmap picture(40, 30);
  picture.Fill(gfx::clRed);
  const std::string bmp = (f.folder.path / "back.bmp").string();
  ASSERT_TRUE(picture.SaveToFile(bmp));
  std::vector<std::string> offered;
  auto place = [&](ui::RadioButton mech::TForm36::*choice) {
    w.show_dialog = [&, choice](ui::Form& dialog) {
      auto& d = dynamic_cast<mech::TForm36&>(dialog);
      offered.push_back(d.RadioButton1.Checked() ? "左上对齐" : d.RadioButton2.Checked() ? "居中" : "拉伸");
      (d.*choice).SetChecked(true);
      return ui::kMrOk;  // as its close box does too
    };
    w.N31.Click();
  };
  ASSERT_TRUE(w.N31.Enabled());
  f.scripted.file_answers = {bmp};
  place(&mech::TForm36::RadioButton3);
  EXPECT_EQ(f.scripted.file_requests.back().title, "放置底图");
  // A photo is offered as well as a bitmap, beside the bitmap filter it had.
  mech::ExpectEveryPictureKindListed(f.scripted.file_requests.back().filter, {"(*.bmp)"});
  EXPECT_EQ(w.background_mode, 3);
  EXPECT_EQ(w.background_picture_file, bmp);
  const gfx::Bitmap& scene = w.surfaces.back_buffer;
  // Stretched over the whole scene, under what the scene draws.
  EXPECT_EQ(scene.Pixel(2, 2), gfx::clRed);
  EXPECT_EQ(scene.Pixel(scene.Width() - 3, scene.Height() - 3), gfx::clRed);
  // Saved with the experiment and placed again when it is opened.
  w.N4Click();
  {
    std::unique_ptr<mech::Model> model;
    mech::ExperimentMedia media;
    ASSERT_TRUE(mech::OpenExperiment(w.file_name, model, media).Ok());
    EXPECT_EQ(media.background_mode, 3);
    EXPECT_FALSE(media.background.empty());
  }
  w.N32.Click();
  EXPECT_EQ(w.background_mode, 0);
  EXPECT_NE(scene.Pixel(2, 2), gfx::clRed);
  // The next use offers the last choice; a cancelled file choice changes nothing.
  f.scripted.file_answers = {bmp};
  place(&mech::TForm36::RadioButton1);
  EXPECT_EQ(w.background_mode, 1);
  EXPECT_EQ(scene.Pixel(2, 2), gfx::clRed);
  EXPECT_NE(scene.Pixel(scene.Width() - 3, scene.Height() - 3), gfx::clRed);
  f.scripted.file_answers.clear();
  place(&mech::TForm36::RadioButton3);
  EXPECT_EQ(offered, (std::vector<std::string>{"居中", "拉伸"}));
  EXPECT_EQ(w.background_mode, 1);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
}

// Where a window opens: the middle of the window it belongs to, within a
// frame's width, not the corner of the screen.
void ExpectOver(const ui::Form& dialog, const ui::Form& owner) {
  EXPECT_NEAR(dialog.Left() + dialog.Width() / 2, owner.Left() + owner.Width() / 2, 16);
  EXPECT_NEAR(dialog.Top() + dialog.Height() / 2, owner.Top() + owner.Height() / 2, 40);
}

// 关于 from the 帮助 menu, and the program editor a note's dialog opens with
// 编辑程序, open over the window they came from as the other dialogs do.
TEST(CommandWindow, TheAboutBoxAndANotesProgramEditorOpenOverTheirWindows) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  w.SetBounds(200, 150, 1000, 700);
  std::vector<bool> shown;
  w.show_dialog = [&](ui::Form& dialog) {
    shown.push_back(dynamic_cast<mech::TForm28*>(&dialog) != nullptr);
    ExpectOver(dialog, w);
    return 0;
  };
  w.N56.Click();
  w.model->notes[0].frame = 1;
  w.model->notes[0].text = "note";
  mech::TForm27 note(&w, *w.model, 0);
  note.SetBounds(300, 200, 360, 170);
  note.show_dialog = [&](ui::Form& dialog) {
    shown.push_back(dynamic_cast<mech::TGcForm*>(&dialog) != nullptr);
    ExpectOver(dialog, note);
    return 0;
  };
  note.BitBtn3.Click();
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));
}

TEST(CommandWindow, SettingsOpenTheVectorDisplayDialog) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  bool vector_dialog = false;
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TForm6&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      EXPECT_TRUE(d.BitBtn3.Enabled());
      d.show_dialog = [&](ui::Form& inner) {
        auto& v = dynamic_cast<mech::TForm6_sl_set&>(inner);
        vector_dialog = true;
        return mech::ShowModalAndDo(v, [&] {
          v.Edit1.SetText("2.5");
          v.BitBtn1.Click();
        });
      };
      d.BitBtn3.Click();
      d.BitBtn1.Click();
    });
  };
  w.N8Click();
  EXPECT_TRUE(vector_dialog);
  EXPECT_EQ(w.model->settings.v_scale, 2.5);
}

TEST(CommandWindow, AnimationExportNumbersFromZeroAfterAFailedExport) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  // As a failed frame leaves it: the export switched off mid-way.
  w.Host().frame_number = 17;
  w.Host().export_frames = 0;
  w.N11Click();
  EXPECT_EQ(w.Host().frame_number, 0);
  w.Host().frame_number = 5;
  w.Host().export_frames = 0;
  w.SpeedButton2Click();
  EXPECT_EQ(w.Host().frame_number, 0);
}

// New, nothing placed, an example opened through the file dialog, run,
// stopped, saved under a new name, and the program left.
TEST(CommandWindow, ANewUsersSession) {
  MainWindowFixture f;
  const std::string example = f.folder.Write("examples/free_fall.exp", ReadSourceFile("examples/free_fall.exp"));
  mech::TForm1& w = f.Start();
  w.N2.Click();
  f.scripted.file_answers = {example};
  w.SpeedButton4.Click();
  ASSERT_EQ(w.file_name, example);
  w.SpeedButton1.Click();
  ASSERT_TRUE(WaitModallyUntil([&] { return w.model->settings.t > 0.1; }));
  w.SpeedButton2.Click();
  ExpectDesignWindow(w);
  const std::string copy = (f.folder.path / "mine.exp").string();
  f.scripted.file_answers = {copy};
  w.N5.Click();
  EXPECT_EQ(w.file_name, copy);
  EXPECT_TRUE(f.folder.Exists("mine.exp"));
  w.N6.Click();
  EXPECT_EQ(w.window_closing, 1);
  EXPECT_TRUE(f.scripted.messages.empty());
}

}  // namespace

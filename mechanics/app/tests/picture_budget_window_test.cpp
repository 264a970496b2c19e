// The weight of an experiment's pictures as a teacher meets it in the main
// window: 放置底图, 加载贴图 in the dialog of a ball placed with the mouse,
// and a curve object's corner each refuse what would make a file the
// experiment's reader refuses, and what they take saves and opens again.
#include "mechanics/app/component_box.h"
#include "mechanics/app/tests/app_fixture.h"
#include "mechanics/dialogs/moving_object_dialog.h"
#include "mechanics/dialogs/scene_dialogs.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/files/picture_budget.h"
#include "platform/gfx/picture.h"
#include "mechanics/files/experiment_file.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/io/files.h"

namespace {

using namespace mech;

std::vector<uint8_t> PlainBmp(int w, int h) {
  gfx::Bitmap b(w, h);
  b.Fill(gfx::Rgb(0, 90, 200));
  return b.ToBmpBytes();
}

struct PictureBudgetWindow : MainWindowFixture, testing::Test {
  TForm1& w = Start(SaveMovingBall(folder));
  // What the user does in each dialog the window shows.
  std::function<int(ui::Form&)> user;
  int dialogs = 0;

  PictureBudgetWindow() {
    w.show_dialog = [this](ui::Form& dialog) {
      ++dialogs;
      return user(dialog);
    };
  }
  // The experiment's ball shows a picture that only its header weighs,
  // leaving `left` pixels of what a reader opens.
  void LeaveRoom(uint64_t left) {
    S_OBJ& ball = w.model->objects[0];
    ball.has_picture = 1;
    ball.picture_file = "heavy.bmp";
    w.media.objects[0].bitmap = gfx::ClaimingBmp(1, static_cast<int32_t>(kMaxPicturePixels - left));
  }
  // Saved and opened again: its pictures as the reader weighs them.
  uint64_t ReopenedWeight() {
    const std::string path = (folder.path / "saved.exp").string();
    EXPECT_TRUE(w.Save_Write(path));
    std::unique_ptr<Model> back;
    ExperimentMedia read;
    if (!LoadExperiment(path, nullptr, back, read).Ok()) {
      ADD_FAILURE() << "the saved experiment does not open";
      return 0;
    }
    return PicturePixels(*back, read);
  }
};

TEST_F(PictureBudgetWindow, BackgroundPictureIsRefusedBeforeItsPlacementIsAskedFor) {
  LeaveRoom(800 * 730);
  user = [](ui::Form& dialog) {
    dynamic_cast<TForm36&>(dialog).RadioButton2.SetChecked(true);
    return ui::kMrOk;
  };
  const std::string wide = folder.Write("wide.bmp", PlainBmp(801, 730));
  scripted.file_answers = {wide};
  w.N31.Click();
  ASSERT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(scripted.messages[0].text, "不能放置这个图片文件：" + wide +
                                           "\n实验中所有图片合计不能超过 4000 万像素。"
                                           "\n这个图片有 58.5 万像素，实验中的其他图片已有 3941.6 万像素。");
  EXPECT_EQ(scripted.messages[0].title, "提示");
  EXPECT_EQ(scripted.messages[0].buttons, sys::Buttons::Ok);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(w.background_mode, kNoBackground);
  EXPECT_TRUE(w.media.background.empty());
  EXPECT_TRUE(w.surfaces.background_picture.Empty());

  scripted.file_answers = {folder.Write("exact.bmp", PlainBmp(800, 730))};
  w.N31.Click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(w.background_mode, kBackgroundCentred);
  EXPECT_EQ(ReopenedWeight(), kMaxPicturePixels);
}

TEST_F(PictureBudgetWindow, ObjectPictureIsRefusedInTheDialogOfABallPlacedWithTheMouse) {
  LeaveRoom(800 * 730);
  const std::string wide = folder.Write("wide.bmp", PlainBmp(801, 730));
  const std::string exact = folder.Write("exact.bmp", PlainBmp(800, 730));
  std::vector<sys::ScriptedInteraction::Message> said;
  user = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<TForm4&>(dialog);
    return ShowModalAndDo(d, [&] {
      d.PageControl2.SelectPage(1);
      d.PageControl1.SelectPage(1);
      for (const std::string& picture : {wide, exact}) {
        scripted.file_answers.push_back(picture);
        d.Button1.Click();
        for (const auto& m : scripted.messages) said.push_back(m);
        scripted.messages.clear();
      }
      d.BitBtn2.Click();
    });
  };
  w.Form31->SpeedButton(1).Click();
  const int X = w.model->settings.origin_x + 50, Y = w.model->settings.origin_y - 30;
  w.Image1.on_mouse_down(ui::MouseButton::Left, 0, X, Y);
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, X, Y);
  ASSERT_EQ(dialogs, 1);
  // Told which picture and why, in a box titled as 放置底图's refusals are.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text,
            "无法使用这个图片文件：" + wide +
                "\n实验中所有图片合计不能超过 4000 万像素。\n"
                "这个图片有 58.5 万像素，实验中的其他图片已有 3941.6 万像素。");
  EXPECT_EQ(said[0].title, "提示");
  EXPECT_EQ(said[0].buttons, sys::Buttons::Ok);
  ASSERT_EQ(w.model->objects[1].kind, kBall);
  EXPECT_EQ(w.model->objects[1].picture_file, exact);
  EXPECT_EQ(gfx::ClaimedPixels(w.media.objects[1].bitmap), 800u * 730u);
  EXPECT_EQ(ReopenedWeight(), kMaxPicturePixels);
}

TEST_F(PictureBudgetWindow, CurveObjectCornerStopsWhereTheFileCouldNotHoldItsPlot) {
  LeaveRoom(280 * 280);
  user = [](ui::Form& dialog) {
    auto& curve = dynamic_cast<TF_fun_graph&>(dialog);
    return ShowModalAndDo(curve, [&] { curve.BitBtn1.Click(); });
  };
  w.Form31->SpeedButton(22).Click();
  w.Image1.on_mouse_down(ui::MouseButton::Left, 0, 200, 200);
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 200, 200);
  const gfx::Bitmap& plot = w.surfaces.fun_bitmap[0];
  ASSERT_EQ(plot.Width(), 240);
  // The bottom-right corner, 40 pixels out, then one more.
  w.Image1.on_mouse_down(ui::MouseButton::Left, 0, 200 + 120, 200 + 120);
  w.Image1.on_mouse_move(0, 200 + 160, 200 + 160);
  EXPECT_EQ(plot.Width(), 280);
  w.Image1.on_mouse_move(0, 200 + 161, 200 + 161);
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 200 + 161, 200 + 161);
  EXPECT_EQ(plot.Width(), 280);
  EXPECT_EQ(plot.Height(), 280);
  EXPECT_EQ(ReopenedWeight(), kMaxPicturePixels);
}

// A file Torvane refuses for a picture is whole: the message says first
// which picture passes which bound, then that the file is not opened, and
// does not call it invalid; opened from the command line and with 打开
// alike.
TEST(PictureRefusedOnOpen, TheMessageNamesThePictureAndTheBound) {
  const std::string reason = "底图解码时要占 8333.2 万像素，一张图片最多 6710.8 万像素。";
  auto write = [](const TempFolder& folder) {
    // A progressive photo's header, its colour in full.
    const std::vector<uint8_t> photo = gfx::ClaimingJpeg(6400, 6400, gfx::JpegScans::kProgressive, true);
    auto m = NewModel();
    ExperimentMedia media;
    media.background_mode = kBackgroundTopLeft;
    media.background = photo;
    const std::string path = (folder.path / "photo.exp").string();
    EXPECT_TRUE(io::WriteFileAtomic(path, std::span<const uint8_t>(WriteExperiment(*m, media))));
    return path;
  };
  {
    MainWindowFixture f;
    const std::string path = write(f.folder);
    TForm1& w = f.Start(path);
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text, reason + "\n因此不能打开这个实验。（" + path + "）");
    EXPECT_EQ(f.scripted.messages[0].title, "提示");
    EXPECT_EQ(w.model->edit.scene_ready, 0);
  }
  {
    MainWindowFixture f;
    TForm1& w = f.Start(SaveMovingBall(f.folder));
    f.scripted.messages.clear();
    const std::string path = write(f.folder);
    f.scripted.file_answers.push_back(path);
    w.N3.Click();
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text, reason + "\n因此不能打开这个实验。（" + path + "）");
    EXPECT_EQ(f.scripted.messages[0].title, "提示");
    EXPECT_EQ(w.model->objects[0].name, "ball");
  }
}

}  // namespace

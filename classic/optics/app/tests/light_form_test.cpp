// TorvaneLightPlayer's window on the offscreen screen: its controls, the
// experiment read from the program's own file when it is shown, the run
// buttons and switches, a drag of the lens with the mouse, the slow run's
// pause in the window's own nested loop; and the built player started as a
// user does.
#include "classic/optics/app/light_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "classic/optics/experiment_text.h"
#include "classic/optics/player_file.h"
#include "platform/io/files.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/testing/lab_lessons.h"
#include "platform/sys/interaction.h"
#include "platform/sys/testing/refusal.h"
#include "platform/ui/application.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/testing/player_start.h"

namespace light {
namespace {

// A lens with a ray parallel to its axis, on a white ground.
std::string LensText(const std::string& ray_x1 = "200") {
  std::string lines[] = {"lens", "", "", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0",
                         "0", "0", "0", "", "", "", "", "", "400", "300", "1", "1", "0", "0", "0", "0", "0",
                         "0", "8421504", "16777215", "32768", "", "", "", "", "", "", "",
                         // the ray, then the lens
                         "R1", ray_x1, "250", "300", "250", "1", "255", "0", "0", "L1", "400", "100", "400",
                         "500", "100", "0", "0", "255"};
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

class LightWindow : public ::testing::Test {
 protected:
  void TearDown() override { io::SetOwnExecutableForTests(""); }
  // Pretends the running program is a player carrying this text.
  void BeThePlayer(const std::string& text) {
    const std::string path = io::JoinPath(io::TempFolder(), "light_player_" + std::to_string(count_++));
    const std::vector<uint8_t> player(64, 0x90);
    ASSERT_TRUE(io::WriteFileAtomic(path, BindText(player, std::vector<uint8_t>(text.begin(), text.end()))));
    io::SetOwnExecutableForTests(path);
  }
  void Show(TForm1& form) {
    form.Show();
    ui::Application::Instance()->ProcessMessages();
  }
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  static inline int count_ = 0;
};

TEST_F(LightWindow, HasItsCaptionButtonsAndStatusBar) {
  BeThePlayer(LensText());
  TForm1 form;
  EXPECT_EQ(form.Caption(), "Torvane--光学 编译程序");
  EXPECT_EQ(form.GetWindowState(), ui::WindowState::Maximized);
  const std::pair<ui::SpeedButton*, const char*> hints[] = {
      {&form.SpeedButton30, "动态运行"}, {&form.SpeedButton8, "运行"},
      {&form.SpeedButton20, "停止"},     {&form.SpeedButton29, "暂停"},
      {&form.SpeedButton16, "慢速运行"}, {&form.SpeedButton10, "退出本实验"}};
  for (const auto& [button, hint] : hints) EXPECT_EQ(button->Hint(), hint);
  EXPECT_FALSE(form.SpeedButton9.Hint().empty());
  // Dynamic run is down at start, the other toggles up.
  EXPECT_TRUE(form.SpeedButton30.Down());
  EXPECT_FALSE(form.SpeedButton29.Down());
  EXPECT_FALSE(form.SpeedButton16.Down());
  ASSERT_EQ(form.StatusBar1.PanelCount(), 4);
  EXPECT_EQ(form.StatusBar1.Panels(2).Width(), 150);
  EXPECT_FALSE(form.Memo1.Visible());
  // The drawing takes the screen's size beyond the design size.
  EXPECT_EQ(form.Image1.Top(), 21);
  const PictureSize size = PictureSizeForScreen(ui::ScreenWidth(), ui::ScreenHeight());
  EXPECT_EQ(form.Image1.Width(), size.width);
  EXPECT_EQ(form.Image1.Height(), size.height);
  EXPECT_EQ(form.player.Picture().Width(), size.width);
  EXPECT_EQ(form.player.Picture().Height(), size.height);
}

TEST_F(LightWindow, ShowsTheExperimentOfItsOwnFileAndTracesOnRun) {
  BeThePlayer(LensText());
  TForm1 form;
  Show(form);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(form.player.Tables().ConvexLensTable.count, 1);
  EXPECT_EQ(form.Memo1.Lines()[0], "lens");
  const gfx::Bitmap& picture = form.Image1.Picture();
  EXPECT_EQ(picture.Pixel(600, 200), 0xFFFFFFu);
  // Traced as soon as it is shown (dynamic run is down): the refracted ray
  // crosses the axis at the far focus (500, 300) and goes on to (600, 350).
  EXPECT_EQ(picture.Pixel(600, 350), 0x0000FFu);
  form.player.ReDraw();
  EXPECT_NE(picture.Pixel(600, 350), 0x0000FFu);
  form.SpeedButton29.SetDown(true);
  form.SpeedButton8.Click();
  EXPECT_FALSE(form.SpeedButton29.Down());
  EXPECT_EQ(picture.Pixel(600, 350), 0x0000FFu);
  // A pointer move in dynamic run repaints and traces again.
  form.player.Tables().ConvexLensTable.records[0].focal_length = 50;
  form.Image1.on_mouse_move(0, 10, 10);
  EXPECT_NE(picture.Pixel(600, 350), 0x0000FFu);
  EXPECT_EQ(picture.Pixel(500, 350), 0x0000FFu);  // through the focus at (450, 300)
}

// A lesson the player cannot play is said and the player ends with status
// 1, where it stayed open on what it had read. Every refusal, a line that
// is no number and a text cut short included, is the box every lab's
// player refuses in (a line that is no number was titled 课件); another
// lab's lesson is said to be one, where it was a number its first line is
// not.
TEST_F(LightWindow, ARefusedLessonIsSaidAndThePlayerEnds) {
  const std::string lens = LensText();
  struct Case {
    std::string what, text, said;
  };
  std::vector<Case> cases = {
      {"a line that is no number", LensText("2OO"), "'2OO' 不是有效的浮点数值（第 47 行）"},
      {"a text cut short", lens.substr(0, lens.size() / 2), ""},
      {"a text past its bound", lens + std::string(100000, '0'), kMsgTextTooLong},
      {"nothing bound", "", kMsgNothingBound},
  };
  for (const io::testing::LabLesson& l : io::testing::kLabLessons)
    cases.push_back({l.example, io::testing::ExampleBytes(l.example),
                     std::string("这是") + l.lab + "的实验，另一个实验室的实验，不是TorvaneLightPlayer的实验，不能播放。"});
  ui::Application& app = *ui::Application::Instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    app.SetExitStatus(0);
    BeThePlayer(c.text);
    TForm1 form;
    Show(form);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], c.said));
    EXPECT_EQ(form.player.Tables().LightRayTable.count, 0);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(app.ExitStatus(), 1);
  }
  app.SetExitStatus(0);
}

// Run as a child by LightWindow.NeedsNoPrivateFolderToPlay, with TMPDIR and
// the folder tried in place of /tmp as it gives them.
TEST(LightWindowChild, ReportsHowItStarts) {
  const std::optional<std::string> report = ui::testing::BecomePlayerStartChild();
  if (!report) GTEST_SKIP() << "only run as the child of LightWindow.NeedsNoPrivateFolderToPlay";
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  TForm1 form;
  form.Show();
  std::ofstream(*report) << ui::testing::Said(ui) << "shown " << form.Visible() << ", status "
                         << ui::Application::Instance()->ExitStatus() << ", rays "
                         << form.player.Tables().LightRayTable.count << ", folder " << !io::TempFolder().empty();
}

// The text is read from the program's own file and nothing is unpacked:
// the player plays without a word where no private folder can be made.
TEST_F(LightWindow, NeedsNoPrivateFolderToPlay) {
  BeThePlayer(LensText());
  io::testing::TempFolder folder;
  const std::string missing = (folder.path / "missing").string();
  EXPECT_EQ(ui::testing::ReportOfPlayerStart("LightWindowChild.ReportsHowItStarts", io::OwnExecutable(), missing, missing),
            "shown 1, status 0, rays 1, folder 0");
}

TEST_F(LightWindow, APlayerWithNothingBoundSaysSoAndCloses) {
  BeThePlayer("");
  TForm1 form;
  Show(form);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, kMsgNothingBound);
  EXPECT_FALSE(form.Visible());
}

// An object A beyond twice the focal length of the lens of LensText, with
// two rays, the parallel one and the one through the lens's centre.
std::string LensAndObjectText() {
  std::string text = LensText();
  // The luminous object's count line is line 16.
  size_t at = 0;
  for (int line = 0; line < 16; ++line) at = text.find("\r\n", at) + 2;
  text.replace(at, 1, "1");
  for (const char* line : {"A",  "A",   "150", "250", "0",   "128", "0",   "0",   "0", "2",   "0",
                           "0",  "2",   "A0",  "150", "250", "180", "250", "1",   "0", "128", "0",
                           "A1", "150", "250", "180", "256", "1",   "0",   "128", "0"})
    text += std::string(line) + "\r\n";
  return text;
}

TEST_F(LightWindow, TheRunSwitchesReleaseEachOtherAndTheButtonsSetTheRunState) {
  BeThePlayer(LensText());
  TForm1 form;
  Show(form);
  form.SpeedButton16.Click();
  EXPECT_TRUE(form.SpeedButton16.Down());
  EXPECT_FALSE(form.SpeedButton30.Down());
  EXPECT_FALSE(form.player.dynamic_run_down);
  form.SpeedButton30.Click();
  EXPECT_TRUE(form.SpeedButton30.Down());
  EXPECT_FALSE(form.SpeedButton16.Down());
  form.SpeedButton29.Click();
  EXPECT_TRUE(form.SpeedButton29.Down());
  EXPECT_EQ(form.player.Tables().RunState, 1);
  form.SpeedButton20.Click();
  EXPECT_FALSE(form.SpeedButton29.Down());
  EXPECT_EQ(form.player.Tables().RunState, -1);
  form.SpeedButton9.Click();
  ASSERT_EQ(ui_.shell_opens.size(), 1u);
  EXPECT_EQ(ui_.shell_opens[0], kMakerSite);
  EXPECT_EQ(form.Timer1.Interval(), 100);
}

TEST_F(LightWindow, DraggingTheLensMovesTheImageAndTheStatusBarFollowsThePointer) {
  BeThePlayer(LensAndObjectText());
  TForm1 form;
  Show(form);
  const ObjectTables& t = form.player.Tables();
  form.Image1.on_mouse_move(0, 700, 500);
  ASSERT_EQ(t.ImagePointTable.count, 1);
  const float before = t.ImagePointTable.records[0].x;
  EXPECT_NEAR(before, 400 + 250.0 * 100 / 150, 0.01);
  form.Image1.on_mouse_down(ui::MouseButton::Left, ui::kLeft, 400, 350);
  EXPECT_EQ(t.PickedKind, kConvexLens);
  for (int x = 410; x <= 450; x += 10) form.Image1.on_mouse_move(ui::kLeft, x, 350);
  form.Image1.on_mouse_up(ui::MouseButton::Left, 0, 450, 350);
  EXPECT_EQ(t.ConvexLensTable.records[0].x1, 450);
  // The object now stands 300 before the lens: its image 150 behind it.
  ASSERT_EQ(t.ImagePointTable.count, 1);
  EXPECT_NEAR(t.ImagePointTable.records[0].x, 450 + 150, 0.01);
  EXPECT_EQ(form.StatusBar1.Panels(0).Text(), "X:50");
  EXPECT_EQ(form.StatusBar1.Panels(1).Text(), "Y:-50");
  EXPECT_FALSE(form.StatusBar1.Panels(2).Text().empty()) << "the lens's direction";
}

// The plane mirror example's luminous point sits on the track of its
// "上下移动" button, and its notes say to drag the point. Pressed with the
// mouse, the point moves, not the track; the button then moves the point up
// and down from where it was left instead of making it jump.
TEST_F(LightWindow, TheMouseDragsTheLuminousPointNotItsTrack) {
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::optional<std::vector<uint8_t>> example =
      io::ReadFile(std::string(source) + "/examples/light/plane_mirror.txt");
  ASSERT_TRUE(example);
  BeThePlayer(std::string(example->begin(), example->end()));
  TForm1 form;
  Show(form);
  const ObjectTables& t = form.player.Tables();
  ASSERT_EQ(t.LuminousObjectTable.count, 1);
  ASSERT_EQ(t.LineObjectTable.count, 1);
  const LuminousObjectRecord& a = t.LuminousObjectTable.records[0];
  const LineObjectRecord& track = t.LineObjectTable.records[0];
  ASSERT_EQ(std::vector<float>({a.x, a.y, track.x1, track.y1, track.x2, track.y2}),
            std::vector<float>({720, 400, 720, 240, 720, 640}));
  QWidget* image = form.Image1.Widget();
  auto send = [image](QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF at(x, y);
    QMouseEvent e(type, at, image->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(image, &e);
  };
  send(QEvent::MouseButtonPress, 721, 401, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step)
    send(QEvent::MouseMove, 721 - 30 * step, 401 - 10 * step, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 601, 361, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(t.PickedKind, kLuminousObject);
  EXPECT_EQ(a.x, 600);
  EXPECT_EQ(a.y, 360);
  EXPECT_EQ(std::vector<float>({track.x1, track.y1, track.x2, track.y2}),
            std::vector<float>({600, 200, 600, 600}));
  // "上下移动", then one tick of the animation: one step of 5 from where A is.
  const auto& texts = t.TextObjectTable.records;
  const auto button_at = std::find_if(texts.begin(), texts.begin() + t.TextObjectTable.count,
                                      [](const TextObjectRecord& r) { return r.name == "B1"; });
  ASSERT_NE(button_at, texts.begin() + t.TextObjectTable.count);
  const TextObjectRecord& button = *button_at;
  const int bx = int(button.x1) + 10, by = int(button.y1) + 10;
  send(QEvent::MouseButtonPress, bx, by, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, bx, by, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(form.Timer1.Enabled());
  form.Timer1.on_timer();
  EXPECT_EQ(a.x, 600);
  EXPECT_NEAR(a.y, 365, 0.01);
}

TEST_F(LightWindow, AButtonStartsTheAnimationTimerAndItsTicksMoveTheObject) {
  BeThePlayer(LensAndObjectText());
  TForm1 form;
  Show(form);
  // Nothing animates yet: no timer wakes the program up.
  EXPECT_FALSE(form.Timer1.Enabled());
  ObjectTables& t = form.player.Tables();
  // A path under the object and a button that moves the object along it.
  LineObjectRecord& path = t.LineObjectTable.records[static_cast<size_t>(t.LineObjectTable.count++)];
  path = {"P", 150, 250, 300, 250, 128, 128, 128, 0, 150, 2};
  TextObjectRecord& button = t.TextObjectTable.records[static_cast<size_t>(t.TextObjectTable.count++)];
  button = {"B", "v*e*s*{走}*v*e*s*{动画(移动动画,14,A,0,P,单向,10)", 20, 40, 80, 56, 0, 0, 128, 10, "宋体"};
  form.Image1.on_mouse_down(ui::MouseButton::Left, ui::kLeft, 50, 48);
  form.Image1.on_mouse_up(ui::MouseButton::Left, 0, 50, 48);
  EXPECT_TRUE(form.Timer1.Enabled());
  for (int i = 0; i < 3; ++i) form.Timer1.on_timer();
  EXPECT_EQ(t.LuminousObjectTable.records[0].x, 180);
  // The scene was traced after each step: the image of the moved object.
  ASSERT_EQ(t.ImagePointTable.count, 1);
  EXPECT_NEAR(t.ImagePointTable.records[0].x, 400 + 220.0 * 100 / 120, 0.01);
  // Dynamic run released: the next tick switches the timer off.
  form.SpeedButton30.Click();
  form.Timer1.on_timer();
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_EQ(t.LuminousObjectTable.records[0].x, 180);
}

TEST_F(LightWindow, APauseInASlowRunWaitsInTheWindowsLoopUntilReleased) {
  BeThePlayer(LensText());
  TForm1 form;
  Show(form);
  form.SpeedButton16.Click();
  bool was_waiting = false;
  ui::Post([&] {
    form.SpeedButton29.Click();
    // Runs once the wait blocks in its nested loop.
    ui::Post([&] {
      was_waiting = form.player.Running() && form.player.Tables().RunState == 1;
      form.SpeedButton29.Click();
    });
  });
  form.SpeedButton8.Click();
  EXPECT_TRUE(was_waiting);
  EXPECT_FALSE(form.player.Running());
  EXPECT_FALSE(form.SpeedButton29.Down());
  // The ray was traced to its end: through the focus at (500, 300).
  EXPECT_EQ(form.Image1.Picture().Pixel(600, 350), 0x0000FFu);
}

TEST_F(LightWindow, ClosingTheWindowWhilePausedEndsTheRunCleanly) {
  BeThePlayer(LensText());
  TForm1 form;
  Show(form);
  form.player.ReDraw();  // without the rays traced when it was shown
  form.SpeedButton16.Click();
  bool closed_while_waiting = false;
  ui::Post([&] {
    form.SpeedButton29.Click();
    ui::Post([&] {
      closed_while_waiting = form.player.Running();
      form.Close();
    });
  });
  form.SpeedButton8.Click();
  EXPECT_TRUE(closed_while_waiting);
  EXPECT_FALSE(form.player.Running());
  EXPECT_FALSE(form.Visible());
  // The ray stopped at the lens: nothing beyond it.
  EXPECT_NE(form.Image1.Picture().Pixel(600, 350), 0x0000FFu);
}

// The built player, bound to a text by light-tool, starts and shows it.
TEST(LightProgram, BoundPlayerStartsAndShowsItsExperiment) {
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string folder = io::TempFolder();
  const std::string text = io::JoinPath(folder, "lens.txt"), player = io::JoinPath(folder, "LightLens");
  ASSERT_TRUE(io::WriteFileAtomic(text, LensText()));
  ASSERT_EQ(std::system((std::string(bin) + "/light-tool bind '" + text + "' '" + player + "'").c_str()), 0);
  const std::string cmd =
      std::string(kShowThenClose) + "'" + player + "'";
  FILE* out = popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string shown;
  char buf[256];
  while (fgets(buf, sizeof buf, out)) shown += buf;
  EXPECT_EQ(pclose(out), 0);
  EXPECT_NE(shown.find("caption: Torvane--光学 编译程序\nscale: 1\nrays: 1\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace light

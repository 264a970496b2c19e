// TorvaneLightPlayer's window on the offscreen screen: its controls, the
// experiment read from the program's own file when it is shown, the run
// button and a pointer move; and the built player started as a user does.
#include "classic/optics/app/light_form.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "classic/optics/player_file.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/ui/application.h"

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
  EXPECT_EQ(form.Image1.Top(), 21);
  EXPECT_EQ(form.Image1.Width(), 800);
  EXPECT_EQ(form.Image1.Height(), 600);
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
  // Nothing is traced until the run: the refracted ray then crosses the
  // axis at the far focus (500, 300) and goes on to (600, 350).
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

TEST_F(LightWindow, ReportsALineThatIsNoNumber) {
  BeThePlayer(LensText("2OO"));
  TForm1 form;
  Show(form);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "'2OO' 不是有效的浮点数值");
  EXPECT_EQ(ui_.messages[0].title, "课件");
  EXPECT_EQ(form.player.Tables().LightRayTable.count, 0);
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
      "TORVANE_QUIT_AFTER_MS=300 TORVANE_REPORT_WINDOW=1 QT_QPA_PLATFORM=offscreen '" + player + "'";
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

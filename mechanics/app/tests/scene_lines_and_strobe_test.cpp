// What the main window adds to the strobe images and the two line drawings:
// a run it starts takes the strobe images into the scene and the data text,
// which 查看闪照时刻实验数据 shows within its bound, and the 等势面 / 电力线
// commands draw on the picture the window shows.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mechanics/app/data_windows.h"
#include "mechanics/app/tests/app_fixture.h"
#include "mechanics/app/tests/mouse_events.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/render/testing/pictures.h"
#include "platform/text/number.h"
#include "platform/ui/color_dialog.h"

namespace {

// The number after "name = " at the start of a data line.
double ValueAfter(const std::string& line, const std::string& name) {
  const std::string head = name + " = ";
  EXPECT_EQ(line.rfind(head, 0), 0u) << line;
  double v = NAN;
  std::string rest = line.substr(head.size());
  rest = rest.substr(0, rest.find(' '));
  EXPECT_TRUE(text::TryStrToFloat(rest, v)) << line;
  return v;
}

TEST(AppStrobe, RunFromTheWindowTakesImagesAtTheirInstantsAndEmptiesTheTextOnTheNextRun) {
  MainWindowFixture f;
  const std::string path = SaveMovingBall(f.folder, "strobe.exp", [](mech::Model& m) {
    m.objects[0].strobe = 1;
    m.objects[0].strobe_period = 0.25;
  });
  mech::TForm1& w = f.Start(path);
  ASSERT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  const gfx::Color background = gfx::ColorToRgb(static_cast<gfx::Color>(w.model->settings.back_color));
  const int ox = w.model->settings.origin_x, cy = w.model->settings.origin_y - 100;

  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.6; }));
  w.SpeedButton3.Click();  // pause: the scene stays as the last frame left it
  ASSERT_GT(w.model->objects[0].x, 3.3);

  // The first frame comes after a tick's sub-steps, so the images are the
  // ones at t = 0.25 k up to the pause: the ball at 1 + k m, 100 pixels
  // apart, each followed by its six lines.
  const int images = static_cast<int>(w.model->settings.t / 0.25 + 1e-9);
  ASSERT_GE(images, 2);
  const std::vector<std::string>& lines = w.StrobeImages().data_lines;
  ASSERT_EQ(lines.size(), 6u * images) << ::testing::PrintToString(lines);
  for (int k = 1; k <= images; ++k) {
    SCOPED_TRACE(k);
    const int at = 6 * (k - 1);
    EXPECT_EQ(lines[at], " ");
    EXPECT_EQ(lines[at + 1], "ball");
    EXPECT_NEAR(ValueAfter(lines[at + 2], "T"), 0.25 * k, 1e-9);
    EXPECT_NEAR(ValueAfter(lines[at + 3], "x"), 1 + k, 1e-6);
    EXPECT_NEAR(ValueAfter(lines[at + 4], "vx"), 4, 1e-9);
    EXPECT_EQ(lines[at + 5].rfind("ax = ", 0), 0u) << lines[at + 5];

    // The image stays in the static layer and so in the frame shown, where
    // the ball itself has long gone; between two images is background.
    const int x = ox + 100 * (1 + k);
    EXPECT_NE(w.surfaces.run_background.Pixel(x, cy), background);
    EXPECT_NE(w.Image1.Picture().Pixel(x, cy), background);
    EXPECT_EQ(w.Image1.Picture().Pixel(x - 50, cy), background);
  }

  // Stop keeps the text; the next run starts a new one.
  w.SpeedButton2.Click();
  EXPECT_EQ(lines.size(), 6u * images);
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.3; }));
  w.SpeedButton2.Click();
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  EXPECT_NEAR(ValueAfter(lines[2], "T"), 0.25, 1e-9);
  EXPECT_NEAR(ValueAfter(lines[3], "x"), 2, 1e-6);
}

// A program that strobes the ball on every line of every tick fills the data
// text in a few ticks; 运行 › 查看闪照时刻实验数据, opened with the mouse after the
// run went on past that, shows the first images' data and the notice, no more.
TEST(AppStrobe, TheDataWindowOpensFromTheMenuWithTheBoundedText) {
  MainWindowFixture f;
  const std::string path = SaveMovingBall(f.folder, "strobe_loop.exp", [](mech::Model& m) {
    mech::cx& p = m.programs[0];
    p.line_count = mech::kMaxProgramLines;
    for (int l = 0; l < p.line_count; ++l) p.MutableLine(l) = "闪照(ball)";
  });
  mech::TForm1& w = f.Start(path);
  ASSERT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  const std::vector<std::string>& lines = w.StrobeImages().data_lines;
  const size_t full = mech::Strobe::kMaxRecordedImages * mech::Strobe::kLinesPerImage;

  Click(w.SpeedButton1);
  ASSERT_TRUE(PumpUntil([&] { return lines.size() > full; }, 60000)) << lines.size();
  const double t_full = w.model->settings.t;
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > t_full + 0.2; }, 60000));

  std::vector<std::string> shown;
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TDatatxt&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      shown = d.Memo1.Lines();
      Click(d.BitBtn2);
    });
  };
  QMenuBar* bar = w.MainMenu1.Bar();
  const QPoint run_menu = bar->actionGeometry(w.N34.Action()).center();
  Click(bar, run_menu.x(), run_menu.y());
  QMenu* menu = w.N34.SubMenu();
  ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }));
  const QPoint item = menu->actionGeometry(w.N23.Action()).center();
  Click(menu, item.x(), item.y());
  Click(w.SpeedButton2);

  const std::vector<std::string>& notice = mech::Strobe::FullRecordNotice();
  ASSERT_EQ(shown.size(), full + notice.size());
  EXPECT_EQ(shown[0], " ");
  EXPECT_EQ(shown[1], "ball");
  EXPECT_EQ(shown[2].rfind("T = ", 0), 0u) << shown[2];
  EXPECT_EQ(shown[full - 5], "ball");
  EXPECT_TRUE(std::equal(notice.begin(), notice.end(), shown.begin() + full));
}

// A teacher's photo far larger than the scene on a ball that program 0
// strobes on all its 500 lines: the window opens and shows the photo over
// the scene, and the stamps of every program run while it opens cost a few
// times the scene's pixels, not 500 times the photo's.
TEST(AppStrobe, APhotoStrobedOnEveryProgramLineOpensTheWindowWithItsScene) {
  MainWindowFixture f;
  constexpr int kW = 1500, kH = 1100;
  const gfx::Bitmap photo = mech::testing::PatternedPicture(kW, kH);
  const std::string path = SaveMovingBall(f.folder, "photo.exp", [](mech::Model& m) {
    mech::testing::CarryPicture(m.objects[0], kW, kH);
    mech::cx& p = m.programs[0];
    p.line_count = mech::kMaxProgramLines;
    for (int l = 0; l < p.line_count; ++l) p.MutableLine(l) = "闪照(ball)";
  });
  {
    // The photo goes in as the file's picture of the ball.
    std::unique_ptr<mech::Model> m;
    mech::ExperimentMedia media;
    ASSERT_TRUE(mech::LoadExperiment(path, nullptr, m, media).Ok());
    media.objects[0].bitmap = photo.ToBmpBytes();
    ASSERT_TRUE(mech::SaveExperiment(*m, media, path));
  }
  mech::TForm1& w = f.Start(path);
  ASSERT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  ASSERT_EQ(w.window_activated, 1);
  // The ball at pixel (200, 50): the photo's own pixels around it.
  const gfx::Bitmap& shown = w.Image1.Picture();
  for (const auto& [dx, dy] : {std::pair{0, 0}, {-150, 30}, {300, 200}})
    EXPECT_EQ(shown.Pixel(200 + dx, 50 + dy), photo.Pixel(kW / 2 + dx, kH / 2 + dy)) << dx << "," << dy;
  const uint64_t scene = uint64_t(shown.Width()) * uint64_t(shown.Height());
  EXPECT_LE(w.StrobeImages().BlendedPixels(), 100 * scene);
}

// A ball carrying a 120-pixel photo, strobed every 0.25 s: after 缩小 three
// times or 放大 twice, pressed on the tool bar, and a run, the first image
// covers the square the zoomed view draws the ball in, as the ball itself
// beside it, not the photo's own 120 pixels.
TEST(AppStrobe, StrobeImagesTakeTheSizeTheZoomedViewDrawsTheBallAt) {
  struct Case {
    const char* what;
    bool zoom_out;
    int presses;
    double vx;  // places the first image well inside the scene
  };
  for (const Case& c : {Case{"缩小 three times", true, 3, 4}, Case{"放大 twice", false, 2, 2}}) {
    SCOPED_TRACE(c.what);
    MainWindowFixture f;
    constexpr int kSide = 120;
    const std::string path = SaveMovingBall(f.folder, "zoomed.exp", [&](mech::Model& m) {
      mech::S_OBJ& o = m.objects[0];
      o.y0 = o.y = 0;
      o.vx0 = o.vx = c.vx;
      o.strobe = 1;
      o.strobe_period = 0.25;
      mech::testing::CarryPicture(o, kSide, kSide);
    });
    {
      std::unique_ptr<mech::Model> m;
      mech::ExperimentMedia media;
      ASSERT_TRUE(mech::LoadExperiment(path, nullptr, m, media).Ok());
      media.objects[0].bitmap = mech::testing::PatternedPicture(kSide, kSide, 32, 9).ToBmpBytes();
      ASSERT_TRUE(mech::SaveExperiment(*m, media, path));
    }
    mech::TForm1& w = f.Start(path);
    ASSERT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    for (int k = 0; k < c.presses; ++k) Click(c.zoom_out ? w.SpeedButton5 : w.SpeedButton10);
    const double zoom = std::pow(c.zoom_out ? 1.2 : 0.8333333333333334, c.presses);
    ASSERT_NEAR(w.model->settings.zoom, zoom, 1e-9);

    Click(w.SpeedButton1);
    ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.3; }));
    Click(w.SpeedButton3);
    ASSERT_GE(w.StrobeImages().data_lines.size(), 6u);

    // The first image at t = 0.25, the ball now further right.
    const mech::ExperimentSettings& s = w.model->settings;
    const double x = 1 + 0.25 * c.vx;
    const int X = static_cast<int>(std::lround(s.origin_x + x / s.scale)), Y = s.origin_y;
    const double half = kSide / 2 / zoom;
    const gfx::Bitmap& shown = w.Image1.Picture();
    const gfx::Color background = gfx::ColorToRgb(static_cast<gfx::Color>(s.back_color));
    // The live ball at its position now: drawn `half` pixels about it.
    const int live_x = static_cast<int>(std::lround(s.origin_x + w.model->objects[0].x / s.scale));
    EXPECT_NE(shown.Pixel(live_x - static_cast<int>(half) + 2, Y), background);
    EXPECT_EQ(shown.Pixel(live_x, Y - static_cast<int>(half) - 3), background);
    // The image: its left and top edges where the view draws the ball's.
    const int left = static_cast<int>(X - half), top = static_cast<int>(Y - half);
    EXPECT_NE(shown.Pixel(left + 2, Y), background);
    EXPECT_EQ(shown.Pixel(left - 3, Y), background);
    EXPECT_NE(shown.Pixel(X, top + 2), background);
    EXPECT_EQ(shown.Pixel(X, top - 3), background);
    Click(w.SpeedButton2);
  }
}

// Two equal positive charges 3 m apart on a black scene, 1 cm a pixel.
std::string SaveChargePair(const TempFolder& folder) {
  auto m = mech::NewModel();
  m->settings.origin_x = 320;
  m->settings.origin_y = 200;
  m->settings.scale = 0.01;
  m->settings.k = 9e9;
  m->settings.back_color = static_cast<int32_t>(gfx::clBlack);
  m->settings.show_axes = m->settings.show_grid = m->settings.show_fine_grid = 0;
  m->settings.present_point_charges = 1;
  for (int i = 0; i < 2; ++i) {
    m->point_charges.rec[i] = {i == 0 ? -1.5 : 1.5, 0.0, 1e-9};
    mech::SUB_STRUCT a;
    a.kind = mech::kPointCharge;
    a.enable = a.visible = 1;
    a.density = 5;
    a.name = i == 0 ? "A" : "B";
    m->point_charges.names[i] = a.name;
    m->registry.Add(a);
  }
  mech::ExperimentMedia media;
  const std::string path = (folder.path / "charges.exp").string();
  EXPECT_TRUE(mech::SaveExperiment(*m, media, path));
  return path;
}

class AppLineCommands : public ::testing::Test {
 protected:
  static constexpr gfx::Color kLine = gfx::Rgb(0, 255, 0);
  AppLineCommands() {
    ui::ColorDialog::SetScript([](gfx::Color& c) {
      c = kLine;
      return true;
    });
  }
  ~AppLineCommands() override { ui::ColorDialog::SetScript(nullptr); }

  mech::TForm1& Start() {
    mech::TForm1& w = f_.Start(SaveChargePair(f_.folder));
    EXPECT_TRUE(f_.scripted.messages.empty());
    EXPECT_EQ(w.model->point_charges.rec[1].q, 1e-9);
    EXPECT_TRUE(w.N98.Enabled());
    EXPECT_TRUE(w.N99.Enabled());
    return w;
  }
  // Pixels of the line colour's hue in the square of half-side r around
  // (x, y) (equipotential lines shade the colour by their level).
  static int LinePixels(const gfx::Bitmap& b, int x, int y, int r) {
    int n = 0;
    for (int j = y - r; j <= y + r; ++j) {
      for (int i = x - r; i <= x + r; ++i) {
        const gfx::Color c = gfx::ColorToRgb(b.Pixel(i, j));
        n += gfx::GetR(c) == 0 && gfx::GetB(c) == 0 && gfx::GetG(c) > 0;
      }
    }
    return n;
  }

  MainWindowFixture f_;
};

TEST_F(AppLineCommands, EquipotentialMenuCommandDrawsOnTheShownSceneAndGivesTheCrossBack) {
  mech::TForm1& w = Start();
  const gfx::Bitmap& scene = w.Image1.Picture();
  ASSERT_EQ(LinePixels(scene, 320, 200, 150), 0);
  w.show_line_settings = [](ui::Form& dialog) {
    return mech::ShowModalAndDo(dialog, [&] {
      auto& form = static_cast<mech::TForm40&>(dialog);
      form.Shape1MouseUp();
      form.TrackBar2.SetPosition(20);  // opaque, so the lines are the colour itself
      form.BitBtn2.Click();
    });
  };
  w.N98.Click();
  EXPECT_EQ(w.model->eqline_given, 1);
  EXPECT_EQ(w.equipotential_settings.eqline_color, static_cast<int32_t>(kLine));
  EXPECT_EQ(w.equipotential_settings.eqline_drawing, 0);
  EXPECT_EQ(w.Image1.GetCursor(), ui::Cursor::Cross);
  // Closed curves around both charges, none on the charges themselves.
  EXPECT_GT(LinePixels(scene, 170, 200, 60), 0);
  EXPECT_GT(LinePixels(scene, 470, 200, 60), 0);
  EXPECT_EQ(LinePixels(scene, 170, 200, 10), 0);
  EXPECT_EQ(LinePixels(scene, 470, 200, 10), 0);
}

TEST_F(AppLineCommands, FieldLineMenuCommandDrawsFansFromEveryChargeEvenWhenCancelled) {
  mech::TForm1& w = Start();
  const gfx::Bitmap& scene = w.Image1.Picture();
  w.show_line_settings = [](ui::Form& dialog) {
    return mech::ShowModalAndDo(dialog, [&] {
      auto& form = static_cast<mech::TForm42&>(dialog);
      form.Shape1MouseUp();
      form.TrackBar1.SetPosition(8);
      form.RadioButton1.Click();  // 细线
      form.BitBtn2.Click();
    });
  };
  w.N99.Click();
  EXPECT_EQ(w.fieldline_settings.fieldline_density, 8);
  EXPECT_EQ(w.fieldline_settings.fieldline_drawing, 0);
  EXPECT_EQ(w.fieldline_settings.fieldline_width, 1);  // 粗线2 after every drawing
  const int around_a = LinePixels(scene, 170, 200, 30), around_b = LinePixels(scene, 470, 200, 30);
  EXPECT_GT(around_a, 0);
  EXPECT_GT(around_b, 0);

  // 取消 draws again with the settings in force, over a fresh design frame.
  w.prepar_obj();
  ASSERT_EQ(LinePixels(scene, 170, 200, 30), 0);
  w.show_line_settings = [](ui::Form& dialog) {
    return mech::ShowModalAndDo(dialog, [&] { static_cast<mech::TForm42&>(dialog).BitBtn1.Click(); });
  };
  w.N99.Click();
  EXPECT_GT(LinePixels(scene, 170, 200, 30), 0);
  EXPECT_GT(LinePixels(scene, 470, 200, 30), 0);
}

// After a mouse-up the lines follow a moved charge only when a charge is
// selected and the settings chose 变化时更新.
TEST_F(AppLineCommands, LinesFollowAMovedChargeOnlyWhenAskedTo) {
  mech::TForm1& w = Start();
  const gfx::Bitmap& scene = w.Image1.Picture();
  w.show_line_settings = [](ui::Form& dialog) {
    return mech::ShowModalAndDo(dialog, [&] {
      auto& form = static_cast<mech::TForm40&>(dialog);
      form.Shape1MouseUp();
      form.RadioButton2.Click();  // 变化时更新
      form.BitBtn2.Click();
    });
  };
  w.N98.Click();
  ASSERT_EQ(w.equipotential_settings.eqline_update, 1);
  struct Case {
    int selected_kind;
    int update;
    bool drawn;
  };
  for (const Case& c :
       {Case{mech::kPointCharge, 1, true}, Case{0, 1, false}, Case{mech::kPointCharge, 0, false}}) {
    SCOPED_TRACE(c.selected_kind * 10 + c.update);
    w.prepar_obj();
    ASSERT_EQ(LinePixels(scene, 170, 200, 60), 0);
    w.model->edit.selected_kind = c.selected_kind;
    w.equipotential_settings.eqline_update = c.update;
    w.RedrawChargeLines();
    EXPECT_EQ(LinePixels(scene, 170, 200, 60) > 0, c.drawn);
    EXPECT_EQ(w.equipotential_settings.eqline_drawing, 0);
  }
}

}  // namespace

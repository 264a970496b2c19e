// The experiment-data curve window's model: the frame's pixels, the value
// to pixel mapping, the checks, the close normalisation and, with a real
// run of the projectile example, the dots the engine plots.
#include <gtest/gtest.h>

#include <cmath>

#include "app_fixture.h"
#include "mechanics/app/curve_window_state.h"
#include "mechanics/model/integrator.h"
#include "mechanics/model/run_control.h"
#include "mechanics/model/tick.h"

namespace {

struct CurveWindowFixture {
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::CurveWindowState state{*model};
  gfx::Font font;
  CurveWindowFixture() {
    model->ResetExperiment();
    font.name = "Arial";
    font.SetHeight(-11);
  }
};

TEST(CurveWindow, ANewExperimentShowsTheDefaultSettings) {
  CurveWindowFixture f;
  f.state.FormActivate();
  EXPECT_EQ(f.state.edit[1], "未命名曲线");
  EXPECT_EQ(f.state.edit[2], "0");
  EXPECT_EQ(f.state.edit[3], "10");
  EXPECT_EQ(f.state.edit[5], "1");
  EXPECT_EQ(f.state.x_item, 0);
  EXPECT_EQ(f.state.y_item, 1);
  EXPECT_EQ(mech::CurveAxisLetter(0), "T");
  EXPECT_EQ(mech::CurveAxisLetter(9), "|a|");
  EXPECT_EQ(mech::CurveUnitsOf(5).scale, "(米/秒/格)");
  EXPECT_EQ(mech::CurveUnitsOf(0).scale, "(秒/格)");
  EXPECT_EQ(mech::CurveUnitsOf(2).origin, "(米)");
  EXPECT_FALSE(mech::CurveUnitsOf(5).squared);
  EXPECT_TRUE(mech::CurveUnitsOf(8).squared);
  EXPECT_EQ(mech::CurveUnitsOf(0).origin, "(秒)");
}

TEST(CurveWindow, FramePixels) {
  CurveWindowFixture f;
  gfx::Bitmap picture;
  mech::DrawCurveFrame(picture, f.model->graph_set, f.font);
  ASSERT_EQ(picture.Width(), 252);
  ASSERT_EQ(picture.Height(), 252);
  const gfx::Color paper = gfx::Rgb(240, 240, 240), minor = gfx::Rgb(190, 190, 190),
                   major = gfx::Rgb(100, 100, 100), red = gfx::Rgb(255, 0, 0), corner = gfx::Rgb(40, 40, 200);
  EXPECT_EQ(picture.Pixel(250, 2), paper);
  EXPECT_EQ(picture.Pixel(38, 100), minor);   // 30 + 8
  EXPECT_EQ(picture.Pixel(70, 100), major);   // 30 + 40
  EXPECT_EQ(picture.Pixel(100, 65), major);   // 25 + 40
  EXPECT_EQ(picture.Pixel(100, 57), minor);   // 25 + 32
  EXPECT_EQ(picture.Pixel(28, 224), corner);  // the origin square
  // The red zero lines lie on the axes: row trunc(225 + 0) and column 30.
  EXPECT_EQ(picture.Pixel(150, 225), red);
  EXPECT_EQ(picture.Pixel(30, 100), red);
  EXPECT_EQ(picture.Pixel(248, 225), red);  // the zero line runs on past the arrow head
}

TEST(CurveWindow, ShiftedOriginAndZeroScale) {
  CurveWindowFixture f;
  mech::GRAPH_SET& g = f.model->graph_set;
  g.x_origin = 2;
  g.x_scale = 0.5;
  EXPECT_EQ(mech::CurveColumn(0, g.x_origin, g.x_scale), -130);
  EXPECT_EQ(mech::CurveColumn(2.5, g.x_origin, g.x_scale), 70);
  EXPECT_EQ(mech::CurveColumn(2.51, 2, 0.5), 70);  // truncated
  gfx::Bitmap picture;
  mech::DrawCurveFrame(picture, g, f.font);
  EXPECT_EQ(picture.Pixel(30, 100), gfx::Rgb(100, 100, 100));  // no red line at column 30 now
  // A zero scale: no zero lines and no labels, and nothing divides by it.
  g.y_scale = 0;
  mech::DrawCurveFrame(picture, g, f.font);
  EXPECT_EQ(picture.Pixel(150, 225), gfx::Rgb(100, 100, 100));
}

// A lesson stores the curve's origins and scales as it likes: a zero line
// as far off as a double goes is kept within the range positions are drawn
// in, its "0" placed beside it without overflowing (the sanitizer build
// says so), and the frame drawn without it.
TEST(CurveWindow, OriginsAndScalesOfAnyNumberAreDrawnWithinTheRange) {
  CurveWindowFixture f;
  mech::GRAPH_SET& g = f.model->graph_set;
  g.x_origin = -1e300, g.y_origin = 1e300, g.x_scale = 1, g.y_scale = 1e-300;
  EXPECT_EQ(mech::CurveColumn(0, g.x_origin, g.x_scale), gfx::kFar);
  EXPECT_EQ(mech::CurveFrameRow(0, g.y_origin, g.y_scale), gfx::kFar);
  gfx::Bitmap picture;
  mech::DrawCurveFrame(picture, g, f.font);
  EXPECT_EQ(picture.Pixel(150, 225), gfx::Rgb(100, 100, 100)) << "no zero line on the scene";
  g.x_origin = 1e300, g.y_origin = -1e300;
  EXPECT_EQ(mech::CurveColumn(0, g.x_origin, g.x_scale), -gfx::kFar);
  mech::DrawCurveFrame(picture, g, f.font);
}

TEST(CurveWindow, TypedOriginsAndScales) {
  CurveWindowFixture f;
  f.state.FormActivate();
  f.state.edit[4] = "-";
  EXPECT_FALSE(f.state.EditChange(4));
  EXPECT_EQ(f.model->graph_set.x_origin, 0);
  f.state.edit[4] = "";
  f.model->graph_set.x_origin = 3;
  EXPECT_FALSE(f.state.EditChange(4));
  EXPECT_EQ(f.model->graph_set.x_origin, 3);
  f.state.edit[7] = "2e";
  auto refusal = f.state.EditChange(7);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "2e  不是一个有效的实数!");
  EXPECT_EQ(refusal->focus, 7);
  EXPECT_EQ(f.model->graph_set.y_scale, 1);
  f.state.edit[7] = "0.25";
  EXPECT_FALSE(f.state.EditChange(7));
  EXPECT_EQ(f.model->graph_set.y_scale, 0.25);
}

TEST(CurveWindow, RunChecksInOrder) {
  CurveWindowFixture f;
  f.state.FormActivate();
  struct Case {
    int edit;
    const char* typed;
    const char* message;
    int focus;
  };
  for (const Case& c : {Case{2, "a", "a  不是一个有效的实数!", 2}, Case{2, "-1", "起始时刻不能小于零。", 2},
                        Case{3, "-1", "终止时刻不能小于零,而且必须大于起始时刻。", 3},
                        Case{2, "5", "终止时刻必须大于起始时刻。", 2}, Case{5, "0", "坐标比例不能为零。", 5},
                        Case{7, "0", "坐标比例不能为零。", 7}, Case{4, "1", "请用对象设置选择绘制对象.", 0}}) {
    SCOPED_TRACE(c.typed);
    mech::CurveWindowState s(*f.model);
    s.FormActivate();
    if (c.edit == 2 && std::string(c.typed) == "5") s.edit[3] = "3";
    s.edit[c.edit] = c.typed;
    auto refusal = s.CheckRun();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, c.message);
    EXPECT_EQ(refusal->focus, c.focus);
    f.model->graph_set = mech::GRAPH_SET{"未命名曲线", 0, 10, 0, 0, 1, 1, 0, 1};
  }
}

TEST(CurveWindow, CloseNormalisesTheTimeSpan) {
  struct Case {
    const char* start;
    const char* end;
    double t_start, t_end;
  };
  for (const Case& c : {Case{"-1", "4", 0, 4}, Case{"2", "x", 2, 10}, Case{"3", "3", 3, 13}, Case{"y", "-5", 0, 10},
                        Case{"1", "2", 1, 2}}) {
    CurveWindowFixture f;
    f.state.FormActivate();
    f.state.edit[2] = c.start;
    f.state.edit[3] = c.end;
    f.state.FormClose();
    EXPECT_EQ(f.model->graph_set.t_start, c.t_start) << c.start;
    EXPECT_EQ(f.model->graph_set.t_end, c.t_end) << c.end;
  }
}

// The engine's dots during a real run of the projectile example: y against
// t, a parabola y = vy0·t − g t²/2 + y0, only for start ≤ t < end.
TEST(CurveWindow, AProjectileRunPlotsAParabola) {
  auto model = mech::NewModel();
  mech::ExperimentMedia media;
  TempFolder folder;
  const std::string path = folder.Write("p.exp", ReadSourceFile("examples/projectile.exp"));
  ASSERT_TRUE(mech::LoadExperiment(path, nullptr, model, media).Ok());
  mech::S_OBJ& ball = model->objects[0];
  ball.on_curve = 1;
  mech::GRAPH_SET& g = model->graph_set;
  g.x_quantity = 0;  // T
  g.y_quantity = 2;  // Y
  g.t_start = 0.2;
  g.t_end = 1.0;
  g.x_origin = 0;
  g.x_scale = 0.25;
  g.y_origin = 0;
  g.y_scale = 1;

  struct Host : mech::EngineHost {
    std::vector<std::array<int, 3>> dots;
    void PlotCurveDot(int px, int py, int color) override { dots.push_back({px, py, color}); }
  } host;
  host.curve_window_open = 1;
  mech::SpeedButton1Click(*model, host);
  const double y0 = ball.y0, vy0 = ball.vy0, grav = model->settings.g;
  while (model->settings.t < 1.2) mech::movin(*model, host);
  ASSERT_FALSE(host.dots.empty());
  const int expected_color = (ball.red / 2) | ((ball.green / 2) << 8) | ((ball.blue / 2) << 16);
  const double step = model->settings.dt * model->settings.substeps;
  for (const auto& [px, py, color] : host.dots) {
    // Invert the column for the time of the dot (within one column).
    const double t = (px - 30) / 40.0 * g.x_scale;
    EXPECT_GE(t, g.t_start - 0.25 / 40 - 1e-9);
    EXPECT_LT(t, g.t_end);
    const double y = y0 + vy0 * t - grav * t * t / 2;
    EXPECT_NEAR(py, 226 - y / g.y_scale * 40, 1.0 + std::fabs(vy0 - grav * t) * step * 40) << "t " << t;
    EXPECT_EQ(color, expected_color);
  }
  // One dot per tick from 0.2 up to but not including 1.0.
  EXPECT_NEAR(static_cast<double>(host.dots.size()), 0.8 / step, 1.0);
}

}  // namespace

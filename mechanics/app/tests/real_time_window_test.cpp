// The real-time data window's model: which value goes into which field, the
// direction dials' lines and pixels, the display digits, the window's run,
// stop and pause on a real run, and the output-object dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "app_fixture.h"
#include "mechanics/app/real_time_window_state.h"
#include "mechanics/model/integrator.h"
#include "mechanics/model/run_control.h"
#include "mechanics/model/tick.h"
#include "platform/text/number.h"

namespace {

using mech::DialGeometry;
using mech::DialLine;

// The host a run talks to, recording what the window would get.
struct RecordingHost : mech::EngineHost {
  std::vector<mech::RealTimeSample> samples;
  std::array<std::string, 11> last_texts;
  int strobe_clears = 0, windows = 0;
  void ShowRealTimeData(const mech::RealTimeSample& s, const std::array<std::string, 11>& texts) override {
    samples.push_back(s);
    last_texts = texts;
  }
  void ClearStrobeData() override { ++strobe_clears; }
  void ShowRealTimeWindow() override { ++windows; }
};

struct ProjectileRun {
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::ExperimentMedia media;
  TempFolder folder;
  RecordingHost host;
  ProjectileRun() {
    const std::string path = folder.Write("p.exp", ReadSourceFile("examples/projectile.exp"));
    EXPECT_TRUE(mech::LoadExperiment(path, nullptr, model, media).Ok());
  }
  mech::S_OBJ& Ball() { return model->objects[0]; }
  void RunUntil(double t) {
    while (model->settings.t < t && model->engine.engine_running == 1) mech::Timing(*model, host);
  }
};

TEST(RealTimeWindow, EachValueGoesIntoItsField) {
  auto model = mech::NewModel();
  RecordingHost host;
  mech::RealTimeWindowState state(*model, host);
  EXPECT_EQ(state.edit[7], "");  // nothing before the first update
  mech::RealTimeSample v{0.123456, 1.5, -2.25, 3, 4, -6, 8};
  state.Show(v, mech::RealTimeTexts(v, 4));
  EXPECT_EQ(state.edit[7], "0.1235");  // t with 4 significant digits
  EXPECT_EQ(state.edit[1], "1.5");
  EXPECT_EQ(state.edit[2], "-2.25");
  EXPECT_EQ(state.edit[3], "3");
  EXPECT_EQ(state.edit[4], "4");
  EXPECT_EQ(state.edit[5], "-6");
  EXPECT_EQ(state.edit[6], "8");
  EXPECT_EQ(state.edit[8], "5");
  EXPECT_EQ(state.edit[9], "53.13");
  EXPECT_EQ(state.edit[10], "10");
  EXPECT_EQ(state.edit[11], "126.9");
}

// Directions, speeds and the digits that show them.
TEST(RealTimeWindow, DirectionsAndSpeedsAsTheWindowWritesThem) {
  struct Case {
    double vx, vy;
    int digits;
    const char* speed;
    const char* angle;
  };
  const Case cases[] = {
      {0, 3, 4, "3", "90"},          // straight up: the whole number
      {0, -3, 4, "3", "-90"},        // straight down
      {0, 0, 4, "0", ""},            // at rest: no direction
      {-2, 0, 3, "2", "180"},        // to the left
      {0, 7, 1, "7", "90"},          // one digit still writes 90 whole
      {0, 1e-200, 6, "1E-200", "90"},  // the speed of a vertical vector is |vy| itself
      {1, -1, -3, "1.41", "-45"},    // a negative setting counts by its size
      {-1, -1, 15, "1.4142135623731", "225"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vx) + " " + std::to_string(c.vy) + " digits " + std::to_string(c.digits));
    mech::RealTimeSample v;
    v.vx = v.ax = c.vx;
    v.vy = v.ay = c.vy;
    const auto texts = mech::RealTimeTexts(v, c.digits);
    EXPECT_EQ(texts[7], c.speed);
    EXPECT_EQ(texts[8], c.angle);
    EXPECT_EQ(texts[9], c.speed);
    EXPECT_EQ(texts[10], c.angle);
  }
}

TEST(RealTimeWindow, DialLines) {
  // To the right: the shaft across the middle, the head lines back from the tip.
  const DialGeometry right = mech::DialOf(5, 0);
  ASSERT_TRUE(right.arrow);
  EXPECT_EQ(right.shaft, (DialLine{5, 27, 49, 27}));
  EXPECT_EQ(right.head1, (DialLine{49, 27, 35, 30}));  // 49 − 14 cos .22, 27 + 14 sin .22
  EXPECT_EQ(right.head2, (DialLine{49, 27, 35, 23}));
  // To the left: the tip on the axis; sin π, a hair below zero, takes the
  // tail one pixel up, as the extended-precision drawing did.
  const DialGeometry left = mech::DialOf(-5, 0);
  EXPECT_EQ(left.shaft, (DialLine{49, 26, 5, 27}));
  EXPECT_EQ(left.head1, (DialLine{5, 27, 18, 23}));
  // 45°: the shaft from (27 − 22 cos, 27 + 22 sin) to the tip.
  const DialGeometry up_right = mech::DialOf(1, 1);
  EXPECT_EQ(up_right.shaft, (DialLine{11, 42, 42, 11}));
  EXPECT_EQ(up_right.head1, mech::AngleDial(std::atan(1.0)).head1);
  // Straight up and down have their drawn arrows; at rest only the frame.
  const DialGeometry up = mech::DialOf(0, 2), down = mech::DialOf(0, -2);
  EXPECT_EQ(up.shaft, (DialLine{27, 5, 27, 49}));
  EXPECT_EQ(up.head1, (DialLine{27, 5, 24, 18}));
  EXPECT_EQ(up.head2, (DialLine{27, 5, 31, 18}));
  EXPECT_EQ(down.shaft, (DialLine{27, 5, 27, 49}));
  EXPECT_EQ(down.head1, (DialLine{27, 49, 24, 36}));
  EXPECT_EQ(down.head2, (DialLine{27, 49, 31, 36}));
  EXPECT_FALSE(mech::DialOf(0, 0).arrow);
  // An acceleration of 0/0 (a lesson's time step of 0) or of two infinities
  // has no direction, and no arrow.
  const double nan = std::nan(""), inf = HUGE_VAL;
  for (const auto& [x, y] : {std::pair{nan, 1.0}, {1.0, nan}, {inf, inf}, {-inf, inf}, {nan, nan}})
    EXPECT_FALSE(mech::DialOf(x, y).arrow) << x << "," << y;
  EXPECT_FALSE(mech::AngleDial(nan).arrow);
}

TEST(RealTimeWindow, DialPixels) {
  gfx::Bitmap dial;
  mech::DrawDial(dial, mech::DialOf(0, 0));
  ASSERT_EQ(dial.Width(), mech::kDialSize);
  ASSERT_EQ(dial.Height(), mech::kDialSize);
  for (auto [x, y] : {std::pair{0, 0}, {53, 0}, {0, 53}, {53, 53}, {27, 0}}) EXPECT_EQ(dial.Pixel(x, y), gfx::clBlue);
  EXPECT_EQ(dial.Pixel(27, 27), gfx::clWhite);  // the empty dial
  mech::DrawDial(dial, mech::DialOf(0, 1));
  EXPECT_EQ(dial.Pixel(27, 27), gfx::clBlack);  // the shaft
  EXPECT_EQ(dial.Pixel(27, 5), gfx::clRed);     // the head starts at the tip
  EXPECT_EQ(dial.Pixel(27, 48), gfx::clBlack);
  EXPECT_EQ(dial.Pixel(27, 49), gfx::clWhite);  // a line leaves out its last pixel
  int red = 0;
  for (int y = 0; y < 54; ++y)
    for (int x = 0; x < 54; ++x) red += dial.Pixel(x, y) == gfx::clRed;
  EXPECT_GE(red, 24);  // two heads of 13 pixels, sharing the tip
  mech::DrawDial(dial, mech::DialOf(0, 0));
  EXPECT_EQ(dial.Pixel(27, 27), gfx::clWhite);  // each update starts from the frame
}

// The engine fills the window at its display updates, for the output object.
TEST(RealTimeWindow, ARunFillsTheWindowForTheOutputObject) {
  ProjectileRun r;
  r.model->settings.output_object = 0;
  r.model->settings.digits = 5;
  mech::SpeedButton1Click(*r.model, r.host);
  EXPECT_EQ(r.host.windows, 1);
  r.RunUntil(0.5);
  ASSERT_FALSE(r.host.samples.empty());
  mech::RealTimeWindowState state(*r.model, r.host);
  const mech::RealTimeSample v = r.host.samples.back();
  state.Show(v, r.host.last_texts);
  EXPECT_EQ(state.edit[7], text::FormatGeneral(r.model->settings.t, 5));
  EXPECT_EQ(state.edit[1], text::FormatGeneral(r.Ball().x, 5));
  EXPECT_EQ(state.edit[4], text::FormatGeneral(r.Ball().vy, 5));
  // Under gravity alone the acceleration points straight down.
  EXPECT_NEAR(v.ax, 0, 1e-9);
  EXPECT_NEAR(v.ay, -r.model->settings.g, 1e-6);
  EXPECT_EQ(state.acceleration_dial.Pixel(27, 49), gfx::clRed);  // the head at the bottom tip
}

TEST(RealTimeWindow, RunAgainRestartsTheClockWhereTheObjectsStand) {
  ProjectileRun r;
  const double x0 = r.Ball().x;
  r.Ball().strobe_period = 0.1;
  mech::SpeedButton1Click(*r.model, r.host);
  r.RunUntil(0.5);
  r.Ball().strobe_next = 0.7;
  const double x_now = r.Ball().x;
  ASSERT_NE(x_now, x0);
  mech::RealTimeWindowState state(*r.model, r.host);
  const int clears = r.host.strobe_clears;
  r.model->variables[0].value = "0.5";
  state.SpeedButton1Click();
  EXPECT_EQ(r.model->settings.t, 0);
  EXPECT_EQ(r.model->variables[0].value, "0");
  EXPECT_EQ(r.Ball().x, x_now);  // the window restores no snapshot itself
  EXPECT_EQ(r.Ball().strobe_next, 0.1);
  EXPECT_EQ(r.host.strobe_clears, clears + 1);
  EXPECT_EQ(r.model->engine.engine_running, 1);
  // The snapshot is still the one of the first Run: Stop goes back there.
  mech::SpeedButton2Click(*r.model, r.host);
  state.AfterStop();
  EXPECT_EQ(r.Ball().x, x0);
  EXPECT_EQ(r.model->variables[0].value, "0");
}

// After the engine stopped the run (here: Stop itself), the window's run
// button takes a snapshot before it starts, so the next Stop still restores.
TEST(RealTimeWindow, RunAfterAStopTakesItsSnapshotFirst) {
  ProjectileRun r;
  const double x0 = r.Ball().x;
  mech::SpeedButton1Click(*r.model, r.host);
  r.RunUntil(0.2);
  mech::SpeedButton2Click(*r.model, r.host);
  ASSERT_EQ(r.model->engine.snapshot_held, 0);
  mech::RealTimeWindowState state(*r.model, r.host);
  const int serial = r.model->engine.run_serial;
  state.SpeedButton1Click();
  EXPECT_EQ(r.model->engine.snapshot_held, 1);
  EXPECT_EQ(r.model->engine.engine_running, 1);
  EXPECT_NE(r.model->engine.run_serial, serial);
  r.RunUntil(0.3);
  EXPECT_NE(r.Ball().x, x0);
  mech::SpeedButton2Click(*r.model, r.host);
  EXPECT_EQ(r.Ball().x, x0);
}

TEST(RealTimeWindow, PauseTogglesOnlyARunThatExists) {
  ProjectileRun r;
  mech::SpeedButton1Click(*r.model, r.host);
  mech::RealTimeWindowState state(*r.model, r.host);
  state.SpeedButton3Click();
  EXPECT_EQ(r.model->engine.engine_running, 0);
  EXPECT_TRUE(state.pause_down);
  state.SpeedButton3Click();
  EXPECT_EQ(r.model->engine.engine_running, 1);
  EXPECT_FALSE(state.pause_down);
  mech::SpeedButton2Click(*r.model, r.host);
  state.SpeedButton3Click();  // no run any more: nothing starts
  EXPECT_EQ(r.model->engine.engine_running, 0);
  EXPECT_FALSE(state.pause_down);
}

TEST(RealTimeWindow, ObjectListEndsAtTheFirstFreeSlot) {
  auto model = mech::NewModel();
  RecordingHost host;
  for (int i : {0, 1, 3}) {
    model->objects[i].kind = mech::kBall;
    model->objects[i].m0 = 1;
    model->objects[i].name = "b" + std::to_string(i);
  }
  model->settings.output_object = 1;
  mech::RealTimeWindowState state(*model, host);
  state.FormActivate();
  EXPECT_EQ(state.objects, (std::vector<std::string>{"b0", "b1"}));
  EXPECT_EQ(state.object_item, 1);
  state.ComboBox1Change(0);
  EXPECT_EQ(model->settings.output_object, 0);
  state.ComboBox1Change(5);  // no such item
  EXPECT_EQ(model->settings.output_object, 0);

  mech::OutputObjectDialogState dialog(*model);
  struct Case {
    int current_element, preselected, chosen, output;
  };
  for (const Case& c : {Case{-1, 0, 0, -1}, Case{0, 1, 2, 1}, Case{1, 2, 0, -1}, Case{7, 0, 1, 0}}) {
    SCOPED_TRACE(c.current_element);
    dialog.FormActivate(c.current_element);
    EXPECT_EQ(dialog.items, (std::vector<std::string>{"不输出数据", "b0", "b1"}));
    EXPECT_EQ(dialog.item, c.preselected);
    dialog.item = c.chosen;
    dialog.BitBtn1Click();
    EXPECT_EQ(model->settings.output_object, c.output);
  }
}

}  // namespace

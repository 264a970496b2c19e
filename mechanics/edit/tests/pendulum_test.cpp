// A pendulum built from nothing but mouse events, from the origin press of
// a new experiment on, swings with the period of the closed form; and the
// same with the string's length changed in its dialog as it is created.
#include <cmath>

#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/edit/tests/editor_fixture.h"
#include "mechanics/model/integrator.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/engine_scene_host.h"

namespace mech::edit::test {
namespace {

// Complete elliptic integral of the first kind, K(k), by the arithmetic-
// geometric mean.
double EllipticK(double k) {
  double a = 1, b = std::sqrt(1 - k * k);
  for (int i = 0; i < 40; ++i) {
    const double an = (a + b) / 2;
    b = std::sqrt(a * b);
    a = an;
  }
  return M_PI / (2 * a);
}

using Pendulum = EditorFixture;

// Runs the experiment for `span` seconds and gives back the mean time
// between the upward zero crossings of ball 0's vx; the run is stopped.
double MeasuredPeriod(Pendulum& f, double span) {
  Model& m = f.m();
  EngineSceneHost run_host(m, f.surfaces);
  EXPECT_TRUE(SpeedButton1Click(m, run_host));
  m.settings.substeps = 1;
  const double dt = m.settings.dt;
  double prev_t = 0, prev_v = m.objects[0].vx;
  std::vector<double> ups;
  const int steps = static_cast<int>(span / dt);
  for (int k = 0; k < steps; ++k) {
    if (movin(m, run_host) != kMovinDone) break;
    const double t = m.settings.t, v = m.objects[0].vx;
    if (prev_v < 0 && v >= 0) ups.push_back(prev_t + (t - prev_t) * (-prev_v) / (v - prev_v));
    prev_t = t, prev_v = v;
  }
  SpeedButton2Click(m, run_host);
  if (ups.size() < 2) return 0;
  return (ups.back() - ups.front()) / static_cast<double>(ups.size() - 1);
}

// "新建", the origin fixed by a press at (400, 200), 1 m for 100 pixels.
void NewExperimentByMouse(Pendulum& f) {
  f.m().ResetExperiment();
  ResetVariableTable(f.m().variables);
  f.m().edit.scene_ready = 0;
  f.m().edit.scene_mode = 1;
  f.host.scale_answer = "1";
  f.editor.MouseMove(380, 150);
  f.editor.MouseMove(400, 200);
  f.Click(400, 200);
}

TEST_F(Pendulum, BuiltByMouseSwingsWithTheClosedFormPeriod) {
  // "新建" leaves the origin following the pointer; the next press fixes it
  // and the scale dialog is answered with 1 m for 100 pixels.
  m().ResetExperiment();
  ResetVariableTable(m().variables);
  m().edit.scene_ready = 0;
  m().edit.scene_mode = 1;
  host.scale_answer = "1";
  editor.MouseMove(380, 150);
  editor.MouseMove(400, 200);
  EXPECT_EQ(m().settings.origin_x, 400);
  Click(400, 200);
  ASSERT_EQ(m().edit.scene_ready, 1);
  EXPECT_EQ(host.ready, 1);
  EXPECT_DOUBLE_EQ(m().settings.scale, 0.01);
  EXPECT_DOUBLE_EQ(m().settings.dt, 0.00005);

  Tool(kNail);
  Click(400, 100);
  Tool(kMovingObject, kBall);
  Click(409, 200);
  Tool(kHangingString);
  Click(409, 200);
  Click(400, 100);
  ASSERT_EQ(m().hanging_strings.Count(), 1);
  EXPECT_EQ(m().hanging_strings.names[0], "悬挂细绳1");
  EXPECT_EQ(m().nails[0].name, "钉子1");
  EXPECT_EQ(m().objects[0].name, "运动对象1");

  // Gravity is switched on in the experiment settings.
  m().settings.use_gravity = 1;
  m().settings.g = 9.8;
  const S_OBJ& ball = m().objects[0];
  const HangingString& s = m().hanging_strings.rec[0];
  const double L = std::hypot(ball.x0 - s.x, ball.y0 - s.y);
  const double theta0 = std::atan2(ball.x0 - s.x, s.y - ball.y0);
  const double period = 4 * std::sqrt(L / 9.8) * EllipticK(std::sin(theta0 / 2));

  EXPECT_NEAR(MeasuredPeriod(*this, 2.3 * period) / period, 1.0, 1e-3);
  EXPECT_DOUBLE_EQ(m().objects[0].x0, ball.x0) << "Stop gives back the design state";
}

TEST_F(Pendulum, StringLengthSetInItsDialogAtCreationGivesTheNewPeriod) {
  NewExperimentByMouse(*this);
  ASSERT_EQ(m().edit.scene_ready, 1);
  // The string's dialog opens as the string is made; the teacher types 0.5 m.
  int dialogs_shown = 0;
  dialogs.Set(kHangingString, [&](Model& model, int slot) {
    ++dialogs_shown;
    ElementDialog d(model, kHangingString, slot, model.edit.new_element == 1);
    d.FormShow();
    d.FormActivate();
    d.text["Edit2"] = "0.5";
    EXPECT_TRUE(d.Confirm());
  });
  Tool(kNail);
  Click(400, 100);
  Tool(kMovingObject, kBall);
  Click(420, 200);
  Tool(kHangingString);
  Click(420, 200);
  Click(400, 100);
  ASSERT_EQ(dialogs_shown, 1);
  ASSERT_EQ(m().hanging_strings.Count(), 1);
  const HangingString& s = m().hanging_strings.rec[0];
  const S_OBJ& ball = m().objects[0];
  // The ball moved along the string's line to 0.5 m from the nail.
  const double L = std::hypot(ball.x0 - s.x, ball.y0 - s.y);
  EXPECT_NEAR(L, 0.5, 1e-9);
  EXPECT_NEAR(std::atan2(ball.x0 - s.x, s.y - ball.y0), std::atan2(0.2, 1.0), 1e-9);

  m().settings.use_gravity = 1;
  m().settings.g = 9.8;
  const double theta0 = std::atan2(ball.x0 - s.x, s.y - ball.y0);
  const double period = 4 * std::sqrt(L / 9.8) * EllipticK(std::sin(theta0 / 2));
  EXPECT_NEAR(MeasuredPeriod(*this, 2.3 * period) / period, 1.0, 1e-3);
}

}  // namespace
}  // namespace mech::edit::test

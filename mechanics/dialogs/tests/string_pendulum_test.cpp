// From creation to motion: a nail and a hanging string made as the scene
// editor makes them, the string's length changed in its dialog, then a run:
// the pendulum swings with the period of the new length.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/dialogs/tests/element_dialog_fixture.h"
#include "mechanics/model/integrator.h"
#include "mechanics/model/run_control.h"

namespace mech {
namespace {

constexpr double kPendulumPi = std::numbers::pi;

TEST_F(ElementDialogTest, StringLengthSetInTheDialogGivesThePendulumPeriod) {
  Model& m = *model_;
  m.settings.use_gravity = 1;
  m.settings.g = 9.8;
  m.settings.dt = 0.0005;
  m.settings.substeps = 1;
  // A nail off to the side, placed and confirmed in its dialog.
  m.nails[0].x = 5;
  m.nails[0].y = 5;
  m.nails[0].name = "钉子1";
  m.registry.Add(DefaultAttributes(kNail, "钉子1"));
  ASSERT_TRUE(Open(kNail, 0, true)->Confirm());
  EXPECT_EQ(m.nails[0].used, 1);

  // Ball 0 hangs 1 m from the fixed end at the origin, 5° out.
  const double theta0 = 5 * kPendulumPi / 180;
  m.objects[0].x0 = std::sin(theta0);
  m.objects[0].y0 = -std::cos(theta0);
  m.objects[0].enable = m.objects[0].visible = 1;
  m.objects[0].r = 0.05;
  m.objects[1] = S_OBJ{};  // one ball only
  // The creator: fixed end, object, its distance, k still 0, a default name.
  HangingString& h = m.hanging_strings.rec[0];
  h = {0, 0, 1.0, 0, 0, 0};
  m.hanging_strings.names[0] = "悬挂细绳1";
  m.registry.Add(DefaultAttributes(kHangingString, "悬挂细绳1"));

  auto d = Open(kHangingString, 0, true);
  EXPECT_EQ(d->text["Edit2"], "1");
  d->text["Edit2"] = "0.4";
  ASSERT_TRUE(d->Confirm());
  const double length = 0.4;
  EXPECT_NEAR(std::hypot(m.objects[0].x0, m.objects[0].y0), length, 1e-12);
  EXPECT_NEAR(h.l, length * 0.99999999, 1e-12);

  // Run.
  SetKindPresentSwitches(m);
  PutObjectsAtInitialState(m);
  m.engine.engine_running = 1;
  m.engine.snapshot_held = 1;
  EngineHost host;
  const double period = 2 * kPendulumPi * std::sqrt(length / 9.8) * (1 + theta0 * theta0 / 16);
  double prev_t = 0, prev_v = 0;
  std::vector<double> crossings;
  for (int k = 0; k < static_cast<int>(3.3 * period / m.settings.dt); ++k) {
    ASSERT_EQ(movin(m, host), kMovinDone);
    const double t = m.settings.t, v = m.objects[0].vx;
    if (k > 0 && prev_v < 0 && v >= 0) crossings.push_back(prev_t + (t - prev_t) * (-prev_v) / (v - prev_v));
    prev_t = t;
    prev_v = v;
  }
  ASSERT_GE(crossings.size(), 3u);
  const double measured = (crossings.back() - crossings.front()) / (crossings.size() - 1);
  EXPECT_NEAR(measured / period, 1.0, 1e-3);
}

}  // namespace
}  // namespace mech

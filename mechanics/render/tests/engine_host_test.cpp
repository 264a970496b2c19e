#include "mechanics/model/run_control.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/tests/scene_fixture.h"

namespace mech::testing {
namespace {

// A run driven by the engine's own tick draws its frames, trails and strobe
// images through the scene host.
class EngineHostRun : public SceneTest {
 protected:
  void SetUp() override {
    s().show_axes = 0;
    s().show_grid = 0;
    s().use_gravity = 1;
    ball_ = AddBall(0, 10, 0.3, 255, 255, 255);  // starts at (200, 50) and falls
  }
  int ball_ = 0;
};

TEST_F(EngineHostRun, TicksComposeRunFramesWithStrobeImagesAndTrails) {
  S_OBJ& o = m().objects[ball_];
  o.strobe = 1;
  o.strobe_period = 0.25;  // every fifth tick of 0.05 s
  o.trail = 1;
  o.color = gfx::clWhite;  // the trail colour
  EngineSceneHost host(m(), surfaces_);
  ASSERT_TRUE(SpeedButton1Click(m(), host));
  for (int k = 0; k < 20; ++k) Timing(m(), host);
  ASSERT_EQ(m().engine.engine_running, 1);
  EXPECT_NEAR(s().t, 1.0, 1e-9);
  // The ball is drawn where it is now: 4.9 m lower, at y = 99.
  EXPECT_NEAR(m().objects[ball_].y, 10 - 4.9, 0.01);
  EXPECT_EQ(m().objects[ball_].screen_y, ScreenY(s(), m().objects[ball_].y));
  EXPECT_NE(Px(199, m().objects[ball_].screen_y - 1), gfx::clBlack);
  // Strobe images stay in the static layer at t = 0.25 (y = 53) and 0.5 (y = 62).
  const gfx::Bitmap& layer = surfaces_.run_background;
  EXPECT_NE(layer.Pixel(199, ScreenY(s(), 10 - 4.9 * 0.0625) - 1), gfx::clBlack);
  EXPECT_NE(layer.Pixel(199, ScreenY(s(), 10 - 4.9 * 0.25) - 1), gfx::clBlack);
  EXPECT_FALSE(host.StrobeImages().data_lines.empty());
  // A trail pixel between two images, beside no image.
  EXPECT_NE(layer.Pixel(200, ScreenY(s(), 10 - 4.9 * 0.81)), gfx::clBlack);
}

}  // namespace
}  // namespace mech::testing

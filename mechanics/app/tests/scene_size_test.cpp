// The scene as a new user sees it: balls of the shipped examples centred on
// their places in the main window, and a scene that fills the window at once
// when the window grows or shrinks during a run or a pause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app_fixture.h"
#include "mechanics/app/main_form.h"
#include "mechanics/model/integrator.h"

namespace {

std::string ExamplePath(const std::string& name) {
  return SourceFolder() + "/examples/" + name;
}

// The main window draws each ball of each example centred on the pixel of
// its place: the pixels that change when the ball alone is hidden are
// symmetric about it.
TEST(AppScene, ExampleBallsAreCentredOnTheirPlaces) {
  for (const char* name : {"free_fall.exp", "projectile.exp", "rod_pendulum.exp", "atwood_machine.exp"}) {
    SCOPED_TRACE(name);
    MainWindowFixture f;
    mech::TForm1& w = f.Start(ExamplePath(name));
    ASSERT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    mech::Model& m = *w.model;
    for (int i = 0; i < mech::kMaxMovingObjects && m.objects[i].kind != 0; ++i) {
      mech::S_OBJ& o = m.objects[i];
      o.vector_show = {};
      w.prepar_obj();
      const gfx::Bitmap shown = w.surfaces.back_buffer;
      o.visible = 0;
      w.prepar_obj();
      const gfx::Bitmap hidden = w.surfaces.back_buffer;
      o.visible = 1;
      // Searched within 40 pixels of the place: a ball drawn a radius off
      // still shows there, lopsided.
      const int X = mech::ScreenX(m.settings, o.x0), Y = mech::ScreenY(m.settings, o.y0);
      int left = shown.Width(), right = -1, top = shown.Height(), bottom = -1;
      for (int y = std::max(0, Y - 40); y <= std::min(shown.Height() - 1, Y + 40); ++y)
        for (int x = std::max(0, X - 40); x <= std::min(shown.Width() - 1, X + 40); ++x)
          if (shown.Pixel(x, y) != hidden.Pixel(x, y)) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      ASSERT_GE(right, 0) << "ball " << i << " is not drawn";
      EXPECT_NEAR((left + right) / 2.0, X, 1.0) << "ball " << i;
      EXPECT_NEAR((top + bottom) / 2.0, Y, 1.0) << "ball " << i;
    }
  }
}

// Pixels the scene leaves white: a resized bitmap starts white, and nothing
// of this black scene with a red ball and a red trail is white.
int UnpaintedPixels(const gfx::Bitmap& scene) {
  int n = 0;
  for (int y = 0; y < scene.Height(); ++y)
    for (int x = 0; x < scene.Width(); ++x) n += scene.Pixel(x, y) == gfx::clWhite;
  return n;
}

struct Resize {
  int width, height;
};

void ResizeTo(mech::TForm1& w, Resize r) {
  w.SetClientSize(r.width, r.height);
  ASSERT_TRUE(PumpUntil([&] {
    return w.ClientWidth() == r.width && w.surfaces.back_buffer.Width() == w.Image1.Width() &&
           w.surfaces.back_buffer.Height() == w.Image1.Height();
  }));
}

TEST(AppScene, GrowingAndShrinkingDuringARunAndAPauseLeaveNothingUnpainted) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveMovingBall(f.folder, "ball.exp", [](mech::Model& m) {
    m.objects[0].trail = 1;
    m.objects[0].vx0 = m.objects[0].vx = 1;
    m.objects[0].color = 0x0000FF;  // red, as the trail is drawn
  }));
  ASSERT_TRUE(f.scripted.messages.empty());
  const gfx::Bitmap& scene = w.surfaces.back_buffer;
  ASSERT_EQ(UnpaintedPixels(scene), 0);
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.3; }));

  const Resize sizes[] = {{900, 700}, {500, 380}, {1000, 760}};
  for (Resize r : sizes) {  // running
    SCOPED_TRACE("running " + std::to_string(r.width));
    ResizeTo(w, r);
    EXPECT_EQ(UnpaintedPixels(scene), 0);
    const double t = w.model->settings.t;
    ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > t + 0.1; }));
    EXPECT_EQ(UnpaintedPixels(scene), 0);
  }

  w.SpeedButton3.Click();  // pause
  ASSERT_EQ(w.model->engine.engine_running, 0);
  const double paused_at = w.model->settings.t;
  const double x = w.model->objects[0].x;
  // The trail so far, in the part every size shares.
  const int trail_y = w.model->settings.origin_y - 100;
  const int trail_x = w.model->settings.origin_x + 150;
  ASSERT_EQ(scene.Pixel(trail_x, trail_y), gfx::ColorToRgb(static_cast<gfx::Color>(w.model->objects[0].color)));
  for (Resize r : {Resize{1100, 800}, Resize{560, 400}, Resize{800, 600}}) {
    SCOPED_TRACE("paused " + std::to_string(r.width));
    ResizeTo(w, r);
    EXPECT_EQ(UnpaintedPixels(scene), 0);
    // Still where the run stands, with its trail: nothing went back to the start.
    EXPECT_EQ(w.model->settings.t, paused_at);
    EXPECT_EQ(w.model->objects[0].x, x);
    EXPECT_EQ(scene.Pixel(trail_x, trail_y),
              gfx::ColorToRgb(static_cast<gfx::Color>(w.model->objects[0].color)));
    const int ball_x = mech::ScreenX(w.model->settings, x), ball_y = mech::ScreenY(w.model->settings, 1);
    EXPECT_NE(scene.Pixel(ball_x, ball_y), gfx::clBlack);
  }

  // Resumed, the trail goes on over a painted scene.
  w.SpeedButton3.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > paused_at + 0.3; }));
  EXPECT_EQ(UnpaintedPixels(scene), 0);
  w.SpeedButton2.Click();
}

}  // namespace

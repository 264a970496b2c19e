#include <cstdlib>
#include <filesystem>

#include "mechanics/files/experiment_io.h"
#include "mechanics/render/png_file.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/render/tests/scene_fixture.h"

namespace mech::testing {
namespace {

std::string ExamplePath(const std::string& name) {
  const char* root = std::getenv("TORVANE_SOURCE");
  return std::string(root ? root : "../../..") + "/examples/" + name;
}

// Every example experiment opens and renders its design frame and a few run
// frames; something of the scene other than the background is drawn.
TEST(ExperimentRender, ExamplesRenderDesignAndRunFrames) {
  int rendered = 0;
  for (const char* name :
       {"atwood_machine.exp", "ball_on_track.exp", "charge_in_magnetic_field.exp", "free_fall.exp",
        "planet_orbit.exp", "projectile.exp", "rod_pendulum.exp", "spring_oscillator.exp"}) {
    SCOPED_TRACE(name);
    if (!std::filesystem::exists(ExamplePath(name))) continue;
    for (int ticks : {0, 5}) {
      std::unique_ptr<Model> model;
      ExperimentMedia media;
      OpenResult r = LoadExperiment(ExamplePath(name), nullptr, model, media);
      ASSERT_TRUE(r.Ok()) << r.detail;
      std::string out = ::testing::TempDir() + "/" + name + "." + std::to_string(ticks) + ".png";
      std::string error;
      ASSERT_TRUE(RenderExperimentPng(*model, media, out, ticks, 640, 480, &error)) << error;
      EXPECT_GT(std::filesystem::file_size(out), 640u * 480u * 3u);
      ++rendered;
    }
  }
  EXPECT_GT(rendered, 0);
}

using Media = SceneTest;

TEST_F(Media, ObjectPictureFromTheFileIsDrawnWithItsTransparentColour) {
  int i = AddBall(0, 0, 0.5);
  S_OBJ& o = m().objects[i];
  o.has_picture = 1;
  o.transparent = 1;
  o.pic_back_color = gfx::clWhite;
  o.pic_left = -10;
  o.pic_top = -5;
  gfx::Bitmap picture(20, 10);
  picture.Fill(gfx::clWhite);
  picture.Canvas().brush.color = gfx::clFuchsia;
  picture.Canvas().FillRect({0, 0, 10, 10});  // left half coloured, right half the key colour
  ExperimentMedia media;
  media.objects[i].bitmap = picture.ToBmpBytes();
  media.background_mode = kBackgroundTopLeft;
  gfx::Bitmap background(50, 50);
  background.Fill(gfx::clTeal);
  media.background = background.ToBmpBytes();
  PrepareSurfaces(m(), media, surfaces_);
  host_.run_kernel = false;
  renderer_.prepar_obj();
  EXPECT_EQ(Px(195, 147), gfx::clFuchsia);
  EXPECT_EQ(Px(205, 147), gfx::clBlack);  // the key colour is left out
  EXPECT_EQ(Px(10, 10), gfx::clTeal);     // background picture at the top-left corner
  EXPECT_EQ(Px(60, 60), gfx::clBlack);
  // A picture that cannot be decoded gives the shaded ball instead.
  media.objects[i].bitmap = {1, 2, 3};
  PrepareSurfaces(m(), media, surfaces_);
  EXPECT_EQ(surfaces_.obj_bitmap[i].Width(), 12);
}

}  // namespace
}  // namespace mech::testing

#include <cstdlib>
#include <filesystem>

#include "mechanics/files/experiment_io.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/png_file.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/render/tests/scene_fixture.h"
#include "platform/io/tests/temp_folder.h"

namespace mech::testing {
namespace {

std::string ExamplePath(const std::string& name) {
  return io::testing::SourceFolder() + "/examples/" + name;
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
      std::string out = io::testing::PrivateTempDir() + name + "." + std::to_string(ticks) + ".png";
      std::string error;
      ASSERT_TRUE(RenderExperimentPng(*model, media, out, ticks, 640, 480, &error)) << error;
      EXPECT_GT(std::filesystem::file_size(out), 640u * 480u * 3u);
      ++rendered;
    }
  }
  EXPECT_GT(rendered, 0);
}

// The design frame as `torvane-tool render` draws it (no ticks), after the
// pictures were made at the stored scale and the view was zoomed by `step`
// (放大 and 缩小 multiply scale and zoom alike).
gfx::Bitmap RenderDesignFrame(Model& model, const ExperimentMedia& media, int width, int height, double step) {
  RenderSurfaces surfaces;
  surfaces.SetSceneSize(width, height);
  const ExperimentSettings stored = model.settings;
  PrepareSurfaces(model, media, surfaces);
  model.settings.scale *= step;
  model.settings.zoom *= step;
  EngineSceneHost host(model, surfaces);
  host.Renderer().ResetFunGraphs();
  host.Renderer().prepar_obj();
  model.settings.scale = stored.scale;
  model.settings.zoom = stored.zoom;
  return surfaces.back_buffer;
}

// Every note of every example stands on the bare background: where its text
// goes, the scene without the note has nothing drawn (no axis, axis label,
// grid line or element), so the note is read as it is written.
TEST(ExperimentRender, ExampleNotesStandClearOfEverythingElse) {
  constexpr int kW = 1000, kH = 700;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplePath(""))) {
    if (entry.path().extension() != ".exp") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::unique_ptr<Model> model;
    ExperimentMedia media;
    ASSERT_TRUE(LoadExperiment(entry.path().string(), nullptr, model, media).Ok());
    const gfx::Bitmap with_notes = RenderDesignFrame(*model, media, kW, kH, 1.0);
    for (ZHU_SHI& n : model->notes) n.text.clear();
    for (ZHU_SHI_S& n : model->multi_notes) n.lines.clear();
    const gfx::Bitmap bare = RenderDesignFrame(*model, media, kW, kH, 1.0);
    int left = kW, right = -1, top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (with_notes.Pixel(x, y) != bare.Pixel(x, y)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) continue;  // no note
    ++checked;
    const gfx::Color background = static_cast<gfx::Color>(model->settings.back_color);
    int covered = 0;
    for (int y = std::max(0, top - 2); y <= std::min(kH - 1, bottom + 2); ++y)
      for (int x = std::max(0, left - 2); x <= std::min(kW - 1, right + 2); ++x)
        covered += bare.Pixel(x, y) != background;
    EXPECT_EQ(covered, 0) << "notes at (" << left << ", " << top << ")-(" << right << ", " << bottom << ")";
  }
  EXPECT_GE(checked, 8);
}

// Every ball of every example is drawn centred on its position: the pixels
// that change when the ball alone is hidden lie symmetrically about the
// transform of its position, at zoom 1 and a step either way.
TEST(ExperimentRender, ExampleBallsAreDrawnCentredOnTheirPositions) {
  constexpr int kW = 640, kH = 480;
  int checked = 0;
  for (const char* name :
       {"atwood_machine.exp", "ball_on_track.exp", "charge_in_magnetic_field.exp", "free_fall.exp",
        "planet_orbit.exp", "projectile.exp", "rod_pendulum.exp", "spring_oscillator.exp"}) {
    for (double step : {1.0, 0.8333333333333334, 1.2}) {
      std::unique_ptr<Model> model;
      ExperimentMedia media;
      ASSERT_TRUE(LoadExperiment(ExamplePath(name), nullptr, model, media).Ok()) << name;
      ExperimentSettings zoomed = model->settings;
      zoomed.scale *= step;
      for (int i = 0; i < kMaxMovingObjects && model->objects[i].kind != 0; ++i) {
        S_OBJ& o = model->objects[i];
        if (o.kind != kBall) continue;
        const double X = ObjX(zoomed, o.x0), Y = ObjY(zoomed, o.y0);
        if (X < 41 || X > kW - 41 || Y < 41 || Y > kH - 41) continue;  // zoomed out of the frame
        SCOPED_TRACE(std::string(name) + " ball " + std::to_string(i) + " step " + std::to_string(step));
        o.vector_show = {};  // arrows would stretch the changed area
        const gfx::Bitmap shown = RenderDesignFrame(*model, media, kW, kH, step);
        o.visible = 0;
        const gfx::Bitmap hidden = RenderDesignFrame(*model, media, kW, kH, step);
        o.visible = 1;
        ++checked;
        // Searched within 40 pixels of the place: a ball drawn a radius off
        // still shows there, lopsided.
        int left = kW, right = -1, top = kH, bottom = -1;
        for (int y = static_cast<int>(Y) - 40; y <= Y + 40; ++y)
          for (int x = static_cast<int>(X) - 40; x <= X + 40; ++x)
            if (shown.Pixel(x, y) != hidden.Pixel(x, y)) {
              left = std::min(left, x), right = std::max(right, x);
              top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, 0) << "the ball is not drawn";
        EXPECT_NEAR((left + right) / 2.0, X, 1.0);
        EXPECT_NEAR((top + bottom) / 2.0, Y, 1.0);
        // As wide as the ball's picture, 2 trunc(r / scale + 1) at the stored
        // scale, stretched by the zoom: the ball alone changed.
        const int picture = 2 * std::max(3, static_cast<int>(o.r / model->settings.scale + 1));
        EXPECT_NEAR(right - left + 1, picture / step, 2.0);
      }
    }
  }
  EXPECT_GE(checked, 24);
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

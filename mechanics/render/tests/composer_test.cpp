#include <fstream>

#include "mechanics/render/png_file.h"
#include "mechanics/render/tests/scene_fixture.h"
#include "platform/text/number.h"
#include "platform/io/tests/temp_folder.h"

namespace mech::testing {
namespace {

class Composer : public SceneTest {
 protected:
  Composer() : SceneTest(400, 300) {}
  void SetUp() override {
    text::SetDecimalSeparator('.');
    s().show_grid = 0;
  }
  void Track(double x1, double y1, double x2, double y2, gfx::Color color) {
    int i = m().straight_tracks.Count();
    m().straight_tracks.rec[i].x1 = x1;
    m().straight_tracks.rec[i].y1 = y1;
    m().straight_tracks.rec[i].x2 = x2;
    m().straight_tracks.rec[i].y2 = y2;
    m().straight_tracks.names[i] = "T" + std::to_string(i);
    m().UpdateTrackLine(i);
    Attr(m().straight_tracks.names[i], kStraightTrack, 2, 0, 0, 0, static_cast<int>(color));
  }
};

TEST_F(Composer, DesignFrameRunsTheEngineStepBetweenTheMeasurementsAndDrawsTheBoardLast) {
  host_.run_kernel = false;
  renderer_.prepar_obj();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"measure", "kernel", "measure", "board"}));
  host_.calls.clear();
  m().engine.engine_running = 1;  // during a run only the static layer and the variables
  renderer_.prepar_obj();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"measure"}));
}

TEST_F(Composer, DesignFrameLayersAndStaticLayer) {
  s().back_color = gfx::clNavy;
  Track(-10, 0, 10, 0, gfx::clLime);  // along the x axis
  int b = AddBall(0, 0, 0.5, 255, 0, 0);
  m().objects[b].vx0 = 10;
  m().objects[b].vector_show[kVecVelocity] = 1;
  s().v_color = gfx::clYellow;
  s().output_object = b;
  renderer_.prepar_obj();
  // The track lies under the ball, the velocity arrow over it.
  EXPECT_EQ(Px(150, 150), gfx::clLime);
  EXPECT_EQ(gfx::GetG(Px(197, 149)), 48);    // shaded red ball over the track
  EXPECT_EQ(Px(203, 150), gfx::clYellow);    // arrow from the centre over the ball
  EXPECT_EQ(Px(200 - 5, 145), gfx::clNavy);  // outside the disc
  EXPECT_EQ(Px(195, 150), gfx::clRed);       // real-time output object ringed, radius 5
  // The static layer holds the axes but none of the elements.
  EXPECT_EQ(surfaces_.run_background.Pixel(150, 150), gfx::clWhite);
  EXPECT_EQ(surfaces_.run_background.Pixel(300, 100), gfx::clNavy);
  // Objects are back at their initial state with the sub-step's accelerations.
  EXPECT_EQ(m().objects[b].x, 0.0);
  EXPECT_EQ(m().objects[b].vx, 10.0);
  EXPECT_EQ(m().objects[b].pixel_r, 5);
  EXPECT_EQ(s().present_straight_tracks, 1);
}

TEST_F(Composer, RunFrameStartsFromTheStaticLayerAndShowsCurrentPositions) {
  int b = AddBall(0, 0, 0.5, 0, 0, 255);
  renderer_.prepar_obj();
  surfaces_.run_background.SetPixel(10, 10, gfx::clFuchsia);  // a trail pixel
  m().engine.engine_running = 1;
  m().objects[b].x = 10;  // 100 px right of where it started
  s().t = 1.23456;
  renderer_.RunFrame();
  EXPECT_EQ(Px(10, 10), gfx::clFuchsia);
  EXPECT_EQ(m().objects[b].screen_x, 300);
  EXPECT_EQ(gfx::GetB(Px(299, 149)), 255);
  EXPECT_EQ(Px(197, 147), gfx::clBlack);
  EXPECT_EQ(host_.time_label, "  t = 1.23");
}

TEST_F(Composer, PausedRedrawShowsTheCurrentStateWithoutRunningAnything) {
  int b = AddBall(0, 0, 0.5, 0, 0, 255);
  renderer_.prepar_obj();
  host_.calls.clear();
  s().t = 2;
  m().objects[b].x = -10;
  renderer_.redraw();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"board"}));
  EXPECT_EQ(gfx::GetB(Px(99, 149)), 255);
  EXPECT_EQ(m().objects[b].x, -10.0);
  // At t = 0 the redraw is a full design frame.
  s().t = 0;
  renderer_.redraw();
  EXPECT_EQ(m().objects[b].x, 0.0);
}

// A scene made in code with one of each: a ball on a hanging spring in a
// field region, a track, a rope over a pulley, a note and a measurement.
TEST_F(Composer, SceneBuiltInCodeRendersWhereTheExperimentPutsThem) {
  surfaces_.SetSceneSize(400, 300);
  s().show_grid = 1;
  int ball = AddBall(-10, -5, 0.4, 255, 255, 0);                  // (100, 200)
  int left = AddBall(5, -8, 0.3, 0, 255, 0);                      // (250, 230)
  int right = AddBall(15, -8, 0.3, 0, 0, 255);                    // (350, 230)
  m().hanging_springs.rec[0] = {-10, 8, 13, 5, 0, double(ball)};  // fixed end (100, 70)
  m().hanging_springs.names[0] = "spring";
  Attr("spring", kHangingSpring, 1, 1, 4, 5, gfx::clWhite, gfx::clAqua);
  m().magnetic_fields.rec[0] = {-18, -12, -2, 2, -1, 1};  // (20, 130)-(180, 270), into the page
  m().magnetic_fields.names[0] = "field";
  Attr("field", kMagneticField, 1, 1, 0, 8, gfx::clSilver, gfx::clGreen);
  Track(0, -10, 19, -10, gfx::clLime);             // y = 250 from x = 200 to 390
  m().pulleys[0] = {1, 10, -2, 10, "pulley", ""};  // (300, 170)
  Attr("pulley", kPulley, 2, 1, 0, 8, gfx::clWhite, gfx::clGray);
  m().connecting_ropes.rec[0] = {double(left), double(right), 20, 1, 0};
  m().connecting_ropes.names[0] = "rope";
  m().rope_pulleys[0].count = 1;
  Attr("rope", kConnectingRope, 0, 1, 0, 0, 0, gfx::clFuchsia);
  AddNote(220, 20, -16, gfx::clWhite, "Torvane");
  AddDistance(ball, left, 220, 50, gfx::clYellow, "L=");
  host_.run_kernel = false;

  renderer_.prepar_obj();
  SavePng(surfaces_.back_buffer, io::testing::PrivateTempDir() + "scene_in_code.png");

  EXPECT_EQ(gfx::GetR(Px(99, 199)), 255);  // yellow ball at (100, 200)
  EXPECT_EQ(gfx::GetG(Px(99, 199)), 255);
  EXPECT_GT(gfx::GetG(Px(249, 229)), 150);  // green ball
  EXPECT_EQ(gfx::GetR(Px(249, 229)), 48);
  EXPECT_GT(gfx::GetB(Px(349, 229)), 150);  // blue ball
  EXPECT_EQ(gfx::GetR(Px(349, 229)), 48);
  EXPECT_EQ(Px(100, 70), gfx::clWhite);                      // spring's end dot
  EXPECT_GT(Count(gfx::clAqua, 90, 75, 111, 190), 40);       // its coil between the end and the ball
  EXPECT_EQ(Px(50, 130), gfx::clSilver);                     // field border
  EXPECT_EQ(Px(25, 140), gfx::clGreen);                      // first cross mark at (25, 140)
  EXPECT_EQ(Px(300, 250), gfx::clLime);                      // track
  EXPECT_EQ(Px(293, 170), gfx::clWhite);                     // filled pulley (the rope meets its centre)
  EXPECT_GT(Count(gfx::clFuchsia, 250, 170, 350, 230), 60);  // rope up to the pulley and down
  EXPECT_EQ(Px(320, 230), gfx::clBlack);                     // not straight across
  EXPECT_GT(Count(gfx::clWhite, 220, 20, 290, 40), 20);      // the note's text
  EXPECT_GT(Count(gfx::clYellow, 220, 50, 280, 63), 5);      // the measurement's label
  EXPECT_GT(Count(gfx::clYellow, 110, 205, 240, 226), 20);   // its dotted line between the balls
}

TEST_F(Composer, ExperimentRenderedAfterTicksShowsTheFallenBall) {
  s().use_gravity = 1;
  s().g = 9.8;
  s().show_axes = 0;
  int b = AddBall(0, 0, 0.5, 255, 255, 255);
  std::string out = io::testing::PrivateTempDir() + "fallen.png";
  std::string error;
  ASSERT_TRUE(RenderExperimentPng(m(), out, 64, 320, 240, &error)) << error;
  // 64 ticks of 100 sub-steps of 0.5 ms: t = 3.2 s, y = -g t^2 / 2 = -50.2 m.
  EXPECT_NEAR(m().settings.t, 3.2, 1e-9);
  EXPECT_NEAR(m().objects[b].y, -0.5 * 9.8 * 3.2 * 3.2, 0.05);
  std::ifstream f(out, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 320u * 240u * 3u);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  EXPECT_EQ(bytes[19], 320 % 256);  // IHDR width, big-endian
  EXPECT_FALSE(RenderExperimentPng(m(), out, 0, 0, 240, &error));
}

}  // namespace
}  // namespace mech::testing

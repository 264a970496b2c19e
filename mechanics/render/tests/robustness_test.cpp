/*
 * Runs the renderer through design, running and paused frames on input no dialog would produce.
 * One test loads a scene of extreme records once and then varies scale, zoom and origin over it.
 * The other sets only the digit count and reads back the time label. In both, the stubbed kernel
 * keeps the model as the test set it, and much of the check is simply that each drawing call
 * returns.
 */
#include <cmath>
#include <limits>

#include "mechanics/render/tests/scene_fixture.h"

namespace mech::testing {
namespace {

// Settings and records as a damaged or hand-edited file may carry them:
// every frame still ends, draws only inside the scene and leaves the
// surfaces their size.
class Robustness : public SceneTest {
 protected:
  void FillScene() {
    int a = AddBall(1, 1, 0.5);
    int b = AddBall(-3, 2, 0.2);
    m().objects[a].vector_show.fill(1);
    m().objects[a].vx = m().objects[a].vx0 = 1e300;
    m().hanging_springs.rec[0] = {0, 5, 1, 1, 0, double(a)};
    m().hanging_springs.names[0] = "S";
    // The third style is the coil count. SpringZigzag holds 1000 coils to 20, giving 4 * 20 + 3 =
    // 83 points.
    Attr("S", kHangingSpring, 4, 3, 1000, -50, 0xFF, 0xFF00);
    m().connecting_springs.rec[0] = {double(a), 77.0, 1, 1, 0};  // a reference past the table
    m().connecting_springs.names[0] = "CS";
    Attr("CS", kConnectingSpring, 0, 1, -3, 4, 0, 0xFF);
    m().electric_fields.rec[0] = {-5, -5, 5, 5, 1e-13, 1};
    m().electric_fields.names[0] = "E";
    Attr("E", kElectricField, 1, 1, 1, -3, 0xFFFFFF, 0xFFFF, 0xFF);
    m().electric_fields.rec[1] = {-1e7, -1e7, 1e7, 1e7, 0.7, -1};  // oblique, far larger than the scene
    m().electric_fields.names[1] = "E2";
    Attr("E2", kElectricField, 1, 3, 2, 0, 0xFFFFFF, 0xFFFF, 0xFF);
    m().magnetic_fields.rec[0] = {-5, -5, 5, 5, 10, -1};
    m().magnetic_fields.names[0] = "B";
    Attr("B", kMagneticField, 1, 1, 0, -7, 0xFFFFFF, 0xFF00, 0);
    m().damping_media.rec[0] = {-50, -50, 50, 50, 1, 1, 0};
    m().damping_media.names[0] = "Z";
    Attr("Z", kDampingMedium, 1, 1, 1, 20, 0xFF, 0xFF00, 0xFFFFFF);
    // A full circle of radius 1e9 m is 1e10 pixels at scale 0.1, more than a 32-bit int can hold.
    m().arc_tracks.rec[0] = {0, 0, 0, 2 * M_PI, 1e9, 0, 0};
    m().arc_tracks.names[0] = "C";
    Attr("C", kArcTrack, 1, 0, 0, 0, 0xFF);
    m().hanging_strings.rec[0] = {0, 5, 1, 1, 1, double(b)};
    m().hanging_strings.names[0] = "H";
    // Both wrap values are out of range: a huge depth and a negative nail index.
    m().string_wraps[0].depth = 5000;
    m().string_wraps[0].nails[0] = -4;
    Attr("H", kHangingString, 1, 1, 0, 0, 0xFF, 0xFF);
    m().connecting_ropes.rec[0] = {double(a), double(b), 1, 1, 0};
    m().connecting_ropes.names[0] = "R";
    m().rope_pulleys[0].count = -9;
    Attr("R", kConnectingRope, 0, 1, 0, 0, 0, 0xFF);
    m().fun_graphs[0].used = 1;
    m().fun_graphs[0].origin_px = std::numeric_limits<double>::quiet_NaN();
    m().fun_graphs[0].origin_py = 1e300;
    for (int k = 0; k < kFunGraphCurves; ++k) m().fun_graphs[0].x_vars[k] = m().fun_graphs[0].y_vars[k] = "t";
    surfaces_.fun_bitmap[0].SetSize(100, 80);
    AddNote(10, 10, 0, gfx::clWhite, "{t}");
  }
};

TEST_F(Robustness, DamagedSettingsStillGiveAFrame) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row damages one value and keeps the others at 0.1, 1 and 200, so a failure points to its
  // cause.
  struct Case {
    double scale, zoom;
    int origin_x;
  } cases[] = {
      {0.0, 1, 200},   {nan, 1, 200},  {1e-300, 1, 200},  {-0.1, 1, 200},       {0.1, 0, 200},
      {0.1, nan, 200}, {0.1, -2, 200}, {0.1, 1e-12, 200}, {0.1, 1, 2000000000}, {0.1, 1, -2000000000},
  };
  // Filled once, before the loop: the ball pictures are made at the default scale, and a second
  // call would register every name again.
  FillScene();
  host_.run_kernel = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scale << " " << c.zoom << " " << c.origin_x);
    s().scale = c.scale;
    s().zoom = c.zoom;
    s().origin_x = c.origin_x;
    s().show_fine_grid = 1;
    m().engine.engine_running = 0;
    renderer_.prepar_obj();
    renderer_.ResetFunGraphs();
    m().engine.engine_running = 1;
    renderer_.RunFrame();
    // A nonzero time with the engine stopped is the paused state. It goes back to 0 below so that
    // the next case starts from the design state.
    s().t = 1;
    m().engine.engine_running = 0;
    renderer_.redraw();
    s().t = 0;
    EXPECT_EQ(surfaces_.back_buffer.Width(), 400);
    EXPECT_EQ(surfaces_.back_buffer.Height(), 300);
  }
}

// The display digits are a stored count of either sign; the most negative
// one has no magnitude in an int, and labels show it as the widest format.
TEST_F(Robustness, TheMostNegativeDigitCountLabelsTheAxesMeasurementsAndTime) {
  const int a = AddBall(1, 1, 0.5), b = AddBall(-3, 2, 0.2);
  AddDistance(a, b, 10, 10, gfx::clWhite, "d=");
  s().digits = std::numeric_limits<int32_t>::min();
  s().show_axes = 1;
  host_.run_kernel = false;
  renderer_.prepar_obj();
  // 0.5 is exact in binary, so even the widest format prints it without trailing digits.
  s().t = 0.5;
  m().engine.engine_running = 1;
  renderer_.RunFrame();
  EXPECT_EQ(host_.time_label, "  t = 0.5");
}

}  // namespace
}  // namespace mech::testing

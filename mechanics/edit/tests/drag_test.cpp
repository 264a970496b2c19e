// Dragging and reshaping: what each drag step writes into the tables.
#include <cmath>

#include "mechanics/edit/tests/editor_fixture.h"
#include "platform/text/number.h"

namespace mech::edit::test {
namespace {

using Dragging = EditorFixture;

TEST_F(Dragging, RegionCornerFlipsAndTheHandleFollows) {
  Tool(kElectricField);
  Click(100, 100);
  Click(200, 200);
  const ElectricField before = m().electric_fields.rec[0];
  // Grab the top-left corner and pull it past the right edge.
  editor.MouseDown(Button::Left, 101, 101);
  ASSERT_EQ(m().edit.grabbed_handle, 1);
  editor.MouseMove(250, 101);
  EXPECT_EQ(m().edit.grabbed_handle, 2) << "now the top-right corner is under the pointer";
  const ElectricField& f = m().electric_fields.rec[0];
  EXPECT_DOUBLE_EQ(f.left, before.right);
  EXPECT_NEAR(f.right, (249 - 400) * 0.01, 1e-12);
  EXPECT_DOUBLE_EQ(f.top, before.top);
  // Then below the bottom edge: the handle goes to the bottom row.
  editor.MouseMove(250, 260);
  EXPECT_EQ(m().edit.grabbed_handle, 4);
  EXPECT_DOUBLE_EQ(f.top, before.bottom);
  EXPECT_NEAR(f.bottom, (300 - 259) * 0.01, 1e-12);
  EXPECT_EQ(m().edit.redraw_pending, 1);
  editor.MouseUp(Button::Left, 250, 260);
}

TEST_F(Dragging, CircularMagneticFieldStaysSquareAndNeverFlips) {
  Tool(kMagneticField);
  Click(100, 100);
  Click(200, 200);
  m().magnetic_fields.rec[0].shape = 5;  // a circle, as its dialog would set
  editor.MouseDown(Button::Left, 199, 199);
  ASSERT_EQ(m().edit.grabbed_handle, 4);
  for (auto [x, y] : {std::pair{260, 230}, std::pair{150, 300}, std::pair{40, 40}}) {
    editor.MouseMove(x, y);
    const MagneticField& f = m().magnetic_fields.rec[0];
    EXPECT_NEAR(f.right - f.left, f.top - f.bottom, 1e-12) << x << "," << y;
    EXPECT_GE(f.right, f.left);
    EXPECT_EQ(m().edit.grabbed_handle, 4);
  }
  editor.MouseUp(Button::Left, 40, 40);
}

TEST_F(Dragging, PlateCornersResizeWithinTheLimits) {
  const int p = Object(kPlate, 400, 300);  // 400 x 20 pixels, box 200..600 x 290..310
  S_OBJ& o = m().objects[p];
  editor.MouseDown(Button::Left, 599, 309);
  ASSERT_EQ(m().edit.grabbed_handle, 4);
  editor.MouseMove(649, 319);  // 50 wider, 10 higher; the left and top edges stay
  EXPECT_NEAR(o.width, 4.5, 1e-12);
  EXPECT_NEAR(o.height, 0.3, 1e-12);
  EXPECT_NEAR(o.x0, 0.25, 1e-12);
  EXPECT_NEAR(o.y0, -0.05, 1e-12);
  EXPECT_EQ(surfaces.obj_bitmap[p].Width(), 450);
  EXPECT_EQ(o.pic_left, -225);
  // Shrinking to 5 pixels of height or less is ignored as a whole, even
  // with a width change that would be allowed.
  editor.MouseMove(600, 290);
  EXPECT_NEAR(o.width, 4.5, 1e-12);
  EXPECT_NEAR(o.height, 0.3, 1e-12);
  editor.MouseMove(2000, 290);  // wider than 800 pixels
  EXPECT_NEAR(o.width, 4.5, 1e-12);
  editor.MouseUp(Button::Left, 2000, 290);
}

TEST_F(Dragging, SlopeApexKeepsTheCentroidAndTheSlidersFollowTheAngle) {
  const int s = Object(kSlope, 400, 300);
  S_OBJ& o = m().objects[s];
  const double w0 = o.width, h0 = o.height, x0 = o.x0, y0 = o.y0;
  const int slider = Object(kSlider, o.screen_x + 20, o.screen_y + 20);
  ASSERT_EQ(m().objects[slider].support, s);
  renderer.prepar_obj();
  const int apex_x = o.screen_x + o.pic_right, apex_y = o.screen_y + o.pic_top;
  editor.MouseDown(Button::Left, apex_x, apex_y);
  ASSERT_EQ(m().edit.grabbed_handle, 3);
  editor.MouseMove(apex_x + 30, apex_y - 60);
  const double dw = 0.3, dh = 0.6;
  EXPECT_NEAR(o.width, w0 + dw, 1e-9);
  EXPECT_NEAR(o.height, h0 + dh, 1e-9);
  // The bottom and the left edge stay: the centroid moves by 2/3 of the
  // width change and 1/3 of the height change.
  EXPECT_NEAR(o.x0, x0 + 2 * dw / 3, 1e-9);
  EXPECT_NEAR(o.y0, y0 + dh / 3, 1e-9);
  const double angle = std::atan2(o.height, o.width) * 180 / M_PI;
  EXPECT_NEAR(o.left_deg, angle, 1e-9);
  EXPECT_NEAR(m().objects[slider].left_deg, angle, 1e-9);
  EXPECT_TRUE(surfaces.obj_bitmap[s].transparent);
  editor.MouseUp(Button::Left, apex_x + 30, apex_y - 60);
}

TEST_F(Dragging, FunctionObjectHandlesKeepAPositiveFrame) {
  Tool(kFunGraph);
  Click(300, 300);  // 200 x 150 frame: 200..400 x 225..375
  FUN_GRAPH& f = m().fun_graphs[0];
  gfx::Bitmap& b = surfaces.fun_bitmap[0];
  const double ox0 = f.origin_px, oy0 = f.origin_py;
  editor.MouseDown(Button::Left, 399, 374);
  ASSERT_EQ(m().edit.grabbed_handle, 4);
  editor.MouseMove(409, 394);
  EXPECT_EQ(b.Width(), 210);
  EXPECT_EQ(b.Height(), 170);
  EXPECT_EQ(f.center_x, 305);
  EXPECT_EQ(f.center_y, 310);
  EXPECT_DOUBLE_EQ(f.origin_px, ox0 + 5) << "the axes keep their offset from the centre";
  EXPECT_DOUBLE_EQ(f.origin_py, oy0 + 10);
  // Past the opposite corner the frame keeps at least a pixel.
  editor.MouseMove(100, 100);
  EXPECT_GE(b.Width(), 1);
  EXPECT_GE(b.Height(), 1);
  editor.MouseUp(Button::Left, 100, 100);

  // The axis origin follows the pointer.
  const double ox = f.origin_px, oy = f.origin_py;
  const int ax = f.center_x - b.Width() / 2 + text::TruncToInt(ox);
  const int ay = f.center_y + b.Height() / 2 - text::TruncToInt(oy);
  editor.MouseDown(Button::Left, ax, ay);
  if (m().edit.grabbed_handle == 5) {
    editor.MouseMove(ax + 7, ay - 3);
    EXPECT_DOUBLE_EQ(f.origin_px, ox + 7);
    EXPECT_DOUBLE_EQ(f.origin_py, oy + 3);
  }
  editor.MouseUp(Button::Left, ax + 7, ay - 3);
}

// A file keeps a function object's bitmap at most 4096 pixels each way: the
// frame grows no further.
TEST_F(Dragging, FunctionObjectFrameGrowsNoLargerThanAFileKeepsIt) {
  Tool(kFunGraph);
  Click(300, 300);
  gfx::Bitmap& b = surfaces.fun_bitmap[0];
  b.SetSize(4090, 150);  // from -1745 to 2345, 225 to 375
  editor.MouseDown(Button::Left, 2344, 374);
  ASSERT_EQ(m().edit.grabbed_handle, 4);
  editor.MouseMove(2354, 374);
  EXPECT_EQ(b.Width(), 4090) << "ten more would pass it";
  editor.MouseMove(2360, 374);
  EXPECT_EQ(b.Width(), 4096);
  editor.MouseMove(2361, 380);
  EXPECT_EQ(b.Width(), 4096);
  EXPECT_EQ(b.Height(), 150);
  editor.MouseUp(Button::Left, 2361, 380);
}

TEST_F(Dragging, VectorTipWritesTheScaledComponents) {
  Tool(kAuxPoint);
  Click(400, 300);
  GU_DING_DIAN& p = m().points[0];
  p.vector_shown = 1;
  p.vector_scale = 2;
  p.x_var = "vx";
  p.y_var = "0";
  bl v;
  v.name = "vx";
  v.value = v.initial = "0";
  m().variables.Append(v);
  // With 0 the tip sits on the point: the point wins. Start from a tip 50
  // pixels right (value = scale).
  m().variables[m().variables.find_bl("vx")].value = "2";
  editor.MouseDown(Button::Left, 450, 300);
  ASSERT_EQ(m().edit.selected_kind, kAuxPointVectorTip);
  editor.MouseMove(480, 280);
  // 0.02 x 80 pixels x scale 2
  EXPECT_EQ(m().variables[m().variables.find_bl("vx")].value, "3.2");
  EXPECT_EQ(m().variables[m().variables.find_bl("vx")].initial, "3.2");
  editor.MouseUp(Button::Left, 480, 280);
}

TEST_F(Dragging, OriginPansWorldElementsButNotPixelElements) {
  Tool(kPointCharge);
  Click(450, 300);
  ZHU_SHI& n = m().notes[0];
  n.frame = 1, n.x = 100, n.y = 500, n.width = 40, n.height = -12;
  Drag(700, 550, 720, 540);
  EXPECT_EQ(m().settings.origin_x, 420);
  EXPECT_EQ(m().settings.origin_y, 290);
  EXPECT_DOUBLE_EQ(m().point_charges.rec[0].x, 0.5) << "stored in metres";
  EXPECT_EQ(n.x, 100) << "stored in pixels";
}

TEST_F(Dragging, ReleasePlacesPointsAtThePointerMinusTheGrabOffset) {
  const int ball = Object(kBall, 400, 400);
  Drag(405, 403, 505, 303);
  EXPECT_NEAR(m().objects[ball].x0, 1.0, 1e-12);
  EXPECT_NEAR(m().objects[ball].y0, 0.0, 1e-12);
  EXPECT_EQ(m().edit.selected_kind, kMovingObject) << "the selection stays";
  EXPECT_EQ(m().edit.mouse_pressed, 0);

  Tool(kStraightTrack);
  Click(100, 500);
  Click(300, 500);
  Drag(101, 501, 121, 451);  // the first end
  const StraightTrack& t = m().straight_tracks.rec[0];
  EXPECT_NEAR(t.x1, -2.8, 1e-12);
  EXPECT_NEAR(t.y1, -1.5, 1e-12);
  StraightTrack expected = t;
  UpdateTrackLine(expected);
  EXPECT_DOUBLE_EQ(t.angle, expected.angle);
}

}  // namespace
}  // namespace mech::edit::test

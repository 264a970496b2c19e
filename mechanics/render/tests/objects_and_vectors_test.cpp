#include "mechanics/render/tests/scene_fixture.h"

namespace mech::testing {
namespace {

using MovingObjects = SceneTest;

TEST_F(MovingObjects, ShadedBallPixels) {
  S_OBJ& o = m().objects[0];
  o.kind = kBall;
  o.r = 0.95;  // R = trunc(9.5 + 1) = 10 at scale 0.1
  o.red = o.green = o.blue = 255;
  gfx::Bitmap b;
  DrawBallPicture(m(), 0, b);
  ASSERT_EQ(b.Width(), 20);
  ASSERT_EQ(b.Height(), 20);
  // s = 2, D = 12, slope 21 per pixel from the highlight point (8, 8).
  EXPECT_EQ(b.Pixel(8, 8), gfx::clWhite);
  EXPECT_EQ(b.Pixel(10, 8), gfx::clWhite);             // d = 2
  EXPECT_EQ(b.Pixel(11, 8), gfx::Rgb(240, 240, 240));  // d = 3: 255 - 63 + 48
  EXPECT_EQ(b.Pixel(10, 18), gfx::Rgb(88, 88, 88));    // d = 10.2: trunc(255 - 214.2) + 48
  EXPECT_EQ(b.Pixel(0, 0), gfx::clBlack);              // outside the disc
  EXPECT_EQ(b.Pixel(19, 19), gfx::clBlack);

  o.red = 200;
  o.green = 0;
  o.blue = 0;
  o.r = 0.05;  // R = 3
  DrawBallPicture(m(), 0, b);
  EXPECT_EQ(b.Width(), 6);
  // A channel of 0 never goes below 48; at the highlight point (3, 3) red is 200 + 48.
  EXPECT_EQ(b.Pixel(3, 3), gfx::Rgb(248, 48, 48));
}

// A ball keeps the depth of the bitmap it is drawn into (a picture loaded
// there before may have left 24 or 16 bits): its pixels are the 32-bit
// ball's, reduced to that depth, large or small.
TEST_F(MovingObjects, ShadedBallAtEveryDepth) {
  S_OBJ& o = m().objects[0];
  o.kind = kBall;
  o.red = 250;
  o.green = 120;
  o.blue = 30;
  for (double r : {0.05, 0.95, 7.0}) {
    o.r = r;
    gfx::Bitmap full;
    DrawBallPicture(m(), 0, full);
    for (int bits : {24, 16}) {
      SCOPED_TRACE(::testing::Message() << "radius " << r << ", " << bits << " bits");
      gfx::Bitmap b(5, 5);
      b.SetPixelFormat(bits);
      DrawBallPicture(m(), 0, b);
      ASSERT_EQ(b.PixelFormat(), bits);
      gfx::Bitmap want = full;
      want.SetPixelFormat(bits);
      int wrong = 0;
      for (int y = 0; y < full.Height(); ++y)
        for (int x = 0; x < full.Width(); ++x) wrong += b.Pixel(x, y) != want.Pixel(x, y);
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(MovingObjects, BallIsDrawnAtItsInitialPositionAndMarkedWhenSelected) {
  int i = AddBall(3.0, -2.0, 0.5);  // screen (230, 170), R = 6
  m().objects[i].x = 9;             // the design drawing goes back to x0, y0
  Clear();
  renderer_.Draw_obj();
  EXPECT_EQ(m().objects[i].x, 3.0);
  EXPECT_EQ(m().objects[i].screen_x, 230);
  EXPECT_EQ(m().objects[i].screen_y, 170);
  EXPECT_EQ(gfx::GetG(Px(229, 169)), 48);  // shaded red near the centre
  EXPECT_GT(gfx::GetR(Px(229, 169)), 200);
  EXPECT_EQ(Px(238, 170), gfx::clBlack);  // outside the disc

  m().objects[i].pixel_r = 5;
  m().edit.selected_kind = kMovingObject;
  m().edit.current_element = i;
  Clear();
  renderer_.Draw_obj();
  EXPECT_EQ(Px(225, 170), gfx::clWhite);  // ring of radius 5 in the inverted background
}

// A selected plate is outlined and its handles drawn with the pen width the
// canvas has (the design frame leaves the line width there), and the pen is
// given back as it was found.
TEST_F(MovingObjects, SelectedPlateHandlesUseTheCanvasPenWidth) {
  S_OBJ& o = m().objects[0];
  o.kind = kPlate;
  o.enable = o.visible = 1;
  o.name = "plate0";
  o.pic_left = -20;
  o.pic_top = -10;
  o.pic_right = 20;
  o.pic_bottom = 10;
  Attr(o.name, kMovingObject, 0, 0, 0, 0, 0);
  surfaces_.obj_bitmap[0].SetSize(40, 20);
  surfaces_.obj_bitmap[0].Fill(gfx::clGreen);
  m().edit.selected_kind = kMovingObject;
  m().edit.current_element = 0;
  Clear();
  canvas().pen.width = 3;
  canvas().pen.style = gfx::PenStyle::Dot;
  renderer_.Draw_obj();
  // Top-left handle (172, 132)-(188, 148): a three-pixel outline covers
  // columns 171 to 173.
  EXPECT_EQ(Px(173, 140), gfx::clBlack);
  EXPECT_EQ(Px(176, 140), gfx::clWhite);
  EXPECT_EQ(canvas().pen.width, 3);
  EXPECT_EQ(canvas().pen.style, gfx::PenStyle::Dot);
}

TEST_F(MovingObjects, InvisibleObjectIsNeitherDrawnNorMoved) {
  int i = AddBall(3.0, -2.0, 0.5);
  m().objects[i].visible = 0;
  m().objects[i].x = 9;
  Clear();
  renderer_.Draw_obj();
  EXPECT_EQ(m().objects[i].x, 9.0);
  EXPECT_EQ(Count(gfx::clBlack, 0, 0, 400, 300), 400 * 300);
}

class Vectors : public SceneTest {
 protected:
  int Ball(double vx, double vy) {
    int i = AddBall(0, 0, 0.05);  // at the origin (200, 150)
    m().objects[i].vx = vx;
    m().objects[i].vy = vy;
    m().objects[i].vector_show[kVecVelocity] = 1;
    return i;
  }
};

TEST_F(Vectors, ArrowShaftAndHeadPixels) {
  Ball(10, 0);  // 10 m/s at v_scale 10: 50 pixels to the right
  s().v_color = gfx::clLime;
  Clear();
  renderer_.Draw_obj_v(0);
  EXPECT_EQ(Px(201, 150), gfx::clLime);
  EXPECT_EQ(Px(249, 150), gfx::clLime);
  EXPECT_EQ(Px(251, 150), gfx::clBlack);
  // Head strokes from (250, 150) to (237, 154) and (237, 146).
  EXPECT_EQ(Px(240, 153), gfx::clLime);
  EXPECT_EQ(Px(240, 147), gfx::clLime);
  EXPECT_EQ(Px(240, 151), gfx::clBlack);
}

TEST_F(Vectors, ComponentsAndCaps) {
  struct Case {
    double vx, vy;
    int sw;
    int on_x, on_y;    // a pixel the arrow covers
    int off_x, off_y;  // a pixel it must not cover
  } cases[] = {
      {0, -10, kVecVelocity, 200, 190, 200, 110},  // straight down the screen
      {-1, 0, kVecVx, 196, 150, 203, 150},         // 5 px to the left, head to the right of the tip
      {-1, 0, kVecVx, 200, 150, 0, 0},
      {300, 0, kVecVelocity, 399, 150, 200, 140},  // 1500 px cut to 1200: reaches the edge
      {0, 10, kVecVx, 0, 0, 200, 140},             // zero-length x component: nothing above
      {0, 0, kVecVelocity, 0, 0, 201, 150},        // at rest: no arrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.vx << "," << c.vy << " switch " << c.sw);
    m().objects[0] = S_OBJ{};
    int i = Ball(c.vx, c.vy);
    m().objects[i].vector_show = {};
    m().objects[i].vector_show[c.sw] = 1;
    s().v_color = gfx::clLime;
    Clear();
    renderer_.Draw_obj_v(0);
    if (c.on_x || c.on_y) {
      EXPECT_EQ(Px(c.on_x, c.on_y), gfx::clLime);
    }
    EXPECT_EQ(Px(c.off_x, c.off_y), gfx::clBlack);
  }
  // The x component of (-1, 0): head strokes to (196 + 14, 146) and (210, 154).
  m().objects[0] = S_OBJ{};
  int i = Ball(-1, 0);
  m().objects[i].vector_show = {};
  m().objects[i].vector_show[kVecVx] = 1;
  Clear();
  renderer_.Draw_obj_v(0);
  EXPECT_EQ(Px(203, 148), gfx::clLime);
}

TEST_F(Vectors, RedrawingDoesNotChangeTheForceRecordOrTheArrows) {
  int i = Ball(0, 0);
  S_OBJ& o = m().objects[i];
  o.vector_show = {};
  o.vector_show[int(kVecFirstForce) + int(kForceResultant)] = 1;
  o.vector_show[int(kVecFirstForce) + int(kForceFriction)] = 1;
  s().force_colors[kForceResultant] = gfx::clAqua;
  s().force_colors[kForceFriction] = gfx::clRed;
  ForceRecord& f = m().forces[i];
  f.own = {0, 4};        // 20 px up
  f.friction = {-2, 0};  // 10 px left
  f.friction_state = 1;
  Clear();
  renderer_.Draw_obj_v(0);
  gfx::Bitmap first = surfaces_.back_buffer;
  // The resultant includes the friction: (-2, 4) -> towards the upper left.
  EXPECT_EQ(Px(196, 142), gfx::clAqua);
  for (int k = 0; k < 3; ++k) renderer_.Draw_obj_v(0);
  EXPECT_EQ(f.own.x, 0);
  EXPECT_EQ(f.own.y, 4);
  for (int x = 150; x < 250; ++x)
    for (int y = 100; y < 200; ++y) ASSERT_EQ(Px(x, y), first.Pixel(x, y)) << x << "," << y;
  // In exclusive-or mode a second call takes every arrow away again.
  Clear(gfx::Rgb(1, 2, 3));
  s().back_color = gfx::Rgb(1, 2, 3);
  gfx::Bitmap before = surfaces_.back_buffer;
  renderer_.Draw_obj_v(1);
  EXPECT_NE(Px(196, 142), before.Pixel(196, 142));
  renderer_.Draw_obj_v(1);
  for (int x = 150; x < 250; ++x)
    for (int y = 100; y < 200; ++y) ASSERT_EQ(Px(x, y), before.Pixel(x, y)) << x << "," << y;
}

TEST_F(Vectors, PlatesGetNoForceArrowsAndWeightNeedsGravity) {
  int i = Ball(0, 0);
  S_OBJ& o = m().objects[i];
  o.vector_show = {};
  o.vector_show[int(kVecFirstForce) + int(kForceGravity)] = 1;
  o.m = 2;
  s().force_colors[kForceGravity] = gfx::clYellow;
  Clear();
  renderer_.Draw_obj_v(0);
  EXPECT_EQ(Px(200, 160), gfx::clBlack);
  s().use_gravity = 1;  // 19.6 N at f_scale 10: 98 px down
  renderer_.Draw_obj_v(0);
  EXPECT_EQ(Px(200, 240), gfx::clYellow);
  o.kind = kPlate;
  Clear();
  renderer_.Draw_obj_v(0);
  EXPECT_EQ(Px(200, 240), gfx::clBlack);
}

TEST_F(Vectors, AnchorIsTheInitialPositionBeforeARunAndTheCurrentOneDuringIt) {
  int i = Ball(10, 0);
  m().objects[i].x = 5;  // 50 px right of x0
  s().v_color = gfx::clLime;
  Clear();
  renderer_.Draw_obj_v(0);
  EXPECT_EQ(Px(210, 150), gfx::clLime);
  m().engine.engine_running = 1;
  Clear();
  renderer_.Draw_obj_v(0);
  EXPECT_EQ(Px(210, 150), gfx::clBlack);
  EXPECT_EQ(Px(260, 150), gfx::clLime);
}

}  // namespace
}  // namespace mech::testing

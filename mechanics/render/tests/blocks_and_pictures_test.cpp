#include "mechanics/render/testing/pictures.h"
#include "mechanics/render/tests/scene_fixture.h"

namespace mech::testing {
namespace {

class BlocksAndPictures : public SceneTest {
 protected:
  // A plate or slope with a plain picture of the given size and colour.
  int Block(int kind, double x, double y, int w, int h, gfx::Color color) {
    int i = m().MovingObjectCount();
    S_OBJ& o = m().objects[i];
    o.kind = kind;
    o.x0 = o.x = x;
    o.y0 = o.y = y;
    o.width = w * s().scale;
    o.height = h * s().scale;
    o.m0 = o.m = 1;
    o.enable = o.visible = 1;
    o.name = "block" + std::to_string(i);
    gfx::Bitmap& b = surfaces_.obj_bitmap[i];
    b.SetSize(w, h);
    b.Fill(color);
    o.pic_left = -(w / 2);
    o.pic_top = -(h / 2);
    o.pic_right = w / 2;
    o.pic_bottom = h / 2;
    Attr(o.name, kMovingObject, 0, 0, 0, 0, 0);
    return i;
  }
};

TEST_F(BlocksAndPictures, SlopePictureIsPlacedByItsCentroidWithWhiteSeeThrough) {
  int i = Block(kSlope, 0, 0, 60, 30, gfx::clWhite);
  gfx::Canvas& c = surfaces_.obj_bitmap[i].Canvas();
  c.pen.color = c.brush.color = gfx::clRed;
  c.brush.style = gfx::BrushStyle::Solid;
  const gfx::Point tri[3] = {{0, 29}, {59, 29}, {59, 0}};  // face on the left
  c.Polygon(tri);
  Clear(gfx::clBlue);
  renderer_.Draw_obj();
  const S_OBJ& o = m().objects[i];
  EXPECT_EQ(o.pic_left, -40);  // centroid two thirds across
  EXPECT_EQ(o.pic_top, -20);   // and two thirds down
  EXPECT_EQ(o.pic_right, 20);
  EXPECT_EQ(o.pic_bottom, 10);
  EXPECT_EQ(Px(200 + 15, 150 + 5), gfx::clRed);
  EXPECT_EQ(Px(200 - 35, 150 - 15), gfx::clBlue);  // the white corner is transparent
  m().objects[i].side = 1;
  renderer_.Draw_obj();
  EXPECT_EQ(m().objects[i].pic_left, -20);  // one third across
}

TEST_F(BlocksAndPictures, SelectedPlateGetsCornerHandles) {
  int i = Block(kPlate, 0, 0, 80, 20, gfx::clGreen);
  m().edit.selected_kind = kMovingObject;
  m().edit.current_element = i;
  Clear();
  renderer_.Draw_obj();
  EXPECT_EQ(Px(200, 150), gfx::clGreen);
  EXPECT_EQ(Px(152, 140), gfx::clBlack);              // top-left handle (152, 132)-(168, 148): black outline
  EXPECT_EQ(Px(160, 140), gfx::clWhite);              // white inside, over the plate's corner
  EXPECT_EQ(Px(242 - 8 + 2, 160 + 2), gfx::clWhite);  // bottom-right handle around (240, 160)
}

TEST_F(BlocksAndPictures, SliderOnABallIsNotDrawn) {
  int ball = AddBall(-5, 0, 0.3);
  int slider = Block(kSlider, 5, 0, 20, 10, gfx::clYellow);
  m().objects[slider].support = ball;
  Clear();
  renderer_.Draw_obj();
  EXPECT_EQ(Count(gfx::clYellow, 0, 0, 400, 300), 0);
}

TEST_F(BlocksAndPictures, PicturesFollowTheZoom) {
  int i = Block(kPlate, 0, 0, 40, 20, gfx::clGreen);
  m().objects[i].pic_left = -30;  // an offset reference point
  m().objects[i].pic_top = -10;
  m().objects[i].screen_x = 200;  // run frames place objects before their pictures
  m().objects[i].screen_y = 150;
  s().zoom = 1.05;  // near 1: unscaled at the picture's own corner
  Clear();
  renderer_.DrawObjectPictures();
  EXPECT_EQ(Px(171, 150), gfx::clGreen);
  EXPECT_EQ(Px(215, 150), gfx::clBlack);
  s().zoom = 2;  // otherwise centred on the object, W / 2 / zoom each way
  Clear();
  renderer_.DrawObjectPictures();
  EXPECT_EQ(Px(190, 145), gfx::clGreen);
  EXPECT_EQ(Px(209, 154), gfx::clGreen);
  EXPECT_EQ(Px(211, 150), gfx::clBlack);
  EXPECT_EQ(Px(185, 150), gfx::clBlack);
}

// A ball carrying a photo larger than it is drawn (the scene zoomed out):
// each drawn pixel is the photo's pixel at the same place of its plain
// stretch, its key colour (the bottom-left pixel) left out, whatever the
// frame; the stretch is made once for a size and a picture, and again only
// when the zoom, the picture or the animation frame changes.
TEST_F(BlocksAndPictures, APhotoDrawnSmallerIsStretchedOnceForItsSizeAndPicture) {
  const int i = Block(kBall, 0, 0, 10, 10, gfx::clBlack);
  S_OBJ& o = m().objects[i];
  o.screen_x = 200;
  o.screen_y = 150;
  gfx::Bitmap& b = surfaces_.obj_bitmap[i];
  auto photo = [&](int seed) {
    b = PatternedPicture(401, 300, 32, seed);
    b.SetPixel(0, 299, gfx::Rgb(1, 2, 3));  // a colour nothing else has
    b.transparent = true;
    b.transparent_color = gfx::clDefault;
  };
  struct Frame {
    double zoom;
    int seed;            // the picture shown (an animation's next frame: another seed)
    bool design;         // the design frame's drawing rather than a run frame's
    uint64_t stretched;  // pixels stretched for it
  };
  const Frame frames[] = {
      {4, 0, false, 100 * 75},
      {4, 0, false, 0},
      {4, 0, true, 0},
      {5, 0, false, 80 * 60},
      {5, 1, false, 80 * 60},
      {5, 1, false, 0},
      {1.2, 1, false, 333 * 250},
      // Drawn larger than the photo: straight from it.
      {0.5, 1, false, 0},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(::testing::Message() << "zoom " << f.zoom << " picture " << f.seed);
    if (b.Empty() || b.Pixel(1, 0) != PatternedPicture(401, 300, 32, f.seed).Pixel(1, 0)) photo(f.seed);
    s().zoom = f.zoom;
    Clear();
    const uint64_t before = surfaces_.stretched_pixels;
    if (f.design) {
      s().origin_x = 200;
      s().origin_y = 150;
      renderer_.Draw_obj();
    } else {
      renderer_.DrawObjectPictures();
    }
    EXPECT_EQ(surfaces_.stretched_pixels - before, f.stretched);
    const gfx::Rect r{Trunc(200 - 200 / f.zoom), Trunc(150 - 150 / f.zoom), Trunc(200 + 200 / f.zoom),
                      Trunc(150 + 150 / f.zoom)};
    const int w = r.right - r.left, h = r.bottom - r.top;
    int wrong = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 400; ++x) {
        gfx::Color want = gfx::clBlack;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
          const gfx::Color p = b.Pixel(int((2 * (x - r.left) + 1) * 401LL / (2 * w)),
                                       int((2 * (y - r.top) + 1) * 300LL / (2 * h)));
          if (p != gfx::Rgb(1, 2, 3)) want = p;
        }
        wrong += Px(x, y) != want;
      }
    }
    // The stretch's own bottom-left pixel is another one of the photo's.
    EXPECT_EQ(wrong, 0);
  }
  // The copy goes with the object.
  s().zoom = 4;
  renderer_.DrawObjectPictures();
  ASSERT_FALSE(surfaces_.obj_stretched[i].bitmap.Empty());
  o.kind = 0;
  renderer_.DrawObjectPictures();
  EXPECT_TRUE(surfaces_.obj_stretched[i].bitmap.Empty());
}

}  // namespace
}  // namespace mech::testing

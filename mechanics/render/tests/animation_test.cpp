#include "mechanics/render/tests/scene_fixture.h"
#include <utility>

#include "platform/gfx/picture.h"
#include "platform/gfx/testing/qt_gif_frames.h"
#include "platform/gfx/tests/gif_fixture.h"

namespace mech::testing {
namespace {

// An animated GIF of 1 x 1 frames, one per colour index, with the given
// delay (hundredths of a second) before each frame.
std::vector<uint8_t> TinyGif(int frames, int delay) {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0,  // index 0: red
                            0,   0,   0xFF};  // index 1: blue
  for (int f = 0; f < frames; ++f) {
    const uint8_t index = static_cast<uint8_t>(f % 2);
    g.insert(g.end(), {0x21, 0xF9, 4, 0, static_cast<uint8_t>(delay), 0, 0, 0});  // graphic control
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});                         // image descriptor
    // LZW, minimum code size 2: clear (4), the index, end (5), in 3-bit codes.
    const int bits = 4 | (index << 3) | ((5 & 3) << 6);
    g.insert(g.end(), {2, 2, static_cast<uint8_t>(bits), 1, 0});
  }
  g.push_back(0x3B);
  return g;
}

class Animation : public SceneTest {
 protected:
  void SetUp() override {
    i_ = AddBall(0, 0, 0.5);
    S_OBJ& o = m().objects[i_];
    o.picture_file = "walk.gif";
    o.gif_mode = 2;
    o.anim_speed = 10;
    o.pic_left = o.pic_top = 0;
    o.screen_x = 200;
    o.screen_y = 150;
    o.transparent = 0;
    auto gif = std::make_unique<gfx::GifImage>();
    ASSERT_TRUE(gif->LoadFromBytes(TinyGif(2, 10)));  // 100 ms a frame
    ASSERT_EQ(gif->FrameCount(), 2);
    surfaces_.obj_gif[i_] = std::move(gif);
    surfaces_.obj_bitmap[i_] = gfx::Bitmap(1, 1);
    surfaces_.obj_bitmap[i_].Fill(gfx::clLime);
  }
  gfx::Color FrameAt(uint32_t clock) {
    host_.clock = clock;
    Clear();
    renderer_.DrawObjectPictures();
    return Px(200, 150);
  }
  int i_ = 0;
};

TEST_F(Animation, FramesFollowTheDelayScaledBySpeed) {
  EXPECT_EQ(FrameAt(0), gfx::clLime);   // not yet due: the picture as it was
  EXPECT_EQ(FrameAt(150), gfx::clRed);  // first frame
  EXPECT_EQ(FrameAt(200), gfx::clRed);  // 50 ms later: not yet
  EXPECT_EQ(FrameAt(300), gfx::clBlue);
  EXPECT_EQ(FrameAt(450), gfx::clRed);  // wraps around
  m().objects[i_].anim_speed = 20;      // twice as fast: the next frame after 50 ms
  EXPECT_EQ(FrameAt(490), gfx::clRed);
  EXPECT_EQ(FrameAt(510), gfx::clBlue);
}

TEST_F(Animation, StillModesAndSpeedZeroNeverChangeFrame) {
  for (auto change : {+[](S_OBJ& o) { o.gif_mode = 0; }, +[](S_OBJ& o) { o.anim_speed = 0; },
                      +[](S_OBJ& o) { o.picture_file = "walk.bmp"; }}) {
    SetUp();
    change(m().objects[i_]);
    EXPECT_EQ(FrameAt(100000), gfx::clLime);
  }
}

// An animation of what GIFs use (a transparent first frame smaller than the
// screen, local palettes, interlacing, every disposal) played through the
// scene, drawn transparent and at a zoom: every frame's drawing is, byte for
// byte, the drawing of the frame Qt's reader composed, as each was drawn
// before the frames were kept as indices.
TEST_F(Animation, FramesAreDrawnAsQtComposedThem) {
  const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  auto image = [](int left, int top, int w, int h, int seed) {
    gfx::GifImageSpec im;
    im.left = left, im.top = top, im.width = w, im.height = h;
    for (int k = 0; k < w * h; ++k) im.pixels.push_back((k * 7 + seed + k / w) % 4);
    im.delay = 10;
    return im;
  };
  gfx::GifSpec spec{40, 30, palette, 2, {}};
  spec.images = {image(5, 4, 30, 20, 0), image(0, 0, 40, 30, 1), image(10, 5, 12, 18, 2), image(20, 10, 20, 20, 3),
                 image(2, 2, 16, 12, 4)};
  spec.images[0].transparent = 1;
  spec.images[1].disposal = 2;
  spec.images[1].interlaced = true;
  spec.images[2].disposal = 3;
  spec.images[2].palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  spec.images[2].transparent = 3;
  spec.images[3].disposal = 1;
  const std::vector<uint8_t> bytes = gfx::BuildGif(spec);
  const std::vector<gfx::Bitmap> qt = gfx::testing::QtGifFrames(bytes);
  ASSERT_EQ(qt.size(), spec.images.size());
  auto gif = std::make_unique<gfx::GifImage>();
  ASSERT_TRUE(gif->LoadFromBytes(bytes));
  surfaces_.obj_gif[i_] = std::move(gif);
  S_OBJ& o = m().objects[i_];
  o.transparent = 1;
  o.pic_back_color = static_cast<int32_t>(gfx::Rgb(0, 0, 255));
  for (const double zoom : {1.0, 1.5}) {
    s().zoom = zoom;
    surfaces_.gif_frame[i_] = 0;
    surfaces_.gif_clock[i_] = 0;
    for (size_t k = 0; k < 2 * qt.size(); ++k) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + ", frame " + std::to_string(k));
      o.gif_mode = 2;
      host_.clock = 1000 * static_cast<uint32_t>(k + 1);
      Clear();
      renderer_.DrawObjectPictures();
      const gfx::Bitmap played = surfaces_.back_buffer;
      // The same frame from Qt's reader, drawn as the object's still picture.
      const gfx::Bitmap shown = surfaces_.obj_bitmap[i_];
      surfaces_.obj_bitmap[i_] = qt[k % qt.size()];
      surfaces_.obj_bitmap[i_].transparent = shown.transparent;
      surfaces_.obj_bitmap[i_].transparent_color = shown.transparent_color;
      o.gif_mode = 0;
      Clear();
      renderer_.DrawObjectPictures();
      ASSERT_TRUE(gfx::testing::SameFrame(played, surfaces_.back_buffer));
    }
  }
}

// A scene playing an animation draws each frame after the first on the
// screen the one before was composed on: the frame shown is let go before
// the next is composed, so no frame copies the whole screen, and a large
// animation costs its own rectangles at each frame, not a copy of the
// screen.
TEST_F(Animation, EachFrameIsComposedOnTheScreenOfTheOneBefore) {
  auto gif = std::make_unique<gfx::GifImage>();
  ASSERT_TRUE(gif->LoadFromBytes(TinyGif(4, 10)));
  surfaces_.obj_gif[i_] = std::move(gif);
  const uint8_t* screen = nullptr;
  for (uint32_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(FrameAt(1000 * k), k % 2 == 1 ? gfx::clRed : gfx::clBlue);
    const uint8_t* now = std::as_const(surfaces_.obj_bitmap[i_]).ScanLine(0);
    if (screen) { EXPECT_EQ(now, screen); }
    screen = now;
  }
}

}  // namespace
}  // namespace mech::testing

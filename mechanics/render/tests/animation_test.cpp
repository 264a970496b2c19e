#include "mechanics/render/tests/scene_fixture.h"
#include "platform/gfx/picture.h"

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

}  // namespace
}  // namespace mech::testing

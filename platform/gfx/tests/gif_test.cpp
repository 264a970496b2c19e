// Frames composed from their indices against the frames Qt's GIF reader
// composes (the way every animation was drawn before): the same 32-bit
// values, the fourth byte too, for every frame of GIFs made to use what
// animations use and what damaged ones do.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/testing/qt_gif_frames.h"
#include "platform/gfx/tests/gif_fixture.h"

namespace gfx {
namespace {

using testing::QtGifFrames;

// The first row and column where two frames differ, as text; empty when none.
std::string Difference(const Bitmap& want, const Bitmap& got) {
  if (got.Width() != want.Width() || got.Height() != want.Height() || got.PixelFormat() != 32)
    return "size " + std::to_string(got.Width()) + " x " + std::to_string(got.Height());
  for (int y = 0; y < want.Height(); ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(want.ScanLine(y));
    const auto* b = reinterpret_cast<const uint32_t*>(got.ScanLine(y));
    for (int x = 0; x < want.Width(); ++x) {
      if (a[x] != b[x]) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %08x, not %08x", x, y, b[x], a[x]);
        return text;
      }
    }
  }
  return {};
}

void ExpectFramesAsQtComposes(const std::vector<uint8_t>& bytes) {
  const std::vector<Bitmap> want = QtGifFrames(bytes);
  GifImage gif;
  ASSERT_TRUE(gif.LoadFromBytes(bytes));
  ASSERT_EQ(gif.FrameCount(), static_cast<int>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Difference(want[i], gif.Frame(int(i))), "") << "frame " << i;
  // Asked for out of order, a frame is the same.
  for (const int i : {gif.FrameCount() - 1, 0, gif.FrameCount() / 2, gif.FrameCount() - 1})
    EXPECT_EQ(Difference(want[size_t(i)], gif.Frame(i)), "") << "frame " << i << " again";
  if (!want.empty()) {
    const std::optional<Bitmap> first = LoadPicture(bytes);
    ASSERT_TRUE(first);
    EXPECT_EQ(Difference(want[0], *first), "");
  }
}

std::vector<uint32_t> Colours(int n, uint32_t seed) {
  std::vector<uint32_t> p(static_cast<size_t>(n));
  for (uint32_t& c : p) c = (seed = seed * 1664525u + 1013904223u) >> 8;
  return p;
}

std::vector<int> Indices(int n, int colours, uint32_t seed) {
  std::vector<int> v(static_cast<size_t>(std::max(n, 0)));
  for (int& p : v) p = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % colours;
  return v;
}

GifImageSpec Image(int left, int top, int w, int h, int colours, uint32_t seed) {
  GifImageSpec im;
  im.left = left;
  im.top = top;
  im.width = w;
  im.height = h;
  im.pixels = Indices(w * h, colours, seed);
  return im;
}

// What animations are made of, one at a time.
TEST(GifFrames, ComposedAsTheyAlwaysWere) {
  const std::vector<uint32_t> four = Colours(4, 1), many = Colours(256, 2);
  struct Case {
    std::string what;
    GifSpec spec;
  };
  std::vector<Case> cases;
  auto add = [&](const std::string& what, GifSpec spec) { cases.push_back({what, std::move(spec)}); };
  {
    GifSpec s{12, 10, many, 3, {Image(0, 0, 12, 10, 256, 1), Image(2, 3, 5, 4, 256, 2), Image(7, 6, 5, 4, 256, 3)}};
    add("frames smaller than the screen drawn over what was there", s);
    for (int d = 0; d < 8; ++d) {
      for (auto& im : s.images) im.disposal = d;
      add("every frame of disposal " + std::to_string(d), s);
    }
    for (auto& im : s.images) im.transparent = 3;
    for (int d = 0; d < 4; ++d) {
      for (auto& im : s.images) im.disposal = d;
      add("transparent frames of each disposal", s);
    }
  }
  {
    GifSpec s{9, 7, four, 1, {Image(1, 1, 4, 3, 4, 4), Image(3, 2, 6, 5, 4, 5), Image(0, 0, 9, 7, 4, 6)}};
    s.images[0].transparent = 2;  // the first frame transparent: the screen cleared to that colour
    s.images[1].disposal = 3;
    s.images[2].transparent = 0;
    add("a transparent first frame smaller than the screen", s);
    s.images[0].transparent = -1;
    s.images[1].control = false;  // no extension: the transparency before stays
    add("a frame without a control extension keeps the transparency before it", s);
    s.palette.clear();
    add("no global palette, and a background index with none", s);
  }
  {
    GifSpec s{10, 10, four, 0, {Image(0, 0, 10, 10, 4, 7), Image(2, 2, 6, 6, 16, 8), Image(1, 1, 4, 4, 4, 9)}};
    s.images[1].palette = Colours(16, 3);
    s.images[1].disposal = 2;
    s.images[2].palette = Colours(2, 4);  // indices past its two colours
    s.images[2].code_size = 2;
    add("local palettes, a frame cleared to the background after one", s);
  }
  for (const int h : {1, 2, 3, 4, 5, 6, 8, 9, 13, 17}) {
    GifSpec s{7, 20, many, 0, {Image(0, 0, 7, 20, 256, 10), Image(1, 2, 5, h, 256, 11)}};
    s.images[0].interlaced = s.images[1].interlaced = true;
    add("interlaced, an image " + std::to_string(h) + " high", s);
    s.images[1].transparent = 5;
    add("interlaced and transparent, " + std::to_string(h) + " high", s);
    s.images[1].transparent = -1;
    s.images[1].cut = 6;
    add("interlaced, the data cut short, " + std::to_string(h) + " high", s);
  }
  {
    GifSpec s{8, 6, four, 2, {Image(0, 0, 8, 6, 4, 12), Image(5, 4, 6, 5, 4, 13), Image(9, 1, 3, 3, 4, 14)}};
    add("frames past the screen's edges, and one beside it", s);
    s.images[1].disposal = 3;
    s.images[2].disposal = 2;
    add("frames past the screen's edges put back and cleared", s);
    s.images.push_back(Image(0, 7, 3, 2, 4, 15));
    s.images.back().disposal = 3;
    add("a frame below the screen", s);
  }
  {
    GifSpec s{6, 6, four, 0, {Image(0, 0, 6, 6, 4, 16), Image(1, 1, 3, 2, 4, 17)}};
    s.images[1].extra = Indices(20, 4, 18);
    add("codes that give more pixels than the frame's area", s);
    s.images[1].interlaced = true;
    add("interlaced codes that give more pixels than the frame's area", s);
    s.images[1].extra.clear();
    s.images[1].cut = 1;
    add("the last frame's data cut after a byte", s);
  }
  {
    GifSpec s{5, 5, many, 9, {Image(0, 0, 5, 5, 256, 19), Image(0, 0, 5, 5, 4, 20)}};
    s.images[0].code_size = 8;
    s.images[1].code_size = 2;
    s.images[1].transparent = 200;  // past the codes' indices
    add("code sizes from two to eight bits", s);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectFramesAsQtComposes(BuildGif(c.spec));
  }
}

// GIFs made at random from the same parts, many at once.
TEST(GifFrames, RandomAnimationsComposedAsTheyAlwaysWere) {
  std::mt19937 rng(20260115);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 300; ++n) {
    GifSpec s;
    s.width = pick(1, 24);
    s.height = pick(1, 24);
    if (pick(0, 3) > 0) s.palette = Colours(1 << pick(1, 8), uint32_t(n));
    s.background = pick(0, 255);
    const int images = pick(1, 6);
    for (int k = 0; k < images; ++k) {
      const bool local = pick(0, 3) == 0;
      const int colours = local ? 1 << pick(1, 8) : (s.palette.empty() ? 4 : int(s.palette.size()));
      int w = pick(1, s.width + 4), h = pick(1, s.height + 4);
      int left = pick(0, s.width + 2), top = pick(0, s.height + 2);
      // Qt's reader clears a first frame smaller than the screen with a
      // colour of its own palette before it reads that palette: compared
      // only where that does not happen.
      if (k == 0 && local) left = top = 0, w = std::max(w, s.width), h = std::max(h, s.height);
      GifImageSpec im = Image(left, top, w, h, pick(0, 5) == 0 ? std::min(256, colours * 2) : colours, rng());
      if (local) im.palette = Colours(colours, rng());
      im.interlaced = pick(0, 2) == 0;
      im.control = pick(0, 4) > 0;
      im.disposal = pick(0, 7);
      im.transparent = pick(0, 1) ? pick(0, std::min(255, colours + 1)) : -1;
      if (pick(0, 8) == 0) im.extra = Indices(pick(1, 40), colours, rng());
      if (k == images - 1 && pick(0, 8) == 0) im.cut = size_t(pick(1, 8));
      s.images.push_back(std::move(im));
    }
    SCOPED_TRACE("GIF " + std::to_string(n));
    ExpectFramesAsQtComposes(BuildGif(s));
    if (HasFatalFailure()) return;
  }
}

// A web animation keeps its frames' indices, a quarter of what 32-bit
// frames took: 150 frames of 640 x 360 weigh some 8.9 million pixels, where
// a 32-bit picture for each frame was 34.6 million, more than a whole
// experiment's pictures may be; a frame shown is still the whole screen.
TEST(GifFrames, AWebAnimationWeighsAQuarterOfItsFramesAndOneScreen) {
  const std::vector<uint8_t> web = WholeFrameGif(640, 360, 150);
  const uint64_t screen = 640 * 360;
  EXPECT_GE(ClaimedPixels(web), screen + 150 * screen / 4);
  EXPECT_LE(ClaimedPixels(web), screen + 150 * (screen / 4 + 64));
  EXPECT_LT(ClaimedPixels(web), 32'000'000u);
  GifImage gif;
  ASSERT_TRUE(gif.LoadFromBytes(web));
  ASSERT_EQ(gif.FrameCount(), 150);
  const Bitmap last = gif.Frame(149);
  EXPECT_EQ(last.Width(), 640);
  EXPECT_EQ(last.Pixel(639, 359), Rgb(7, 248, 3));
}

// A frame handed out stays as it was while the next ones are composed.
TEST(GifFrames, AFrameHandedOutIsNotChangedByTheNext) {
  GifSpec s{6, 4, Colours(4, 5), 0, {Image(0, 0, 6, 4, 4, 1), Image(0, 0, 6, 4, 4, 2)}};
  const std::vector<uint8_t> bytes = BuildGif(s);
  const std::vector<Bitmap> want = QtGifFrames(bytes);
  GifImage gif;
  ASSERT_TRUE(gif.LoadFromBytes(bytes));
  const Bitmap first = gif.Frame(0);
  const Bitmap second = gif.Frame(1);
  GifImage copy = gif;
  const Bitmap again = copy.Frame(0);
  EXPECT_EQ(Difference(want[0], first), "");
  EXPECT_EQ(Difference(want[1], second), "");
  EXPECT_EQ(Difference(want[0], again), "");
  EXPECT_EQ(Difference(want[1], gif.Frame(1)), "");
}

// Copies of one animation (the objects of a page playing one courseware)
// compose each frame once: every copy showing a frame shows the same
// pixels, a copy moving on leaves the frames the others show as they were,
// and a copy playing alone that let go of the frame it was given draws the
// next on the same screen, not on a copy of it.
TEST(GifFrames, CopiesShowingOneFrameShareItsScreen) {
  GifSpec s{6, 4, Colours(4, 5), 0,
            {Image(0, 0, 6, 4, 4, 1), Image(1, 1, 3, 2, 4, 2), Image(0, 0, 2, 2, 4, 3)}};
  const std::vector<uint8_t> bytes = BuildGif(s);
  const std::vector<Bitmap> want = QtGifFrames(bytes);
  GifImage first;
  ASSERT_TRUE(first.LoadFromBytes(bytes));
  std::vector<GifImage> copies(10, first);
  std::vector<Bitmap> shown;
  for (size_t k = 0; k < copies.size(); ++k) shown.push_back(copies[k].Frame(int(k % 3)));
  for (size_t k = 0; k < copies.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Difference(want[k % 3], shown[k]), "");
    EXPECT_TRUE(shown[k].SharesPixelsWith(shown[k % 3]));
  }
  EXPECT_FALSE(shown[0].SharesPixelsWith(shown[1]));

  // Copies playing a short loop out of step keep taking the frames composed
  // once, though the copy that composed one has moved on.
  const Bitmap loop_start = copies[0].Frame(0);
  for (GifImage& copy : copies) (void)copy.Frame(1);
  for (GifImage& copy : copies) EXPECT_TRUE(copy.Frame(0).SharesPixelsWith(loop_start));

  // Alone, letting go of each frame before asking for the next.
  shown.clear();
  GifImage alone;
  ASSERT_TRUE(alone.LoadFromBytes(bytes));
  Bitmap frame = alone.Frame(0);
  const uint8_t* screen = std::as_const(frame).ScanLine(0);
  for (int i = 1; i < 3; ++i) {
    frame = Bitmap();
    frame = alone.Frame(i);
    EXPECT_EQ(std::as_const(frame).ScanLine(0), screen) << i;
    EXPECT_EQ(Difference(want[size_t(i)], frame), "") << i;
  }
}

}  // namespace
}  // namespace gfx

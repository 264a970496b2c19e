#include "platform/gfx/picture_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/base/byte_digest.h"
#include "platform/base/testing/forged_digest.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/gif.h"
#include "platform/gfx/tests/gif_fixture.h"

namespace gfx {
namespace {

std::vector<uint8_t> PictureFile(Color colour) {
  Bitmap b(40, 30);
  b.Fill(colour);
  b.SetPixel(3, 4, 0x102030);
  return b.ToBmpBytes();
}

// Each picture file is decoded once while somebody holds what it gave: the
// same bytes share their pixels, other bytes (one byte apart) do not; a
// holder that draws takes pixels of its own and leaves the others as they
// were; a picture nobody holds any more is let go.
TEST(PictureShare, DecodesAPictureFileOnceWhileItIsHeld) {
  PictureShare share;
  const std::vector<uint8_t> blue = PictureFile(0xC06020);
  std::vector<uint8_t> almost = blue;
  almost.back() ^= 1;
  std::optional<Bitmap> a = share.Load(blue);
  std::optional<Bitmap> b = share.Load(blue);
  std::optional<Bitmap> c = share.Load(almost);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a->SharesPixelsWith(*b));
  EXPECT_FALSE(a->SharesPixelsWith(*c));
  EXPECT_EQ(b->Pixel(3, 4), 0x102030u);
  EXPECT_EQ(share.Held(), 2u);

  a->SetPixel(3, 4, 0xFFFFFF);
  EXPECT_FALSE(a->SharesPixelsWith(*b));
  EXPECT_EQ(b->Pixel(3, 4), 0x102030u);
  b->Canvas().pen.color = 0;
  b->Canvas().Rectangle(0, 0, 10, 10);
  b->FlushCanvas();
  EXPECT_EQ(share.Load(blue)->Pixel(3, 4), 0x102030u);  // decoded afresh: nobody held the first

  a.reset();
  b.reset();
  c.reset();
  EXPECT_FALSE(share.Load(std::vector<uint8_t>{'n', 'o'}));
  EXPECT_EQ(share.Held(), 0u);
}

// An animated GIF is read once while somebody holds it: every holder plays
// the same frames, each composing its own, so one holder's place in the
// animation is not another's; other bytes are read apart, and frames nobody
// holds any more are let go.
TEST(PictureShare, ReadsAnAnimationOnceWhileItIsHeld) {
  PictureShare share;
  const std::vector<int> red(16, 0), blue(16, 2);
  const std::vector<uint8_t> flag = MakeGif({{red, 10}, {blue, 10}});
  const std::vector<uint8_t> other = MakeGif({{blue, 10}, {red, 10}});
  std::optional<GifImage> a = share.LoadGif(flag);
  std::optional<GifImage> b = share.LoadGif(flag);
  std::optional<GifImage> c = share.LoadGif(other);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a->SharesFramesWith(*b));
  EXPECT_FALSE(a->SharesFramesWith(*c));
  EXPECT_EQ(a->FrameCount(), 2);
  EXPECT_EQ(a->Frame(1).Pixel(0, 0), clBlue);
  EXPECT_EQ(b->Frame(0).Pixel(0, 0), clRed);
  EXPECT_EQ(a->Frame(1).Pixel(3, 3), clBlue);
  EXPECT_EQ(c->Frame(0).Pixel(0, 0), clBlue);
  EXPECT_EQ(share.Held(), 2u);
  EXPECT_FALSE(share.LoadGif(PictureFile(0x102030)));  // a BMP is no GIF

  a.reset();
  b.reset();
  c.reset();
  EXPECT_EQ(share.Held(), 2u);  // until the next load looks
  std::optional<GifImage> again = share.LoadGif(flag);
  ASSERT_TRUE(again);
  EXPECT_EQ(share.Held(), 1u);
  EXPECT_EQ(again->Frame(1).Pixel(2, 2), clBlue);
}

// `gif` made `size` bytes long by a comment before its trailer, which no
// decoder shows.
std::vector<uint8_t> GifOfSize(std::vector<uint8_t> gif, size_t size) {
  if (size < gif.size() + 4) return {};
  std::vector<uint8_t> comment = {0x21, 0xFE};
  for (size_t left = size - gif.size() - 3; left > 0;) {
    const size_t n = std::min<size_t>(left - 1, 255);
    comment.push_back(static_cast<uint8_t>(n));
    comment.insert(comment.end(), n, 'x');
    left -= n + 1;
  }
  comment.push_back(0);
  gif.insert(gif.end() - 1, comment.begin(), comment.end());
  return gif;
}

// Files of one length whose ByteDigest a page's author made equal are two
// pictures all the same: each shows its own, a picture as an animation.
TEST(PictureShare, FilesWhoseDigestsWereMadeEqualShareNothing) {
  PictureShare share;
  const std::vector<uint8_t> red = PictureFile(clRed);
  // Blue but for the last bytes (its top row's end), which make the digest.
  const std::vector<uint8_t> forged = base::testing::ForgeDigest(red, PictureFile(clBlue));
  ASSERT_EQ(base::DigestOf(forged), base::DigestOf(red));
  ASSERT_NE(forged, red);
  std::optional<Bitmap> a = share.Load(red);
  std::optional<Bitmap> b = share.Load(forged);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->SharesPixelsWith(*b));
  EXPECT_EQ(a->Pixel(20, 20), clRed);
  EXPECT_EQ(b->Pixel(20, 20), clBlue);

  // A whole GIF of other frames, its trailer first, then bytes solved for
  // and the rest of the one it is to be taken for, which no decoder reads.
  const std::vector<int> red_frame(16, 0), blue_frame(16, 2);
  const std::vector<uint8_t> blue_gif = GifOfSize(MakeGif({{blue_frame, 10}, {red_frame, 10}}), 512);
  const std::vector<uint8_t> red_gif = GifOfSize(MakeGif({{red_frame, 10}, {blue_frame, 10}}), 1024);
  ASSERT_EQ(blue_gif.size(), 512u);
  const std::vector<uint8_t> forged_gif = base::testing::ForgeDigest(red_gif, blue_gif);
  ASSERT_EQ(base::DigestOf(forged_gif), base::DigestOf(red_gif));
  std::optional<GifImage> c = share.LoadGif(red_gif);
  std::optional<GifImage> d = share.LoadGif(forged_gif);
  ASSERT_TRUE(c && d);
  EXPECT_FALSE(c->SharesFramesWith(*d));
  EXPECT_EQ(c->Frame(0).Pixel(1, 1), clRed);
  EXPECT_EQ(d->Frame(0).Pixel(1, 1), clBlue);
}

}  // namespace
}  // namespace gfx

#include "platform/gfx/picture_share.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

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

}  // namespace
}  // namespace gfx

// An image list keeps copies of its pictures at its own size.
#include "platform/gfx/image_list.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageList, HoldsCopiesAtItsOwnSize) {
  gfx::ImageList list(24, 24);
  gfx::Bitmap exact(24, 24);
  exact.Fill(gfx::clRed);
  gfx::Bitmap large(48, 12);
  large.Fill(gfx::clBlue);
  EXPECT_EQ(list.Add(exact), 0);
  EXPECT_EQ(list.Add(large), 1);
  exact.Fill(gfx::clLime);  // the list keeps its own copy
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Image(0).Pixel(5, 5), gfx::clRed);
  const gfx::Bitmap fitted = list.Image(1);
  EXPECT_EQ(fitted.Width(), 24);
  EXPECT_EQ(fitted.Height(), 24);
  EXPECT_EQ(fitted.Pixel(23, 23), gfx::clBlue);
  EXPECT_TRUE(list.Image(2).Empty());
  EXPECT_TRUE(list.Image(-1).Empty());
}

}  // namespace

#include "thermal/document/builtin_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace thermal {
namespace {

int Differences(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  }
  return n;
}

// Pictures asked for again come without drawing, yet each caller owns its
// copy: what one scene paints over never shows in the next.
TEST(BuiltinPictures, EachAskGetsItsOwnUnpaintedCopy) {
  const std::vector<Slice> outline{{10, 10, 30, 10}, {10, 40, 30, 40}};
  const std::vector<std::string> names = {"stock", "cylinder", "glass", "mercury"};
  auto ask = [&](const std::string& which) {
    if (which == "stock") return BuiltinStockPicture("piston_hori");
    if (which == "cylinder") return BuiltinCylinderPicture("cylinder", 100, 100, 100, 600);
    if (which == "glass") return BuiltinGlassPicture("tube_closed", outline);
    return BuiltinGlassPicture("Mtube_closed", outline);
  };
  for (const std::string& which : names) {
    SCOPED_TRACE(which);
    std::optional<gfx::Bitmap> first = ask(which);
    ASSERT_TRUE(first);
    const gfx::Bitmap untouched = *first;
    EXPECT_EQ(first->PixelFormat(), 24);
    first->Canvas().brush = {gfx::clFuchsia, gfx::BrushStyle::Solid};
    first->Canvas().FillRect({0, 0, first->Width(), first->Height()});
    std::optional<gfx::Bitmap> again = ask(which);
    ASSERT_TRUE(again);
    EXPECT_EQ(Differences(*again, untouched), 0);
    EXPECT_NE(again->Pixel(1, 1), gfx::clFuchsia);
  }
  // Another outline of the same size is another picture.
  const std::vector<Slice> wider{{10, 10, 30, 10}, {5, 40, 30, 40}};
  EXPECT_GT(Differences(*BuiltinGlassPicture("tube", outline), *BuiltinGlassPicture("tube", wider)), 0);
}

}  // namespace
}  // namespace thermal

#pragma once
// The scene's pictures as platform bitmaps: what the player and the tools
// hand the model as its PictureMaker, and what the drawing code draws.
#include <cstdint>
#include <vector>

#include "classic/circuit/model/picture.h"
#include "classic/circuit/pictures/artwork.h"
#include "platform/gfx/bitmap.h"

namespace volt {

class BitmapPicture : public Picture {
 public:
  explicit BitmapPicture(gfx::Bitmap b) : bitmap(std::move(b)) {}
  int Width() const override { return bitmap.Width(); }
  int Height() const override { return bitmap.Height(); }
  void MakeTransparent(int32_t colour) override;

  gfx::Bitmap bitmap;
};

// The bitmap behind a picture this maker made; null for none or another kind.
gfx::Bitmap* BitmapOf(Picture* picture);
const gfx::Bitmap* BitmapOf(const Picture* picture);

class BitmapPictureMaker : public PictureMaker {
 public:
  PicturePtr FromBmp(std::span<const uint8_t> bytes) override;
  PicturePtr Blank(int width, int height) override;
  PicturePtr BuiltIn(int slot) override;
};

// The player's own picture for a payload slot (artwork.h) as a bitmap
// file, as a payload block carries it.
std::vector<uint8_t> BuiltInSlotBmp(int slot);

}  // namespace volt

#pragma once
// The scene's pictures as platform bitmaps: what the player and the tools
// hand the model as its PictureMaker, and what the drawing code draws.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "classic/circuit/model/picture.h"
#include "classic/circuit/pictures/artwork.h"
#include "platform/gfx/bitmap.h"

namespace volt {

class BitmapPicture : public Picture {
 public:
  explicit BitmapPicture(gfx::Bitmap b) : bitmap_(std::move(b)) {}
  // A picture whose pixels are drawn by `make` the first time they are
  // wanted: its size is known at once, so reading and geometry never draw
  // it (a tool that only reads or solves draws no artwork).
  BitmapPicture(int width, int height, std::function<gfx::Bitmap()> make)
      : width_(width), height_(height), make_(std::move(make)) {}
  int Width() const override { return bitmap_ ? bitmap_->Width() : width_; }
  int Height() const override { return bitmap_ ? bitmap_->Height() : height_; }
  void MakeTransparent(int32_t colour) override;
  // Whether the pixels were made (a picture known by its size holds none).
  bool HoldsPixels() const { return bitmap_.has_value(); }
  // The pixels, made now if they were not yet.
  gfx::Bitmap& Pixels();

 private:
  std::optional<gfx::Bitmap> bitmap_;
  int width_ = 0, height_ = 0;
  std::function<gfx::Bitmap()> make_;
  std::optional<int32_t> transparent_;  // asked for before the pixels existed
};

// The bitmap behind a picture this maker made; null for none or another kind.
gfx::Bitmap* BitmapOf(Picture* picture);
const gfx::Bitmap* BitmapOf(const Picture* picture);

class BitmapPictureMaker : public PictureMaker {
 public:
  PicturePtr FromBmp(std::span<const uint8_t> bytes) override;
  // A file of plain rows at 24 or 32 bits a pixel (as the editors write
  // every picture) is decoded a row at a time as its pieces come; any other
  // is read whole and decoded as FromBmp decodes it. Either way the pixels
  // are what FromBmp makes of the same bytes.
  PicturePtr FromBmpPieces(uint64_t file_bytes, BmpPieces& pieces) override;
  // Plain rows' bytes: the headers and the rows, nothing after them.
  std::optional<uint64_t> BmpPieceBytes(std::span<const uint8_t> head, uint64_t file_bytes) override;
  // What of the file gfx::LoadOwnBmp tells makes its picture.
  PicturePtr FromOwnBmpBytes(uint64_t file_bytes, const io::BytePull& pull,
                             std::vector<uint8_t>& own) override;
  std::optional<PictureSize> BmpSize(std::span<const uint8_t> head, uint64_t file_bytes) override;
  PicturePtr Blank(int width, int height) override;
  PicturePtr BuiltIn(int slot) override;
};

// The player's own picture for a payload slot (artwork.h) as a bitmap
// file, as a payload block carries it.
std::vector<uint8_t> BuiltInSlotBmp(int slot);

}  // namespace volt

#include "classic/circuit/pictures/bitmap_picture.h"

#include "platform/gfx/canvas.h"

namespace volt {

namespace {

void SetTransparent(gfx::Bitmap& b, int32_t colour) {
  b.transparent = true;
  b.transparent_color = colour == kAutomaticTransparentColour ? gfx::clDefault : gfx::Color(colour);
}

}  // namespace

void BitmapPicture::MakeTransparent(int32_t colour) {
  if (bitmap_)
    SetTransparent(*bitmap_, colour);
  else
    transparent_ = colour;
}

gfx::Bitmap& BitmapPicture::Pixels() {
  if (!bitmap_) {
    bitmap_ = make_ ? make_() : gfx::Bitmap(width_, height_);
    if (transparent_) SetTransparent(*bitmap_, *transparent_);
    make_ = nullptr;
  }
  return *bitmap_;
}

gfx::Bitmap* BitmapOf(Picture* picture) {
  auto* b = dynamic_cast<BitmapPicture*>(picture);
  return b ? &b->Pixels() : nullptr;
}

const gfx::Bitmap* BitmapOf(const Picture* picture) {
  // Drawing a picture for the first time is not a change a reader sees.
  return BitmapOf(const_cast<Picture*>(picture));
}

PicturePtr BitmapPictureMaker::FromBmp(std::span<const uint8_t> bytes) {
  gfx::Bitmap b;
  if (bytes.empty() || !b.LoadFromBmpBytes(bytes)) return nullptr;
  return std::make_unique<BitmapPicture>(std::move(b));
}

std::optional<PictureSize> BitmapPictureMaker::BmpSize(std::span<const uint8_t> head, uint64_t file_bytes) {
  const std::optional<gfx::BmpExtent> extent = gfx::BmpFileExtent(head, file_bytes);
  if (!extent) return std::nullopt;
  return PictureSize{extent->width, extent->height};
}

// The player makes a blank picture for every slot and part at start; most
// are never drawn on, or are replaced by what the text brings, so the
// pixels wait until they are wanted.
PicturePtr BitmapPictureMaker::Blank(int width, int height) {
  return std::make_unique<BitmapPicture>(std::max(width, 0), std::max(height, 0), nullptr);
}

PicturePtr BitmapPictureMaker::BuiltIn(int slot) {
  const PictureSize size = BuiltInSlotSize(slot);
  if (size.width <= 0 || size.height <= 0) return nullptr;
  return std::make_unique<BitmapPicture>(size.width, size.height, [slot] { return BuiltInSlotPicture(slot); });
}

std::vector<uint8_t> BuiltInSlotBmp(int slot) {
  const gfx::Bitmap b = BuiltInSlotPicture(slot);
  return b.Empty() ? std::vector<uint8_t>() : b.ToBmpBytes();
}

}  // namespace volt

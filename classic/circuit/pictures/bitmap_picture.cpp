#include "classic/circuit/pictures/bitmap_picture.h"

#include "platform/gfx/canvas.h"

namespace volt {

void BitmapPicture::MakeTransparent(int32_t colour) {
  bitmap.transparent = true;
  bitmap.transparent_color = colour == kAutomaticTransparentColour ? gfx::clDefault : gfx::Color(colour);
}

gfx::Bitmap* BitmapOf(Picture* picture) {
  auto* b = dynamic_cast<BitmapPicture*>(picture);
  return b ? &b->bitmap : nullptr;
}

const gfx::Bitmap* BitmapOf(const Picture* picture) {
  const auto* b = dynamic_cast<const BitmapPicture*>(picture);
  return b ? &b->bitmap : nullptr;
}

PicturePtr BitmapPictureMaker::FromBmp(std::span<const uint8_t> bytes) {
  gfx::Bitmap b;
  if (bytes.empty() || !b.LoadFromBmpBytes(bytes)) return nullptr;
  return std::make_unique<BitmapPicture>(std::move(b));
}

PicturePtr BitmapPictureMaker::Blank(int width, int height) {
  return std::make_unique<BitmapPicture>(gfx::Bitmap(std::max(width, 0), std::max(height, 0)));
}

PicturePtr BitmapPictureMaker::BuiltIn(int slot) {
  gfx::Bitmap b = BuiltInSlotPicture(slot);
  if (b.Empty()) return nullptr;
  return std::make_unique<BitmapPicture>(std::move(b));
}

std::vector<uint8_t> BuiltInSlotBmp(int slot) {
  const gfx::Bitmap b = BuiltInSlotPicture(slot);
  return b.Empty() ? std::vector<uint8_t>() : b.ToBmpBytes();
}

}  // namespace volt

#include "classic/circuit/pictures/artwork.h"

namespace volt {

gfx::Bitmap BuiltInSlotPicture(int slot) {
  gfx::Bitmap b = art_detail::PartPicture(slot);
  if (b.Empty()) b = art_detail::MeterPicture(slot);
  // A payload picture leaves out the colour of its bottom-left pixel: the
  // white ground, never a colour of the drawing.
  if (!b.Empty()) b.SetPixel(0, b.Height() - 1, gfx::clWhite);
  return b;
}

PictureSize BuiltInSlotSize(int slot) {
  const gfx::Bitmap b = BuiltInSlotPicture(slot);
  return {b.Width(), b.Height()};
}

}  // namespace volt

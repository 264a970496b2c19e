#include "classic/circuit/pictures/artwork.h"

#include <iterator>

namespace volt {

gfx::Bitmap BuiltInSlotPicture(int slot) {
  gfx::Bitmap b = art_detail::PartPicture(slot);
  if (b.Empty()) b = art_detail::MeterPicture(slot);
  // A payload picture leaves out the colour of its bottom-left pixel: the
  // white ground, never a colour of the drawing.
  if (!b.Empty()) b.SetPixel(0, b.Height() - 1, gfx::clWhite);
  return b;
}

// Known without drawing, so that a picture can be made when it is first
// drawn; a test holds each to its drawing.
constexpr PictureSize kSlotSizes[] = {
    {0, 0}, {0, 0}, {58, 20}, {193, 68}, {14, 26}, {70, 22},
    {86, 64}, {84, 26}, {80, 76}, {94, 36}, {100, 98}, {40, 80},
    {82, 72}, {120, 108}, {120, 108}, {120, 108}, {120, 108}, {120, 108},
    {120, 108}, {72, 70}, {72, 70}, {72, 70}, {72, 70}, {72, 70},
    {312, 320}, {120, 108}, {94, 56}, {94, 56}, {106, 68}, {106, 68},
    {106, 68}, {0, 0}, {82, 38}, {82, 38}, {86, 90}, {86, 90},
    {68, 14}, {68, 14}, {66, 16}, {86, 58}, {86, 58}, {84, 12},
    {104, 144}, {100, 12}, {106, 276}, {90, 88}, {90, 88}, {40, 110},
    {40, 110}, {270, 88}, {270, 88}, {8, 84}, {166, 114}, {34, 60}};

PictureSize BuiltInSlotSize(int slot) {
  if (slot < 0 || slot >= int(std::size(kSlotSizes))) return {};
  return kSlotSizes[slot];
}

}  // namespace volt

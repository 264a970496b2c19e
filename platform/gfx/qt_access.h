#pragma once
// For the rest of the platform layer only (ui, printing, clipboard): the Qt
// image behind a Bitmap. Nothing outside platform/ may include this.
#include <QImage>

#include "platform/gfx/bitmap.h"

namespace gfx {

struct BitmapData {
  QImage image;  // Format_RGB32, Format_BGR888 or Format_RGB16 (null when empty)
  int bits = 32;
};

// Ends the bitmap's open text painter so the image can be read or changed.
QImage& QtImage(Bitmap& bitmap);
const QImage& QtImage(const Bitmap& bitmap);
// Replaces the pixels by the image, converted to the bitmap's format when
// it has none of the three.
void SetQtImage(Bitmap& bitmap, const QImage& image);

}  // namespace gfx

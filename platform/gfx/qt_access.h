#pragma once
// For the rest of the platform layer only (ui, printing, clipboard): the Qt
// image behind a Bitmap. Nothing outside platform/ may include this.
#include <QColor>
#include <QFont>
#include <QImage>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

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

// The toolkit font for a stored font: resolved family, pixel size from the
// height (negative: character height; positive: cell height), style bits,
// aliased glyphs as GDI draws them. Needs the GUI application.
QFont QtFont(const Font& font);
QColor QtColor(Color c);

}  // namespace gfx

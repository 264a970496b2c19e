// Program-drawn cursors of a picture control.
#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include "platform/gfx/qt_access.h"
#include "platform/ui/image.h"

namespace ui {

// An empty shape leaves the cursor as it was.
void Image::SetBitmapCursor(const gfx::Bitmap& shape, int hot_x, int hot_y) {
  if (!Widget() || shape.Empty()) return;
  QImage image = gfx::QtImage(shape).convertToFormat(QImage::Format_ARGB32);
  const gfx::Color key = shape.TransparentKey();
  const QRgb key_rgb = qRgb(gfx::GetR(key), gfx::GetG(key), gfx::GetB(key));
  for (int y = 0; y < image.height(); ++y) {
    // scanLine gives the image its own pixels before they are written, so the caller's shape is
    // unchanged.
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Colours are compared without their alpha byte; a match becomes 0, which is fully
    // transparent.
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == (key_rgb & 0xFFFFFF)) row[x] = 0;
  }
  Widget()->setCursor(QCursor(QPixmap::fromImage(image), hot_x, hot_y));
}

}  // namespace ui

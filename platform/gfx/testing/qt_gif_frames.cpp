/*
 * Decodes a GIF in memory into 32-bit bitmaps, one for each image Qt's reader returns, and
 * compares two such bitmaps byte for byte.
 */
#include "platform/gfx/testing/qt_gif_frames.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "platform/gfx/qt_access.h"

namespace gfx::testing {

std::vector<Bitmap> QtGifFrames(std::span<const uint8_t> bytes) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  reader.setAutoDetectImageFormat(false);
  std::vector<Bitmap> frames;
  for (;;) {
    const QImage img = reader.read();
    // A null image means the end or a failed read alike, so a damaged file yields the frames read
    // before the damage.
    if (img.isNull()) break;
    frames.emplace_back();
    SetQtImage(frames.back(), img.convertToFormat(QImage::Format_RGB32));
  }
  return frames;
}

bool SameFrame(const Bitmap& a, const Bitmap& b) {
  // Equal sizes at 32 bits make the row length compared below right for both.
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != 32 || b.PixelFormat() != 32)
    return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width()) * 4) != 0) return false;
  return true;
}

}  // namespace gfx::testing

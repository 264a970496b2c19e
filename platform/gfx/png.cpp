/*
 * Encodes bitmaps as PNG and decodes them again through the toolkit's image class, with both
 * directions passing through Format_RGB32. Saving builds the whole file in memory before the path
 * is handed to the writer, so a failed encoding leaves the path alone.
 */
#include "platform/gfx/png.h"

#include <QBuffer>
#include <QImage>

#include "platform/gfx/qt_access.h"
#include "platform/io/files.h"

namespace gfx {

std::vector<uint8_t> ToPngBytes(const Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!QtImage(bitmap).convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG")) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool SavePngFile(const Bitmap& bitmap, const std::string& path, std::string* why) {
  const std::vector<uint8_t> bytes = ToPngBytes(bitmap);
  // No bytes means either an empty bitmap or a failed encoding; both end in the same message.
  if (bytes.empty()) {
    if (why) *why = kNoPictureToWrite;
    return false;
  }
  return io::WriteFileAtomic(path, bytes, why);
}

std::optional<Bitmap> LoadPngFile(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = io::ReadFile(path);
  if (!bytes) return std::nullopt;
  QImage image;
  if (!image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG")) return std::nullopt;
  Bitmap bitmap;
  SetQtImage(bitmap, image.convertToFormat(QImage::Format_RGB32));
  return bitmap;
}

}  // namespace gfx

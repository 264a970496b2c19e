#include "platform/gfx/bitmap.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstring>
#include <stdexcept>

#include "platform/gfx/canvas.h"
#include "platform/gfx/qt_access.h"
#include "platform/gfx/raster.h"
#include "platform/io/files.h"

namespace gfx {

namespace {

constexpr int kMaxSide = 32768;
constexpr int64_t kMaxBytes = int64_t{512} * 1024 * 1024;

QImage::Format FormatOf(int bits) {
  switch (bits) {
    case 16:
      return QImage::Format_RGB16;
    case 24:
      return QImage::Format_BGR888;
    default:
      return QImage::Format_RGB32;
  }
}

QImage NewImage(int w, int h, int bits) {
  if (w <= 0 || h <= 0) return QImage();
  if (w > kMaxSide || h > kMaxSide || int64_t{w} * h * 4 > kMaxBytes) {
    throw std::length_error("bitmap too large");
  }
  QImage img(w, h, FormatOf(bits));
  if (img.isNull()) throw std::bad_alloc();
  return img;
}

// Pixel-by-pixel conversion through colour values, so 16-bit channels expand
// and truncate the same way as the row access does.
QImage Convert(const QImage& src, int from_bits, int to_bits) {
  if (src.isNull()) return QImage();
  QImage dst = NewImage(src.width(), src.height(), to_bits);
  for (int y = 0; y < src.height(); ++y) {
    const uint8_t* in = src.constScanLine(y);
    uint8_t* out = dst.scanLine(y);
    for (int x = 0; x < src.width(); ++x) {
      raster::WritePixel(out, to_bits, x, raster::ReadPixel(in, from_bits, x));
    }
  }
  return dst;
}

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }

void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

}  // namespace

Bitmap::Bitmap() : data_(std::make_unique<BitmapData>()), canvas_(std::make_unique<gfx::Canvas>(*this)) {}

Bitmap::Bitmap(int width, int height) : Bitmap() { SetSize(width, height); }

Bitmap::~Bitmap() = default;

Bitmap::Bitmap(const Bitmap& other)
    : data_(std::make_unique<BitmapData>()), canvas_(std::make_unique<gfx::Canvas>(*this)) {
  *this = other;
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  canvas_->Flush();
  data_->image = QtImage(other);
  data_->bits = other.data_->bits;
  transparent = other.transparent;
  transparent_color = other.transparent_color;
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : data_(std::make_unique<BitmapData>()), canvas_(std::make_unique<gfx::Canvas>(*this)) {
  *this = std::move(other);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  canvas_->Flush();
  other.canvas_->Flush();
  std::swap(data_, other.data_);
  // Each canvas stays with its bitmap object; only the pixels move.
  transparent = other.transparent;
  transparent_color = other.transparent_color;
  return *this;
}

int Bitmap::Width() const { return data_->image.width(); }
int Bitmap::Height() const { return data_->image.height(); }

void Bitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  canvas_->Flush();
  QImage next = NewImage(width, height, data_->bits);
  if (!next.isNull()) {
    next.fill(Qt::white);
    const QImage& old = data_->image;
    const int rows = std::min(height, old.height());
    const int bytes = std::min(width, old.width()) * (data_->bits / 8);
    for (int y = 0; y < rows; ++y) std::memcpy(next.scanLine(y), old.constScanLine(y), bytes);
  }
  data_->image = std::move(next);
}

int Bitmap::PixelFormat() const { return data_->bits; }

void Bitmap::SetPixelFormat(int bits) {
  if (bits != 16 && bits != 24 && bits != 32) return;
  if (bits == data_->bits) return;
  canvas_->Flush();
  data_->image = Convert(data_->image, data_->bits, bits);
  data_->bits = bits;
}

int Bitmap::BytesPerLine() const { return Width() * (data_->bits / 8); }

uint8_t* Bitmap::ScanLine(int y) {
  if (y < 0 || y >= Height()) return nullptr;
  canvas_->Flush();
  return data_->image.scanLine(y);
}

const uint8_t* Bitmap::ScanLine(int y) const {
  if (y < 0 || y >= Height()) return nullptr;
  return QtImage(*this).constScanLine(y);
}

Color Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return kInvalidColor;
  return raster::ReadPixel(QtImage(*this).constScanLine(y), data_->bits, x);
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  raster::WritePixel(ScanLine(y), data_->bits, x, ColorToRgb(c));
}

void Bitmap::Fill(Color c) {
  canvas_->Flush();
  if (data_->image.isNull()) return;
  const raster::SpanFn fn = raster::SelectSpanFn(data_->bits, PenMode::Copy);
  const uint32_t v = raster::DeviceValue(data_->bits, ColorToRgb(c));
  for (int y = 0; y < Height(); ++y) fn(data_->image.scanLine(y), 0, Width() - 1, v);
}

Color Bitmap::TransparentKey() const {
  if (transparent_color == clDefault) return Empty() ? clBlack : Pixel(0, Height() - 1);
  return ColorToRgb(transparent_color);
}

Canvas& Bitmap::Canvas() { return *canvas_; }

bool Bitmap::LoadFromFile(const std::string& path) {
  const auto bytes = io::ReadFile(path);
  return bytes && LoadFromBmpBytes(*bytes);
}

bool Bitmap::LoadFromBmpBytes(std::span<const uint8_t> bytes) {
  // Check what the header claims before a decoder sees it.
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t header_size = Le32(&bytes[14]);
  int depth = 24;
  if (header_size >= 40 && bytes.size() >= 54) {
    const int32_t w = static_cast<int32_t>(Le32(&bytes[18]));
    const int32_t h = static_cast<int32_t>(Le32(&bytes[22]));
    const int64_t aw = w < 0 ? -int64_t{w} : w, ah = h < 0 ? -int64_t{h} : h;
    if (aw == 0 || ah == 0 || aw > kMaxSide || ah > kMaxSide || aw * ah * 4 > kMaxBytes) return false;
    const int count = bytes[28] | (bytes[29] << 8);
    if (count == 16) depth = 16;
    if (count == 32) depth = 32;
  }
  QImage img;
  if (!img.loadFromData(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)), "BMP")) {
    return false;
  }
  if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32) {
    img = img.convertToFormat(QImage::Format_ARGB32);
  }
  if (img.isNull()) return false;
  // Alpha is not part of a bitmap's colour: keep the colour channels as stored.
  QImage rgb = NewImage(img.width(), img.height(), 32);
  for (int y = 0; y < img.height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    auto* out = reinterpret_cast<uint32_t*>(rgb.scanLine(y));
    for (int x = 0; x < img.width(); ++x) out[x] = in[x] | 0xFF000000u;
  }
  canvas_->Flush();
  data_->image = depth == 32 ? std::move(rgb) : Convert(rgb, 32, depth);
  data_->bits = depth;
  return true;
}

std::vector<uint8_t> Bitmap::ToBmpBytes() const {
  const QImage& img = QtImage(*this);
  const int bits = data_->bits;
  const int w = Width(), h = Height();
  const uint32_t row_bytes = ((static_cast<uint32_t>(w) * bits + 31) / 32) * 4;
  const uint32_t masks = bits == 16 ? 12 : 0;
  const uint32_t offset = 14 + 40 + masks;
  const uint32_t image_size = row_bytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.reserve(offset + image_size);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + image_size);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bits));
  Put32(out, bits == 16 ? 3 : 0);  // bit fields for 5-6-5, else plain RGB
  Put32(out, image_size);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  if (bits == 16) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  const uint32_t used = static_cast<uint32_t>(w) * (bits / 8);
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* row = img.constScanLine(y);
    if (bits == 32) {
      // The fourth byte is written as 0, as the original's writer did.
      for (int x = 0; x < w; ++x) {
        out.insert(out.end(), row + 4 * x, row + 4 * x + 3);
        out.push_back(0);
      }
    } else {
      out.insert(out.end(), row, row + used);
    }
    out.insert(out.end(), row_bytes - used, 0);
  }
  return out;
}

bool Bitmap::SaveToFile(const std::string& path) const {
  const std::vector<uint8_t> bytes = ToBmpBytes();
  return io::WriteFileAtomic(path, std::span<const uint8_t>(bytes));
}

QImage& QtImage(Bitmap& bitmap) {
  bitmap.Canvas().Flush();
  return bitmap.Data().image;
}

const QImage& QtImage(const Bitmap& bitmap) {
  const_cast<Bitmap&>(bitmap).Canvas().Flush();
  return bitmap.Data().image;
}

void SetQtImage(Bitmap& bitmap, const QImage& image) {
  BitmapData& d = bitmap.Data();
  bitmap.Canvas().Flush();
  if (image.isNull()) {
    d.image = QImage();
    return;
  }
  if (image.format() == FormatOf(d.bits)) {
    d.image = image;
    return;
  }
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  d.image = d.bits == 32 ? rgb : Convert(rgb, 32, d.bits);
}

int ScreenColorDepth() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      const int d = s->depth();
      return d == 16 || d == 24 ? d : 32;
    }
  }
  return 32;
}

}  // namespace gfx

#include "platform/gfx/bitmap.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QImageReader>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/qt_access.h"
#include "platform/gfx/pixel_rows.h"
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

// Conversion as if through colour values pixel by pixel, so 16-bit channels
// expand and truncate the same way as the row access does.
QImage Convert(const QImage& src, int from_bits, int to_bits) {
  if (src.isNull()) return QImage();
  QImage dst = NewImage(src.width(), src.height(), to_bits);
  for (int y = 0; y < src.height(); ++y) {
    raster::CopyPixelRun(src.constScanLine(y), from_bits, dst.scanLine(y), to_bits, src.width());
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

struct BmpClaim {
  int depth;  // 16, 24 or 32: the bitmap's form after loading
  BmpExtent extent;
};

// The size a BMP header claims, held against the bytes the file has
// (`file_bytes` of them, of which `bytes` are the first). Rows stored
// plainly must all be there; a run-length picture cannot give more than 255
// pixels for each two bytes of its data.
std::optional<BmpClaim> CheckBmpClaim(std::span<const uint8_t> bytes, uint64_t file_bytes) {
  const std::optional<BmpHeaderFields> header = ReadBmpHeader(bytes.first(std::min<uint64_t>(bytes.size(), file_bytes)));
  if (!header) return std::nullopt;
  const uint32_t offset = header->offset, header_size = header->header_size, bpp = header->bpp,
                 compression = header->compression;
  const int64_t w = header->width, h = header->height;
  if (w > kMaxSide || h > kMaxSide || w * h * 4 > kMaxBytes) return std::nullopt;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
  if (offset < uint64_t{14} + header_size || offset > file_bytes) return std::nullopt;
  const uint64_t data = file_bytes - offset;
  switch (compression) {
    case 0:  // plain rows
    case 3:  // bit fields
    case 6: {
      const uint64_t row_bytes = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
      if (row_bytes * static_cast<uint64_t>(h) > data) return std::nullopt;
      break;
    }
    case 1:  // RLE8
    case 2:  // RLE4
      if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > data * 128) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  return BmpClaim{bpp == 16 ? 16 : bpp == 32 ? 32 : 24, {static_cast<int>(w), static_cast<int>(h)}};
}

// Reads the picture into one made beforehand of its size in `format`, all
// of it set to 0 (index 0 for a palette: what a run-length picture leaves
// untouched). Qt reads into a picture of the size and form it would make
// without weighing it against its own ceiling.
bool ReadInto(QImageReader& reader, BmpExtent extent, QImage::Format format, QImage* img) {
  *img = QImage(extent.width, extent.height, format);
  if (img->isNull()) return false;
  img->fill(0);
  return reader.read(img) && !img->isNull();
}

// A BMP file as its decoder reads it: bytes at hand, or a file's bytes
// pulled from where it lies as the decoder asks for them (and held once
// pulled: the decoder may seek back, and they are what a caller binds).
// How far the decoder's reading reached is how much of the file the picture
// is made of: where it stood when it sought elsewhere, or last (a run-length
// picture is read a byte at a time, through the device's buffer). The
// decoder goes by where the file ends too (a palette that reaches the end
// is refused), so the file's length is the device's.
class BmpDevice : public QIODevice {
 public:
  explicit BmpDevice(std::span<const uint8_t> bytes) : size_(bytes.size()), bytes_(bytes) {}
  BmpDevice(uint64_t size, const io::BytePull& pull) : size_(size), pull_(&pull) {}
  ~BmpDevice() override { close(); }

  bool isSequential() const override { return false; }
  qint64 size() const override { return static_cast<qint64>(size_); }
  // The file's first `count` bytes (fewer when it is shorter); empty when
  // they cannot be pulled.
  std::span<const uint8_t> First(uint64_t count) {
    count = std::min(count, size_);
    if (!PullTo(count)) return {};
    return pull_ ? std::span<const uint8_t>(held_).first(count) : bytes_.first(count);
  }
  // The end of the furthest byte the decoder has read.
  uint64_t Reach() {
    NoteReach();
    return reach_;
  }
  bool seek(qint64 to) override {
    NoteReach();
    return QIODevice::seek(to);
  }
  // Whether the decoder asked for bytes that could not be pulled: it may
  // take a file that ends early for a picture, and this one does not.
  bool Failed() const { return failed_; }
  // What was pulled: the file's first bytes, as far as they were wanted.
  std::vector<uint8_t>& Held() { return held_; }
  // Reads the file's bytes up to `end` (pulls those not held yet); false
  // when they cannot be had. Bytes given whole are all there already.
  bool PullTo(uint64_t end) {
    if (!pull_) return true;
    if (end <= held_.size()) return true;
    // Pulled a piece at a time; and a piece past what can be had, only
    // what is asked for.
    constexpr uint64_t kPiece = uint64_t{64} << 10;
    const size_t had = held_.size();
    for (const uint64_t to : {std::min(size_, std::max<uint64_t>(end, had + kPiece)), end}) {
      held_.resize(static_cast<size_t>(to));
      if ((*pull_)(had, std::span<uint8_t>(held_).subspan(had))) return true;
      held_.resize(had);
    }
    return false;
  }

 protected:
  qint64 readData(char* data, qint64 max) override {
    const uint64_t at = static_cast<uint64_t>(pos());
    if (max <= 0 || at >= size_) return 0;
    const uint64_t n = std::min(static_cast<uint64_t>(max), size_ - at);
    if (!PullTo(at + n)) {
      failed_ = true;
      return -1;
    }
    std::memcpy(data, (pull_ ? held_.data() : bytes_.data()) + at, static_cast<size_t>(n));
    return static_cast<qint64>(n);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  void NoteReach() {
    if (isOpen()) reach_ = std::max(reach_, static_cast<uint64_t>(pos()));
  }

  const uint64_t size_;
  const std::span<const uint8_t> bytes_;
  const io::BytePull* const pull_ = nullptr;
  std::vector<uint8_t> held_;
  uint64_t reach_ = 0;
  bool failed_ = false;
};

struct DecodedBmp {
  QImage image;  // in the form of `depth`
  int depth = 32;
};

// The picture of the BMP file the device holds, as a bitmap of the file's
// depth keeps it; nothing when it is refused.
std::optional<DecodedBmp> DecodeBmp(BmpDevice& device) {
  const uint64_t file_bytes = static_cast<uint64_t>(device.size());
  // Check what the header claims before a decoder sees it: a few bytes can
  // claim a picture of hundreds of megabytes.
  const auto claim = CheckBmpClaim(device.First(54), file_bytes);
  if (!claim) return std::nullopt;
  // Qt reads the header again for itself: a picture it would size otherwise
  // than the claim that was weighed is refused before it takes any pixels.
  if (!device.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&device, "bmp");
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (size.width() != claim->extent.width || std::abs(size.height()) != claim->extent.height) return std::nullopt;
  // Qt's own ceiling for what a read may allocate (128 MB, or whatever the
  // process set) is below what a decode may hold (four bytes a pixel as Qt
  // decodes), and it is one setting for every reader in the process. The
  // picture is made here instead, in the form Qt reads it into, within the
  // bound its claim was held to: Qt then reads into it as it stands, and
  // its ceiling is left as it is for every other read. (Qt reads a 32-bit
  // picture with an alpha mask but no bit fields into the alpha-carrying
  // form, which it does not say it will: that read is tried once more.)
  const QImage::Format format = reader.imageFormat();
  DecodedBmp out;
  bool read = ReadInto(reader, claim->extent, format, &out.image);
  if (!read && claim->depth == 32 && format == QImage::Format_RGB32) {
    device.seek(0);
    reader.setDevice(&device);
    read = ReadInto(reader, claim->extent, QImage::Format_ARGB32, &out.image);
  }
  if (!read) return std::nullopt;
  // Alpha is not part of a bitmap's colour: the 32-bit form keeps the colour
  // channels as stored and sets the fourth byte. Qt converts in one pass
  // (the alpha-carrying form first, so nothing is blended when narrowing).
  QImage& img = out.image;
  if (img.format() != QImage::Format_RGB32) img.convertTo(QImage::Format_RGB32, Qt::AvoidDither);
  if (claim->depth != 32) img.convertTo(FormatOf(claim->depth), Qt::AvoidDither);
  if (img.isNull()) return std::nullopt;
  out.depth = claim->depth;
  return out;
}

bool SameImage(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return false;
  const size_t row = static_cast<size_t>(a.width()) * static_cast<size_t>(a.depth() / 8);
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), row) != 0) return false;
  return true;
}

}  // namespace

std::optional<BmpHeaderFields> ReadBmpHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  BmpHeaderFields h;
  h.file_size = Le32(&bytes[2]);
  h.offset = Le32(&bytes[10]);
  h.header_size = Le32(&bytes[14]);
  if (h.header_size == 12) {
    h.width = bytes[18] | (bytes[19] << 8);
    h.height = bytes[20] | (bytes[21] << 8);
    h.planes = bytes[22] | (bytes[23] << 8);
    h.bpp = bytes[24] | (bytes[25] << 8);
  } else if (h.header_size >= 40 && bytes.size() >= 54) {
    h.width = static_cast<int32_t>(Le32(&bytes[18]));
    h.height = static_cast<int32_t>(Le32(&bytes[22]));
    h.top_down = h.height < 0;
    if (h.height < 0) h.height = -h.height;
    h.planes = bytes[26] | (bytes[27] << 8);
    h.bpp = bytes[28] | (bytes[29] << 8);
    h.compression = Le32(&bytes[30]);
    h.colours_used = Le32(&bytes[46]);
  } else {
    return std::nullopt;
  }
  if (h.width <= 0 || h.height == 0) return std::nullopt;
  return h;
}

std::optional<BmpExtent> BmpFileExtent(std::span<const uint8_t> bytes) { return BmpFileExtent(bytes, bytes.size()); }

std::optional<BmpExtent> BmpFileExtent(std::span<const uint8_t> head, uint64_t file_bytes) {
  const auto claim = CheckBmpClaim(head, file_bytes);
  if (!claim) return std::nullopt;
  return claim->extent;
}

uint64_t BmpHeaderPixels(std::span<const uint8_t> bytes) {
  const std::optional<BmpHeaderFields> header = ReadBmpHeader(bytes);
  return header ? static_cast<uint64_t>(header->width) * static_cast<uint64_t>(header->height) : 0;
}

// A bitmap makes its canvas when first drawn on: most are copied, moved and
// read and never drawn on (a frame's copies, everything while painting is
// off), and a canvas per copy was most of what a copy cost.
Bitmap::Bitmap() : data_(std::make_unique<BitmapData>()) {}

Bitmap::Bitmap(int width, int height) : Bitmap() { SetSize(width, height); }

Bitmap::~Bitmap() = default;

Bitmap::Bitmap(const Bitmap& other) : data_(std::make_unique<BitmapData>()) {
  *this = other;
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  FlushCanvas();
  data_->image = QtImage(other);
  data_->bits = other.data_->bits;
  transparent = other.transparent;
  transparent_color = other.transparent_color;
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept : data_(std::make_unique<BitmapData>()) {
  *this = std::move(other);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  FlushCanvas();
  other.FlushCanvas();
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
  FlushCanvas();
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
  FlushCanvas();
  data_->image = Convert(data_->image, data_->bits, bits);
  data_->bits = bits;
}

int Bitmap::BytesPerLine() const { return Width() * (data_->bits / 8); }

uint8_t* Bitmap::ScanLine(int y) {
  if (y < 0 || y >= Height()) return nullptr;
  FlushCanvas();
  return data_->image.scanLine(y);
}

const uint8_t* Bitmap::ScanLine(int y) const {
  if (y < 0 || y >= Height()) return nullptr;
  return QtImage(*this).constScanLine(y);
}

int64_t Bitmap::ContentKey() const { return QtImage(*this).cacheKey(); }

bool Bitmap::SharesPixelsWith(const Bitmap& other) const {
  return !Empty() && QtImage(*this).constBits() == QtImage(other).constBits();
}

bool Bitmap::SamePixelsAs(const Bitmap& other) const {
  return data_->bits == other.data_->bits && SameImage(QtImage(*this), QtImage(other));
}

bool Bitmap::PixelsShared() const { return !Empty() && !QtImage(*this).isDetached(); }

Color Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return kInvalidColor;
  return raster::ReadPixel(QtImage(*this).constScanLine(y), data_->bits, x);
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  raster::WritePixel(ScanLine(y), data_->bits, x, ColorToRgb(c));
}

void Bitmap::Fill(Color c) {
  FlushCanvas();
  if (data_->image.isNull()) return;
  const raster::SpanFn fn = raster::SelectSpanFn(data_->bits, PenMode::Copy);
  const uint32_t v = raster::DeviceValue(data_->bits, ColorToRgb(c));
  for (int y = 0; y < Height(); ++y) fn(data_->image.scanLine(y), 0, Width() - 1, v);
}

Color Bitmap::TransparentKey() const {
  if (transparent_color == clDefault) return Empty() ? clBlack : Pixel(0, Height() - 1);
  return ColorToRgb(transparent_color);
}

Canvas& Bitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<gfx::Canvas>(*this);
  return *canvas_;
}

void Bitmap::FlushCanvas() const {
  if (canvas_) canvas_->Flush();
}

bool Bitmap::LoadFromFile(const std::string& path) {
  const auto bytes = io::ReadFile(path);
  return bytes && LoadFromBmpBytes(*bytes);
}

bool Bitmap::LoadFromBmpBytes(std::span<const uint8_t> bytes) {
  BmpDevice device(bytes);
  std::optional<DecodedBmp> decoded = DecodeBmp(device);
  if (!decoded) return false;
  FlushCanvas();
  data_->image = std::move(decoded->image);
  data_->bits = decoded->depth;
  return true;
}

std::optional<OwnBmp> LoadOwnBmp(uint64_t file_bytes, const io::BytePull& pull) {
  BmpDevice device(file_bytes, pull);
  std::optional<DecodedBmp> decoded = DecodeBmp(device);
  if (!decoded || device.Failed()) return std::nullopt;
  OwnBmp own;
  // Whatever follows the picture is no part of it: the file as long as it
  // says it is (all of an honest file, without what was appended to it),
  // when that holds all the decoding read, or else just what it read; if
  // those bytes alone decode to the same pixels. They need not (a decoder
  // also goes by where the file ends), and then the picture is the whole
  // file.
  const uint64_t reach = device.Reach();
  const std::optional<BmpHeaderFields> header = ReadBmpHeader(device.First(54));
  const uint64_t stated = header ? header->file_size : 0;
  uint64_t end = stated >= reach && stated <= file_bytes ? stated : reach;
  if (end < file_bytes) {
    if (!device.PullTo(end)) return std::nullopt;
    BmpDevice part(std::span<const uint8_t>(device.Held()).first(static_cast<size_t>(end)));
    const std::optional<DecodedBmp> alone = DecodeBmp(part);
    if (!alone || alone->depth != decoded->depth || !SameImage(alone->image, decoded->image)) end = file_bytes;
  }
  if (!device.PullTo(end)) return std::nullopt;
  std::vector<uint8_t>& held = device.Held();
  held.resize(static_cast<size_t>(end));
  own.bytes = std::move(held);
  own.picture.Data().image = std::move(decoded->image);
  own.picture.Data().bits = decoded->depth;
  return own;
}

std::vector<uint8_t> Bitmap::BmpHeaderBytes() const {
  const int bits = data_->bits;
  const int w = Width(), h = Height();
  const uint32_t row_bytes = ((static_cast<uint32_t>(w) * bits + 31) / 32) * 4;
  const uint32_t masks = bits == 16 ? 12 : 0;
  const uint32_t offset = 14 + 40 + masks;
  const uint32_t image_size = row_bytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.reserve(offset);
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
  return out;
}

std::vector<uint8_t> Bitmap::ToBmpBytes() const {
  const QImage& img = QtImage(*this);
  const int bits = data_->bits;
  const int w = Width(), h = Height();
  const uint32_t row_bytes = ((static_cast<uint32_t>(w) * bits + 31) / 32) * 4;
  std::vector<uint8_t> out = BmpHeaderBytes();
  out.reserve(out.size() + row_bytes * static_cast<uint32_t>(h));
  const uint32_t used = static_cast<uint32_t>(w) * (bits / 8);
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* row = img.constScanLine(y);
    if (bits == 32) {
      // The fourth byte is written as 0, as 32-bit pictures saved by older
      // versions of this program hold it.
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

bool Bitmap::SaveToFile(const std::string& path) const { return SaveToFile(path, nullptr); }

bool Bitmap::SaveToFile(const std::string& path, std::string* error) const {
  const std::vector<uint8_t> bytes = ToBmpBytes();
  return io::WriteFileAtomic(path, std::span<const uint8_t>(bytes), error);
}

QImage& QtImage(Bitmap& bitmap) {
  bitmap.FlushCanvas();
  return bitmap.Data().image;
}

const QImage& QtImage(const Bitmap& bitmap) {
  bitmap.FlushCanvas();
  return bitmap.Data().image;
}

void SetQtImage(Bitmap& bitmap, const QImage& image) {
  BitmapData& d = bitmap.Data();
  bitmap.FlushCanvas();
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

#include "classic/circuit/pictures/bitmap_picture.h"

#include <algorithm>

#include "platform/gfx/canvas.h"

namespace volt {

namespace {

// A bitmap file whose pixels are its rows as they stand: the 40-byte info
// header, one plane, 24 or 32 bits a pixel without compression or palette,
// the rows right after the headers. Its rows are a bitmap's rows of that
// depth, but for the fourth byte of a 32-bit pixel, which a bitmap keeps
// set. (54 bytes of header.)
constexpr size_t kPlainHeaderBytes = 54;
static_assert(kPlainHeaderBytes == kBmpHeadBytes);
struct PlainRows {
  int bits = 0;
  bool top_down = false;
  gfx::BmpExtent extent;
  uint64_t row_bytes = 0;  // with the padding
  uint64_t FileBytes() const { return kPlainHeaderBytes + row_bytes * uint64_t(extent.height); }
};

// Plain rows, of a file of `file_bytes` bytes that holds them all.
std::optional<PlainRows> PlainRowsOf(std::span<const uint8_t> head, uint64_t file_bytes) {
  const std::optional<gfx::BmpHeaderFields> h = gfx::ReadBmpHeader(head);
  if (!h || h->offset != kPlainHeaderBytes || h->header_size != 40 || h->planes != 1 ||
      (h->bpp != 24 && h->bpp != 32) || h->compression != 0 || h->colours_used != 0)
    return std::nullopt;
  const std::optional<gfx::BmpExtent> extent = gfx::BmpFileExtent(head, file_bytes);
  if (!extent) return std::nullopt;
  const uint64_t row = (uint64_t(extent->width) * uint64_t(h->bpp / 8) + 3) / 4 * 4;
  return PlainRows{int(h->bpp), h->top_down, *extent, row};
}

// Reads and drops `bytes` bytes of the pieces.
bool SkipPieces(BmpPieces& pieces, uint64_t bytes) {
  std::vector<uint8_t> sink(size_t(std::min<uint64_t>(bytes, 64 << 10)));
  for (; bytes > 0; bytes -= sink.size()) {
    sink.resize(size_t(std::min<uint64_t>(bytes, sink.size())));
    if (!pieces.Read(sink)) return false;
  }
  return true;
}

void SetTransparent(gfx::Bitmap& b, int32_t colour) {
  b.transparent = true;
  b.transparent_color = colour == kAutomaticTransparentColour ? gfx::clDefault : gfx::Color(colour);
}

}  // namespace

void BitmapPicture::MakeTransparent(int32_t colour) {
  if (bitmap_)
    SetTransparent(*bitmap_, colour);
  else
    transparent_ = colour;
}

gfx::Bitmap& BitmapPicture::Pixels() {
  if (!bitmap_) {
    bitmap_ = make_ ? make_() : gfx::Bitmap(width_, height_);
    if (transparent_) SetTransparent(*bitmap_, *transparent_);
    make_ = nullptr;
  }
  return *bitmap_;
}

gfx::Bitmap* BitmapOf(Picture* picture) {
  auto* b = dynamic_cast<BitmapPicture*>(picture);
  return b ? &b->Pixels() : nullptr;
}

const gfx::Bitmap* BitmapOf(const Picture* picture) {
  // Drawing a picture for the first time is not a change a reader sees.
  return BitmapOf(const_cast<Picture*>(picture));
}

PicturePtr BitmapPictureMaker::FromBmp(std::span<const uint8_t> bytes) {
  gfx::Bitmap b;
  if (bytes.empty() || !b.LoadFromBmpBytes(bytes)) return nullptr;
  return std::make_unique<BitmapPicture>(std::move(b));
}

PicturePtr BitmapPictureMaker::FromBmpPieces(uint64_t file_bytes, BmpPieces& pieces) {
  std::vector<uint8_t> bytes(size_t(std::min<uint64_t>(file_bytes, kPlainHeaderBytes)));
  if (!pieces.Read(bytes)) return nullptr;
  const std::optional<PlainRows> plain = PlainRowsOf(bytes, file_bytes);
  if (!plain) {
    const size_t head = bytes.size();
    bytes.resize(size_t(file_bytes));
    if (!pieces.Read(std::span(bytes).subspan(head))) return nullptr;
    return FromBmp(bytes);
  }
  gfx::Bitmap b;
  b.SetPixelFormat(plain->bits);
  b.SetSize(plain->extent.width, plain->extent.height);
  const size_t pixel_bytes = size_t(plain->extent.width) * size_t(plain->bits / 8);
  std::vector<uint8_t> row(size_t(plain->row_bytes));
  for (int r = 0; r < plain->extent.height; ++r) {
    if (!pieces.Read(row)) return nullptr;
    uint8_t* into = b.ScanLine(plain->top_down ? r : plain->extent.height - 1 - r);
    std::copy_n(row.begin(), pixel_bytes, into);
    if (plain->bits == 32)
      for (size_t x = 3; x < pixel_bytes; x += 4) into[x] = 0xFF;
  }
  // Whatever follows the rows (the extent held them to the file's length).
  if (!SkipPieces(pieces, file_bytes - plain->FileBytes())) return nullptr;
  return std::make_unique<BitmapPicture>(std::move(b));
}

std::optional<uint64_t> BitmapPictureMaker::BmpPieceBytes(std::span<const uint8_t> head, uint64_t file_bytes) {
  const std::optional<PlainRows> plain = PlainRowsOf(head, file_bytes);
  return plain ? std::optional<uint64_t>(plain->FileBytes()) : std::nullopt;
}

PicturePtr BitmapPictureMaker::FromOwnBmpBytes(uint64_t file_bytes, const io::BytePull& pull,
                                               std::vector<uint8_t>& own) {
  std::optional<gfx::OwnBmp> decoded = gfx::LoadOwnBmp(file_bytes, pull);
  if (!decoded) return nullptr;
  own = std::move(decoded->bytes);
  return std::make_unique<BitmapPicture>(std::move(decoded->picture));
}

std::optional<PictureSize> BitmapPictureMaker::BmpSize(std::span<const uint8_t> head, uint64_t file_bytes) {
  const std::optional<gfx::BmpExtent> extent = gfx::BmpFileExtent(head, file_bytes);
  if (!extent) return std::nullopt;
  return PictureSize{extent->width, extent->height};
}

// The player makes a blank picture for every slot and part at start; most
// are never drawn on, or are replaced by what the text brings, so the
// pixels wait until they are wanted.
PicturePtr BitmapPictureMaker::Blank(int width, int height) {
  return std::make_unique<BitmapPicture>(std::max(width, 0), std::max(height, 0), nullptr);
}

PicturePtr BitmapPictureMaker::BuiltIn(int slot) {
  const PictureSize size = BuiltInSlotSize(slot);
  if (size.width <= 0 || size.height <= 0) return nullptr;
  return std::make_unique<BitmapPicture>(size.width, size.height, [slot] { return BuiltInSlotPicture(slot); });
}

std::vector<uint8_t> BuiltInSlotBmp(int slot) {
  const gfx::Bitmap b = BuiltInSlotPicture(slot);
  return b.Empty() ? std::vector<uint8_t>() : b.ToBmpBytes();
}

}  // namespace volt

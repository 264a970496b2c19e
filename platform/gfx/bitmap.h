#pragma once
// An in-memory picture with the pixel formats of Windows bitmaps, a
// transparency switch and canvas. Pixels are held in the declared format:
// 32 bits (B, G, R, X in memory), 24 bits (B, G, R) or 16 bits (R5 G6 B5,
// little-endian).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/io/file_reader.h"

namespace gfx {

class Canvas;
struct BitmapData;

// Why a picture writer wrote no file when the picture gave it no bytes (an
// empty one, or one its coder refused), in the words of a write's cause.
inline constexpr char kNoPictureToWrite[] = "图片是空的或无法编码";

class Bitmap {
 public:
  Bitmap();  // 0 x 0, 32 bits
  Bitmap(int width, int height);
  ~Bitmap();
  // Copies take the pixels, format and transparency; the copy has its own canvas.
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  int Width() const;
  int Height() const;
  bool Empty() const { return Width() == 0 || Height() == 0; }
  // Keeps the content at the top-left; new area is white. Negative sizes count as 0.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }

  // Bits per pixel: 16, 24 or 32. Changing it converts the pixels (16 bits
  // loses the low bits of each channel); other values are ignored.
  int PixelFormat() const;
  void SetPixelFormat(int bits);
  // Bytes of one row in the declared format (no padding between pixels).
  int BytesPerLine() const;
  // The row y in the declared format; nullptr outside 0..Height()-1. Valid
  // until the size or format changes.
  uint8_t* ScanLine(int y);
  const uint8_t* ScanLine(int y) const;
  // A number that changes whenever the pixels may have changed: every
  // writable access to them (a drawing call, a writable row, a new size or
  // format, an assignment) gives a new one, reading them does not. Two
  // bitmaps showing the same number hold the same pixels, so a caller can
  // tell without reading them that pixels it has seen are still there.
  int64_t ContentKey() const;
  // Whether `other` holds these very pixels: a copy shares its original's
  // until either is written to, which then takes pixels of its own.
  bool SharesPixelsWith(const Bitmap& other) const;
  // Whether any other bitmap shares these pixels.
  bool PixelsShared() const;
  // Whether `other` holds the same pixels in the same format.
  bool SamePixelsAs(const Bitmap& other) const;

  // Out of range: Pixel gives kInvalidColor and SetPixel does nothing.
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  void Fill(Color c);

  // When on, Draw and StretchDraw leave out the pixels of the transparent
  // colour. clDefault as the transparent colour means the bottom-left pixel.
  bool transparent = false;
  Color transparent_color = clDefault;
  // The key colour in force (bottom-left pixel for clDefault).
  Color TransparentKey() const;

  gfx::Canvas& Canvas();
  // Ends the canvas's open text painter, if the bitmap was drawn on: before
  // its pixels are read or changed directly.
  void FlushCanvas() const;

  // Picture files. BMP of any common kind is read; a loaded bitmap takes the
  // file's depth (16, 24 or 32; lower depths come in as 24). Failures leave
  // the bitmap unchanged and return false.
  bool LoadFromFile(const std::string& path);
  bool LoadFromBmpBytes(std::span<const uint8_t> bytes);
  // Written uncompressed, bottom-up, in the declared format (16 bits with
  // 5-6-5 bit fields). SaveToFile replaces the file atomically.
  std::vector<uint8_t> ToBmpBytes() const;
  // What ToBmpBytes writes before the pixel rows: all that a reader of the
  // file's header sees, for weighing a picture without writing its rows.
  std::vector<uint8_t> BmpHeaderBytes() const;
  bool SaveToFile(const std::string& path) const;
  // The same, why it failed in `error` (text::FileErrorWords for the file's).
  bool SaveToFile(const std::string& path, std::string* error) const;

  BitmapData& Data() { return *data_; }
  const BitmapData& Data() const { return *data_; }

 private:
  std::unique_ptr<BitmapData> data_;
  std::unique_ptr<gfx::Canvas> canvas_;
};

// The fields of a BMP file's headers that its decoder sizes its picture by,
// read as it reads them: the old core header's 16-bit sizes, or any later
// header's 32-bit ones (a negative height stores the rows top-down). Nothing
// when the signature or a header's length is wrong, or the size is empty;
// nothing else is checked (BmpFileExtent holds the size to the file).
struct BmpHeaderFields {
  uint32_t file_size = 0;  // the file's length, as the file header states it
  uint32_t offset = 0, header_size = 0, planes = 0, bpp = 0, compression = 0;
  uint32_t colours_used = 0;      // of the palette; 0 (all) in a core header
  int64_t width = 0, height = 0;  // height without its sign
  bool top_down = false;
};
std::optional<BmpHeaderFields> ReadBmpHeader(std::span<const uint8_t> bytes);

// The size a BMP file claims, when its header and length pass the checks
// LoadFromBmpBytes makes before decoding; nothing when they do not. Lets a
// reader weigh a picture before any pixel of it exists.
struct BmpExtent {
  int width = 0, height = 0;
};
std::optional<BmpExtent> BmpFileExtent(std::span<const uint8_t> bytes);
// The same for a file of `file_bytes` bytes that begins with `head`, before
// the rest of it is at hand: its headers (54 bytes) are all it looks at, so
// a picture can be weighed, and one whose header claims more than its length
// holds refused, before its bytes are gathered.
std::optional<BmpExtent> BmpFileExtent(std::span<const uint8_t> head, uint64_t file_bytes);
// The width times the height a BMP file's headers give, read as the loader
// reads them, whether or not the rest of the file then passes its checks;
// 0 when the headers cannot be read (the loader refuses such a file too).
// Needs only the headers' bytes.
uint64_t BmpHeaderPixels(std::span<const uint8_t> bytes);

// A BMP file's picture and the file's first bytes that make it.
struct OwnBmp {
  Bitmap picture;
  std::vector<uint8_t> bytes;
};
// The picture LoadFromBmpBytes makes of a BMP file of `file_bytes` bytes,
// pulling only what the decoder asks for; and the bytes that make it: the
// file's first bytes as far as its file header states its length, when
// that holds all the decoding read, else as far as the decoding read; when
// those alone decode to the very same pixels, else the whole file. So
// whatever a file holds past its picture is left out, nothing its decoding
// reads is, whatever its headers claim, and what is kept decodes as the
// file does. Nothing when the file does not decode or `pull` fails.
std::optional<OwnBmp> LoadOwnBmp(uint64_t file_bytes, const io::BytePull& pull);

// Colour depth of the display (bits per pixel); 32 when there is no display.
int ScreenColorDepth();

}  // namespace gfx

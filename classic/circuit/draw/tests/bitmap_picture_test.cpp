// The player's pictures from bitmap files as its reader hands them over:
// weighed by their header alone, and decoded as the pieces of a picture
// block come, to the same pixels as from the whole file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/pictures/bitmap_picture.h"

namespace volt {
namespace {

// A file's bytes handed over as asked, counting what was asked at once.
class VectorPieces : public BmpPieces {
 public:
  explicit VectorPieces(const std::vector<uint8_t>& file) : file_(file) {}
  bool Read(std::span<uint8_t> into) override {
    largest = std::max(largest, into.size());
    if (into.size() > file_.size() - at) return false;
    std::copy_n(file_.begin() + long(at), into.size(), into.begin());
    at += into.size();
    return true;
  }
  size_t at = 0, largest = 0;

 private:
  const std::vector<uint8_t>& file_;
};

void PutLe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes = 4) {
  for (int k = 0; k < bytes; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
}

// A bitmap file of width x height at `bits` a pixel as Bitmap writes it, of
// colours that differ in every channel from pixel to pixel.
std::vector<uint8_t> PatternBmp(int width, int height, int bits) {
  gfx::Bitmap b(width, height);
  b.SetPixelFormat(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, gfx::Rgb(x * 37 + y, y * 11 + 3 * x, x ^ (y * 7)));
  return b.ToBmpBytes();
}

struct File {
  std::string what;
  std::vector<uint8_t> bytes;
};

std::vector<File> Files() {
  std::vector<File> files;
  for (const int bits : {24, 32})
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 3}, {3, 2}, {5, 7}, {33, 9}})
      files.push_back({std::to_string(bits) + " bits " + std::to_string(w) + " x " + std::to_string(h),
                       PatternBmp(w, h, bits)});
  {
    // The fourth byte of a 32-bit pixel as other programs leave it.
    std::vector<uint8_t> b = PatternBmp(6, 4, 32);
    for (size_t k = 54 + 3; k < b.size(); k += 4) b[k] = uint8_t(k * 13);
    files.push_back({"32 bits, fourth bytes set", b});
  }
  {
    // Rows stored top-down, under a negative height.
    std::vector<uint8_t> b = PatternBmp(5, 4, 24);
    const size_t row = 16;
    std::vector<uint8_t> flipped(b.begin(), b.begin() + 54);
    for (size_t r = 4; r-- > 0;)
      flipped.insert(flipped.end(), b.begin() + long(54 + row * r), b.begin() + long(54 + row * (r + 1)));
    PutLe(flipped, 22, uint32_t(-4));
    files.push_back({"top-down", flipped});
  }
  {
    std::vector<uint8_t> b = PatternBmp(7, 3, 24);
    b.resize(b.size() + 1000, 0xAB);
    files.push_back({"bytes after the rows", b});
  }
  // Decoded whole: the forms that are not plain rows at 24 or 32 bits.
  files.push_back({"16 bits", PatternBmp(9, 5, 16)});
  for (const int bits : {1, 8}) {
    std::vector<uint8_t> b = testing::BmpHeader(13, 6, bits);
    const size_t rows = (size_t(13) * size_t(bits) + 31) / 32 * 4 * 6;
    for (size_t k = 0; k < rows; ++k) b.push_back(uint8_t(k * 29));
    files.push_back({std::to_string(bits) + " bits, greys", b});
  }
  {
    std::vector<uint8_t> b = PatternBmp(4, 4, 24);
    PutLe(b, 10, 58);  // four bytes between the headers and the rows
    b.insert(b.begin() + 54, 4, 0);
    files.push_back({"a gap before the rows", b});
  }
  {
    std::vector<uint8_t> b = PatternBmp(4, 4, 24);
    PutLe(b, 46, 2);  // a count of palette colours, beside none stored
    files.push_back({"24 bits naming colours", b});
  }
  // Refused both ways.
  {
    std::vector<uint8_t> b = PatternBmp(8, 8, 24);
    b.pop_back();
    files.push_back({"a row one byte short", b});
  }
  {
    std::vector<uint8_t> b = PatternBmp(8, 8, 32);
    PutLe(b, 26, 2, 2);  // two planes
    files.push_back({"two planes", b});
  }
  {
    std::vector<uint8_t> b = PatternBmp(8, 8, 24);
    b.resize(54);
    files.push_back({"only a header", b});
  }
  files.push_back({"not a bitmap", std::vector<uint8_t>(200, 'B')});
  return files;
}

// Whatever a file is, its pieces decode to what the whole file decodes to,
// pixel for pixel, read to its end; plain rows are asked for a row at a
// time, never the whole file.
TEST(BitmapPictures, PiecesDecodeAsTheWholeFile) {
  BitmapPictureMaker maker;
  for (const File& f : Files()) {
    SCOPED_TRACE(f.what);
    const PicturePtr whole = maker.FromBmp(f.bytes);
    VectorPieces pieces(f.bytes);
    const PicturePtr read = maker.FromBmpPieces(f.bytes.size(), pieces);
    ASSERT_EQ(read != nullptr, whole != nullptr);
    if (!whole) continue;
    EXPECT_EQ(pieces.at, f.bytes.size());
    const gfx::Bitmap* a = BitmapOf(whole.get());
    const gfx::Bitmap* b = BitmapOf(read.get());
    ASSERT_EQ(b->Width(), a->Width());
    ASSERT_EQ(b->Height(), a->Height());
    ASSERT_EQ(b->PixelFormat(), a->PixelFormat());
    for (int y = 0; y < a->Height(); ++y)
      ASSERT_TRUE(std::equal(a->ScanLine(y), a->ScanLine(y) + a->BytesPerLine(), b->ScanLine(y))) << "row " << y;
  }
  // A picture of 400 rows is asked for its header and then a row at a time.
  const std::vector<uint8_t> large = PatternBmp(300, 400, 24);
  VectorPieces pieces(large);
  ASSERT_TRUE(maker.FromBmpPieces(large.size(), pieces));
  EXPECT_EQ(pieces.largest, size_t(900));
}

// The header weighs a file as the whole file does, before the rest is at
// hand: with the first line of a picture block (1024 bytes, or fewer for a
// smaller file), even where the rows begin past it (the palette of an 8-bit
// picture), and a length a byte short of the rows the header claims is none.
TEST(BitmapPictures, HeaderAloneWeighsTheFileAsTheWholeDoes) {
  BitmapPictureMaker maker;
  std::vector<File> files = Files();
  {
    std::vector<uint8_t> b = testing::BmpHeader(640, 480, 8);
    b.resize(b.size() + 640 * 480, 0x40);
    files.push_back({"8 bits, palette past the first line", b});
  }
  for (const File& f : files) {
    SCOPED_TRACE(f.what);
    const std::span<const uint8_t> head = std::span(f.bytes).first(std::min<size_t>(f.bytes.size(), 1024));
    const std::optional<PictureSize> whole = maker.BmpSize(f.bytes, f.bytes.size());
    const std::optional<PictureSize> headed = maker.BmpSize(head, f.bytes.size());
    ASSERT_EQ(headed.has_value(), whole.has_value());
    if (!whole) continue;
    EXPECT_EQ(headed->width, whole->width);
    EXPECT_EQ(headed->height, whole->height);
    if (f.what != "bytes after the rows") {
      EXPECT_FALSE(maker.BmpSize(head, f.bytes.size() - 1)) << "a byte short";
    }
  }
}

}  // namespace
}  // namespace volt

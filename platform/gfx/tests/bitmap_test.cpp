/*
 * Checks Bitmap from three sides: how pixels lie in its rows at each depth, what drawing, copying
 * and resizing do to them, and how they pass to and from BMP bytes. Most tests build small bitmaps
 * and read single pixels back; several run one body over a table of cases. The BMP tests check the
 * writer's output field by field, then load files built here byte by byte, so an error shared by
 * writer and reader cannot cancel itself out. Qt's allocation limit is process-wide state: the one
 * test that changes it puts it back.
 */
#include "platform/gfx/bitmap.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/io/tests/temp_folder.h"

namespace gfx {
namespace {

uint32_t Le32(const std::vector<uint8_t>& v, size_t at) {
  // The top byte is widened first because, as a promoted int, a value of 0x80 or more shifted by
  // 24 would reach the sign bit. Nothing checks `at`, so the caller must know that four bytes are
  // there.
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (uint32_t{v[at + 3]} << 24);
}
uint16_t Le16(const std::vector<uint8_t>& v, size_t at) {
  return static_cast<uint16_t>(v[at] | (v[at + 1] << 8));
}

TEST(Color, ValuesHoldRedInTheLowestByte) {
  EXPECT_EQ(Rgb(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GetR(0x563412), 0x12);
  EXPECT_EQ(GetG(0x563412), 0x34);
  EXPECT_EQ(GetB(0x563412), 0x56);
  EXPECT_EQ(clRed, 0x0000FFu);
  EXPECT_EQ(clNavy, 0x800000u);
  EXPECT_EQ(ColorToRgb(clBtnFace), clSilver);
  EXPECT_EQ(ColorToRgb(clWindowText), clBlack);
}

TEST(Bitmap, RowsHoldBlueGreenRedInThatOrder) {
  Bitmap b(3, 2);
  // The colour value holds red in its lowest byte while the row holds blue first, so the two
  // orders are opposite. Pixel 1 starts at byte 4 of a new bitmap's row, which puts its red at
  // byte 6.
  b.SetPixel(1, 1, 0x000000FF);
  const uint8_t* row = b.ScanLine(1);
  EXPECT_EQ(row[4], 0x00);  // blue
  EXPECT_EQ(row[5], 0x00);  // green
  EXPECT_EQ(row[6], 0xFF);  // red
  EXPECT_EQ(b.Pixel(1, 1), clRed);
  b.ScanLine(0)[0] = 0xFF;  // blue byte of pixel (0, 0)
  b.ScanLine(0)[1] = 0x00;
  b.ScanLine(0)[2] = 0x00;
  EXPECT_EQ(b.Pixel(0, 0), clBlue);
}

TEST(Bitmap, RowLayoutFollowsThePixelFormat) {
  // What the equipotential drawing reads and writes at each depth.
  struct Case {
    int bits;
    // Rows in memory are not padded: 5 pixels at 24 bits take 15 bytes, where a BMP file would
    // store 16.
    int bytes_per_line;
    std::vector<uint8_t> pixel1;  // bytes of pixel 1 after SetPixel(1, 0, c)
    Color read_back;
  };
  const Color c = Rgb(0xC8, 0x64, 0x1F);
  // Worked through: 0xC8 >> 3 is 25, 0x64 >> 2 is 25 and 0x1F >> 3 is 3, which pack to 0xCB23,
  // stored as 0x23, 0xCB. Reading back gives 0xC8, 0x64, 0x18: only blue had low bits to lose.
  const uint16_t p565 = ((0xC8 >> 3) << 11) | ((0x64 >> 2) << 5) | (0x1F >> 3);
  const Case cases[] = {
      {32, 20, {0x1F, 0x64, 0xC8}, c},
      {24, 15, {0x1F, 0x64, 0xC8}, c},
      {16,
       10,
       {static_cast<uint8_t>(p565), static_cast<uint8_t>(p565 >> 8)},
       Rgb((p565 >> 11) << 3, (p565 & 0x7E0) >> 3, (p565 & 0x1F) << 3)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bits);
    Bitmap b(5, 2);
    b.SetPixelFormat(k.bits);
    EXPECT_EQ(b.PixelFormat(), k.bits);
    EXPECT_EQ(b.BytesPerLine(), k.bytes_per_line);
    b.SetPixel(1, 0, c);
    const uint8_t* row = b.ScanLine(0);
    const int bpp = k.bits / 8;
    for (size_t i = 0; i < k.pixel1.size(); ++i) EXPECT_EQ(row[bpp + i], k.pixel1[i]) << i;
    EXPECT_EQ(b.Pixel(1, 0), k.read_back);
    // Writing the row directly is what Pixel then reports.
    uint8_t* w = b.ScanLine(1);
    // Pixel 3 starts at byte 3 * bpp, so at 24 bits the three bytes go to 9, 10 and 11.
    for (size_t i = 0; i < k.pixel1.size(); ++i) w[3 * bpp + i] = k.pixel1[i];
    EXPECT_EQ(b.Pixel(3, 1), k.read_back);
  }
}

TEST(Bitmap, FormatChangesKeepThePictureWithinTheDepth) {
  Bitmap b(4, 1);
  b.SetPixel(0, 0, Rgb(0xC8, 0x64, 0x1F));
  b.SetPixel(1, 0, clWhite);
  b.SetPixelFormat(24);
  EXPECT_EQ(b.Pixel(0, 0), Rgb(0xC8, 0x64, 0x1F));
  b.SetPixelFormat(16);
  b.SetPixelFormat(32);
  EXPECT_EQ(b.Pixel(0, 0), Rgb(0xC8, 0x64, 0x18));  // low bits gone
  // The bits lost at 16 come back as zeros, not as a copy of the high bits, so white returns as
  // 0xF8, 0xFC, 0xF8; green keeps one bit more than the others.
  EXPECT_EQ(b.Pixel(1, 0), Rgb(0xF8, 0xFC, 0xF8));
  b.SetPixelFormat(8);  // not a supported depth: nothing happens
  EXPECT_EQ(b.PixelFormat(), 32);
}

TEST(Bitmap, OutOfRangeAccessIsHarmless) {
  Bitmap b(4, 3);
  b.Fill(clGreen);
  // One point just past each edge of the 4 x 3 bitmap, then one so far out that an index computed
  // in 32 bits before the range check would overflow.
  for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {1000000, 1000000}}) {
    EXPECT_EQ(b.Pixel(x, y), kInvalidColor);
    b.SetPixel(x, y, clRed);
  }
  EXPECT_EQ(b.ScanLine(3), nullptr);
  EXPECT_EQ(b.ScanLine(-1), nullptr);
  // A refused write must not land on a neighbour either: in rows laid end to end, (4, 0) would be
  // the same place as (0, 1).
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixel(x, y), clGreen);
  }
  // An empty bitmap still hands out a canvas, and drawing on it must neither fail nor give it a
  // size.
  Bitmap empty;
  EXPECT_EQ(empty.Pixel(0, 0), kInvalidColor);
  empty.Canvas().Rectangle(0, 0, 10, 10);
  empty.Canvas().TextOut(0, 0, "x");
  EXPECT_TRUE(empty.Empty());
}

TEST(Bitmap, ResizeKeepsTheTopLeftAndWhitensTheRest) {
  Bitmap b(3, 3);
  b.Fill(clRed);
  b.SetPixel(2, 2, clBlue);
  b.SetSize(5, 4);
  EXPECT_EQ(b.Pixel(0, 0), clRed);
  EXPECT_EQ(b.Pixel(2, 2), clBlue);
  EXPECT_EQ(b.Pixel(3, 0), clWhite);
  EXPECT_EQ(b.Pixel(0, 3), clWhite);
  b.SetSize(2, 2);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Pixel(1, 1), clRed);
  // A negative size makes the bitmap empty, while one too large to hold throws: 100000 x 100000 at
  // 32 bits would need 40 GB.
  b.SetSize(-5, 3);
  EXPECT_TRUE(b.Empty());
  EXPECT_THROW(b.SetSize(100000, 100000), std::length_error);
}

TEST(Bitmap, CopiesAreIndependentAndHaveTheirOwnCanvas) {
  Bitmap a(4, 4);
  a.Fill(clWhite);
  a.transparent = true;
  a.transparent_color = clLime;
  Bitmap b = a;
  EXPECT_TRUE(b.transparent);
  EXPECT_EQ(b.transparent_color, clLime);
  b.Canvas().brush.color = clRed;
  b.Canvas().FillRect({0, 0, 4, 4});
  EXPECT_EQ(b.Pixel(1, 1), clRed);
  EXPECT_EQ(a.Pixel(1, 1), clWhite);
  // The canvas must follow the pixels to their new owner. The fill covers only pixel (0, 0), as
  // the right and bottom edges are excluded, so (1, 1) still shows the red drawn before the move.
  Bitmap moved = std::move(b);
  moved.Canvas().brush.color = clBlue;
  moved.Canvas().FillRect({0, 0, 1, 1});
  EXPECT_EQ(moved.Pixel(0, 0), clBlue);
  EXPECT_EQ(moved.Pixel(1, 1), clRed);
}

TEST(Bitmap, TransparentKeyDefaultsToTheBottomLeftPixel) {
  Bitmap b(3, 3);
  b.Fill(clWhite);
  b.SetPixel(0, 2, clTeal);
  // With no colour set, the key is read from the last row, y = 2 here; a colour set explicitly
  // then wins over that pixel.
  EXPECT_EQ(b.TransparentKey(), clTeal);
  b.transparent_color = clRed;
  EXPECT_EQ(b.TransparentKey(), clRed);
}

// A caller trusts an unchanged content key to mean unchanged pixels, so every
// way of writing them must give a new key; reading must not, or the key
// would say nothing.
TEST(Bitmap, ContentKeyChangesWithEveryWriteAndOnlyThen) {
  // The text case draws with fonts, which Qt supports only once a GUI application object exists.
  EnsureGuiApplication();
  Bitmap other(8, 8);
  other.Fill(clRed);
  struct Case {
    const char* what;
    // Whether the key must differ after `act`; if false, it must stay equal.
    bool writes;
    void (*act)(Bitmap& b, Bitmap& other);
  };
  const Case cases[] = {
      {"a pixel set to the colour it has", true, [](Bitmap& b, Bitmap&) { b.SetPixel(1, 1, b.Pixel(1, 1)); }},
      {"a writable row", true, [](Bitmap& b, Bitmap&) { b.ScanLine(2)[0] ^= 1; }},
      {"a fill", true, [](Bitmap& b, Bitmap&) { b.Fill(clBlue); }},
      {"a line", true, [](Bitmap& b, Bitmap&) { b.Canvas().MoveTo(0, 0), b.Canvas().LineTo(7, 7); }},
      {"a text", true,
       [](Bitmap& b, Bitmap&) {
         b.Canvas().brush.style = BrushStyle::Clear;
         b.Canvas().TextOut(0, 0, "x");
       }},
      {"a copy into it", true,
       [](Bitmap& b, Bitmap& o) {
         b.Canvas().CopyRect({0, 0, 2, 2}, o.Canvas(), {0, 0, 2, 2});
       }},
      {"a picture drawn on it", true, [](Bitmap& b, Bitmap& o) { b.Canvas().Draw(3, 3, o); }},
      {"a new size", true, [](Bitmap& b, Bitmap&) { b.SetSize(9, 8); }},
      {"a new format", true, [](Bitmap& b, Bitmap&) { b.SetPixelFormat(24); }},
      {"another bitmap's pixels", true, [](Bitmap& b, Bitmap& o) { b = o; }},
      {"pixels and rows read", false,
       [](Bitmap& b, Bitmap&) {
         (void)b.Pixel(1, 1);
         (void)static_cast<const Bitmap&>(b).ScanLine(1);
         (void)b.TransparentKey();
         (void)b.ToBmpBytes();
       }},
      {"a copy out of it and drawn elsewhere", false,
       [](Bitmap& b, Bitmap& o) {
         o.Canvas().CopyRect({0, 0, 2, 2}, b.Canvas(), {0, 0, 2, 2});
         o.Canvas().Draw(0, 0, b);
       }},
      {"a copy of it written", false,
       [](Bitmap& b, Bitmap&) {
         Bitmap copy = b;
         copy.SetPixel(0, 0, clLime);
       }},
      {"its transparency switched", false, [](Bitmap& b, Bitmap&) { b.transparent = !b.transparent; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh bitmap, while `other` is shared and drawn on by one of the
    // cases, so no case may rely on what `other` holds.
    Bitmap b(8, 8);
    b.Fill(clWhite);
    const int64_t before = b.ContentKey();
    EXPECT_EQ(b.ContentKey(), before) << "asked twice";
    c.act(b, other);
    if (c.writes) {
      EXPECT_NE(b.ContentKey(), before);
    } else {
      EXPECT_EQ(b.ContentKey(), before);
    }
  }
  // Two bitmaps sharing pixels share the key until one of them is written.
  Bitmap a(4, 4);
  a.Fill(clWhite);
  Bitmap b = a;
  EXPECT_EQ(a.ContentKey(), b.ContentKey());
  b.SetPixel(0, 0, clBlack);
  EXPECT_NE(a.ContentKey(), b.ContentKey());
}

class BmpRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(BmpRoundTrip, WritesTheDocumentedLayoutAndReadsItBackByteForByte) {
  const int bits = GetParam();
  Bitmap b(5, 3);
  b.SetPixelFormat(bits);
  for (int y = 0; y < 3; ++y) {
    // Every channel value is a multiple of 8 (red 8 to 168, green 16 to 176, blue 200 down to
    // 104), so 16 bits hold them without loss. Red and blue vary by column and green by row, so
    // swapped rows or columns would show.
    for (int x = 0; x < 5; ++x) b.SetPixel(x, y, Rgb(40 * x + 8, 80 * y + 16, 200 - 24 * x));
  }
  const std::vector<uint8_t> bytes = b.ToBmpBytes();
  // Stored rows are rounded up to 4 bytes: 5 pixels take 12 bytes at 16 bits, 16 at 24 bits and 20
  // at 32 bits.
  const uint32_t row_bytes = ((5u * bits + 31) / 32) * 4;
  // The file header's 14 bytes and the info header's 40 make 54; at 16 bits three 4-byte colour
  // masks follow, which is also why the compression field is then 3.
  const uint32_t offset = bits == 16 ? 66 : 54;
  // This has to stop the test on failure, since the reads below index the bytes unchecked.
  ASSERT_EQ(bytes.size(), offset + 3 * row_bytes);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(Le32(bytes, 2), bytes.size());
  EXPECT_EQ(Le32(bytes, 10), offset);
  EXPECT_EQ(Le32(bytes, 14), 40u);
  EXPECT_EQ(Le32(bytes, 18), 5u);
  EXPECT_EQ(Le32(bytes, 22), 3u);
  EXPECT_EQ(Le16(bytes, 28), bits);
  EXPECT_EQ(Le32(bytes, 30), bits == 16 ? 3u : 0u);
  // Rows are stored bottom-up: the first stored row is row 2.
  const Color bottom_left = b.Pixel(0, 2);
  if (bits == 16) {
    const uint16_t p = Le16(bytes, offset);
    EXPECT_EQ(Rgb((p >> 11) << 3, (p & 0x7E0) >> 3, (p & 0x1F) << 3), bottom_left);
  } else {
    EXPECT_EQ(Rgb(bytes[offset + 2], bytes[offset + 1], bytes[offset]), bottom_left);
  }
  if (bits == 32) {
    EXPECT_EQ(bytes[offset + 3], 0);
  }

  Bitmap back;
  ASSERT_TRUE(back.LoadFromBmpBytes(bytes));
  EXPECT_EQ(back.PixelFormat(), bits);
  EXPECT_EQ(back.ToBmpBytes(), bytes);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Pixel(x, y), b.Pixel(x, y));
  }

  // The depth is part of the name so that the three runs do not share a file.
  const std::string path = io::testing::PrivateTempDir() + "gfx_round_trip_" + std::to_string(bits) + ".bmp";
  ASSERT_TRUE(b.SaveToFile(path));
  Bitmap from_file;
  ASSERT_TRUE(from_file.LoadFromFile(path));
  EXPECT_EQ(from_file.ToBmpBytes(), bytes);
  std::filesystem::remove(path);
}

// 8 is not among the depths because SetPixelFormat ignores it.
INSTANTIATE_TEST_SUITE_P(Depths, BmpRoundTrip, ::testing::Values(16, 24, 32));

// A BMP written by hand from the documented layout: 2 x 2 pixels.
std::vector<uint8_t> HandBmp(int bits, bool top_down) {
  std::vector<uint8_t> v;
  auto put16 = [&](uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  auto put32 = [&](uint32_t x) {
    put16(x & 0xFFFF);
    put16(x >> 16);
  };
  // Four palette entries of 4 bytes. The 8-bit file is thus 54 + 16 + 2 * 4 = 78 bytes long, and
  // the 24-bit one 54 + 2 * 8 = 70.
  const uint32_t palette = bits == 8 ? 4 * 4 : 0;
  const uint32_t row = bits == 8 ? 4 : 8;  // 2 pixels, padded to 4 bytes
  v.push_back('B');
  v.push_back('M');
  put32(54 + palette + 2 * row);
  put32(0);
  put32(54 + palette);
  put32(40);
  put32(2);
  // A negative height marks rows stored top-down; -2 is written as 0xFFFFFFFE.
  put32(top_down ? static_cast<uint32_t>(-2) : 2u);
  put16(1);
  put16(static_cast<uint32_t>(bits));
  put32(0);
  put32(2 * row);
  put32(0);
  put32(0);
  // The count of colours used must be given, as 0 would mean a full palette of 256.
  put32(bits == 8 ? 4 : 0);
  put32(0);
  // Palette (B, G, R, 0): red, green, blue, white.
  if (bits == 8) v.insert(v.end(), {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});
  // Picture: top row red, green; bottom row blue, white.
  const std::vector<std::vector<uint8_t>> top = {{0, 1, 0, 0}, {0, 0, 255, 0, 255, 0, 0, 0}};
  const std::vector<std::vector<uint8_t>> bottom = {{2, 3, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};
  const int k = bits == 8 ? 0 : 1;
  // Only the storage order changes with `top_down`, so every variant decodes to the same picture.
  const auto& first = top_down ? top[k] : bottom[k];
  const auto& second = top_down ? bottom[k] : top[k];
  v.insert(v.end(), first.begin(), first.end());
  v.insert(v.end(), second.begin(), second.end());
  return v;
}

TEST(Bitmap, ReadsOtherCommonBmpKinds) {
  struct Case {
    int bits;
    bool top_down;
  };
  for (const Case& k : {Case{24, false}, Case{24, true}, Case{8, false}, Case{8, true}}) {
    SCOPED_TRACE(testing::Message() << k.bits << (k.top_down ? " top-down" : " bottom-up"));
    Bitmap b;
    ASSERT_TRUE(b.LoadFromBmpBytes(HandBmp(k.bits, k.top_down)));
    // Palette pictures are expanded on loading, so the 8-bit files arrive as 24 bits too.
    EXPECT_EQ(b.PixelFormat(), 24);
    EXPECT_EQ(b.Pixel(0, 0), clRed);
    EXPECT_EQ(b.Pixel(1, 0), clLime);
    EXPECT_EQ(b.Pixel(0, 1), clBlue);
    EXPECT_EQ(b.Pixel(1, 1), clWhite);
  }
}

// A 32-bit BMP with the fifth version's header, its alpha in the fourth
// byte as its mask says (as paint programs write pictures with alpha).
std::vector<uint8_t> AlphaMaskBmp(int w, int h) {
  std::vector<uint8_t> v;
  auto put16 = [&](uint32_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); };
  auto put32 = [&](uint32_t x) {
    put16(x & 0xFFFF);
    put16(x >> 16);
  };
  const uint32_t offset = 14 + 124, rows = uint32_t(w) * uint32_t(h) * 4;
  v.insert(v.end(), {'B', 'M'});
  for (const uint32_t x : {offset + rows, 0u, offset, 124u, uint32_t(w), uint32_t(h)}) put32(x);
  put16(1);
  put16(32);
  for (const uint32_t x :
       {0u, rows, 2835u, 2835u, 0u, 0u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
    put32(x);
  // The fields written so far, up to and including the four masks, take 70 bytes; zeros fill the
  // rest of the header up to the pixels at 138.
  v.resize(offset, 0);
  // By the masks above, these bytes are blue, green, red and alpha, so the pixel reads as
  // Rgb(0xF0, 0x80, 0x10).
  for (uint32_t i = 0; i < uint32_t(w) * uint32_t(h); ++i) v.insert(v.end(), {0x10, 0x80, 0xF0, 0xFF});
  return v;
}

// Qt holds every read of a picture in the process to one ceiling: a bitmap
// read is held to its own bounds without changing it, so a read elsewhere
// that the ceiling refuses is refused after it as before, and a ceiling
// below the bitmap does not refuse the bitmap.
TEST(Bitmap, ABmpReadLeavesQtsCeilingForOtherReadsAsItIs) {
  // Saves the limit before it is changed and puts it back on destruction, so a failed ASSERT that
  // leaves the test early does not pass the low limit on to later tests.
  struct Restore {
    int limit = QImageReader::allocationLimit();
    ~Restore() { QImageReader::setAllocationLimit(limit); }
  } restore;
  QImageReader::setAllocationLimit(1);            // a megabyte, as some other part of the process wants it
  QImage other(1024, 512, QImage::Format_RGB32);  // 2 MB
  other.fill(Qt::gray);
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  ASSERT_TRUE(other.save(&png, "PNG"));
  auto other_read = [&] {
    QBuffer in(&png.buffer());
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, "png");
    return !reader.read().isNull();
  };
  // Shows that the limit really refuses this picture before any bitmap is read, which gives the
  // checks in the loop something to compare with.
  ASSERT_FALSE(other_read());

  // Two megabytes or more each as Qt reads them: 24 bits (read at 32), 8
  // bits run-length (a byte a pixel), 32 bits with an alpha mask.
  Bitmap wide(1024, 512);
  wide.SetPixelFormat(24);
  wide.Fill(clRed);
  const std::vector<uint8_t> rle = [] {  // each row 8 x 256 green pixels, in runs of 255 and 1
    std::vector<uint8_t> rows;
    for (int y = 0; y < 1024; ++y) {
      // A run's length is one byte, so 256 pixels need two runs. Each pair is a count and a
      // palette index; index 1 is the green that BmpHeader writes second.
      for (int i = 0; i < 8; ++i) rows.insert(rows.end(), {255, 1, 1, 1});
      // A zero count is an escape: 0, 0 ends the row, and 0, 1 below ends the picture.
      rows.insert(rows.end(), {0, 0});
    }
    rows.insert(rows.end(), {0, 1});
    return rows;
  }();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int w, h;
    Color pixel;
  } cases[] = {
      {"24 bits", wide.ToBmpBytes(), 1024, 512, clRed},
      {"8 bits run-length", BmpHeader(2048, 1024, 8, 1, 2, rle), 2048, 1024, clLime},
      {"32 bits with an alpha mask", AlphaMaskBmp(1024, 512), 1024, 512, Rgb(0xF0, 0x80, 0x10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap b;
    ASSERT_TRUE(b.LoadFromBmpBytes(c.bytes));
    EXPECT_EQ(b.Width(), c.w);
    EXPECT_EQ(b.Height(), c.h);
    EXPECT_EQ(b.Pixel(c.w - 1, c.h - 1), c.pixel);
    EXPECT_EQ(QImageReader::allocationLimit(), 1);
    // Checks the limit's effect as well as its value: the other picture must still be refused
    // after the bitmap was let through.
    EXPECT_FALSE(other_read());
  }
}

TEST(Bitmap, BadBmpBytesAreRefusedAndLeaveTheBitmapAlone) {
  Bitmap good(4, 4);
  good.Fill(clRed);
  const std::vector<uint8_t> valid = good.ToBmpBytes();
  // In turn: nothing at all, a signature alone, a wrong signature, and a real file cut at byte 40,
  // inside its 54 bytes of headers.
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {'B', 'M'},
      {'X', 'Y', 0, 0, 0, 0},
      std::vector<uint8_t>(valid.begin(), valid.begin() + 40),
  };
  auto huge = valid;
  // The width sits at bytes 18 to 21, lowest byte first. With the largest positive 32-bit value
  // there, a row size worked out in 32 bits would overflow.
  huge[18] = 0xFF;  // width 0x7FFFFFFF-ish
  huge[19] = 0xFF;
  huge[20] = 0xFF;
  huge[21] = 0x7F;
  bad.push_back(huge);
  auto zero = valid;
  zero[18] = zero[19] = zero[20] = zero[21] = 0;
  bad.push_back(zero);
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    Bitmap b(2, 2);
    b.Fill(clBlue);
    // A refused load must leave the old size and pixels in place, so nothing may be replaced
    // before the whole input is accepted.
    EXPECT_FALSE(b.LoadFromBmpBytes(bad[i]));
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Pixel(0, 0), clBlue);
  }
  Bitmap b;
  EXPECT_FALSE(b.LoadFromFile(io::testing::PrivateTempDir() + "no such file.bmp"));
}

}  // namespace
}  // namespace gfx

// Picture headers that claim more pixels than their bytes can hold are
// refused before anything is allocated; honest small or highly compressed
// pictures still load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/gfx/picture.h"
#include "platform/io/stream.h"

namespace gfx {
namespace {

void Set16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}

// A 1 x 1 GIF: four-colour table, one image, LZW codes clear, 0, end.
std::vector<uint8_t> TinyGif() {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0};
  for (int i = 0; i < 4; ++i) g.insert(g.end(), {static_cast<uint8_t>(i * 60), 0, 0});
  g.insert(g.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
  return g;
}
constexpr size_t kGifImageWidth = 13 + 12 + 5;

// Offset of a JPEG's frame size (height, then width, big-endian).
size_t JpegFrameSize(const std::vector<uint8_t>& j) {
  for (size_t i = 2; i + 8 < j.size(); ++i)
    if (j[i] == 0xFF && j[i + 1] == 0xC0) return i + 5;
  return 0;
}

TEST(PictureClaims, HeadersClaimingMoreThanTheBytesHoldAreRefused) {
  Bitmap small(8, 8);
  small.Fill(clTeal);
  const std::vector<uint8_t> jpeg = EncodeJpeg(small, 90);
  const size_t sof = JpegFrameSize(jpeg);
  ASSERT_NE(sof, 0u);

  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // 55 bytes claiming 2567 x 9985 pixels (a 100 MB picture).
  cases.push_back({"bmp 24-bit rows missing", BmpHeader(2567, 9985, 24, 0, 0, {0})});
  cases.push_back({"bmp top-down rows missing", BmpHeader(300, -300, 32, 0, 0, std::vector<uint8_t>(1000))});
  cases.push_back({"bmp one row short", BmpHeader(3, 3, 24, 0, 0, std::vector<uint8_t>(2 * 12 + 11))});
  cases.push_back({"bmp rle8 too many pixels", BmpHeader(2567, 9985, 8, 1, 2, {0, 1})});
  cases.push_back({"bmp unknown compression", BmpHeader(1, 1, 24, 4, 0, std::vector<uint8_t>(4))});
  cases.push_back({"bmp zero bit depth", BmpHeader(1, 1, 0, 0, 0, std::vector<uint8_t>(4))});
  {
    auto past_end = BmpHeader(1, 1, 24, 0, 0, std::vector<uint8_t>(4));
    past_end[10] = 200;  // pixel data offset beyond the file
    cases.push_back({"bmp data offset past the end", past_end});
  }
  {
    // The old 12-byte core header with 16-bit sizes.
    io::Writer w;
    w.WriteByte('B');
    w.WriteByte('M');
    for (uint32_t x : {26u + 4, 0u, 26u, 12u}) w.WriteUInt32(x);
    for (uint16_t x : {4000, 4000, 1, 24}) w.WriteUInt16(x);
    w.WriteUInt32(0);
    const std::vector<uint8_t> core = w.Take();
    cases.push_back({"bmp core header rows missing", core});
  }
  {
    auto j = jpeg;
    Set16(j, sof, 4000 >> 8 | (4000 & 0xFF) << 8);  // big-endian 4000 x 4000
    Set16(j, sof + 2, 4000 >> 8 | (4000 & 0xFF) << 8);
    cases.push_back({"jpeg 4000 x 4000 in " + std::to_string(j.size()) + " bytes", j});
  }
  {
    auto g = TinyGif();
    Set16(g, 6, 4000);
    Set16(g, 8, 4000);
    cases.push_back({"gif screen 4000 x 4000", g});
  }
  {
    auto g = TinyGif();
    Set16(g, kGifImageWidth, 300);
    Set16(g, kGifImageWidth + 2, 300);
    cases.push_back({"gif image 300 x 300 from two bytes", g});
  }
  {
    // No screen height: the reader would size the screen by the image, here
    // 9923 x 3328 for an image of no width.
    auto g = TinyGif();
    Set16(g, 6, 9923);
    Set16(g, 8, 0);
    Set16(g, kGifImageWidth, 0);
    Set16(g, kGifImageWidth + 2, 3328);
    cases.push_back({"gif screen without height", g});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(LoadPicture(c.bytes).has_value());
    Bitmap b(2, 2);
    EXPECT_FALSE(b.LoadFromBmpBytes(c.bytes));
    EXPECT_EQ(b.Width(), 2);
    EXPECT_FALSE(DecodeJpeg(c.bytes).bitmap.has_value());
    GifImage gif;
    EXPECT_FALSE(gif.LoadFromBytes(c.bytes));
  }
}

TEST(PictureClaims, HonestSmallAndHighlyCompressedPicturesLoad) {
  // RLE8, 2 x 2: a run of two reds and end of line, a run of two greens and
  // end of picture.
  const auto rle = LoadPicture(BmpHeader(2, 2, 8, 1, 2, {2, 0, 0, 0, 2, 1, 0, 1}));
  ASSERT_TRUE(rle.has_value());
  EXPECT_EQ(rle->Pixel(0, 1), clRed);
  EXPECT_EQ(rle->Pixel(1, 0), clLime);

  const auto gif = LoadPicture(TinyGif());
  ASSERT_TRUE(gif.has_value());
  EXPECT_EQ(gif->Width(), 1);

  // A run-length picture past Qt's own ceiling of 128 MB (as Qt decodes it,
  // four bytes a pixel) but within what a decode may hold: 34.4 million
  // pixels of green in runs of 255.
  {
    constexpr int w = 8192, h = 4200;
    std::vector<uint8_t> rows;
    for (int y = 0; y < h; ++y) {
      for (int left = w; left > 0; left -= 255) rows.insert(rows.end(), {uint8_t(std::min(left, 255)), 1});
      rows.insert(rows.end(), {0, 0});
    }
    rows.insert(rows.end(), {0, 1});
    ASSERT_GT(uint64_t{w} * h * 4, uint64_t{128} << 20);
    ASSERT_LT(uint64_t{w} * h, kMaxDecodingPixels);
    const auto large = LoadPicture(BmpHeader(w, h, 8, 1, 2, rows));
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(large->Width(), w);
    EXPECT_EQ(large->Pixel(w - 1, h - 1), clLime);
  }

  // One colour over a large area is as compressible as an honest JPEG gets.
  Bitmap plain(1024, 768);
  plain.Fill(clWhite);
  const std::vector<uint8_t> jpeg = EncodeJpeg(plain, 90);
  const JpegResult r = DecodeJpeg(jpeg);
  ASSERT_TRUE(r.bitmap.has_value()) << r.error << " (" << jpeg.size() << " bytes)";
  EXPECT_EQ(r.bitmap->Width(), 1024);
  EXPECT_EQ(r.bitmap->Pixel(1000, 700), clWhite);

}

TEST(ClaimedPixels, WhatTheHeadersSayWithoutDecoding) {
  Bitmap plain(30, 20);
  const std::vector<uint8_t> frames = MakeGif({{std::vector<int>(16, 1), 10}, {std::vector<int>(16, 2), 10},
                                               {std::vector<int>(16, 3), 10}});
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t pixels;
  } cases[] = {
      {"a BMP", plain.ToBmpBytes(), 600},
      {"a BMP stored top-down", BmpHeader(7, -5, 24, 0, 0, std::vector<uint8_t>(7 * 3 * 5 + 5 * 3)), 35},
      // Run-length rows of a few bytes claiming a huge picture: weighed, not decoded.
      {"a run-length BMP", BmpHeader(20000, 20000, 8, 1, 2, {0, 1}), 400'000'000},
      {"a JPEG", EncodeJpeg(plain), 600},
      {"no width", BmpHeader(0, 5, 24, 0, 0, {}), 0},
      {"a JPEG cut before its frame header", std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, 0},
      {"no picture", std::vector<uint8_t>{'x', 'y'}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClaimedPixels(c.bytes), c.pixels);
  }
  // A GIF of three 4 x 4 frames: its screen composed once, and each frame's
  // indices at a byte a pixel beside a record of a few dozen bytes.
  EXPECT_GE(ClaimedPixels(frames), 16u + 3 * 4);
  EXPECT_LE(ClaimedPixels(frames), 16u + 3 * (4 + 64));
}

// What a small progressive colour picture halved in colour holds while it
// is decoded: its pixels and all its coefficients (six blocks of 64
// two-byte coefficients for every 16 x 16 pixels, 768 bytes, as pixels of
// three bytes), less than the decoder gives back at once.
uint64_t SmallProgressiveColourWeight(int w, int h) {
  const uint64_t groups = uint64_t((w + 15) / 16) * uint64_t((h + 15) / 16);
  return uint64_t(w) * uint64_t(h) + groups * 768 / 3;
}

// A JPEG is weighed by the size libjpeg will decode it at, whatever bytes
// its decoder passes over on the way to the frame header: the weight is the
// decoded picture's size (its decoding also holds what a progressive one
// keeps besides), or the file is refused.
TEST(ClaimedPixels, JpegsWeighAsTheirDecoderReadsThem) {
  for (const bool progressive : {false, true}) {
    const std::vector<uint8_t> honest = TestJpeg(40, 30, progressive);
    auto weight = [progressive](int w, int h) {
      return progressive ? SmallProgressiveColourWeight(w, h) : uint64_t(w) * uint64_t(h);
    };
    for (const JpegTrick& trick : JpegTricks()) {
      SCOPED_TRACE(std::string(progressive ? "progressive, " : "baseline, ") + trick.what);
      std::vector<uint8_t> j = honest;
      trick.apply(j);
      const JpegResult decoded = DecodeJpeg(j);
      ASSERT_EQ(decoded.bitmap.has_value(), trick.decodes) << decoded.error;
      if (decoded.bitmap) {
        EXPECT_EQ(ClaimedPixels(j), uint64_t(decoded.bitmap->Width()) * uint64_t(decoded.bitmap->Height()));
        EXPECT_EQ(DecodingPixels(j), weight(decoded.bitmap->Width(), decoded.bitmap->Height()));
        EXPECT_EQ(decoded.bitmap->Width(), 40);
      }
      EXPECT_EQ(LoadPicture(j).has_value(), trick.decodes);

      // The same header claiming 8000 x 8000, and the largest frame libjpeg
      // reads: weighed from the header alone, without a pixel decoded, as
      // the header without the trick is.
      for (const int side : {8000, 65500}) {
        std::vector<uint8_t> big = honest;
        SetJpegFrameSize(big, side, side);
        const uint64_t plain_weight = DecodingPixels(big);
        trick.apply(big);
        if (trick.decodes) {
          EXPECT_EQ(ClaimedPixels(big), uint64_t(side) * uint64_t(side)) << side;
          EXPECT_EQ(DecodingPixels(big), plain_weight) << side;
          EXPECT_GE(plain_weight, uint64_t(side) * uint64_t(side)) << side;
        }
        EXPECT_FALSE(LoadPicture(big).has_value()) << side;
      }
    }
  }
}

// libjpeg keeps every coefficient of a picture decoded from several scans
// until the last is in: 128 bytes a block, each component's blocks in whole
// groups of its sampling factors. A picture of one scan is decoded a row of
// blocks at a time and weighs its pixels. What the picture keeps once
// decoded is its pixels either way.
TEST(DecodingPixels, AJpegOfSeveralScansWeighsTheCoefficientsItsDecoderKeeps) {
  // 40 x 30 is 5 x 4 blocks at full resolution; halved colour takes its
  // 3 x 2 groups of 16 x 16 pixels, 6 blocks each.
  const struct {
    const char* what;
    JpegShape shape;
    uint64_t weight;
  } cases[] = {
      {"baseline colour", {40, 30}, 1200},
      {"baseline colour at full resolution", {40, 30, JpegScans::kBaseline, false, true}, 1200},
      {"baseline grey", {40, 30, JpegScans::kBaseline, true}, 1200},
      {"progressive colour", {40, 30, JpegScans::kProgressive}, 1200 + 6 * 6 * 128 / 3},
      {"progressive colour at full resolution",
       {40, 30, JpegScans::kProgressive, false, true},
       1200 + 3 * 20 * 128 / 3},
      {"progressive grey (a third of a pixel rounded up)",
       {40, 30, JpegScans::kProgressive, true},
       1200 + (20 * 128 + 2) / 3},
      {"a scan for each component", {40, 30, JpegScans::kPerComponent}, 1200 + 6 * 6 * 128 / 3},
      {"a grey scan alone", {40, 30, JpegScans::kPerComponent, true}, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> j = TestJpeg(c.shape);
    EXPECT_EQ(DecodingPixels(j), c.weight);
    EXPECT_EQ(ClaimedPixels(j), 1200u);
    const JpegResult r = DecodeJpeg(j);
    ASSERT_TRUE(r.bitmap) << r.error;
    EXPECT_EQ(r.bitmap->Width(), 40);
  }

  // The decoder holds itself to the same weight: a progressive 6000 x 6000
  // picture in full colour (36 million pixels, twice that in coefficients),
  // its header on a small file grown with a comment to look as dense as a
  // real one, is refused before anything of it is decoded.
  std::vector<uint8_t> padded = TestJpeg({40, 30, JpegScans::kProgressive, false, true});
  SetJpegFrameSize(padded, 6000, 6000);
  PadJpeg(padded, 6000 * 6000 / 400);
  ASSERT_GT(DecodingPixels(padded), kMaxDecodingPixels);
  const JpegResult refused = DecodeJpeg(padded);
  EXPECT_FALSE(refused.bitmap);
  EXPECT_EQ(refused.failure, JpegFailure::kTooLarge);
  EXPECT_FALSE(LoadPicture(padded).has_value());
}

// The output of a file of several scans gives back the coefficients it has
// passed while it fills the bitmap, so a large picture's decode holds the
// larger of the two, with a few megabytes between (rows of blocks around
// the output, what is given back at once): a camera's 24 MP photo saved
// progressive in full colour and an A4 page scanned at 600 dpi saved
// progressive are decoded, a progressive 6000 x 6000 photo in full colour
// is not. A picture an Exif orientation turns holds besides a page of each
// row it is shown in.
TEST(DecodingPixels, AProgressiveDecodeHoldsTheLargerOfItsPixelsAndItsCoefficients) {
  constexpr uint64_t kBetween = 1'500'000;
  const struct {
    const char* what;
    int w, h;
    JpegScans scans;
    bool full_chroma, grey;
    uint64_t larger;  // pixels, or coefficients as pixels of three bytes
    bool decoded;
  } cases[] = {
      {"a 24 MP photo in full colour", 6000, 4000, JpegScans::kProgressive, true, false,
       3 * 750 * 500 * 128 / 3, true},
      {"an A4 page at 600 dpi, colour halved", 4960, 7016, JpegScans::kProgressive, false, false,
       310 * 439 * 768 / 3, true},
      {"a grey picture, its coefficients two thirds of its pixels", 6400, 6152, JpegScans::kProgressive,
       false, true, 6400 * 6152, true},
      {"a scan for each component", 6000, 4000, JpegScans::kPerComponent, false, false, 375 * 250 * 768 / 3,
       true},
      {"a 6000 x 6000 photo in full colour", 6000, 6000, JpegScans::kProgressive, true, false,
       3 * 750 * 750 * 128 / 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> j = TestJpeg({40, 32, c.scans, c.grey, c.full_chroma});
    SetJpegFrameSize(j, c.w, c.h);
    const uint64_t weight = DecodingPixels(j);
    EXPECT_GE(weight, c.larger);
    EXPECT_LE(weight, c.larger + kBetween);
    EXPECT_EQ(weight <= kMaxDecodingPixels, c.decoded) << weight;
    EXPECT_EQ(ClaimedPixels(j), uint64_t(c.w) * uint64_t(c.h));

    // Shown turned (a portrait photo), a page of each of its c.w rows.
    InsertSegment(j, 0xE1, ExifOrientationBlock(6));
    EXPECT_EQ(DecodingPixels(j), weight + uint64_t(c.w) * ((4096 + 2) / 3));
    EXPECT_EQ(ClaimedPixels(j), uint64_t(c.w) * uint64_t(c.h));
  }
  // A file of one scan is decoded into its bitmap row by row, turned or not.
  for (const int orientation : {1, 6}) {
    std::vector<uint8_t> j = ClaimingJpeg(6000, 4000, JpegScans::kBaseline, true);
    InsertSegment(j, 0xE1, ExifOrientationBlock(orientation));
    EXPECT_EQ(DecodingPixels(j), 6000u * 4000u);
  }
}

}  // namespace
}  // namespace gfx

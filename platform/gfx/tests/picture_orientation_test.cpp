// A JPEG is shown as its Exif orientation says: a phone held upright stores
// its photo's rows sideways and says so in its Exif block. A block that
// cannot be believed within its own bytes leaves the picture as stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace gfx {
namespace {

// The corners of a scene as the camera saw it, in quarters of colour.
constexpr uint8_t kRed[3] = {230, 20, 20}, kGreen[3] = {20, 200, 20}, kBlue[3] = {20, 20, 230},
                  kWhite[3] = {240, 240, 240};
enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };
const uint8_t* SceneColour(Corner c) {
  switch (c) {
    case kTopLeft:
      return kRed;
    case kTopRight:
      return kGreen;
    case kBottomLeft:
      return kBlue;
    case kBottomRight:
      return kWhite;
  }
  return kRed;
}

// Which corner of the scene each quarter of the stored picture holds, for
// each orientation, from the Exif definition of where the stored first row
// and first column stand in the scene.
struct StoredQuarters {
  int orientation;
  const char* stored;  // first row / first column
  Corner top_left, top_right, bottom_left, bottom_right;
};
constexpr StoredQuarters kStored[] = {
    {1, "top / left", kTopLeft, kTopRight, kBottomLeft, kBottomRight},
    {2, "top / right", kTopRight, kTopLeft, kBottomRight, kBottomLeft},
    {3, "bottom / right", kBottomRight, kBottomLeft, kTopRight, kTopLeft},
    {4, "bottom / left", kBottomLeft, kBottomRight, kTopLeft, kTopRight},
    {5, "left / top", kTopLeft, kBottomLeft, kTopRight, kBottomRight},
    {6, "right / top", kTopRight, kBottomRight, kTopLeft, kBottomLeft},
    {7, "right / bottom", kBottomRight, kTopRight, kBottomLeft, kTopLeft},
    {8, "left / bottom", kBottomLeft, kTopLeft, kBottomRight, kTopRight},
};

bool Near(Color c, const uint8_t* rgb) {
  return std::abs(GetR(c) - rgb[0]) <= 24 && std::abs(GetG(c) - rgb[1]) <= 24 &&
         std::abs(GetB(c) - rgb[2]) <= 24;
}

// A portrait scene of 48 x 64 pixels stored as the camera would for each
// orientation, turned and mirrored, in every kind of file: shown upright.
TEST(JpegOrientation, ThePictureIsShownAsTheCameraSawIt) {
  constexpr int kSceneWidth = 48, kSceneHeight = 64;
  for (const StoredQuarters& q : kStored) {
    const bool sideways = q.orientation >= 5;
    const int w = sideways ? kSceneHeight : kSceneWidth, h = sideways ? kSceneWidth : kSceneHeight;
    for (const JpegScans scans : {JpegScans::kBaseline, JpegScans::kProgressive}) {
      for (const bool big_endian : {false, true}) {
        SCOPED_TRACE(std::to_string(q.orientation) + " (" + q.stored + ")" +
                     (scans == JpegScans::kProgressive ? ", progressive" : "") +
                     (big_endian ? ", Motorola" : ""));
        std::vector<uint8_t> j = EncodeTestJpeg({w, h, scans, false, true, 95}, [&](int y, uint8_t* row) {
          for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            const Corner c =
                bottom ? (right ? q.bottom_right : q.bottom_left) : (right ? q.top_right : q.top_left);
            std::copy(SceneColour(c), SceneColour(c) + 3, row + 3 * x);
          }
        });
        InsertSegment(j, 0xE1, ExifOrientationBlock(q.orientation, big_endian));
        const JpegResult r = DecodeJpeg(j);
        ASSERT_TRUE(r.bitmap) << r.error;
        ASSERT_EQ(r.bitmap->Width(), kSceneWidth);
        ASSERT_EQ(r.bitmap->Height(), kSceneHeight);
        EXPECT_TRUE(Near(r.bitmap->Pixel(12, 16), kRed));
        EXPECT_TRUE(Near(r.bitmap->Pixel(36, 16), kGreen));
        EXPECT_TRUE(Near(r.bitmap->Pixel(12, 48), kBlue));
        EXPECT_TRUE(Near(r.bitmap->Pixel(36, 48), kWhite));
        EXPECT_EQ(ClaimedPixels(j), uint64_t{kSceneWidth} * kSceneHeight);
        EXPECT_EQ(LoadPicture(j)->Width(), kSceneWidth);
      }
    }
  }
}

// Turning moves every pixel of the stored picture, none changed: the shown
// pixel (x, y) of a picture shown W x H is the stored one the orientation
// says. Odd sizes, with more stored rows than are turned at a time, grey
// and colour.
TEST(JpegOrientation, TurningKeepsEveryPixel) {
  struct Stored {
    int x, y;
  };
  using Where = Stored (*)(int x, int y, int w, int h);
  const Where where[9] = {
      nullptr,
      [](int x, int y, int, int) {
        return Stored{x, y};
      },
      [](int x, int y, int w, int) {
        return Stored{w - 1 - x, y};
      },
      [](int x, int y, int w, int h) {
        return Stored{w - 1 - x, h - 1 - y};
      },
      [](int x, int y, int, int h) {
        return Stored{x, h - 1 - y};
      },
      [](int x, int y, int, int) {
        return Stored{y, x};
      },
      [](int x, int y, int w, int) {
        return Stored{y, w - 1 - x};
      },  // a quarter to the right
      [](int x, int y, int w, int h) {
        return Stored{h - 1 - y, w - 1 - x};
      },
      [](int x, int y, int, int h) {
        return Stored{h - 1 - y, x};
      },  // a quarter to the left
  };
  for (const JpegShape& shape : {JpegShape{37, 23}, JpegShape{45, 70, JpegScans::kProgressive, true}}) {
    const std::vector<uint8_t> plain = EncodeTestJpeg(shape, [&](int y, uint8_t* row) {
      for (int x = 0; x < shape.width * (shape.grey ? 1 : 3); ++x) row[x] = uint8_t(x * 29 + y * 53);
    });
    const JpegResult stored = DecodeJpeg(plain);
    ASSERT_TRUE(stored.bitmap) << stored.error;
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height) + ", " +
                   std::to_string(orientation));
      std::vector<uint8_t> j = plain;
      InsertSegment(j, 0xE1, ExifOrientationBlock(orientation));
      const JpegResult r = DecodeJpeg(j);
      ASSERT_TRUE(r.bitmap) << r.error;
      const Bitmap& b = *r.bitmap;
      ASSERT_EQ(b.Width(), orientation >= 5 ? shape.height : shape.width);
      ASSERT_EQ(b.Height(), orientation >= 5 ? shape.width : shape.height);
      int wrong = 0;
      for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
          const Stored s = where[orientation](x, y, b.Width(), b.Height());
          wrong += b.Pixel(x, y) != stored.bitmap->Pixel(s.x, s.y);
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// Exif blocks that cannot be believed within their own bytes, and blocks
// that are not the first before the first scan, leave the picture as it is
// stored (and the file is never refused for them); the first Exif block
// counts even after another APP1 segment.
TEST(JpegOrientation, ABlockThatCannotBeBelievedIsPassedOver) {
  const std::vector<uint8_t> plain = TestJpeg({40, 24, JpegScans::kProgressive});
  auto entry = [](uint16_t type, uint32_t count, uint32_t value) {
    return std::vector<ExifEntry>{{kExifOrientationTag, type, count, value}};
  };
  auto cut = [](std::vector<uint8_t> block, size_t drop) {
    block.resize(block.size() - drop);
    return block;
  };
  auto with = [](std::vector<uint8_t> block, size_t at, std::vector<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
    return block;
  };
  const std::vector<uint8_t> six = ExifOrientationBlock(6);
  const std::vector<uint8_t> six_be = ExifOrientationBlock(6, true);
  // A camera's maker in the first directory, the orientation in the next
  // (a thumbnail's), right after it at 26.
  std::vector<uint8_t> next_directory_six = ExifBlock({{0x010F, 2, 4, 0}}, false, 8, 26);
  next_directory_six.insert(next_directory_six.end(),
                            {1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0});
  // In a block: 6 bytes of signature, then the TIFF header (byte order,
  // 42, the first directory's offset), the directory's entry count at 14,
  // its entry at 16 (tag, type, count, value at 24).
  const struct {
    const char* what;
    std::vector<std::vector<uint8_t>> blocks;  // APP1 segments in order
    int shown_turned;                          // 1: shown 24 x 40
  } cases[] = {
      {"the block as cameras write it", {six}, 1},
      {"big-endian", {six_be}, 1},
      {"after an XMP segment", {{'h', 't', 't', 'p', ':', '/', '/', 0}, six}, 1},
      {"the first of two", {six, ExifOrientationBlock(1)}, 1},
      {"the second of two", {ExifOrientationBlock(1), six}, 0},
      {"a broken first of two", {cut(six, 6), six}, 0},
      {"the signature alone", {{'E', 'x', 'i', 'f', 0, 0}}, 0},
      {"the TIFF header cut", {cut(six, 22)}, 0},
      {"the entry cut", {cut(six, 5)}, 0},
      {"neither byte order", {with(six, 6, {'I', 'M'})}, 0},
      {"not 42", {with(six, 8, {43, 0})}, 0},
      {"the directory past the block", {with(six, 10, {0xFF, 0xFF, 0, 0})}, 0},
      {"the directory inside the header", {with(six, 10, {4, 0, 0, 0})}, 0},
      {"the directory at offset 0", {with(six, 10, {0, 0, 0, 0})}, 0},
      {"the largest entry count", {with(six, 14, {0xFF, 0xFF})}, 0},
      {"one entry more than the block holds", {with(six, 14, {2, 0})}, 0},
      {"a value in the wrong byte order", {with(six_be, 24, {6, 0})}, 0},
      {"orientation 0", {ExifOrientationBlock(0)}, 0},
      {"orientation 9", {ExifOrientationBlock(9)}, 0},
      {"orientation 65535", {ExifOrientationBlock(65535)}, 0},
      {"a long", {ExifBlock(entry(kExifLong, 1, 6), false)}, 0},
      {"two shorts", {ExifBlock(entry(kExifShort, 2, 6), false)}, 0},
      {"a count of four billion", {ExifBlock(entry(kExifShort, 0xFFFFFFFF, 6), false)}, 0},
      {"only in the next directory", {next_directory_six}, 0},
      {"a directory whose next is itself", {ExifBlock({{0x010F, 2, 4, 0}}, true, 8, 8)}, 0},
      {"a directory far into the block, followed", {ExifBlock(entry(kExifShort, 1, 6), false, 4000)}, 1},
  };
  // The same blocks on the header of a large progressive photo: weighed as
  // it would be shown, turned with a page of each of its 6000 rows.
  const std::vector<uint8_t> large = ClaimingJpeg(6000, 4000, JpegScans::kProgressive, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> j = plain, weighed = large;
    for (auto b = c.blocks.rbegin(); b != c.blocks.rend(); ++b) {
      InsertSegment(j, 0xE1, *b);
      InsertSegment(weighed, 0xE1, *b);
    }
    const JpegResult r = DecodeJpeg(j);
    ASSERT_TRUE(r.bitmap) << r.error;
    EXPECT_EQ(r.bitmap->Width(), c.shown_turned ? 24 : 40);
    EXPECT_EQ(DecodingPixels(weighed),
              DecodingPixels(large) + (c.shown_turned ? 6000 * ((4096 + 2) / 3) : 0));
  }

  // Between a progressive file's scans a block no longer counts: the
  // picture was weighed as stored.
  std::vector<uint8_t> late = plain;
  const size_t second_scan = [&] {
    size_t at = 2;
    for (int seen = 0; at + 1 < late.size(); ++at)
      if (late[at] == 0xFF && late[at + 1] == 0xDA && ++seen == 2) break;
    return at;
  }();
  std::vector<uint8_t> segment = {0xFF, 0xE1, 0, static_cast<uint8_t>(six.size() + 2)};
  segment.insert(segment.end(), six.begin(), six.end());
  InsertBytes(late, second_scan, segment);
  const JpegResult r = DecodeJpeg(late);
  ASSERT_TRUE(r.bitmap) << r.error;
  EXPECT_EQ(r.bitmap->Width(), 40);

  // A segment whose length runs past the end of the file is no block.
  std::vector<uint8_t> cut_file = {0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0x00};
  cut_file.insert(cut_file.end(), six.begin(), six.end());
  EXPECT_FALSE(DecodeJpeg(cut_file).bitmap);
  EXPECT_EQ(ClaimedPixels(cut_file), 0u);
}

}  // namespace
}  // namespace gfx

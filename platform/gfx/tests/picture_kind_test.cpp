// A picture file told apart by its first bytes, whatever its name, and the
// bitmap the loader makes of it weighed from its headers before it is made.
#include "platform/gfx/picture_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace gfx {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(PictureKind, KindsAreToldByTheirFirstBytes) {
  Bitmap b(3, 2);
  const struct {
    std::vector<uint8_t> bytes;
    std::string_view kind;
  } cases[] = {
      {b.ToBmpBytes(), "BMP"},
      {EncodeJpeg(b), "JPEG"},
      {MakeGif({{std::vector<int>(16, 0), 10}}), "GIF"},
      {Bytes(std::string_view("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), "PNG"},
      {Bytes(std::string_view("RIFF\x10\0\0\0WEBPVP8 ", 16)), "WebP"},
      {Bytes(std::string_view("II*\0\x08\0\0\0", 8)), "TIFF"},
      {Bytes(std::string_view("MM\0*\0\0\0\x08", 8)), "TIFF"},
      {Bytes(std::string_view("\0\0\0\x18" "ftypheic\0\0\0\0", 16)), "HEIF"},
      {Bytes(std::string_view("\0\0\0\x1c" "ftypavif\0\0\0\0", 16)), "AVIF"},
      // Too short for what it begins as, or nothing known.
      {Bytes("\x89PN"), ""},
      {Bytes(std::string_view("RIFF\x10\0\0\0WAVE", 12)), ""},
      {{}, ""},
      {Bytes("plain text"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureKindName(c.bytes), c.kind) << std::string(c.kind);
}

// What the loader makes is what was weighed: a GIF by its screen even where
// its first image covers less of it.
TEST(PictureKind, FirstFramePixelsAreThoseOfTheLoadedBitmap) {
  Bitmap b(7, 5);
  const std::vector<uint8_t> small_image = GifOfOneImage(9, 4, 4, 4, LzwLiteral(std::vector<int>(16, 1)));
  const std::vector<std::vector<uint8_t>> pictures = {
      b.ToBmpBytes(), EncodeJpeg(b), TestJpeg({33, 17, JpegScans::kProgressive}),
      MakeGif({{std::vector<int>(16, 0), 10}, {std::vector<int>(16, 1), 10}}), small_image};
  for (const std::vector<uint8_t>& bytes : pictures) {
    const std::optional<Bitmap> loaded = LoadPicture(bytes);
    ASSERT_TRUE(loaded) << PictureKindName(bytes);
    EXPECT_EQ(FirstFramePixels(bytes), uint64_t(loaded->Width()) * uint64_t(loaded->Height()))
        << PictureKindName(bytes);
  }
  EXPECT_EQ(FirstFramePixels(small_image), 36u);
  EXPECT_EQ(FirstFramePixels(Bytes("GIF89a\x10\0")), 0u);  // cut short in its screen
  EXPECT_EQ(FirstFramePixels(Bytes(std::string_view("\x89PNG\r\n\x1a\n", 8))), 0u);
}

}  // namespace
}  // namespace gfx

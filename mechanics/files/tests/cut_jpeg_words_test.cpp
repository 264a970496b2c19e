// What is said of a JPEG drawn only in part is true of what is drawn: the
// rows past its data are not the picture's, and whatever colour a decoder
// leaves them (grey from a Huffman-coded file, a band of colour decoded
// from zeros in an arithmetic-coded one) is not named for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mechanics/files/picture_words.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace cut_jpeg_words_test {

// A speckled photo, so that its coded data, not its tables, is most of the
// file.
std::vector<uint8_t> Photo(gfx::JpegScans scans, bool arithmetic) {
  return gfx::EncodeTestJpeg({320, 240, scans, false, false, 80, 0, arithmetic}, [](int y, uint8_t* row) {
    for (int x = 0; x < 320; ++x) {
      const unsigned v = (unsigned(x) * 2654435761u + unsigned(y) * 40503u) & 0xFFFFFF;
      row[3 * x] = uint8_t(v), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v >> 16);
    }
  });
}

bool Grey(gfx::Color c) {
  const int r = int(c & 0xFF), g = int(c >> 8 & 0xFF), b = int(c >> 16);
  return std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
}

TEST(CutJpegWords, SayOnlyWhatTheDrawingShows) {
  const std::string words = mech::CutJpegWords();
  const struct {
    const char* name;
    gfx::JpegScans scans;
    bool arithmetic;
    size_t cut_bytes;
  } photos[] = {
      {"Huffman, sequential, cut to three quarters", gfx::JpegScans::kBaseline, false, 0},
      {"arithmetic, sequential, by 256 bytes", gfx::JpegScans::kBaseline, true, 256},
      {"arithmetic, progressive, by 256 bytes", gfx::JpegScans::kProgressive, true, 256},
  };
  for (const auto& p : photos) {
    SCOPED_TRACE(p.name);
    const std::vector<uint8_t> whole = Photo(p.scans, p.arithmetic);
    const size_t kept = p.cut_bytes ? whole.size() - p.cut_bytes : whole.size() * 3 / 4;
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(kept));
    gfx::PictureNotes notes;
    const std::optional<gfx::Bitmap> drawn = gfx::LoadPicture(cut, &notes);
    const std::optional<gfx::Bitmap> photo = gfx::LoadPicture(whole);
    ASSERT_TRUE(drawn && photo);
    ASSERT_TRUE(notes.cut_short);
    // Past its data, in its last row of blocks, the drawing is not the
    // photo: what the words say of it.
    int lost = 0, grey = 0;
    for (int y = drawn->Height() - 16; y < drawn->Height(); ++y)
      for (int x = 0; x < drawn->Width(); ++x) {
        if (drawn->Pixel(x, y) == photo->Pixel(x, y)) continue;
        ++lost;
        grey += Grey(drawn->Pixel(x, y));
      }
    EXPECT_GT(lost, 0);
    // A colour is named only where the lost pixels have it (a few beside
    // those decoded, blended with them, aside).
    if (words.find("灰色") != std::string::npos) {
      EXPECT_GE(grey, lost * 9 / 10) << words << " (" << grey << " of " << lost << ")";
    }
  }
  EXPECT_NE(words.find("不完整"), std::string::npos);
}

}  // namespace cut_jpeg_words_test

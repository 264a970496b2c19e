#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace gfx {
namespace {

// A w x h photo of noise (each pixel hashed from its place), so that its
// coded data holds stuffed FF bytes all through, in the given shape.
std::vector<uint8_t> NoisePhoto(JpegShape shape) {
  shape.quality = 95;
  return EncodeTestJpeg(shape, [&](int y, uint8_t* row) {
    for (int x = 0; x < shape.width * 3; ++x) {
      uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
      h ^= h >> 15;
      h *= 0x2C1B3C6Du;
      row[x] = static_cast<uint8_t>(h >> 24);
    }
  });
}

// Fill bytes inside coded data stand for nothing: before a marker, which
// the standard allows, and before a stuffed zero, where libjpeg reads FF
// ... FF 00 as the one data byte FF. The picture is the file's without
// them, wherever they stand and however many: libjpeg-turbo's fast path,
// taken when the bytes in hand reach far past an MCU, meets fill bytes
// before a stuffed zero as a marker, decodes the rest of the MCU from zero
// bits, then decodes the MCU again, leaving values of the first decode
// where the second writes none (here an AC value of 15 bits in every
// place of a block the data ends at once). So their pictures would be the
// file's with the garbage of a decode of no data, and their decoding every
// MCU twice, which no count of the data shows. And each is counted as the
// file without them, with what reading the fill bytes takes besides.
TEST(JpegFillBytes, ArePassedOverAsLibjpegMeansThem) {
  const std::vector<uint8_t> codes = FfInEveryMcuJpeg(256, 256, 2);
  JpegShape restarts{512, 512};
  restarts.restart_interval = 4;
  JpegShape progressive{512, 512, JpegScans::kProgressive};
  JpegShape arithmetic{512, 512};
  arithmetic.arithmetic = true;
  const std::vector<uint8_t> photo = NoisePhoto({512, 512});
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    size_t run;
    bool before_stuffing, before_markers;
  } cases[] = {
      {"16-bit codes, a byte FF in every MCU, a fill byte before each stuffed zero", codes, 1, true, false},
      {"the same, a run of 300 fill bytes before each", codes, 300, true, false},
      {"the same, fill before the markers besides", codes, 2, true, true},
      {"a photo, a fill byte before each stuffed zero", photo, 1, true, false},
      {"a photo, fill before each stuffed zero and the marker ending each scan's data", photo, 5, true, true},
      {"a photo, fill before the marker ending its data alone", photo, 1000, false, true},
      {"a photo with a restart every 4 MCUs, fill before each restart marker and stuffed zero",
       NoisePhoto(restarts), 1, true, true},
      {"a progressive photo, fill before each stuffed zero and marker", NoisePhoto(progressive), 1, true, true},
      {"an arithmetic-coded photo, fill before each stuffed zero and marker", NoisePhoto(arithmetic), 3, true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> filled = WithFillBytes(c.file, c.run, c.before_stuffing, c.before_markers);
    ASSERT_GT(filled.size(), c.file.size() + 100);
    const JpegResult plain = DecodeJpeg(c.file);
    const JpegResult r = DecodeJpeg(filled);
    ASSERT_TRUE(r.bitmap.has_value()) << r.error;
    ASSERT_TRUE(plain.bitmap.has_value()) << plain.error;
    EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(c.file)));
    EXPECT_GE(r.work, plain.work);
    EXPECT_LE(r.work, plain.work + (filled.size() - c.file.size()) * kJpegRefineByteWork);
  }
}

}  // namespace
}  // namespace gfx

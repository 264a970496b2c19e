#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace gfx {
namespace {

// Bytes put right before scan `index`'s header (after the scans before it).
void BeforeScan(std::vector<uint8_t>& j, size_t index, const std::vector<uint8_t>& bytes) {
  InsertBytes(j, JpegScanSpans(j).at(index).begin, bytes);
}

// Bytes put into scan `index`'s coded data, `into` bytes after its header.
void IntoScan(std::vector<uint8_t>& j, size_t index, size_t into, const std::vector<uint8_t>& bytes) {
  const JpegSpan s = JpegScanSpans(j).at(index);
  InsertBytes(j, std::min(s.data + into, s.end), bytes);
}

// The header weighing reads the markers as the decoder reads them, so both
// find the same scans, whatever a file puts between and inside them: bytes
// the decoder passes over, markers it resynchronizes past inside coded data,
// segments between scans (megabytes of them it skips unread), restart
// intervals changed between scans, and lengths that run past the file.
TEST(JpegScanWalk, FindsTheScansTheDecoderDecodes) {
  // libjpeg's progressive script for grey (6 scans), a restart every 4 blocks.
  const std::vector<uint8_t> honest = TestJpeg({256, 192, JpegScans::kProgressive, true, false, 80, 4});
  ASSERT_EQ(JpegScanCount(honest), 6);
  const struct {
    const char* what;
    void (*lie)(std::vector<uint8_t>&);
    int scans;  // the decoder begins
  } cases[] = {
      {"none", [](std::vector<uint8_t>&) {}, 6},
      {"a stray FF 02 FF FF before each scan's first restart",
       [](std::vector<uint8_t>& j) { InsertBeforeFirstRestarts(j, {0xFF, 0x02, 0xFF, 0xFF}); }, 6},
      {"a stray FF 01 and a prior restart inside each scan's data",
       [](std::vector<uint8_t>& j) { InsertBeforeFirstRestarts(j, {0xFF, 0x01, 0x12, 0xFF, 0xD7}); }, 6},
      {"a comment segment inside the data, whose length runs past the file",
       [](std::vector<uint8_t>& j) { IntoScan(j, 2, 3, {0xFF, 0xFE, 0xFF, 0xFF}); }, 3},
      {"a table segment inside the data",
       [](std::vector<uint8_t>& j) { IntoScan(j, 1, 2, {0xFF, 0xDB, 0x00, 0x43, 0x01}); }, 6},
      {"a restart marker two ahead, then a stray marker, inside the data",
       [](std::vector<uint8_t>& j) { InsertBeforeFirstRestarts(j, {0xFF, 0xD2, 0xFF, 0x03, 0x00}); }, 6},
      {"fill bytes and stray bytes before each scan",
       [](std::vector<uint8_t>& j) {
         for (size_t i = 6; i-- > 1;) BeforeScan(j, i, {0x00, 0x11, 0xFF, 0x00, 0xFF, 0xFF, 0xFF});
       },
       6},
      {"restart markers and an empty marker between scans",
       [](std::vector<uint8_t>& j) { BeforeScan(j, 3, {0xFF, 0xD0, 0xFF, 0xD5, 0xFF, 0x01}); }, 6},
      {"APP, comment and DNL segments between scans, one of an empty length",
       [](std::vector<uint8_t>& j) {
         BeforeScan(j, 2, {0xFF, 0xE1, 0x00, 0x06, 'E', 'x', 'i', 'f', 0xFF, 0xEE, 0x00, 0x00, 0xFF, 0xFE,
                           0x00, 0x03, 0xDA, 0xFF, 0xDC, 0x00, 0x04, 0x00, 0xC0});
       },
       6},
      {"9 MB of APP1 segments between scans, more than the decode may take of bytes it reads",
       [](std::vector<uint8_t>& j) { BeforeScan(j, 2, Segments(0xE1, 9u << 20)); }, 6},
      {"the restart interval changed between scans",
       [](std::vector<uint8_t>& j) { BeforeScan(j, 2, {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01}); }, 6},
      {"a stray marker between scans, which the decoder refuses",
       [](std::vector<uint8_t>& j) { BeforeScan(j, 4, {0xFF, 0x02, 0x00, 0x02}); }, 4},
      {"a second frame header between scans, which the decoder refuses",
       [](std::vector<uint8_t>& j) { BeforeScan(j, 3, {0xFF, 0xC2, 0x00, 0x0B, 8, 0, 8, 0, 8, 1, 1, 0x11, 0}); },
       3},
      {"a comment whose length runs past the file",
       [](std::vector<uint8_t>& j) { BeforeScan(j, 5, {0xFF, 0xFE, 0xFF, 0xF0}); }, 5},
      {"the file cut inside a scan's data", [](std::vector<uint8_t>& j) { j.resize(JpegScanSpans(j).at(4).begin + 20); },
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> j = honest;
    c.lie(j);
    const JpegWork weighed = WeighJpegScans(j);
    const JpegResult decoded = DecodeJpeg(j);
    EXPECT_EQ(decoded.scans, c.scans) << decoded.error;
    EXPECT_EQ(weighed.scans, c.scans);
  }
}

// A stray marker in each scan's data before its first restart is passed
// over by the decoder: a file of scans past the bound that carries one is
// refused from its headers, before any scan is decoded, as the same file
// without it is; a file within the bound is still decoded.
TEST(JpegScanWalk, StrayMarkersInsideScansHideNoScans) {
  const std::vector<uint8_t> honest = TestJpeg({64, 48, JpegScans::kProgressive, true, false, 80, 1});
  const int own = JpegScanCount(honest);
  for (const int scans : {kMaxJpegScans, kMaxJpegScans + 1}) {
    SCOPED_TRACE(std::to_string(scans) + " scans");
    std::vector<uint8_t> j = honest;
    AppendEmptyScans(j, scans - own, true);
    // Each empty scan is given a restart marker to put the stray one before.
    InsertBeforeFirstRestarts(j, {0xFF, 0x02, 0xFF, 0xFF});
    EXPECT_EQ(WeighJpegScans(j).scans, scans);
    const JpegResult r = DecodeJpeg(j);
    EXPECT_EQ(r.bitmap.has_value(), scans <= kMaxJpegScans) << r.error;
    if (scans > kMaxJpegScans) {
      EXPECT_EQ(r.failure, JpegFailure::kTooManyScans);
      EXPECT_EQ(r.held_bytes, 0u);
    }
  }
}

}  // namespace
}  // namespace gfx

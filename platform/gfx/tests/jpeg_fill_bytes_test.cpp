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

// A grey w x h picture whose every block is coded alike: a DC difference
// of none by a 9-bit code (the DC table holds one code of each length from
// 1 to 9, that one last: 111111110), then the end of the block by a 2-bit
// code. Its data begins with the byte FF, stuffed, and holds another every
// eight blocks. Zero bits decode to a DC difference of 1 bit and AC values
// of 1 bit all through.
std::vector<uint8_t> NineBitDcCodes(int w, int h) {
  HandJpeg j;
  j.Frame(0xC1, w, h, {0x11});
  std::vector<uint8_t> dc(17, 0), ac(17, 0);
  for (int length = 1; length <= 9; ++length) dc[size_t(length)] = 1;
  dc.insert(dc.end(), {1, 2, 3, 4, 5, 6, 7, 8, 0});
  ac[0] = 0x10;
  ac[1] = ac[2] = 1;
  ac.insert(ac.end(), {0x01, 0x00});
  j.Segment(0xC4, dc).Segment(0xC4, ac).Scan({0}, 0, 63, 0, 0);
  std::vector<uint8_t> data;
  uint32_t bits = 0;
  int count = 0;
  const auto put = [&](uint32_t code, int length) {
    bits = bits << length | code;
    for (count += length; count >= 8; count -= 8) {
      data.push_back(static_cast<uint8_t>(bits >> (count - 8)));
      if (data.back() == 0xFF) data.push_back(0x00);
    }
  };
  for (uint64_t b = 0; b < j.ScanMcus(); ++b) {
    put(0x1FE, 9);
    put(0x2, 2);
  }
  if (count) put((1u << (8 - count)) - 1, 8 - count);
  return j.Bytes(data).End();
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
  const std::vector<uint8_t> nine = NineBitDcCodes(256, 256);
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
      {"9-bit DC codes, the data beginning with a stuffed FF, a fill byte before each stuffed zero",
       nine, 1, true, false},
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
  // One fill byte, right where the first scan's data begins, the rest
  // plain far past what the fast path takes in hand.
  std::vector<uint8_t> first = nine;
  const JpegSpan scan = JpegScanSpans(first).at(0);
  InsertBytes(first, scan.begin + 2 + (size_t{first[scan.begin + 2]} << 8 | first[scan.begin + 3]), {0xFF});
  const JpegResult r = DecodeJpeg(first);
  ASSERT_TRUE(r.bitmap.has_value()) << r.error;
  EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(nine)));
}

// Where the decoder only passes over bytes (after a scan's last MCU, and
// in arithmetic data after a bad code) libjpeg-turbo's fast path is not
// taken, so runs of fill bytes there are handed over with the rest: a
// piece for each run, three bytes apiece, would cost a call and a search
// for every one of them on top of what passing over them is counted at.
// Where the fast path may be taken the pieces still end before each run.
TEST(JpegFillBytes, AreHandedOverWholeWhereTheDecoderPassesOver) {
  constexpr size_t kRuns = 20000;
  const std::vector<uint8_t> tail = RepeatedBytes({0xFF, 0xFF, 0x00}, 3 * kRuns);
  JpegShape per_component{256, 256, JpegScans::kPerComponent};
  JpegShape progressive{256, 256, JpegScans::kProgressive};
  JpegShape arithmetic{256, 256};
  arithmetic.arithmetic = true;
  const std::vector<uint8_t> photo = NoisePhoto({256, 256});
  const std::vector<uint8_t> separate = NoisePhoto(per_component);
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    size_t after_scan;
  } cases[] = {
      {"a photo, after its scan's last MCU", photo, 0},
      {"a photo of a scan a component, between its first two scans", separate, 0},
      {"the same, after its last scan", separate, 2},
      {"a progressive photo, after its last scan", NoisePhoto(progressive), 9},
      {"an arithmetic-coded photo, after its scan", NoisePhoto(arithmetic), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> filled = c.file;
    InsertBytes(filled, JpegScanSpans(filled).at(c.after_scan).end, tail);
    const JpegResult r = DecodeJpeg(filled);
    ASSERT_TRUE(r.bitmap.has_value()) << r.error;
    EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(c.file)));
    // A few for each scan: the Huffman decoder reads a few bytes past its
    // last MCU's codes while it may still take the fast path.
    EXPECT_LE(r.handed, 10 * uint64_t(r.scans));
  }
  // The run at the start of arithmetic data: read as data bytes FF, which
  // end in a bad code, the rest of the run passed over.
  std::vector<uint8_t> bad = NoisePhoto(arithmetic);
  const JpegSpan scan = JpegScanSpans(bad).at(0);
  InsertBytes(bad, scan.begin + 2 + (size_t{bad[scan.begin + 2]} << 8 | bad[scan.begin + 3]), tail);
  const JpegResult r = DecodeJpeg(bad);
  EXPECT_LE(r.handed, 2u);
  // And in a sequential Huffman scan's data, where the fast path may be
  // taken, a piece ends before each run: one in each of the first scan's
  // 256 MCUs.
  const std::vector<uint8_t> decoded = FfInEveryMcuJpeg(256, 256, 1);
  const JpegResult filled = DecodeJpeg(WithFillBytes(decoded, 1, true, false));
  ASSERT_TRUE(filled.bitmap.has_value()) << filled.error;
  EXPECT_TRUE(SameAsLibjpeg(*filled.bitmap, LibjpegDecode(decoded)));
  EXPECT_GE(filled.handed, 256u);
}

}  // namespace
}  // namespace gfx

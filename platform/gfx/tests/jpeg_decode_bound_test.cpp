#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace gfx {
namespace {

// A grey 512 x 512 picture (4096 blocks, so the work it may take is
// kMinJpegWorkAllowed) whose every block holds `ac` in each AC place and
// whose DC alternates between `dc` and -`dc` from block to block, in the
// scans `script` gives (one sequential scan without); arithmetic coding
// unless `huffman`.
std::vector<uint8_t> GreyBlocks(int dc, int ac, const std::vector<jpeg_scan_info>& script = {},
                                bool huffman = false) {
  CoefficientShape shape{512, 512, 1, false, !huffman};
  if (!script.empty()) {
    shape.script = script.data();
    shape.script_scans = int(script.size());
  }
  return CoefficientJpeg(shape, [&](int, int bx, int, JCOEF* b) {
    b[0] = static_cast<JCOEF>(bx % 2 ? dc : -dc);
    for (int k = 1; k < DCTSIZE2; ++k) b[k] = static_cast<JCOEF>(ac);
  });
}

// The file with scan `index` read `times` times, its point transform set
// to `al` first when one is given.
std::vector<uint8_t> Again(std::vector<uint8_t> j, size_t index, int times, int al = -1) {
  if (al >= 0) SetPointTransform(j, index, al);
  RepeatScan(j, index, times - 1);
  return j;
}

const std::vector<jpeg_scan_info> kDcOnly = {{1, {0}, 0, 0, 0, 0}};
const std::vector<jpeg_scan_info> kDcThenAc = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};

// What arithmetic coding decodes costs by its values, not by how many it
// decodes or how many bytes code them: a value of 15 bits takes some 30
// of its decisions, and decisions that go as expected take next to no
// bytes. Files whose values cost more than their blocks allow are refused
// as damaged while they are decoded, long before they would have cost a
// great deal; the same shapes holding the values of a photo are decoded.
// A first pass's point transform, which shifts its values out of 16 bits
// as they are stored, hides none of them.
TEST(JpegDecodeBound, ArithmeticValuesAreWeighedByTheirDecisions) {
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool taken;
  } cases[] = {
      {"one scan, every AC value at 20", GreyBlocks(100, 20), true},
      {"one scan, every AC value at -32768", GreyBlocks(0, -32768), false},
      {"the DC scan of a photo's differences 20 times", Again(GreyBlocks(200, 0, kDcOnly), 0, 20), true},
      {"the DC scan of the largest differences 10 times", Again(GreyBlocks(16384, 0, kDcOnly), 0, 10), true},
      {"the DC scan of the largest differences 30 times", Again(GreyBlocks(16384, 0, kDcOnly), 0, 30), false},
      {"the same, each scan's point transform 13", Again(GreyBlocks(16384, 0, kDcOnly), 0, 30, 13), false},
      {"an AC pass of values at 16383, twice", Again(GreyBlocks(0, 16383, kDcThenAc), 1, 2), false},
      {"an AC pass of values at 8192, each shifted to 0 as it is stored",
       Again(GreyBlocks(0, 8192, kDcThenAc), 1, 2, 13), false},
      {"an AC pass of small values shifted, twice", Again(GreyBlocks(0, 1, kDcThenAc), 1, 2, 2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const JpegResult r = DecodeJpeg(c.file);
    EXPECT_EQ(r.bitmap.has_value(), c.taken) << r.error;
    EXPECT_EQ(r.failure, c.taken ? JpegFailure::kNone : JpegFailure::kTooMuchDecoding);
    // Refused as soon as the bound is passed: by the last MCU's work at most.
    EXPECT_LE(r.work, kMinJpegWorkAllowed + 64 * 40 * kJpegDecisionWork);
  }
}

// Huffman coding reads a code of at least a bit for each value, so what it
// decodes is weighed by the bytes it reads: a scan of a component read
// again and again, each time every value at its largest, is refused while
// it is decoded, long before it passes the passes' bound; read a few times
// it is decoded.
TEST(JpegDecodeBound, HuffmanDataIsWeighedByTheBytesRead) {
  // Full colour 256 x 256, each component in a sequential scan of its own.
  const std::vector<jpeg_scan_info> script = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
  const std::vector<uint8_t> own =
      CoefficientJpeg({256, 256, 3, false, false, 0, script.data(), int(script.size())}, [](int, int, int, JCOEF* b) {
        for (int k = 1; k < DCTSIZE2; ++k) b[k] = k % 2 ? 1023 : -1023;
      });
  for (const auto& [copies, taken] : {std::pair{3, true}, {12, false}}) {
    SCOPED_TRACE(std::to_string(copies) + " more reads of the first component");
    std::vector<uint8_t> j = own;
    RepeatScan(j, 0, copies);
    const JpegWork passes = WeighJpegScans(j);
    ASSERT_LE(passes.work, passes.allowed);
    const JpegResult r = DecodeJpeg(j);
    EXPECT_EQ(r.bitmap.has_value(), taken) << r.error;
    EXPECT_EQ(r.failure, taken ? JpegFailure::kNone : JpegFailure::kTooMuchDecoding);
    EXPECT_GT(r.work, uint64_t(j.size() - own.size()) * kJpegByteWork / 2);
  }
}

// A grey 512 x 512 picture (4096 blocks: the work it may take is
// kMinJpegWorkAllowed) coded as `script` gives, its blocks as `fill` sets
// them, then its last scan repeated until there are `scans`.
template <class Fill>
std::vector<uint8_t> GreyScans(const std::vector<jpeg_scan_info>& script, bool arithmetic, int scans,
                               int restart_interval, Fill&& fill) {
  std::vector<uint8_t> j = CoefficientJpeg(
      {512, 512, 1, false, arithmetic, restart_interval, script.data(), int(script.size())}, fill);
  RepeatScan(j, script.size() - 1, scans - int(script.size()));
  return j;
}

// Arithmetic-coded empty blocks refined at the one position `position`,
// in `scans` scans in all.
std::vector<uint8_t> OnePositionRefined(int position, int scans, int restart_interval = 0) {
  const std::vector<jpeg_scan_info> script = {
      {1, {0}, 0, 0, 0, 0}, {1, {0}, position, position, 0, 1}, {1, {0}, position, position, 1, 0}};
  return GreyScans(script, true, scans, restart_interval, [](int, int, int, JCOEF*) {});
}

// `bytes` zero bytes put right after scan `index`'s first restart marker:
// the decoder reads on in them as data, then passes over the rest at the
// next marker.
std::vector<uint8_t> AfterRestart(std::vector<uint8_t> j, size_t index, size_t bytes) {
  const JpegSpan s = JpegScanSpans(j).at(index);
  for (size_t at = s.begin + 4; at + 1 < s.end; ++at)
    if (j[at] == 0xFF && j[at + 1] >= 0xD0 && j[at + 1] <= 0xD7) {
      j.insert(j.begin() + std::ptrdiff_t(at + 2), bytes, uint8_t{0});
      break;
    }
  return j;
}

// `bytes` zero bytes before scan `index`'s header, which the decoder passes
// over a byte at a time as it looks for the marker.
std::vector<uint8_t> BeforeScanHeader(std::vector<uint8_t> j, size_t index, size_t bytes) {
  j.insert(j.begin() + std::ptrdiff_t(JpegScanSpans(j).at(index).begin), bytes, uint8_t{0});
  return j;
}

// `bytes` zero bytes before the frame header, which the header reading
// passes over a byte at a time.
std::vector<uint8_t> BeforeFrameHeader(std::vector<uint8_t> j, size_t bytes) {
  j.insert(j.begin() + std::ptrdiff_t(JpegFrameMarker(j)), bytes, uint8_t{0});
  return j;
}

// Huffman-coded blocks whose every AC value lies between 256 and 511,
// first sent to bit 8, then refined bit by bit: each refinement reads one
// bit for every coefficient of every block, bits as random as a photo's.
std::vector<uint8_t> RefinedBitByBit() {
  std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 8}};
  for (int a = 8; a >= 1; --a) script.push_back({1, {0}, 1, 63, a, a - 1});
  return GreyScans(script, false, int(script.size()), 0, [](int, int bx, int by, JCOEF* b) {
    for (int k = 1; k < DCTSIZE2; ++k) {
      uint32_t h = uint32_t(k) * 0x9E3779B1u ^ uint32_t(bx) * 0x85EBCA77u ^ uint32_t(by) * 0xC2B2AE3Du;
      h ^= h >> 15;
      h *= 0x2C1B3C6Du;
      h ^= h >> 12;
      b[k] = static_cast<JCOEF>((h >> 20) & 1 ? 256 + int(h % 256) : -256 - int(h % 256));
    }
  });
}

// The bytes of the scans from `first` on.
uint64_t ScanBytes(const std::vector<uint8_t>& j, size_t first) {
  uint64_t bytes = 0;
  const std::vector<JpegSpan> spans = JpegScanSpans(j);
  for (size_t i = first; i < spans.size(); ++i) bytes += spans[i].end - spans[i].begin;
  return bytes;
}

// What decoding takes that no value decoded shows is counted too: the
// bytes the decoder passes over (after a restart marker, between scans,
// before the frame header),
// the search libjpeg's arithmetic refinement makes of each block before
// it decodes it (from the band's end down, whatever the band), and a
// Huffman refinement's bits, each read on its own. A file whose work so
// counted passes its bound is refused (from its headers where they show
// it, before any coefficient memory is taken); one within it is decoded,
// at least that work counted, into libjpeg's own pixels.
TEST(JpegDecodeBound, WorkNoValueShowsIsCounted) {
  const auto zeros = [](size_t megabytes) { return megabytes << 20; };
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool taken;
    bool from_headers;  // refused before decoding began
    uint64_t at_least;  // the work a taken file is counted
  } cases[] = {
      {"60 arithmetic refinements of the last position of empty blocks", OnePositionRefined(63, 60), false,
       false, 0},
      {"20 of them", OnePositionRefined(63, 20), true, false, 18 * 4096 * 63 * kJpegSearchWork},
      {"60 refinements of the first AC position", OnePositionRefined(1, 60), true, false, 0},
      {"9 MB passed over after a restart marker", AfterRestart(OnePositionRefined(1, 4, 64), 3, zeros(9)), false,
       true, 0},
      {"1 MB passed over after a restart marker", AfterRestart(OnePositionRefined(1, 4, 64), 3, zeros(1)), true,
       false, zeros(1) * kJpegPassedByteWork},
      {"9 MB passed over between scans", BeforeScanHeader(OnePositionRefined(1, 4), 3, zeros(9)), false, true,
       0},
      {"1 MB passed over between scans", BeforeScanHeader(OnePositionRefined(1, 4), 3, zeros(1)), true, false,
       zeros(1) * kJpegPassedByteWork},
      {"9 MB passed over before the frame header", BeforeFrameHeader(OnePositionRefined(1, 4), zeros(9)), false,
       true, 0},
      {"1 MB passed over before the frame header", BeforeFrameHeader(OnePositionRefined(1, 4), zeros(1)), true,
       false, zeros(1) * kJpegPassedByteWork},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const JpegResult r = DecodeJpeg(c.file);
    EXPECT_EQ(r.bitmap.has_value(), c.taken) << r.error;
    if (!c.taken) {
      EXPECT_EQ(r.failure, JpegFailure::kTooMuchDecoding);
      EXPECT_EQ(r.held_bytes == 0, c.from_headers);
      continue;
    }
    EXPECT_GE(r.work, c.at_least);
    ASSERT_TRUE(r.bitmap);
    EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(c.file)));
  }
  // Stray bytes before the frame header are found before libjpeg reads
  // them, so every reading of the header (a lesson's weighing of its
  // pictures too) refuses a file of more than any picture's decode may
  // pass over.
  EXPECT_EQ(ClaimedPixels(BeforeFrameHeader(OnePositionRefined(1, 4), zeros(9))), 0u);
  EXPECT_EQ(ClaimedPixels(BeforeFrameHeader(OnePositionRefined(1, 4), zeros(1))), 512u * 512u);
  // The refinements' bytes are their bits.
  const std::vector<uint8_t> refined = RefinedBitByBit();
  const JpegResult r = DecodeJpeg(refined);
  ASSERT_TRUE(r.bitmap) << r.error;
  EXPECT_GE(r.work, ScanBytes(refined, 2) * kJpegRefineByteWork);
  EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(refined)));
}

}  // namespace
}  // namespace gfx

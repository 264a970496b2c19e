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

}  // namespace
}  // namespace gfx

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
// it is decoded, long before it passes the passes' bound (and before its
// bytes alone, counted as the file is weighed, pass the bound); read a few
// times it is decoded.
TEST(JpegDecodeBound, HuffmanDataIsWeighedByTheBytesRead) {
  // Full colour 256 x 256, each component in a sequential scan of its own.
  const std::vector<jpeg_scan_info> script = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
  const std::vector<uint8_t> own =
      CoefficientJpeg({256, 256, 3, false, false, 0, script.data(), int(script.size())}, [](int, int, int, JCOEF* b) {
        for (int k = 1; k < DCTSIZE2; ++k) b[k] = k % 2 ? 1023 : -1023;
      });
  for (const auto& [copies, taken] : {std::pair{2, true}, {8, false}}) {
    SCOPED_TRACE(std::to_string(copies) + " more reads of the first component");
    std::vector<uint8_t> j = own;
    RepeatScan(j, 0, copies);
    const JpegWork passes = WeighJpegScans(j);
    ASSERT_LE(passes.work, passes.allowed);
    const JpegResult r = DecodeJpeg(j);
    EXPECT_EQ(r.bitmap.has_value(), taken) << r.error;
    EXPECT_EQ(r.failure, taken ? JpegFailure::kNone : JpegFailure::kTooMuchDecoding);
    EXPECT_NE(r.held_bytes, 0u);  // decoding began
    EXPECT_GT(r.work, uint64_t(j.size() - own.size()) * kJpegByteWork / 2);
  }
}

// Scans of restart markers alone, a restart at every MCU: libjpeg decodes
// each MCU whole from the zero bits it puts in place of its data, every
// code a table's first, all zeros (RestartsOnlyJpeg), so each block decoded
// costs the values decoded, though no byte carries them: at least its
// passes and visit, and the bits its codes and values take of the zero
// bits at what a byte of data costs (its DC's code, 63 AC codes of a bit
// of value each; a correction bit for each value a refinement passes).
// What a value costs is what its code's length costs: libjpeg decodes a
// code longer than its 8-bit lookahead a bit at a time, a 16-bit code's
// value taking some three times a 1-bit code's. So a 1024 x 512 picture
// (the most its decode may take is 4096 a block) whose scans are refused
// while they are decoded for their 16-bit codes is decoded with shorter
// ones. The pixels of those taken are libjpeg's.
TEST(JpegDecodeBound, ValuesDecodedFromNoDataCostTheirCodesBits) {
  const std::vector<uint8_t> sampled = {0x22, 0x22, 0x22}, full = {0x11, 0x11, 0x11}, grey = {0x11};
  // The first of three components eleven times, then the others (a scan of
  // every component would end a sequential picture); grey progressive, its
  // DC, then its AC band four times.
  std::vector<jpeg_scan_info> first_eleven(11, {1, {0}, 0, 63, 0, 0});
  first_eleven.push_back({1, {1}, 0, 63, 0, 0});
  first_eleven.push_back({1, {2}, 0, 63, 0, 0});
  std::vector<jpeg_scan_info> band_four_times(4, {1, {0}, 1, 63, 0, 0});
  band_four_times.insert(band_four_times.begin(), {1, {0}, 0, 0, 0, 0});
  const struct {
    const char* what;
    int width, height;
    uint8_t frame;
    const std::vector<uint8_t>& samplings;
    std::vector<jpeg_scan_info> script;
    int code_bits;
    bool taken;
  } cases[] = {
      {"sequential, two components a scan, each sampled 2 x 2", 256, 256, 0xC1, sampled,
       {{2, {0, 1}, 0, 63, 0, 0}, {2, {0, 1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}}, 1, true},
      {"sequential, a component a scan", 256, 256, 0xC1, full,
       {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}, {1, {0}, 0, 63, 0, 0}}, 1, true},
      {"progressive: the DC, then each component's AC band in two", 256, 256, 0xC2, full,
       {{3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 20, 0, 0}, {1, {0}, 21, 63, 0, 0}, {1, {1}, 1, 63, 0, 0},
        {1, {2}, 1, 63, 0, 0}},
       1, true},
      {"progressive: the AC bands sent, then refined twice", 256, 256, 0xC2, full,
       {{3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 1}, {1, {1}, 1, 63, 0, 1}, {1, {2}, 1, 63, 0, 1},
        {1, {0}, 1, 63, 1, 0}, {1, {1}, 1, 63, 1, 0}, {1, {0}, 1, 63, 1, 0}},
       1, true},
      {"sequential, the first component eleven times, 1-bit codes", 1024, 512, 0xC1, full, first_eleven, 1, true},
      {"the same, 9-bit codes", 1024, 512, 0xC1, full, first_eleven, 9, true},
      {"the same, 16-bit codes", 1024, 512, 0xC1, full, first_eleven, 16, false},
      {"progressive grey, its AC band four times, 1-bit codes", 1024, 512, 0xC2, grey, band_four_times, 1, true},
      {"the same, 16-bit codes", 1024, 512, 0xC2, grey, band_four_times, 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RestartsOnlyShape shape;
    shape.width = c.width;
    shape.height = c.height;
    shape.frame = c.frame;
    shape.samplings = c.samplings;
    shape.script = c.script;
    shape.code_bits = c.code_bits;
    const std::vector<uint8_t> j = RestartsOnlyJpeg(shape);
    uint64_t least = 0;
    for (const jpeg_scan_info& s : c.script) {
      // Every component is sampled as the others are, so as large as the picture.
      const uint64_t blocks = uint64_t(s.comps_in_scan) * uint64_t(c.width / DCTSIZE) * uint64_t(c.height / DCTSIZE);
      const bool sequential = c.frame == 0xC1;
      const uint64_t band = sequential ? DCTSIZE2 : uint64_t(s.Se - s.Ss + 1);
      const uint64_t values = s.Se == 0 ? 0 : sequential ? DCTSIZE2 - 1 : band;
      const uint64_t dc_bits = s.Ss == 0 && !s.Ah ? uint64_t(c.code_bits) : 0;
      const uint64_t bits = dc_bits + values * (s.Ah ? 1 : uint64_t(c.code_bits) + 1);
      least += blocks * (band + kJpegBlockWork + kJpegScanBlockWork + bits * kJpegByteWork / 8);
    }
    const JpegResult r = DecodeJpeg(j);
    EXPECT_EQ(r.bitmap.has_value(), c.taken) << r.error;
    if (!c.taken) {
      EXPECT_EQ(r.failure, JpegFailure::kTooMuchDecoding);
      EXPECT_NE(r.held_bytes, 0u);  // decoding began
      continue;
    }
    EXPECT_GE(r.work, least);
    ASSERT_TRUE(r.bitmap);
    EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(j)));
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

// `bytes` of `pattern` put right after scan `index`'s first restart
// marker: the decoder reads on in zero bytes as data, then passes over the
// rest at the next marker; markers there it passes over as it looks for
// the next restart.
std::vector<uint8_t> AfterRestart(std::vector<uint8_t> j, size_t index, size_t bytes,
                                  const std::vector<uint8_t>& pattern = {0x00}) {
  const JpegSpan s = JpegScanSpans(j).at(index);
  for (size_t at = s.begin + 4; at + 1 < s.end; ++at)
    if (j[at] == 0xFF && j[at + 1] >= 0xD0 && j[at + 1] <= 0xD7) {
      InsertBytes(j, at + 2, RepeatedBytes(pattern, bytes));
      break;
    }
  return j;
}

// `bytes` of `pattern` before scan `index`'s header: zero bytes the decoder
// passes over a byte at a time as it looks for the marker, markers and
// segments one by one.
std::vector<uint8_t> BeforeScanHeader(std::vector<uint8_t> j, size_t index, size_t bytes,
                                      const std::vector<uint8_t>& pattern = {0x00}) {
  InsertBytes(j, JpegScanSpans(j).at(index).begin, RepeatedBytes(pattern, bytes));
  return j;
}

// `bytes` zero bytes right after scan `index`'s data, before the marker
// that ends it: the decoder passes over them as the end of the scan's data.
std::vector<uint8_t> AfterScanData(std::vector<uint8_t> j, size_t index, size_t bytes) {
  InsertBytes(j, JpegScanSpans(j).at(index).end, std::vector<uint8_t>(bytes, 0));
  return j;
}

// `bytes` of `pattern` before the frame header, which the header reading
// reads a byte, a marker or a segment at a time.
std::vector<uint8_t> BeforeFrameHeader(std::vector<uint8_t> j, size_t bytes,
                                       const std::vector<uint8_t>& pattern = {0x00}) {
  InsertBytes(j, JpegFrameMarker(j), RepeatedBytes(pattern, bytes));
  return j;
}

// `bytes` of `pattern` after the last scan, before the end marker, which
// the decoder reads up to.
std::vector<uint8_t> BeforeEndMarker(std::vector<uint8_t> j, size_t bytes, const std::vector<uint8_t>& pattern) {
  InsertBytes(j, j.size() - 2, RepeatedBytes(pattern, bytes));
  return j;
}

// A comment segment of 64 KB, which libjpeg skips whole.
std::vector<uint8_t> CommentSegment() {
  std::vector<uint8_t> c = {0xFF, 0xFE, 0xFF, 0xFF};
  c.resize(c.size() + 0xFFFD, 'x');
  return c;
}

// A segment of quantization table 0, which libjpeg reads byte by byte.
std::vector<uint8_t> QuantizationTable() {
  std::vector<uint8_t> t = {0xFF, 0xDB, 0x00, 0x43, 0x00};
  t.resize(t.size() + DCTSIZE2, 1);
  return t;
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

// The file is refused for its work (from its headers, before any
// coefficient memory is taken, when `from_headers`), or decoded into
// libjpeg's own pixels with at least `at_least` of work counted.
void ExpectTakenOrRefused(const std::vector<uint8_t>& file, bool taken, bool from_headers, uint64_t at_least = 0) {
  const JpegResult r = DecodeJpeg(file);
  EXPECT_EQ(r.bitmap.has_value(), taken) << r.error;
  if (!taken) {
    EXPECT_EQ(r.failure, JpegFailure::kTooMuchDecoding);
    EXPECT_EQ(r.held_bytes == 0, from_headers);
    return;
  }
  EXPECT_GE(r.work, at_least);
  ASSERT_TRUE(r.bitmap);
  EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(file)));
}

// What decoding takes that no value decoded shows is counted too: the
// bytes the file holds, and again those the decoder passes over (after a
// restart marker, between scans, before the frame header, where markers,
// segment or not, and tables count too),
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
      {"9 MB of markers without a segment before the frame header",
       BeforeFrameHeader(OnePositionRefined(1, 4), zeros(9), {0xFF, 0x01}), false, true, 0},
      {"1 MB of them", BeforeFrameHeader(OnePositionRefined(1, 4), zeros(1), {0xFF, 0xD3}), true, false,
       zeros(1) * kJpegPassedByteWork},
      {"9 MB of quantization tables before the frame header",
       BeforeFrameHeader(OnePositionRefined(1, 4), zeros(9), QuantizationTable()), false, true, 0},
      {"1 MB of them", BeforeFrameHeader(OnePositionRefined(1, 4), zeros(1), QuantizationTable()), true, false,
       zeros(1) * kJpegPassedByteWork},
      // Of a segment libjpeg skips, the marker and length are read.
      {"9 MB of empty comment segments before the frame header",
       BeforeFrameHeader(OnePositionRefined(1, 4), zeros(9), {0xFF, 0xFE, 0x00, 0x02}), false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectTakenOrRefused(c.file, c.taken, c.from_headers, c.at_least);
  }
  // Stray bytes before the frame header are found before libjpeg reads
  // them, so every reading of the header (a lesson's weighing of its
  // pictures too) refuses a file of more than any picture's decode may
  // pass over.
  EXPECT_EQ(ClaimedPixels(BeforeFrameHeader(OnePositionRefined(1, 4), zeros(9))), 0u);
  EXPECT_EQ(ClaimedPixels(BeforeFrameHeader(OnePositionRefined(1, 4), zeros(9), {0xFF, 0x01})), 0u);
  EXPECT_EQ(ClaimedPixels(BeforeFrameHeader(OnePositionRefined(1, 4), zeros(9), QuantizationTable())), 0u);
  EXPECT_EQ(ClaimedPixels(BeforeFrameHeader(OnePositionRefined(1, 4), zeros(1))), 512u * 512u);
  // The bytes a file holds count before any scan is decoded, wherever they
  // lie: megabytes passed over before a late scan refuse the file before
  // the scans ahead of them are decoded.
  const JpegResult late = DecodeJpeg(BeforeScanHeader(OnePositionRefined(63, 20), 18, zeros(7)));
  EXPECT_EQ(late.failure, JpegFailure::kTooMuchDecoding);
  EXPECT_LT(late.scans, 18);
  // The refinements' bytes are their bits.
  const std::vector<uint8_t> refined = RefinedBitByBit();
  const JpegResult r = DecodeJpeg(refined);
  ASSERT_TRUE(r.bitmap) << r.error;
  EXPECT_GE(r.work, ScanBytes(refined, 2) * kJpegRefineByteWork);
  EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(refined)));
}

// What libjpeg never reads costs its decode nothing: of a segment it skips
// (a camera's metadata, comments) it reads the marker and length and skips
// the rest in one step, and it reads nothing past the end marker. A phone
// photo of 320 x 240 (the least work a decode may take, 2^24, is 8 MB of
// bytes passed over) carrying 9 MB of metadata in APP1 segments, as a
// phone's extended metadata, before its frame header, between its scans or
// after its end, is decoded as libjpeg decodes it, in the work of the photo
// without them; so is one with 9 MB of comments.
TEST(JpegDecodeBound, MegabytesOfMetadataCostNothing) {
  const std::vector<uint8_t> photo = TestJpeg(320, 240, true);
  const JpegResult alone = DecodeJpeg(photo);
  ASSERT_TRUE(alone.bitmap) << alone.error;
  const auto mib = [](size_t n) { return n << 20; };
  const std::vector<uint8_t> metadata = Segments(0xE1, mib(9));
  const auto with = [&](std::vector<uint8_t> j, size_t at, const std::vector<uint8_t>& bytes) {
    InsertBytes(j, at, bytes);
    return j;
  };
  std::vector<uint8_t> exif_first = with(photo, 2, metadata);
  InsertSegment(exif_first, 0xE1, ExifOrientationBlock(1));
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"9 MB of APP1 segments after the start marker", with(photo, 2, metadata)},
      {"an Exif block, then 9 MB of APP1 segments", exif_first},
      {"9 MB of comment segments after the start marker", with(photo, 2, Segments(0xFE, mib(9)))},
      {"9 MB of APP1 segments between scans", with(photo, JpegScanSpans(photo).at(3).begin, metadata)},
      {"9 MB of APP1 segments after the end marker", with(photo, photo.size(), metadata)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClaimedPixels(c.file), 320u * 240u);
    const JpegResult r = DecodeJpeg(c.file);
    ASSERT_TRUE(r.bitmap) << r.error;
    EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(c.file)));
    EXPECT_LT(r.work, alone.work + 100'000);
  }
}

// A photo saved at quality 100 in full colour, progressive Huffman coding
// refined bit by bit (BitByBitScript: 19 scans, most of the file
// refinements), costs a block what it costs at any size; so saved, the
// 24 MP camera photo (6000 x 4000) is taken, its blocks' work within the
// most a decode may take. A small picture of a camera's grain stands for
// it, decoded as libjpeg decodes it.
TEST(JpegDecodeBound, AQuality100PhotoRefinedBitByBitIsTaken) {
  constexpr int kW = 256, kH = 176;
  const std::vector<jpeg_scan_info> script = BitByBitScript();
  JpegShape shape{kW, kH};
  shape.full_chroma = true;
  shape.quality = 100;
  shape.script = script.data();
  shape.script_scans = int(script.size());
  const std::vector<uint8_t> j = EncodeTestJpeg(shape, [](int y, uint8_t* row) {
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < 3; ++c) {
        uint32_t grain = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(9 + c) * 0xcb1ab31fu;
        grain ^= grain >> 13;
        grain *= 0x5bd1e995u;
        grain ^= grain >> 15;
        row[3 * x + c] = static_cast<uint8_t>(60 + x * 97 / kW + y * 71 / kW + c * 20 + int(grain % 25) - 12);
      }
  });
  const JpegResult r = DecodeJpeg(j);
  ASSERT_TRUE(r.bitmap) << r.error;
  EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(j)));
  constexpr uint64_t kBlocks = 3 * (kW / DCTSIZE) * (kH / DCTSIZE), kPhotoBlocks = 3 * (6000 / 8) * (4000 / 8);
  EXPECT_LE(r.work * kPhotoBlocks / kBlocks, kMaxJpegWork) << double(r.work) / kBlocks << " a block";
}

// Outside coded data libjpeg's marker reading takes a marker, a table or a
// stray byte at a time, each marker of two bytes costing it more than
// their length of data costs to decode: before the first scan and after it
// alike (between scans, up to the end marker, and what a restart's
// resynchronization passes over), a file holds at most 8 MB of them in all,
// and one with more is refused from its headers, whatever its picture's
// decode might take. An empty 1024 x 1024 picture (its decode may take
// 64 M units) shows it: what the bytes weigh besides would let it take
// these files. A segment libjpeg skips whole costs its marker and length,
// and the bytes a scan's data ends in are the scan's.
TEST(JpegDecodeBound, BytesOutsideCodedDataAreHeldToOneBound) {
  const auto mib = [](size_t n) { return n << 20; };
  const std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
  const auto empty = [&](int restart_interval) {
    return CoefficientJpeg({1024, 1024, 1, false, true, restart_interval, script.data(), int(script.size())},
                           [](int, int, int, JCOEF*) {});
  };
  const std::vector<uint8_t> picture = empty(0), restarts = empty(64);
  const std::vector<uint8_t> tem = {0xFF, 0x01}, rst = {0xFF, 0xD5}, empty_comment = {0xFF, 0xFE, 0x00, 0x02};
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool taken;
  } cases[] = {
      {"9 MB of markers without a segment between scans", BeforeScanHeader(picture, 1, mib(9), tem), false},
      {"9 MB of restart markers between scans", BeforeScanHeader(picture, 1, mib(9), rst), false},
      {"9 MB of empty comment segments between scans", BeforeScanHeader(picture, 1, mib(9), empty_comment),
       false},
      {"9 MB of quantization tables between scans", BeforeScanHeader(picture, 1, mib(9), QuantizationTable()),
       false},
      {"9 MB of markers without a segment after the last scan", BeforeEndMarker(picture, mib(9), tem), false},
      {"a marker after 9 MB of fill bytes, before the frame header", BeforeFrameHeader(picture, mib(9), {0xFF}),
       false},
      {"a marker after 9 MB of fill bytes, between scans", BeforeScanHeader(picture, 1, mib(9), {0xFF}), false},
      {"9 MB of them passed over after a restart marker", AfterRestart(restarts, 1, mib(9), tem), false},
      {"5 MB of them before the frame header and 5 MB between scans",
       BeforeFrameHeader(BeforeScanHeader(picture, 1, mib(5), tem), mib(5), tem), false},
      {"4 MB of them before the frame header and 3 MB between scans",
       BeforeFrameHeader(BeforeScanHeader(picture, 1, mib(3), tem), mib(4), tem), true},
      {"7 MB of them passed over after a restart marker", AfterRestart(restarts, 1, mib(7), tem), true},
      {"9 MB of comment segments of 64 KB between scans", BeforeScanHeader(picture, 1, mib(9), CommentSegment()),
       true},
      {"9 MB of zero bytes ending a scan's data", AfterScanData(picture, 0, mib(9)), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectTakenOrRefused(c.file, c.taken, true);
  }
}

}  // namespace
}  // namespace gfx

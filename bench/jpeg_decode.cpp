// JPEG decodes at the sizes teachers bring and a hostile file's: a 24 MP
// photo saved progressive in full colour (6000 x 4000), the same photo as a
// phone held upright stores it (its rows sideways, Exif orientation 6), and
// for each way a file can make its decoder work, the worst file of that
// kind that is still decoded, and files past the bounds:
// - an arithmetic-coded 6400 x 6152 picture whose 100 scans hold no data
//   with a restart due at every block, and a 5696 x 5696 one of 69 scans
//   each refining every AC coefficient: refused from their scan headers;
// - a 5600 x 5600 picture of 101 short scans, each with a stray FF 02 FF FF
//   before its first restart marker (which the decoder passes over):
//   refused from its scan headers too, for its scans;
// - arithmetic coding's costliest values: one sequential scan with every
//   AC value at -32768 in every third block of a 3320 x 3320 picture
//   (refused while decoding, at the bound), and the DC scan of the largest
//   differences 91 times (5696 x 5696, 3 KB: refused from its headers, its
//   scans' visits alone passing the bound);
//   the largest such files decoded (1760 x 1760, and 5 DC scans
//   at 5696 x 5696);
// - every AC coefficient refined, 9 scans a component (the most the
//   passes' bound takes), at the largest size decoded (3900 x 3900);
// - Huffman coding's densest codes, every AC value 1 in one scan at the
//   pixel bound (8192 x 8192);
// - arithmetic refinements of one position of empty blocks, 100 scans of
//   a 7000 x 4680 picture in full colour (a 2 KB file): of the last
//   position, which libjpeg searches each block for from the band's end
//   down, refused at the bound; of the first, taken;
// - 200 MB passed over after a restart marker of such a file: refused from
//   its headers, and taken beside 60 scans of the first position;
// - Huffman refinements reading a random bit for every coefficient, eight
//   of the full band a component: the largest taken (3700 x 3700) and one
//   past the bound (3800 x 3800);
// - Huffman scans of restart markers alone, a restart at every MCU, each
//   MCU decoded whole from the zero bits libjpeg puts in place of its data
//   (6912 x 4608, each component sampled 2 x 2, scans of two components):
//   twelve such scans refused while decoding, five taken; with tables of
//   one 16-bit code, which libjpeg decodes a bit at a time, five refused
//   while decoding and one taken, and a progressive 5600 x 5600 picture
//   of eleven refused;
// - a sequential Huffman picture whose every MCU codes a data byte FF with a
//   fill byte before its stuffed zero, every code 16 bits, no restart
//   interval (7680 x 5120, two components sampled 2 x 2 in scans of their
//   own): libjpeg-turbo's fast path would decode each MCU from zero
//   bits, then again, so it is handed the file in pieces that end before
//   each run of fill bytes; 6 such scans and one of the third component
//   taken with the pixels of the file without its fill bytes, 10 and one
//   refused while decoding;
// - 474.6 MB of fill bytes before stuffed zeros (FF FF 00) after the data
//   of a 14.4 MP arithmetic-coded photo, which the decoder passes over to
//   the end marker, handed over with the rest since the fast path is not
//   running there: taken with the photo's pixels, and so with 474.6 MB of
//   stuffed FFs (FF 00); 300 MB after a 7 MP progressive photo's, taken
//   near its bound, and 474.6 MB refused from its headers; the same 474.6
//   MB where the data begins, read as data to a bad code by arithmetic
//   decoding, and by a sequential Huffman scan (whose MCUs the fast path may
//   decode, so handed over a run at a time while they last), both taken;
// - 64 MiB of markers without a segment (FF 01), or of FF 00, before a
//   small picture's frame: refused before libjpeg reads the file, in the
//   time of walking 8 MB of them, however long the file; 64 MiB of FF 01
//   before the photo's last scan, or after a restart marker of the
//   refinements above (passed over as the decoder resynchronizes), and a
//   marker after 64 MiB of fill bytes (FF) before the frame or the last
//   scan: refused from the headers, the walk stopping 8 MB into them.
// - a phone photo of 320 x 240 carrying 64 MiB of metadata in APP1
//   segments, which libjpeg skips unread: taken, in a small photo's time.
// The photo coded arithmetically in full colour at quality 95, sequential
// and progressive (also with a restart at every MCU), are the costliest
// honest codings, what any file may cost is set by; at quality 100 it is
// refused at the bound. The photo at
// quality 100 coded progressive by Huffman coding with every band refined
// bit by bit (19 scans, most of its 43 MB refinements) is taken.
// Each checks its answer on the first decode it times: the photos' pixels
// are libjpeg's own, the upright photo's are the photo's turned, the files
// past a bound are refused for it (before any scan is decoded where their
// headers show it, no coefficient memory taken), and the worst files
// decoded are decoded, each within the work a decode may take and near it.
// held_bytes is what the decode is weighed to hold; work what it took by
// the JPEG weights.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/camera_photo.h"
#include "bench/smoke_run.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace {

struct PhotoSize {
  int width, height;
};

// A 24 MP camera's photo.
constexpr PhotoSize kCameraPhoto{6000, 4000};

// An honest photo's size: `camera`, or in a smoke run 2.16 MP of the
// same photo coded the same ways, its pixels checked against libjpeg's
// alike, the bytes after its data passed over alike. A photo whose size is
// what its check is about (refused at the bound, or for what follows it)
// is made at its size whatever the run.
PhotoSize Honest(PhotoSize camera = kCameraPhoto) {
  return bench::SmokeRun() ? PhotoSize{1800, 1200} : camera;
}

const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> photo =
      bench::CameraJpeg(Honest().width, Honest().height, gfx::JpegScans::kProgressive, true);
  return photo;
}

const std::vector<uint8_t>& Portrait() {
  static const std::vector<uint8_t> portrait = [] {
    std::vector<uint8_t> j = Photo();
    gfx::InsertSegment(j, 0xE1, gfx::ExifOrientationBlock(6));
    return j;
  }();
  return portrait;
}

const std::vector<uint8_t>& Hostile() {
  static const std::vector<uint8_t> hostile = gfx::EmptyScansJpeg(6400, 6152, 100, 1);
  return hostile;
}

const std::vector<uint8_t>& EveryBit() {
  static const std::vector<uint8_t> every_bit = gfx::EveryBitJpeg(5696, 23);
  return every_bit;
}

// A 5600 x 5600 picture, colour halved, arithmetic-coded with a restart
// every 200 MCUs: the DC of its luminance, then of its blue 99 times (the
// largest differences), then of its red, a stray marker before each scan's
// first restart, so that the scans are short and the stray marker's length
// would reach past dozens of them.
const std::vector<uint8_t>& StrayMarkers() {
  static const std::vector<uint8_t> stray = [] {
    static const jpeg_scan_info script[] = {{1, {0}, 0, 0, 0, 0}, {1, {1}, 0, 0, 0, 0}, {1, {2}, 0, 0, 0, 0}};
    std::vector<uint8_t> j =
        gfx::CoefficientJpeg({5600, 5600, 3, true, true, 200, script, 3}, [](int c, int bx, int, JCOEF* b) {
          if (c == 1) b[0] = bx % 2 ? 16384 : -16384;
        });
    gfx::RepeatScan(j, 1, gfx::kMaxJpegScans - 2);
    gfx::InsertBeforeFirstRestarts(j, {0xFF, 0x02, 0xFF, 0xFF});
    return j;
  }();
  return stray;
}

// Full colour arithmetic-coded, one sequential scan, every AC value -32768
// in every `every`-th block of a row, the others empty.
std::vector<uint8_t> LargestValues(int side, int every) {
  return gfx::CoefficientJpeg({side, side, 3, false, true}, [every](int, int bx, int, JCOEF* b) {
    if (bx % every == 0)
      for (int k = 1; k < DCTSIZE2; ++k) b[k] = -32768;
  });
}

// Full colour arithmetic-coded, its DC alone, the differences from block to
// block 32768, in `scans` copies of the one DC scan.
std::vector<uint8_t> LargestDifferences(int side, int scans) {
  static const jpeg_scan_info dc[] = {{3, {0, 1, 2}, 0, 0, 0, 0}};
  std::vector<uint8_t> j = gfx::CoefficientJpeg(
      {side, side, 3, false, true, 0, dc, 1}, [](int, int bx, int, JCOEF* b) { b[0] = bx % 2 ? 16384 : -16384; });
  gfx::RepeatScan(j, 0, scans - 1);
  return j;
}

// Full colour Huffman-coded, one sequential scan, every AC value 1.
std::vector<uint8_t> DensestCodes(int side) {
  return gfx::CoefficientJpeg({side, side, 3, false, false}, [](int, int, int, JCOEF* b) {
    for (int k = 1; k < DCTSIZE2; ++k) b[k] = 1;
  });
}

// The photo coded arithmetically in full colour at `quality`, one
// sequential scan or libjpeg's progressive script, as cjpeg -arithmetic
// -sample 1x1 writes it: the costliest codings of an honest photo.
// (A restart every `restart_interval` MCUs, as -restart NB writes.)
std::vector<uint8_t> ArithmeticPhoto(int quality, bool progressive, int restart_interval = 0,
                                     PhotoSize size = Honest()) {
  gfx::JpegShape shape{size.width, size.height,
                       progressive ? gfx::JpegScans::kProgressive : gfx::JpegScans::kBaseline};
  shape.full_chroma = true;
  shape.quality = quality;
  shape.arithmetic = true;
  shape.restart_interval = restart_interval;
  return gfx::EncodeTestJpeg(shape, [&size](int y, uint8_t* row) { bench::PhotoRow(size.width, y, row); });
}

// A 7000 x 4680 picture in full colour (the most coefficient memory a
// decode may hold), arithmetic-coded, every block empty: its DC, then the
// luminance's AC coefficient at `position` sent and refined again and
// again, `scans` scans in all, a restart every `restart_interval` blocks.
// libjpeg's refinement looks for each block's last nonzero coefficient
// from the band's end down before it decodes it.
std::vector<uint8_t> OnePositionRefined(int position, int scans, int restart_interval = 0) {
  static const jpeg_scan_info dc = {3, {0, 1, 2}, 0, 0, 0, 0};
  const jpeg_scan_info script[] = {dc, {1, {0}, position, position, 0, 1}, {1, {0}, position, position, 1, 0}};
  std::vector<uint8_t> j = gfx::CoefficientJpeg({7000, 4680, 3, false, true, restart_interval, script, 3},
                                                [](int, int, int, JCOEF*) {});
  gfx::RepeatScan(j, 2, scans - 3);
  return j;
}

// The file with `megabytes` of `pattern` right after the last scan's
// first restart marker: of zero bytes, the decoder reads on in them as
// data, then passes over the rest a byte at a time to the next marker; of
// markers, it passes over each as it looks for the next restart.
std::vector<uint8_t> PassedOver(std::vector<uint8_t> j, size_t megabytes,
                                const std::vector<uint8_t>& pattern = {0x00}) {
  const gfx::JpegSpan s = gfx::JpegScanSpans(j).back();
  for (size_t at = s.begin + 4; at + 1 < s.end; ++at)
    if (j[at] == 0xFF && j[at + 1] >= 0xD0 && j[at + 1] <= 0xD7) {
      gfx::InsertBytes(j, at + 2, gfx::RepeatedBytes(pattern, megabytes << 20));
      break;
    }
  return j;
}

// Huffman-coded, full colour `side` x `side`, every AC value between 256
// and 511 in magnitude, sent to bit 8 and refined bit by bit: eight
// refinements of the full band a component, each reading a bit as random
// as a photo's for every coefficient.
std::vector<uint8_t> RefinedBitByBit(int side) {
  std::vector<jpeg_scan_info> script;
  for (int c = 0; c < 3; ++c) {
    script.push_back({1, {c}, 0, 0, 0, 0});
    script.push_back({1, {c}, 1, 63, 0, 8});
    for (int a = 8; a >= 1; --a) script.push_back({1, {c}, 1, 63, a, a - 1});
  }
  return gfx::CoefficientJpeg({side, side, 3, false, false, 0, script.data(), int(script.size())},
                              [](int, int bx, int by, JCOEF* b) {
                                for (int k = 1; k < DCTSIZE2; ++k) {
                                  const uint32_t h = bench::PhotoHash(uint32_t(bx), uint32_t(by), uint32_t(k));
                                  const int v = 256 + int(h % 256);
                                  b[k] = static_cast<JCOEF>((h >> 20) & 1 ? v : -v);
                                }
                              });
}

// The photo as a photo editor saves it at quality 100 in full colour,
// progressive Huffman coding by a script of its own (as jpegtran -scans
// takes one) that sends each band's top bits, then refines every component
// bit by bit: 19 scans, most of the file refinements.
std::vector<uint8_t> FineScriptPhoto() {
  static const std::vector<jpeg_scan_info> script = gfx::BitByBitScript();
  const PhotoSize size = Honest();
  gfx::JpegShape shape{size.width, size.height};
  shape.full_chroma = true;
  shape.quality = 100;
  shape.script = script.data();
  shape.script_scans = int(script.size());
  return gfx::EncodeTestJpeg(shape, [&size](int y, uint8_t* row) { bench::PhotoRow(size.width, y, row); });
}

// A small photo with `mebibytes` of `pattern` repeated right after its
// start marker, which libjpeg's header reading passes over a marker or a
// byte at a time before it finds the frame.
std::vector<uint8_t> BeforeTheFrame(const std::vector<uint8_t>& pattern, size_t mebibytes) {
  std::vector<uint8_t> j = bench::CameraJpeg(16, 16, gfx::JpegScans::kBaseline, false);
  gfx::InsertBytes(j, 2, gfx::RepeatedBytes(pattern, mebibytes << 20));
  return j;
}

// The photo with `mebibytes` of `pattern` before its last scan's header,
// which the decoder reads a marker at a time after the scan before.
std::vector<uint8_t> BeforeTheLastScan(const std::vector<uint8_t>& pattern, size_t mebibytes) {
  std::vector<uint8_t> j = Photo();
  gfx::InsertBytes(j, gfx::JpegScanSpans(j).back().begin, gfx::RepeatedBytes(pattern, mebibytes << 20));
  return j;
}

// Huffman scans of restart markers alone of a `side` x `other` picture in
// full colour sampled as `samplings` gives, a restart at every MCU, the
// scans `script` gives, their tables' one code `code_bits` long.
std::vector<uint8_t> RestartsOnly(int side, int other, uint8_t frame, std::vector<uint8_t> samplings,
                                  std::vector<jpeg_scan_info> script, int code_bits) {
  gfx::RestartsOnlyShape shape;
  shape.width = side;
  shape.height = other;
  shape.frame = frame;
  shape.samplings = std::move(samplings);
  shape.script = std::move(script);
  shape.code_bits = code_bits;
  return gfx::RestartsOnlyJpeg(shape);
}

// Scans of the first two components of a 6912 x 4608 picture each sampled
// 2 x 2, `scans` of them, then `third` of the third, 16-bit codes.
std::vector<uint8_t> SixteenBitCodes(int scans, int third) {
  std::vector<jpeg_scan_info> script(size_t(scans), {2, {0, 1}, 0, 63, 0, 0});
  script.insert(script.end(), size_t(third), {1, {2}, 0, 63, 0, 0});
  return RestartsOnly(6912, 4608, 0xC1, {0x22, 0x22, 0x22}, script, 16);
}

// A 5600 x 5600 picture in full colour, progressive: its DC, then the first
// component's AC band ten times, 16-bit codes.
std::vector<uint8_t> ProgressiveSixteenBitCodes() {
  std::vector<jpeg_scan_info> script(10, {1, {0}, 1, 63, 0, 0});
  script.insert(script.begin(), {3, {0, 1, 2}, 0, 0, 0, 0});
  return RestartsOnly(5600, 5600, 0xC2, {0x11, 0x11, 0x11}, script, 16);
}

// A phone photo of 320 x 240 with `mebibytes` of APP1 segments after its
// start marker, as a phone's extended metadata.
std::vector<uint8_t> PhoneMetadata(size_t mebibytes) {
  std::vector<uint8_t> j = bench::CameraJpeg(320, 240, gfx::JpegScans::kBaseline, false);
  gfx::InsertBytes(j, 2, gfx::Segments(0xE1, mebibytes << 20));
  return j;
}

// `scans` scans of a 7680 x 5120 picture's first two components coding a
// data byte FF in every MCU, then one of its third (FfInEveryMcuJpeg),
// with a fill byte before each stuffed zero when `fill`.
// The file without fill bytes is made once, for the file with them and
// for the pixels it is checked against.
std::vector<uint8_t> FfInEveryMcu(int scans, bool fill) {
  static std::map<int, std::vector<uint8_t>> made;
  auto at = made.find(scans);
  if (at == made.end()) at = made.emplace(scans, gfx::FfInEveryMcuJpeg(7680, 5120, scans)).first;
  return fill ? gfx::WithFillBytes(at->second, 1, true, false) : at->second;
}

// Photos as cameras save them at quality 90, colour halved: 14.4 MP
// arithmetic-coded in one sequential scan, 7 MP progressive.
constexpr PhotoSize kPhoto14{4800, 3000};

// The 14.4 MP photo's size, or a smoke run's 3.6 MP. The bytes after its
// data are taken with the pixels of the photo without them, which needs a
// size whose last values decode alike whatever follows: libjpeg's encoder
// leaves the final zero bytes of arithmetic-coded data out, and a decoder
// reading on into FF 00 there takes ones for them. Both sizes are such
// (1800 x 1200 and 2000 x 1250 are not).
PhotoSize Photo14Size() { return bench::SmokeRun() ? PhotoSize{2400, 1500} : kPhoto14; }

const std::vector<uint8_t>& ArithmeticPhoto14() {
  static const std::vector<uint8_t> photo =
      bench::CameraJpeg(Photo14Size().width, Photo14Size().height, gfx::JpegScans::kBaseline, false, true);
  return photo;
}

const std::vector<uint8_t>& ProgressivePhoto7() {
  static const std::vector<uint8_t> photo = bench::CameraJpeg(3240, 2160, gfx::JpegScans::kProgressive, false);
  return photo;
}

// The photo with `bytes` of `pattern` after its last scan's coded data,
// before its end marker: bytes the decoder passes over one at a time to the
// marker.
std::vector<uint8_t> AfterItsData(std::vector<uint8_t> j, const std::vector<uint8_t>& pattern, size_t bytes) {
  gfx::InsertBytes(j, gfx::JpegScanSpans(j).back().end, gfx::RepeatedBytes(pattern, bytes));
  return j;
}

// The photo with `bytes` of `pattern` where its first scan's coded data
// begins: data the decoder decodes, then passes over once the scan's MCUs
// are decoded.
std::vector<uint8_t> BeforeItsData(std::vector<uint8_t> j, const std::vector<uint8_t>& pattern, size_t bytes) {
  gfx::InsertBytes(j, gfx::JpegScanSpans(j).front().data, gfx::RepeatedBytes(pattern, bytes));
  return j;
}

// 474.6 MB of FF FF 00, 158.2 million runs of a fill byte before a stuffed
// zero: what a lesson of the largest size holds beside such a photo.
constexpr size_t kTailBytes = 474'600'000;
const std::vector<uint8_t> kFillRun = {0xFF, 0xFF, 0x00};

// What follows or opens the 14.4 MP photo's data: kTailBytes, or beside a
// smoke run's smaller photo as much less as it has pixels (the work a file
// may take grows with its blocks), whole runs still.
size_t Photo14Tail() {
  const PhotoSize size = Photo14Size();
  const size_t pixels = size_t(size.width) * size_t(size.height);
  return kTailBytes / 6 * pixels / (size_t(kPhoto14.width) * size_t(kPhoto14.height)) * 6;
}

// What a decode of the file gave is libjpeg's own pixels for `plain` (the
// file itself, or the same without its fill bytes).
std::string CheckSameAsLibjpeg(const gfx::JpegResult& r, const std::vector<uint8_t>& plain) {
  if (!r.bitmap) return "the file is refused: " + r.error;
  if (!gfx::SameAsLibjpeg(*r.bitmap, gfx::LibjpegDecode(plain))) return "the file's pixels are not libjpeg's";
  return {};
}

std::string CheckPortrait(const gfx::JpegResult& r) {
  if (!r.bitmap) return "the portrait is refused: " + r.error;
  const int w = Honest().width, h = Honest().height;
  if (r.bitmap->Width() != h || r.bitmap->Height() != w) return "the portrait is not upright";
  const gfx::JpegResult stored = gfx::DecodeJpeg(Photo());
  if (!stored.bitmap) return "the photo is refused: " + stored.error;
  // Shown (x, y) is stored (y, W - 1 - x), W the shown width: the stored
  // rows are the shown columns from the right.
  for (int y = 0; y < w; y += 7)
    for (int x = 0; x < h; x += 5)
      if (r.bitmap->Pixel(x, y) != stored.bitmap->Pixel(y, h - 1 - x))
        return "pixel " + std::to_string(x) + ", " + std::to_string(y) + " is not the photo's turned";
  return {};
}

// The file is within the pixel bounds, and its decode refused it for
// `reason` (before any scan is decoded when `from_headers`).
std::string CheckRefused(const std::vector<uint8_t>& j, const gfx::JpegResult& r, gfx::JpegFailure reason,
                         bool from_headers) {
  if (gfx::DecodingPixels(j) > gfx::kMaxDecodingPixels || gfx::ClaimedPixels(j) > 40'000'000)
    return "the file is refused by its pixels";
  if (r.failure != reason) return "the file is not refused for its work: " + r.error;
  if (from_headers && r.held_bytes != 0) return "the file is refused only after decoding began";
  return {};
}

// The file was decoded, within the work a decode may take and near it.
std::string CheckWorstTaken(const gfx::JpegResult& r, uint64_t near) {
  if (!r.bitmap) return "the file is refused: " + r.error;
  if (r.work > gfx::kMaxJpegWork || r.work < near)
    return "the file's work is " + std::to_string(r.work) + ", not near the bound";
  return {};
}

// What a benchmark's check said, once it has run: empty when right.
using Verdict = std::optional<std::string>;

// Times the decode of `bytes`. The answer is checked on the first decode a
// benchmark times, by `check` given what it gave (a smoke run's one
// iteration so decodes the file once, not once more for its check);
// `verdict` keeps what the check said for the runs after, which a wrong
// answer skips. held_bytes is what the decode is weighed to hold; work
// what it took by the JPEG weights.
template <class Check>
void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes, Verdict& verdict, const Check& check) {
  if (verdict && !verdict->empty()) {
    state.SkipWithError(verdict->c_str());
    return;
  }
  uint64_t work = 0;
  for (auto _ : state) {
    const gfx::JpegResult r = gfx::DecodeJpeg(bytes);
    work = r.work;
    if (!verdict) {
      state.PauseTiming();
      verdict = check(r);
      state.ResumeTiming();
    }
  }
  if (!verdict->empty()) {
    state.SkipWithError(verdict->c_str());
    return;
  }
  state.counters["held_bytes"] = double(gfx::DecodingPixels(bytes) * 3);
  state.counters["work"] = double(work);
}

void BM_ProgressivePhotoInFullColour(benchmark::State& state) {
  static Verdict verdict;
  Decode(state, Photo(), verdict, [](const gfx::JpegResult& r) { return CheckSameAsLibjpeg(r, Photo()); });
}
BENCHMARK(BM_ProgressivePhotoInFullColour)->Unit(benchmark::kMillisecond);

void BM_PortraitPhoto(benchmark::State& state) {
  static Verdict verdict;
  Decode(state, Portrait(), verdict, CheckPortrait);
}
BENCHMARK(BM_PortraitPhoto)->Unit(benchmark::kMillisecond);

// The file is refused for `reason` (before any scan is decoded when
// `from_headers`), as the benchmark decoding `j` checks it.
auto Refused(const std::vector<uint8_t>& j, gfx::JpegFailure reason, bool from_headers) {
  return [&j, reason, from_headers](const gfx::JpegResult& r) { return CheckRefused(j, r, reason, from_headers); };
}

// The file is decoded, its work within the bound and at least `near`.
auto WorstTaken(uint64_t near) {
  return [near](const gfx::JpegResult& r) { return CheckWorstTaken(r, near); };
}

void BM_EmptyScansRestartingAtEveryBlock(benchmark::State& state) {
  static Verdict verdict;
  Decode(state, Hostile(), verdict, Refused(Hostile(), gfx::JpegFailure::kTooMuchWork, true));
}
BENCHMARK(BM_EmptyScansRestartingAtEveryBlock)->Unit(benchmark::kMillisecond);

void BM_EveryCoefficientIn69Scans(benchmark::State& state) {
  static Verdict verdict;
  Decode(state, EveryBit(), verdict, [](const gfx::JpegResult& r) {
    return gfx::JpegScanCount(EveryBit()) != 69
               ? "the file does not have 69 scans"
               : CheckRefused(EveryBit(), r, gfx::JpegFailure::kTooMuchWork, true);
  });
}
BENCHMARK(BM_EveryCoefficientIn69Scans)->Unit(benchmark::kMillisecond);

void BM_StrayMarkersIn101Scans(benchmark::State& state) {
  static Verdict verdict;
  Decode(state, StrayMarkers(), verdict, Refused(StrayMarkers(), gfx::JpegFailure::kTooManyScans, true));
}
BENCHMARK(BM_StrayMarkersIn101Scans)->Unit(benchmark::kMillisecond);

void BM_LargestAcValuesPastTheBound(benchmark::State& state) {
  static const std::vector<uint8_t> j = LargestValues(3320, 3);
  static Verdict verdict;
  Decode(state, j, verdict, Refused(j, gfx::JpegFailure::kTooMuchDecoding, false));
}
BENCHMARK(BM_LargestAcValuesPastTheBound)->Unit(benchmark::kMillisecond);

void BM_LargestAcValuesTaken(benchmark::State& state) {
  static const std::vector<uint8_t> j = LargestValues(3320, 4);
  static Verdict verdict;
  Decode(state, j, verdict, WorstTaken(gfx::kMaxJpegWork / 10 * 8));
}
BENCHMARK(BM_LargestAcValuesTaken)->Unit(benchmark::kMillisecond);

void BM_LargestDcDifferences91Times(benchmark::State& state) {
  static const std::vector<uint8_t> j = LargestDifferences(5696, 91);
  static Verdict verdict;
  Decode(state, j, verdict, Refused(j, gfx::JpegFailure::kTooMuchDecoding, true));
}
BENCHMARK(BM_LargestDcDifferences91Times)->Unit(benchmark::kMillisecond);

void BM_LargestDcDifferencesTaken(benchmark::State& state) {
  static const std::vector<uint8_t> j = LargestDifferences(5696, 3);
  static Verdict verdict;
  Decode(state, j, verdict, WorstTaken(gfx::kMaxJpegWork / 10 * 8));
}
BENCHMARK(BM_LargestDcDifferencesTaken)->Unit(benchmark::kMillisecond);

void BM_EveryCoefficientRefinedTaken(benchmark::State& state) {
  static const std::vector<uint8_t> j = gfx::EveryBitJpeg(3900, 9, 7);
  static Verdict verdict;
  Decode(state, j, verdict, WorstTaken(gfx::kMaxJpegWork / 10 * 8));
}
BENCHMARK(BM_EveryCoefficientRefinedTaken)->Unit(benchmark::kMillisecond);

// The honest codings that set what any file may cost, and the files that
// try to cost more in ways no value decoded shows, each made and checked
// once.
struct Case {
  const char* name;
  std::vector<uint8_t> (*make)();
  enum Expect { kLibjpegPixels, kTaken, kTakenNearTheBound, kRefusedDecoding, kRefusedFromHeaders } expect;
  // The file whose libjpeg pixels it is taken with, when not itself.
  std::vector<uint8_t> (*plain)() = nullptr;
};

std::string Check(const Case& c, const std::vector<uint8_t>& j, const gfx::JpegResult& r) {
  switch (c.expect) {
    case Case::kLibjpegPixels:
      return CheckSameAsLibjpeg(r, c.plain ? c.plain() : j);
    case Case::kTaken:
      return CheckWorstTaken(r, 0);
    case Case::kTakenNearTheBound:
      return CheckWorstTaken(r, gfx::kMaxJpegWork / 10 * 7);
    case Case::kRefusedDecoding:
      return CheckRefused(j, r, gfx::JpegFailure::kTooMuchDecoding, false);
    case Case::kRefusedFromHeaders:
      return CheckRefused(j, r, gfx::JpegFailure::kTooMuchDecoding, true);
  }
  return "no such check";
}

const Case kCases[] = {
    {"BM_ArithmeticPhotoAtQuality95", [] { return ArithmeticPhoto(95, false); }, Case::kLibjpegPixels},
    {"BM_ArithmeticProgressivePhotoAtQuality95", [] { return ArithmeticPhoto(95, true); }, Case::kLibjpegPixels},
    {"BM_ArithmeticProgressivePhotoRestartingAtEveryMcu", [] { return ArithmeticPhoto(95, true, 1); },
     Case::kLibjpegPixels},
    // libjpeg skips a segment's body unread: a small photo's metadata costs
    // its decode nothing, however large.
    {"BM_PhotoCarrying64MebibytesOfMetadata", [] { return PhoneMetadata(64); }, Case::kLibjpegPixels},
    // At quality 100 libjpeg takes over twice quality 95's time: refused at
    // the bound rather than the bound doubled for every file.
    {"BM_ArithmeticPhotoAtQuality100Refused", [] { return ArithmeticPhoto(100, false, 0, kCameraPhoto); },
     Case::kRefusedDecoding},
    {"BM_LastPositionRefined100TimesRefused", [] { return OnePositionRefined(63, 100); }, Case::kRefusedDecoding},
    {"BM_FirstPositionRefined100TimesTaken", [] { return OnePositionRefined(1, 100); }, Case::kTakenNearTheBound},
    {"BM_200MegabytesPassedOverRefused", [] { return PassedOver(OnePositionRefined(63, 100, 60000), 200); },
     Case::kRefusedFromHeaders},
    {"BM_200MegabytesPassedOverTaken", [] { return PassedOver(OnePositionRefined(1, 60, 60000), 200); },
     Case::kTakenNearTheBound},
    // Huffman scans of restart markers alone, a restart at every MCU of
    // eight blocks: each MCU decoded whole from the zero bits put in place
    // of its data, counted by the values decoded.
    {"BM_RestartsOnlyRefused", [] { return gfx::RestartsOnlyJpeg(6912, 4608, 12); }, Case::kRefusedDecoding},
    {"BM_RestartsOnlyTaken", [] { return gfx::RestartsOnlyJpeg(6912, 4608, 5); }, Case::kTakenNearTheBound},
    // The same with 16-bit codes, each value decoded a bit at a time: its
    // codes' bits counted.
    {"BM_RestartsOnly16BitCodesRefused", [] { return SixteenBitCodes(5, 1); }, Case::kRefusedDecoding},
    {"BM_RestartsOnly16BitCodesTaken", [] { return SixteenBitCodes(1, 0); }, Case::kTakenNearTheBound},
    {"BM_ProgressiveRestartsOnly16BitCodesRefused", ProgressiveSixteenBitCodes, Case::kRefusedDecoding},
    // Markers without a segment and FF 00 before the frame are what the
    // header reading passes over: past what the smallest picture's decode
    // may take, the file is refused before libjpeg reads it, having walked
    // no more of it than that (the time does not grow with the file).
    {"BM_MarkersBeforeTheFrameRefused", [] { return BeforeTheFrame({0xFF, 0x01}, 64); },
     Case::kRefusedFromHeaders},
    {"BM_CodedFfBeforeTheFrameRefused", [] { return BeforeTheFrame({0xFF, 0x00}, 64); },
     Case::kRefusedFromHeaders},
    // Markers between scans, or passed over after a restart marker, are
    // held to the same 8 MB: the file is refused from its headers, the walk
    // stopping there whatever the scans around them.
    {"BM_MarkersBeforeTheLastScanRefused", [] { return BeforeTheLastScan({0xFF, 0x01}, 64); },
     Case::kRefusedFromHeaders},
    {"BM_FillBeforeTheLastScanRefused", [] { return BeforeTheLastScan({0xFF}, 64); }, Case::kRefusedFromHeaders},
    {"BM_FillBeforeTheFrameRefused", [] { return BeforeTheFrame({0xFF}, 64); }, Case::kRefusedFromHeaders},
    {"BM_MarkersAfterARestartRefused", [] { return PassedOver(OnePositionRefined(1, 30, 60000), 64, {0xFF, 0x01}); },
     Case::kRefusedFromHeaders},
    // A fill byte before the stuffed zero of each MCU's data byte FF: decoded
    // once, as the file without them decodes.
    {"BM_FillInEveryMcuTaken", [] { return FfInEveryMcu(6, true); }, Case::kLibjpegPixels,
     [] { return FfInEveryMcu(6, false); }},
    {"BM_FillInEveryMcuRefused", [] { return FfInEveryMcu(10, true); }, Case::kRefusedDecoding},
    // Fill bytes the decoder passes over after a scan's last MCU, where
    // libjpeg-turbo's fast path is not taken, are handed over with the rest,
    // and cost what passing over any bytes costs (stuffed FFs, FF 00, alike).
    {"BM_FillAfterArithmeticPhotoTaken", [] { return AfterItsData(ArithmeticPhoto14(), kFillRun, Photo14Tail()); },
     Case::kLibjpegPixels, [] { return ArithmeticPhoto14(); }},
    {"BM_StuffedFfAfterArithmeticPhotoTaken",
     [] { return AfterItsData(ArithmeticPhoto14(), {0xFF, 0x00}, Photo14Tail()); }, Case::kLibjpegPixels,
     [] { return ArithmeticPhoto14(); }},
    {"BM_FillAfterProgressivePhotoTaken", [] { return AfterItsData(ProgressivePhoto7(), kFillRun, 300'000'000); },
     Case::kLibjpegPixels, [] { return ProgressivePhoto7(); }},
    {"BM_FillAfterProgressivePhotoRefused", [] { return AfterItsData(ProgressivePhoto7(), kFillRun, kTailBytes); },
     Case::kRefusedFromHeaders},
    // The same where the data begins: arithmetic decoding reads the run as
    // data to a bad code and passes over the rest; a sequential Huffman
    // scan, which the fast path may decode, is handed it a run at a time
    // while its MCUs last.
    {"BM_FillOpeningArithmeticDataTaken", [] { return BeforeItsData(ArithmeticPhoto14(), kFillRun, Photo14Tail()); },
     Case::kTaken},
    {"BM_FillOpeningHuffmanDataTaken",
     [] {
       const PhotoSize size = Photo14Size();
       return BeforeItsData(bench::CameraJpeg(size.width, size.height, gfx::JpegScans::kBaseline, false), kFillRun,
                            Photo14Tail());
     },
     Case::kTaken},
    {"BM_FineScriptPhotoAtQuality100", FineScriptPhoto, Case::kLibjpegPixels},
    {"BM_HuffmanRefinementsTaken", [] { return RefinedBitByBit(3700); }, Case::kTakenNearTheBound},
    {"BM_HuffmanRefinementsRefused", [] { return RefinedBitByBit(3800); }, Case::kRefusedDecoding},
};

void BM_Case(benchmark::State& state, const Case* c) {
  static std::map<const Case*, std::pair<std::vector<uint8_t>, Verdict>> made;
  auto [at, fresh] = made.try_emplace(c);
  // Named, not bound: clang captures no structured binding in a lambda.
  std::vector<uint8_t>& j = at->second.first;
  Verdict& verdict = at->second.second;
  if (fresh) j = c->make();
  Decode(state, j, verdict, [c, &j](const gfx::JpegResult& r) { return Check(*c, j, r); });
}

const bool kCasesRegistered = [] {
  for (const Case& c : kCases) benchmark::RegisterBenchmark(c.name, BM_Case, &c)->Unit(benchmark::kMillisecond);
  return true;
}();

void BM_DensestHuffmanCodesTaken(benchmark::State& state) {
  static const std::vector<uint8_t> j = DensestCodes(8192);
  static Verdict verdict;
  Decode(state, j, verdict, WorstTaken(0));
}
BENCHMARK(BM_DensestHuffmanCodesTaken)->Unit(benchmark::kMillisecond);

}  // namespace

// JPEG decodes at the sizes teachers bring and a hostile file's: a 24 MP
// photo saved progressive in full colour (6000 x 4000), the same photo as a
// phone held upright stores it (its rows sideways, Exif orientation 6), and
// an arithmetic-coded progressive 6400 x 6152 picture whose 100 scans hold
// no data with a restart due at every block, within both pixel bounds, and
// an arithmetic-coded 5696 x 5696 full-colour picture of 69 scans, each of
// one component refining every AC coefficient of every block (1.6 MB).
// Each first checks its answer: the photo's pixels are libjpeg's own, the
// upright photo's are the photo's turned, and the hostile files are refused
// for their scans' work before any scan is decoded (no coefficient memory
// taken). held_bytes is what the decode is weighed to hold.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> photo =
      bench::CameraJpeg(kWidth, kHeight, gfx::JpegScans::kProgressive, true);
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

std::string CheckPhoto() {
  const gfx::JpegResult r = gfx::DecodeJpeg(Photo());
  if (!r.bitmap) return "the photo is refused: " + r.error;
  if (!gfx::SameAsLibjpeg(*r.bitmap, gfx::LibjpegDecode(Photo())))
    return "the photo's pixels are not libjpeg's";
  return {};
}

std::string CheckPortrait() {
  const gfx::JpegResult stored = gfx::DecodeJpeg(Photo());
  const gfx::JpegResult r = gfx::DecodeJpeg(Portrait());
  if (!r.bitmap || !stored.bitmap) return "the portrait is refused: " + r.error;
  if (r.bitmap->Width() != kHeight || r.bitmap->Height() != kWidth) return "the portrait is not upright";
  // Shown (x, y) is stored (y, W - 1 - x), W the shown width: the stored
  // rows are the shown columns from the right.
  for (int y = 0; y < kWidth; y += 7)
    for (int x = 0; x < kHeight; x += 5)
      if (r.bitmap->Pixel(x, y) != stored.bitmap->Pixel(y, kHeight - 1 - x))
        return "pixel " + std::to_string(x) + ", " + std::to_string(y) + " is not the photo's turned";
  return {};
}

std::string CheckHostile() {
  if (gfx::DecodingPixels(Hostile()) > gfx::kMaxDecodingPixels || gfx::ClaimedPixels(Hostile()) > 40'000'000)
    return "the hostile file is refused by its pixels, not its scans";
  const gfx::JpegResult r = gfx::DecodeJpeg(Hostile());
  if (r.failure != gfx::JpegFailure::kTooMuchWork || r.held_bytes != 0)
    return "the hostile file is not refused for its scans before decoding: " + r.error;
  return {};
}

std::string CheckEveryBit() {
  if (gfx::JpegScanCount(EveryBit()) != 69 || gfx::DecodingPixels(EveryBit()) > gfx::kMaxDecodingPixels)
    return "the file of 69 scans is not one within the pixel bounds";
  const gfx::JpegResult r = gfx::DecodeJpeg(EveryBit());
  if (r.failure != gfx::JpegFailure::kTooMuchWork || r.held_bytes != 0)
    return "the file of 69 scans is not refused for its scans before decoding: " + r.error;
  return {};
}

bool Checked(benchmark::State& state, const std::string& wrong) {
  if (!wrong.empty()) state.SkipWithError(wrong.c_str());
  return wrong.empty();
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  for (auto _ : state) benchmark::DoNotOptimize(gfx::DecodeJpeg(bytes));
  state.counters["held_bytes"] = double(gfx::DecodingPixels(bytes) * 3);
}

void BM_ProgressivePhotoInFullColour(benchmark::State& state) {
  static const std::string wrong = CheckPhoto();
  if (Checked(state, wrong)) Decode(state, Photo());
}
BENCHMARK(BM_ProgressivePhotoInFullColour)->Unit(benchmark::kMillisecond);

void BM_PortraitPhoto(benchmark::State& state) {
  static const std::string wrong = CheckPortrait();
  if (Checked(state, wrong)) Decode(state, Portrait());
}
BENCHMARK(BM_PortraitPhoto)->Unit(benchmark::kMillisecond);

void BM_EmptyScansRestartingAtEveryBlock(benchmark::State& state) {
  static const std::string wrong = CheckHostile();
  if (Checked(state, wrong)) Decode(state, Hostile());
}
BENCHMARK(BM_EmptyScansRestartingAtEveryBlock)->Unit(benchmark::kMillisecond);

void BM_EveryCoefficientIn69Scans(benchmark::State& state) {
  static const std::string wrong = CheckEveryBit();
  if (Checked(state, wrong)) Decode(state, EveryBit());
}
BENCHMARK(BM_EveryCoefficientIn69Scans)->Unit(benchmark::kMillisecond);

}  // namespace

// A moving object's web animation, 150 frames of 640 x 360 (each after the
// first only the rectangle a disc left and entered, or with /1 every frame
// whole): read into its frames' indices and played through frame by frame,
// beside the way it was read before, every frame composed by Qt's reader
// into a 32-bit picture. Each first checks that every frame played is the
// frame Qt composes, to the byte, and counts the memory each way keeps
// (kept_bytes).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/web_animation.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/testing/qt_gif_frames.h"

namespace {

constexpr int kWidth = 640, kHeight = 360, kFrames = 150;

const std::vector<uint8_t>& Web(bool whole) {
  static const std::vector<uint8_t> rectangles = bench::WebAnimation(kWidth, kHeight, kFrames, false);
  static const std::vector<uint8_t> frames = bench::WebAnimation(kWidth, kHeight, kFrames, true);
  return whole ? frames : rectangles;
}

// Empty when every frame played is Qt's, else what differs.
std::string Check(bool whole) {
  const std::vector<gfx::Bitmap> qt = gfx::testing::QtGifFrames(Web(whole));
  gfx::GifImage gif;
  if (!gif.LoadFromBytes(Web(whole))) return "not read";
  if (gif.FrameCount() != static_cast<int>(qt.size()) || gif.FrameCount() != kFrames) return "frame count";
  for (int i = 0; i < gif.FrameCount(); ++i)
    if (!gfx::testing::SameFrame(gif.Frame(i), qt[size_t(i)])) return "frame " + std::to_string(i) + " differs";
  return {};
}

bool Checked(benchmark::State& state, bool whole) {
  static const std::string wrong[2] = {Check(false), Check(true)};
  if (!wrong[whole].empty()) state.SkipWithError(wrong[whole].c_str());
  return wrong[whole].empty();
}

void BM_ReadAndPlay(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const bool whole = state.range(0) != 0;
  if (!Checked(state, whole)) return;
  for (auto _ : state) {
    gfx::GifImage gif;
    gif.LoadFromBytes(Web(whole));
    for (int i = 0; i < gif.FrameCount(); ++i) benchmark::DoNotOptimize(gif.Frame(i).Width());
  }
  state.counters["kept_bytes"] = static_cast<double>(gfx::ClaimedPixels(Web(whole)) * 4);
}
BENCHMARK(BM_ReadAndPlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The next frame of a playing animation, as each tick of a run asks for it.
void BM_NextFrame(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const bool whole = state.range(0) != 0;
  if (!Checked(state, whole)) return;
  gfx::GifImage gif;
  gif.LoadFromBytes(Web(whole));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gif.Frame(i).Width());
    i = (i + 1) % kFrames;
  }
}
BENCHMARK(BM_NextFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReadThroughQtBefore(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const bool whole = state.range(0) != 0;
  if (!Checked(state, whole)) return;
  for (auto _ : state) benchmark::DoNotOptimize(gfx::testing::QtGifFrames(Web(whole)).size());
  state.counters["kept_bytes"] = static_cast<double>(uint64_t{kWidth} * kHeight * 4 * kFrames);
}
BENCHMARK(BM_ReadThroughQtBefore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

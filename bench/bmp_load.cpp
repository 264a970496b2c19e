// Bitmap files decoded as the players load their pictures, and as a bind
// weighs what of a file makes its picture: a photo's plain rows, a
// run-length picture (read a byte at a time by its decoder), a palette
// picture, and a run-length picture pulled from a file with 126 MB after it.
// Each first checks the picture it times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace {

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
}

// A bitmap file of w x h at `bits` (8 with a grey palette) over `data`.
std::vector<uint8_t> Bmp(int w, int h, int bits, uint32_t compression, const std::vector<uint8_t>& data) {
  const uint32_t palette = bits == 8 ? 1024 : 0, offset = 54 + palette;
  std::vector<uint8_t> b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 2, offset + uint32_t(data.size()));
  Put(b, 10, offset);
  Put(b, 14, 40);
  Put(b, 18, uint32_t(w));
  Put(b, 22, uint32_t(h));
  b[26] = 1;
  b[28] = uint8_t(bits);
  Put(b, 30, compression);
  Put(b, 34, uint32_t(data.size()));
  for (uint32_t i = 0; i < palette / 4; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = uint8_t(i);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

std::vector<uint8_t> Rows(int w, int h, int bits) {
  std::vector<uint8_t> d(size_t((w * bits + 31) / 32 * 4) * size_t(h));
  for (size_t k = 0; k < d.size(); ++k) d[k] = uint8_t(k * 29 + (k >> 11));
  return d;
}

// Runs of 1 to 16 pixels: a byte pair for every few pixels, as a drawing's
// edges make them.
std::vector<uint8_t> RunLength(int w, int h) {
  std::vector<uint8_t> d;
  for (int y = 0; y < h; ++y) {
    for (int x = 0, k = 0; x < w; ++k) {
      const int n = std::min(w - x, 1 + (y + k) % 16);
      d.insert(d.end(), {uint8_t(n), uint8_t(y + k)});
      x += n;
    }
    d.insert(d.end(), {0, 0});
  }
  d.insert(d.end(), {0, 1});
  return d;
}

void Load(benchmark::State& state, const std::vector<uint8_t>& file, int w, int h) {
  gfx::Bitmap b;
  if (!b.LoadFromBmpBytes(file) || b.Width() != w || b.Height() != h) {
    state.SkipWithError("the picture does not load");
    return;
  }
  for (auto _ : state) {
    gfx::Bitmap picture;
    benchmark::DoNotOptimize(picture.LoadFromBmpBytes(file));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_PhotoRows(benchmark::State& state) { Load(state, Bmp(4000, 3000, 24, 0, Rows(4000, 3000, 24)), 4000, 3000); }
BENCHMARK(BM_PhotoRows)->Unit(benchmark::kMillisecond);

void BM_RunLength(benchmark::State& state) { Load(state, Bmp(4000, 3000, 8, 1, RunLength(4000, 3000)), 4000, 3000); }
BENCHMARK(BM_RunLength)->Unit(benchmark::kMillisecond);

void BM_Palette(benchmark::State& state) { Load(state, Bmp(4000, 3000, 8, 0, Rows(4000, 3000, 8)), 4000, 3000); }
BENCHMARK(BM_Palette)->Unit(benchmark::kMillisecond);

// What a bind keeps of a run-length picture with 126 MB after it: the
// picture, pulled as far as its decoding reads.
void BM_OwnBytesBeforeATail(benchmark::State& state) {
  std::vector<uint8_t> file = Bmp(1000, 800, 8, 1, RunLength(1000, 800));
  const size_t own = file.size();
  file.resize(own + (size_t(126) << 20), 0xEE);
  const io::BytePull pull = [&file](uint64_t offset, std::span<uint8_t> into) {
    if (offset + into.size() > file.size()) return false;
    std::copy_n(file.begin() + long(offset), into.size(), into.begin());
    return true;
  };
  const std::optional<gfx::OwnBmp> kept = gfx::LoadOwnBmp(file.size(), pull);
  if (!kept || kept->bytes.size() != own) {
    state.SkipWithError("the picture is not kept as it is");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(gfx::LoadOwnBmp(file.size(), pull));
}
BENCHMARK(BM_OwnBytesBeforeATail)->Unit(benchmark::kMillisecond);

}  // namespace

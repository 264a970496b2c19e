// The canvas on the run frame's path: a scene-sized bitmap with many lines,
// ellipses and labels a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/fonts.h"

namespace {

using gfx::Bitmap;
using gfx::Canvas;

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

void DrawLines(Canvas& c, int n) {
  for (int i = 0; i < n; ++i) {
    c.pen.color = gfx::Rgb(i * 37, i * 11, 255 - i);
    c.MoveTo((i * 97) % kWidth, (i * 53) % kHeight);
    c.LineTo((i * 181 + 400) % kWidth, (i * 71 + 300) % kHeight);
  }
}

void DrawEllipses(Canvas& c, int n) {
  for (int i = 0; i < n; ++i) {
    const int x = (i * 131) % (kWidth - 60), y = (i * 89) % (kHeight - 60);
    c.brush.color = gfx::Rgb(i, 200 - i / 2, 90);
    c.Ellipse(x, y, x + 12 + i % 48, y + 12 + i % 40);
  }
}

void DrawTexts(Canvas& c, int n) {
  for (int i = 0; i < n; ++i) {
    c.TextOut((i * 151) % (kWidth - 100), (i * 67) % (kHeight - 20), "x = " + std::to_string(i * 0.125));
  }
}

void BM_RunFrame(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  c.font.name = "MS Sans Serif";
  c.brush.style = gfx::BrushStyle::Solid;
  for (auto _ : state) {
    b.Fill(gfx::clWhite);
    DrawLines(c, 1000);
    DrawEllipses(c, 200);
    c.brush.style = gfx::BrushStyle::Clear;
    DrawTexts(c, 100);
    c.brush.style = gfx::BrushStyle::Solid;
    benchmark::DoNotOptimize(b.Pixel(10, 10));
  }
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMillisecond);

void BM_Lines(benchmark::State& state) {
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  c.pen.width = static_cast<int>(state.range(0));
  for (auto _ : state) DrawLines(c, 1000);
}
BENCHMARK(BM_Lines)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_XorLines(benchmark::State& state) {
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  c.pen.mode = gfx::PenMode::Xor;
  for (auto _ : state) DrawLines(c, 1000);
}
BENCHMARK(BM_XorLines)->Unit(benchmark::kMicrosecond);

void BM_Ellipses(benchmark::State& state) {
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  for (auto _ : state) DrawEllipses(c, 200);
}
BENCHMARK(BM_Ellipses)->Unit(benchmark::kMicrosecond);

void BM_Texts(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  c.brush.style = gfx::BrushStyle::Clear;
  for (auto _ : state) DrawTexts(c, 100);
}
BENCHMARK(BM_Texts)->Unit(benchmark::kMicrosecond);

void BM_CopyBackground(benchmark::State& state) {
  Bitmap background(kWidth, kHeight);
  background.Fill(gfx::clSilver);
  Bitmap b(kWidth, kHeight);
  for (auto _ : state) b.Canvas().Draw(0, 0, background);
}
BENCHMARK(BM_CopyBackground)->Unit(benchmark::kMicrosecond);

}  // namespace

// The canvas on the run frame's path: a scene-sized bitmap with many lines,
// ellipses and labels a frame. Each first checks what its drawing must
// leave: a line's first pixel in its colour, an ellipse's middle in its
// brush, text in the box it measures, exclusive-or lines drawn twice gone
// again, a copy's pixels those of its source.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

std::string Label(int i) { return "x = " + std::to_string(i * 0.125); }
gfx::Point LabelAt(int i) { return {(i * 151) % (kWidth - 100), (i * 67) % (kHeight - 20)}; }

void DrawTexts(Canvas& c, int n) {
  for (int i = 0; i < n; ++i) c.TextOut(LabelAt(i).x, LabelAt(i).y, Label(i));
}

// Refuses to time a drawing that leaves the wrong pixels.
bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

// The last line (nothing is drawn over it) starts with a pixel of its colour.
bool LastLineDrawn(Bitmap& b, int n) {
  const int i = n - 1;
  return b.Pixel((i * 97) % kWidth, (i * 53) % kHeight) == gfx::Rgb(i * 37, i * 11, 255 - i);
}

// The last ellipse's middle is of its brush colour.
bool LastEllipseFilled(Bitmap& b, int n) {
  const int i = n - 1;
  const int x = (i * 131) % (kWidth - 60), y = (i * 89) % (kHeight - 60);
  return b.Pixel(x + (12 + i % 48) / 2, y + (12 + i % 40) / 2) == gfx::Rgb(i, 200 - i / 2, 90);
}

// Some pixel of the last label's box, on white, is not white.
bool LastLabelWritten(Bitmap& b, int n) {
  const gfx::Point at = LabelAt(n - 1);
  const Canvas::Size size = b.Canvas().TextExtent(Label(n - 1));
  for (int y = at.y; y < at.y + size.cy; ++y)
    for (int x = at.x; x < at.x + size.cx; ++x)
      if (b.Pixel(x, y) != gfx::clWhite) return true;
  return false;
}

void BM_RunFrame(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  c.font.name = "MS Sans Serif";
  c.brush.style = gfx::BrushStyle::Solid;
  {
    Bitmap lines(kWidth, kHeight), texts(kWidth, kHeight);
    DrawLines(lines.Canvas(), 1000);
    DrawEllipses(lines.Canvas(), 200);
    texts.Canvas().font.name = c.font.name;
    texts.Canvas().brush.style = gfx::BrushStyle::Clear;
    DrawTexts(texts.Canvas(), 100);
    if (!Check(state, LastEllipseFilled(lines, 200) && LastLabelWritten(texts, 100), "a shape or label is missing"))
      return;
  }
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
  DrawLines(c, 1000);
  if (!Check(state, LastLineDrawn(b, 1000), "the last line does not start in its colour")) return;
  for (auto _ : state) DrawLines(c, 1000);
}
BENCHMARK(BM_Lines)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_XorLines(benchmark::State& state) {
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  c.pen.mode = gfx::PenMode::Xor;
  const std::vector<uint8_t> white = b.ToBmpBytes();
  DrawLines(c, 1000);
  const bool changed = b.ToBmpBytes() != white;
  DrawLines(c, 1000);
  if (!Check(state, changed && b.ToBmpBytes() == white, "exclusive-or lines drawn twice leave a trace")) return;
  for (auto _ : state) DrawLines(c, 1000);
}
BENCHMARK(BM_XorLines)->Unit(benchmark::kMicrosecond);

void BM_Ellipses(benchmark::State& state) {
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  DrawEllipses(c, 200);
  if (!Check(state, LastEllipseFilled(b, 200), "the last ellipse is not filled with its brush")) return;
  for (auto _ : state) DrawEllipses(c, 200);
}
BENCHMARK(BM_Ellipses)->Unit(benchmark::kMicrosecond);

void BM_Texts(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  Bitmap b(kWidth, kHeight);
  Canvas& c = b.Canvas();
  c.brush.style = gfx::BrushStyle::Clear;
  DrawTexts(c, 100);
  if (!Check(state, LastLabelWritten(b, 100), "the last label left its box white")) return;
  for (auto _ : state) DrawTexts(c, 100);
}
BENCHMARK(BM_Texts)->Unit(benchmark::kMicrosecond);

void BM_CopyBackground(benchmark::State& state) {
  Bitmap background(kWidth, kHeight);
  background.Fill(gfx::clSilver);
  Bitmap b(kWidth, kHeight);
  b.Canvas().Draw(0, 0, background);
  if (!Check(state, b.Pixel(0, 0) == gfx::clSilver && b.Pixel(kWidth - 1, kHeight - 1) == gfx::clSilver,
             "the copy is not the background"))
    return;
  for (auto _ : state) b.Canvas().Draw(0, 0, background);
}
BENCHMARK(BM_CopyBackground)->Unit(benchmark::kMicrosecond);

}  // namespace

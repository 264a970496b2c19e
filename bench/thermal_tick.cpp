// One 50 ms tick of the gas-law player with its redraw: four cylinders of
// five pistons each, three tubes of two mercury columns on 600-slice
// outlines, twenty variables and two curves, drawn on a screen-sized page.
#include <benchmark/benchmark.h>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "thermal/document/reader.h"
#include "thermal/document/tests/document_fixture.h"

namespace {

using thermal::testing::Doc;

std::string Scene() {
  Doc d;
  d.Header(7);
  for (int c = 0; c < 4; ++c) {
    const int x = 20 + c * 230;
    d.Vessel("Cylinder", "c" + std::to_string(c), "cylinder", x, 40, x, 940);
    // Five gases, each pushing harder than the one above it, so the pistons
    // keep moving for a good while.
    d.Count(5);
    for (int g = 0; g < 5; ++g) {
      const double p = 4e5 - g * 6e4, v = 0.0016, t = 300;
      d.Gas("g" + std::to_string(c) + "_" + std::to_string(g), p, v, t, p * v / (8.31441 * t));
    }
    d.Count(5);
    for (int k = 0; k < 5; ++k) {
      const int y = 840 - k * 160;
      d.Piston("p" + std::to_string(c) + "_" + std::to_string(k), x + 16, y, x + 16, y + 10, 0.01, k);
    }
  }
  for (int t = 0; t < 3; ++t) {
    d.Vessel("GlassWare", "t" + std::to_string(t), "tube_closed_start", 960 + t * 100, 60, 0, 0).Outline(600);
    d.Count(3).Gas("top" + std::to_string(t), 2e5, 2e-5, 293, 2e5 * 2e-5 / (8.31441 * 293));
    d.Gas("mid" + std::to_string(t), 1.5e5, 2e-5, 293, 1.5e5 * 2e-5 / (8.31441 * 293)).NoGas();
    d.Count(2).Column("m" + std::to_string(t) + "a", 100, 180).Column("m" + std::to_string(t) + "b", 320, 400);
  }
  d.Count(20);
  for (int v = 0; v < 20; ++v) {
    d.SystemVariable("v" + std::to_string(v), 1 + v % 3, "g" + std::to_string(v % 4) + "_" + std::to_string(v % 5));
  }
  d.Count(2);
  for (int c = 0; c < 2; ++c) {
    d.Lines({"16777215", "0", "1", "1", "0", std::to_string(900 + c * 50), "700", "0", "0", "0.00002", "3000"});
    d.Count(2).Lines({"255", "v1", "v0", "16711680", "v4", "v3"});
  }
  d.Count(0).Count(0);
  return d.Text();
}

void BM_ThermalTickWithRedraw(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  thermal::TManager manager;
  thermal::VariableNames names;
  const thermal::ReadResult r = thermal::LoadFromText(manager, Scene(), thermal::PictureSource(""), names);
  if (!r.Complete()) {
    state.SkipWithError(r.error.empty() ? "the scene was not read whole" : r.error.c_str());
    return;
  }
  gfx::Bitmap back(1280, 1024), page(1280, 1024);
  back.Fill(gfx::clWhite);
  manager.Run();
  int ticks = 0;
  for (auto _ : state) {
    manager.Step();
    page.Canvas().CopyRect({0, 0, 1280, 1024}, back.Canvas(), {0, 0, 1280, 1024});
    manager.Draw(page.Canvas());
    // Start over now and then, so the pistons and columns keep moving.
    if (++ticks % 150 == 0) {
      state.PauseTiming();
      manager.Stop();
      manager.Run();
      state.ResumeTiming();
    }
  }
  state.counters["vessels"] = static_cast<double>(manager.vessels.size());
  state.counters["variables"] = static_cast<double>(manager.variables.size());
}
BENCHMARK(BM_ThermalTickWithRedraw)->Unit(benchmark::kMillisecond);

void BM_ThermalTickAlone(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  thermal::TManager manager;
  thermal::VariableNames names;
  thermal::LoadFromText(manager, Scene(), thermal::PictureSource(""), names);
  manager.Run();
  int ticks = 0;
  for (auto _ : state) {
    manager.Step();
    if (++ticks % 150 == 0) {
      state.PauseTiming();
      manager.Stop();
      manager.Run();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ThermalTickAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

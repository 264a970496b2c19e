// The data windows' work at each display update of a run: the real-time
// window's eleven texts and two dials, and the curve window's frame and dots.
#include <benchmark/benchmark.h>

#include "mechanics/app/curve_window_state.h"
#include "mechanics/app/real_time_window_state.h"
#include "mechanics/model/model.h"

namespace {

void BM_RealTimeUpdate(benchmark::State& state) {
  auto model = mech::NewModel();
  mech::EngineHost host;
  mech::RealTimeWindowState window(*model, host);
  mech::RealTimeSample v{0.5, 1.25, -3.5, 2.0, -4.9, 0.0, -9.8};
  for (auto _ : state) {
    v.t += 0.01;
    v.vy -= 0.098;
    window.Show(v, mech::RealTimeTexts(v, 4));
    benchmark::DoNotOptimize(window.edit[7].data());
  }
}
BENCHMARK(BM_RealTimeUpdate);

void BM_CurveFrame(benchmark::State& state) {
  auto model = mech::NewModel();
  model->ResetExperiment();
  gfx::Bitmap picture;
  gfx::Font font;
  font.name = "Arial";
  font.SetHeight(-11);
  for (auto _ : state) {
    mech::DrawCurveFrame(picture, model->graph_set, font);
    benchmark::DoNotOptimize(picture.Pixel(30, 225));
  }
}
BENCHMARK(BM_CurveFrame);

void BM_CurveDot(benchmark::State& state) {
  gfx::Bitmap picture(mech::kCurvePictureSize, mech::kCurvePictureSize);
  int x = 0;
  for (auto _ : state) {
    mech::PlotCurveDot(picture, 30 + x % 200, 100, 0x0000FF);
    ++x;
  }
}
BENCHMARK(BM_CurveDot);

}  // namespace


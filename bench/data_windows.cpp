// The data windows' work at each display update of a run: the real-time
// window's eleven texts and two dials, and the curve window's frame and dots.
// Each first checks what it shows: a 3-4-5 velocity as 5 at 53.13 degrees
// and a fall as 9.8 straight down, the frame's grid and paper where the
// window has them and, the origin being 0, its red zero lines over the
// axes; a dot as its 2 x 2 pixels.
#include <benchmark/benchmark.h>

#include "mechanics/app/curve_window_state.h"
#include "mechanics/app/real_time_window_state.h"
#include "mechanics/model/model.h"

namespace {

bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

void BM_RealTimeUpdate(benchmark::State& state) {
  auto model = mech::NewModel();
  mech::EngineHost host;
  mech::RealTimeWindowState window(*model, host);
  const mech::RealTimeSample known{0.5, 1.25, -3.5, 3.0, 4.0, 0.0, -9.8};
  window.Show(known, mech::RealTimeTexts(known, 4));
  if (!Check(state,
             window.edit[8] == "5" && window.edit[9] == "53.13" && window.edit[10] == "9.8" && window.edit[11] == "-90" &&
                 window.velocity_dial.Width() == mech::kDialSize,
             "the window shows the wrong speed or direction"))
    return;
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
  mech::DrawCurveFrame(picture, model->graph_set, font);
  if (!Check(state,
             picture.Pixel(30, 150) == gfx::Rgb(255, 0, 0) && picture.Pixel(130, 225) == gfx::Rgb(255, 0, 0) &&
                 picture.Pixel(38, 100) == gfx::Rgb(190, 190, 190) && picture.Pixel(240, 5) == gfx::Rgb(240, 240, 240),
             "the frame's zero lines, grid or paper are not where the window has them"))
    return;
  for (auto _ : state) {
    mech::DrawCurveFrame(picture, model->graph_set, font);
    benchmark::DoNotOptimize(picture.Pixel(30, 225));
  }
}
BENCHMARK(BM_CurveFrame);

void BM_CurveDot(benchmark::State& state) {
  gfx::Bitmap picture(mech::kCurvePictureSize, mech::kCurvePictureSize);
  mech::PlotCurveDot(picture, 50, 100, 0x0000FF);
  if (!Check(state,
             picture.Pixel(49, 99) == gfx::Color(0x0000FF) && picture.Pixel(50, 100) == gfx::Color(0x0000FF) &&
                 picture.Pixel(51, 101) == gfx::clWhite && picture.Pixel(48, 98) == gfx::clWhite,
             "a dot is not its 2 x 2 pixels"))
    return;
  int x = 0;
  for (auto _ : state) {
    mech::PlotCurveDot(picture, 30 + x % 200, 100, 0x0000FF);
    ++x;
  }
}
BENCHMARK(BM_CurveDot);

}  // namespace


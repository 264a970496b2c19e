// A drag of the imaging system's lens as the mouse tool does it: one mouse
// move, the scene redrawn (construction, panels and the scaled image) and
// traced, as the window repaints per move. It first checks its answer: the
// lens follows the pointer, and the image lands where the thin-lens
// equation v = uf / (u - f) puts it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "optics/edit/mouse_tools.h"
#include "optics/scene/factory.h"
#include "optics/scene/imaging_system.h"
#include "platform/gfx/fonts.h"

namespace {

void BM_ImagingSystemLensDrag(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  scene.Append(optics::CreateObjectByClassName(scene, "ImagingSystem"));
  scene.Running = true;
  optics::DefaultMouseDown(scene, optics::MouseButton::Left, 400, 300);
  optics::DefaultMouseMove(scene, true, 420, 300);
  const auto& system = static_cast<const optics::ImagingSystem&>(*scene.Objects[0]);
  const double u = system.P[6].x - system.P[4].x, f = system.FocalLength;
  if (system.P[6].x != 420 || system.P[7].x != 420 || std::fabs(system.ImageA.x - (420 + u * f / (u - f))) > 0.5) {
    state.SkipWithError("the lens does not follow the pointer or the image is not where the lens puts it");
    return;
  }
  optics::DefaultMouseMove(scene, true, 400, 300);
  int step = 0;
  for (auto _ : state) {
    // Back and forth between x 380 and 420.
    const int x = 380 + (step < 40 ? step : 80 - step);
    step = (step + 1) % 80;
    optics::DefaultMouseMove(scene, true, x, 300);
  }
  optics::DefaultMouseUp(scene, optics::MouseButton::Left, 400, 300);
}
BENCHMARK(BM_ImagingSystemLensDrag)->Unit(benchmark::kMillisecond);

}  // namespace

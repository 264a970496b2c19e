// A drag of the imaging system's lens as the mouse tool does it: one mouse
// move, the scene redrawn (construction, panels and the scaled image) and
// traced, as the window repaints per move.
#include <benchmark/benchmark.h>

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

#pragma once
// A plain view of the scene: the wires between the terminals they join,
// and every component and device as a frame with its name and what flows
// through it. The window shows it until the full drawing pass is plugged in.
#include "classic/circuit/model/scene.h"
#include "platform/gfx/canvas.h"

namespace volt {

void DrawPlainView(const VoltScene& scene, gfx::Canvas& canvas, int width, int height);

}  // namespace volt

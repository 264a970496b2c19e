#pragma once
// What repainting an object costs, weighed before it is ever shown: a copy
// of it draws itself, and its handles, on a counting canvas (see
// platform/gfx/paint_work.h) in the plain and in the smooth drawing, and
// the dearer of the two is its weight. A document's objects are weighed as
// they are read, so that no document the reader takes costs more than a
// moment at each repaint, however its objects are sized, filled or widened.
#include <cstdint>

#include "optics/scene/draw_object_unit.h"

namespace optics {

// Beside its drawing calls, each object is visited, laid out and clipped at
// every repaint.
inline constexpr uint64_t kObjectRepaintWork = 1024;

uint64_t RepaintWork(const DrawObjectUnit& object);

}  // namespace optics

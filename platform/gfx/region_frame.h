#pragma once
// A frame along the inside of a region's border, as GDI's FrameRgn draws it:
// the region's pixels that lie within `width` columns or `height` rows of a
// pixel outside it, in one colour.
#include "platform/gfx/canvas.h"
#include "platform/gfx/region.h"

namespace gfx {

void FrameRegion(Canvas& canvas, const Region& region, Color color, int width, int height);

}  // namespace gfx

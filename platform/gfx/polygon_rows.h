#pragma once
// A polygon's interior over a run of rows at once: the edges are sorted by
// their top once and each row looks only at the edges it crosses, instead of
// every edge on every row. The spans are those PolygonRow gives row by row.
#include <span>
#include <utility>
#include <vector>

#include "platform/gfx/raster.h"

namespace gfx::raster {

// Rows top..bottom - 1, appended to `out` in row order.
void PolygonRows(std::span<const Point> points, FillMode mode, int top, int bottom, SpanSet& out);

}  // namespace gfx::raster

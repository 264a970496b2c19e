#pragma once
// The arithmetic of a graph window, apart from its painting: where its
// origin and its samples fall in its bitmap, the colours of its grid
// layers, and the scale a window needs before it can be painted at all.
#include <cstdint>

#include "classic/circuit/model/scene.h"

namespace volt {

// Samples beyond this size stop the window's recording.
inline constexpr double kGraphSampleLimit = 1e20;

// A step of no pixels would sweep its grid for ever and a unit of 0 would
// divide by zero: they take the values of a cleared window.
void KeepGraphScaleUsable(GRAPH_WINDOW_REC& window);

struct GraphPoint {
  int x = 0, y = 0;
};
// Where a window's bitmap goes on the scene: its top-left corner lies 120
// pixels up and left of the window's point, whatever the bitmap's size.
inline constexpr int kGraphWindowCornerOffset = 120;
inline GraphPoint GraphWindowCorner(const GRAPH_WINDOW_REC& window) {
  return {window.x - kGraphWindowCornerOffset, window.y - kGraphWindowCornerOffset};
}
// The origin in a W x H bitmap: the centre moved by the origin offsets.
GraphPoint GraphOrigin(const GRAPH_WINDOW_REC& window, int width, int height);
// The pixel of a sample: 30 pixels per unit whatever the grid's steps.
GraphPoint GraphPixel(const GRAPH_WINDOW_REC& window, int width, int height, double vx, double vy);

// A grid colour mixed byte by byte from the background and axis colours:
// (b >> back_shift) x back_times + (a >> axis_shift) x axis_times.
int32_t GraphGridColour(int32_t back, int32_t axis, int back_shift, int back_times, int axis_shift, int axis_times);

}  // namespace volt

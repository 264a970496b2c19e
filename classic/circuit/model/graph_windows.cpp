/*
 * Turns a graph window's record and bitmap size into pixel positions and mixes grid colours.
 * KeepGraphScaleUsable alone changes the record, and has to run before GraphPixel, which divides
 * by the units.
 */
#include "classic/circuit/model/graph_windows.h"

#include <cmath>

#include "platform/text/number.h"

namespace volt {

void KeepGraphScaleUsable(GRAPH_WINDOW_REC& g) {
  const GRAPH_WINDOW_REC cleared;
  for (float* step : {&g.x_step, &g.y_step}) {
    // Negating the comparison also catches NaN, along with zero and negative steps.
    if (!(*step > 0) || !std::isfinite(*step)) *step = cleared.x_step;
  }
  for (double* unit : {&g.x_unit, &g.y_unit}) {
    // A negative unit is kept, which mirrors its axis.
    if (*unit == 0 || !std::isfinite(*unit)) *unit = cleared.x_unit;
  }
  for (float* offset : {&g.origin_dx, &g.origin_dy}) {
    if (!std::isfinite(*offset)) *offset = 0;
  }
}

GraphPoint GraphOrigin(const GRAPH_WINDOW_REC& g, int width, int height) {
  return {text::TruncToInt(width / 2 + double(g.origin_dx)), text::TruncToInt(height / 2 + double(g.origin_dy))};
}

GraphPoint GraphPixel(const GRAPH_WINDOW_REC& g, int width, int height, double vx, double vy) {
  // Width 240, no offset, unit 2 and vx 3 give 120 + 45 + 0.5, truncated to 165; y is subtracted
  // because bitmap rows grow downwards.
  return {text::TruncToInt(width / 2 + double(g.origin_dx) + vx / g.x_unit * 30 + 0.5),
          text::TruncToInt(height / 2 + double(g.origin_dy) - vy / g.y_unit * 30 + 0.5)};
}

int32_t GraphGridColour(int32_t back, int32_t axis, int back_shift, int back_times, int axis_shift, int axis_times) {
  int32_t out = 0;
  for (int byte = 0; byte < 3; ++byte) {
    const uint8_t b = uint8_t(uint32_t(back) >> (8 * byte)), a = uint8_t(uint32_t(axis) >> (8 * byte));
    // A sum above 255 keeps its low eight bits.
    const uint8_t mixed = uint8_t((b >> back_shift) * back_times + (a >> axis_shift) * axis_times);
    out |= int32_t(mixed) << (8 * byte);
  }
  return out;
}

}  // namespace volt

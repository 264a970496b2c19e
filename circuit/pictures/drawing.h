#pragma once
// Small helpers shared by the component pictures, the wire picture, the
// meter dials and the readers: bitmap copies, plane geometry, the current
// arrows drawn on wires and two text tests.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace circuit {

// Size, pixels, transparency switch and transparent colour of source.
void CopyBitmap(const gfx::Bitmap& source, gfx::Bitmap& destination);

// Cuts the text before its first "(" (a variable list entry back to its
// variable's name); a text without one stays as it is.
void CutAtParenthesis(std::string& text);

// r moved by (dx, dy) in 64 bits, each edge held within the int range: a
// text may put a picture, or the closed box, at either end of it.
gfx::Rect Shifted(const gfx::Rect& r, int64_t dx, int64_t dy);

// Euclidean distance between two board points.
double PointDistance(int x1, int y1, int x2, int y2);

// Direction angle of (dx, dy) in radians, 0 to 2π; (0, 0) gives 0. With y
// downwards on the screen the angle grows clockwise.
double SafeAtan(double dx, double dy);

// Which way a dial turns for a click at (x, y), relative to the picture: 1
// when the click lies less than half a turn counter-clockwise (on the screen)
// from the marker `index`, 2 the other way (a click on the marker's own
// angle gives 2). An index outside the markers gives 2.
int DialTurnDirection(int left, int top, int right, int bottom, std::span<const gfx::Point> markers, int index,
                      int x, int y);

// A current arrow head on the segment from (x1, y1) towards (x2, y2): the
// midpoint, a side corner, the tip and the other side corner. Segments
// shorter than a pixel on both axes leave `points` as they are (no arrow).
using ArrowHead = std::array<gfx::Point, 4>;
void ArrowHeadPoints(int x1, int y1, int x2, int y2, ArrowHead& points);

// The current arrows of a curved wire: one arrow per cubic piece of the
// 3k + 1 points, filled red, pointing from the first point towards the last
// when `forward` is set. With `show_value` the magnitude is written beside
// each arrow ("%.6f" and "A", blue on aqua). The brush is white afterwards.
void DrawArrowLine(gfx::Canvas& canvas, std::span<const gfx::Point> points, bool show_value, float value,
                   int count, bool forward);

// The point of a cubic piece at t = step / 24, in the integer arithmetic the
// arrows are placed with.
gfx::Point BezierPointAt(const gfx::Point& p0, const gfx::Point& p1, const gfx::Point& p2, const gfx::Point& p3,
                         int step);

// Whether the text converts to a number (the platform's strict conversion).
bool IsNumeric(const std::string& text);

}  // namespace circuit

#pragma once
// What drawing calls cost, so that a reader can weigh a document's drawing
// before it is ever shown. A canvas counting into a PaintWork
// (Canvas::CountInto) paints nothing and adds up what each call would have
// done, in units of one pixel of a plain fill: a line's pixels, a wide pen's
// rows, an arc's angle test on every pixel of its ellipse, a text's layout
// and glyphs, a stretched picture's pixels. Each figure is what the call
// costs wherever it lies on a drawing of the frame's size: lengths and areas
// are held to the frame's extent but not to its position, so moving a shape
// about never makes it dearer than it was weighed.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace gfx {

struct PaintWork {
  // Largest screen the weighing allows for; ClipRect shows it to the
  // drawing code, which leaves out what lies outside it.
  Rect frame{0, 0, 2048, 2048};
  uint64_t units = 0;

  void Add(uint64_t more) { units = more > UINT64_MAX - units ? UINT64_MAX : units + more; }
};

namespace paint_work {

// Each call: finding its painter state, clipping, the call itself.
inline constexpr uint64_t kCall = 256;

// Plain (aliased) lines through the points, closed back to the first when
// asked, with a pen of the given width.
uint64_t Stroke(std::span<const Point> points, bool closed, int width, const Rect& frame);
// The same drawn smooth (antialiased).
uint64_t SmoothStroke(std::span<const PointF> points, bool closed, int width, const Rect& frame);
// A plain polygon's fill: each edge on each row it spans, and its box's pixels.
uint64_t PolygonFill(std::span<const Point> points, const Rect& frame);
// A smooth polygon, filled or outlined: its box's pixels, several times over.
uint64_t SmoothArea(double width, double height, int pen_width, const Rect& frame);
// A smooth arc of the ellipse in a box of this size.
uint64_t SmoothArc(double width, double height, int pen_width, const Rect& frame);
// A plain fill of a box of this size.
uint64_t Area(double width, double height, const Rect& frame);
// A plain ellipse in a box of this size, its outline with the pen (none for
// width 0) and its inside when filled; `angles` when every pixel of the
// outline (and of the fill) is tested against a sweep (arcs and pies).
uint64_t Ellipse(double width, double height, int pen_width, bool fill, bool angles, const Rect& frame);
// A text of `bytes` bytes (UTF-8) in a font `height` pixels high, shown
// within a box of this size at most.
uint64_t Text(size_t bytes, int height, double box_width, double box_height, const Rect& frame);
// A picture copied into a box of this size, pixel by pixel when stretched.
uint64_t Copy(double width, double height, bool stretched, const Rect& frame);

}  // namespace paint_work

}  // namespace gfx

#pragma once
// The aliased rasterizer behind Canvas and Region: shapes become sets of
// horizontal pixel spans, and spans are written with a raster operation on
// rows of 16, 24 or 32 bits. Coordinates are pixel indices; the geometry of a
// pixel (x, y) is the unit square whose centre is (x + 0.5, y + 0.5), so a
// shape given by its edges covers the pixels whose centres lie inside it.
#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"

namespace gfx::raster {

struct Span {
  int y;
  int x0;  // inclusive
  int x1;  // inclusive
};

// Spans gathered for one drawing call; Normalize merges overlaps so that each
// pixel is written once.
class SpanSet {
 public:
  void Clear() { spans_.clear(); }
  void Add(int y, int x0, int x1) {
    if (x0 <= x1) spans_.push_back({y, x0, x1});
  }
  void Normalize();
  bool Empty() const { return spans_.empty(); }
  const std::vector<Span>& Spans() const { return spans_; }

 private:
  std::vector<Span> spans_;
};

// --- pixels -----------------------------------------------------------------

// Device value of a colour in a row of the given depth (the value the raster
// operations combine with the destination).
uint32_t DeviceValue(int bits, Color c);
Color ReadPixel(const uint8_t* row, int bits, int x);
void WritePixel(uint8_t* row, int bits, int x, Color c);

using SpanFn = void (*)(uint8_t* row, int x0, int x1, uint32_t value);
SpanFn SelectSpanFn(int bits, PenMode mode);

// --- geometry ----------------------------------------------------------------

// Visits the pixels of the line from (x0, y0) to (x1, y1) without its last
// pixel, clipped to the rectangle. plot(x, y, step) gets the step index
// along the line (for dash patterns).
template <class Plot>
void LineWalk(int x0, int y0, int x1, int y1, const Rect& clip, Plot&& plot) {
  const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Walk along the major axis a; the minor axis b follows, rounded.
  const int64_t a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
  const int64_t da = x_major ? dx : dy, db = x_major ? dy : dx;
  const int64_t a_min = x_major ? clip.left : clip.top, a_max = x_major ? clip.right : clip.bottom;
  const int64_t b_min = x_major ? clip.top : clip.left, b_max = x_major ? clip.bottom : clip.right;
  const int64_t ada = da < 0 ? -da : da, adb = db < 0 ? -db : db;
  const int sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
  if (ada == 0) return;
  // Only the steps whose major coordinate lies inside the bitmap.
  int64_t lo = 0, hi = ada - 1;
  if (sa > 0) {
    lo = std::max<int64_t>(lo, a_min - a0);
    hi = std::min<int64_t>(hi, a_max - 1 - a0);
  } else {
    lo = std::max<int64_t>(lo, a0 - (a_max - 1));
    hi = std::min<int64_t>(hi, a0 - a_min);
  }
  if (lo > hi) return;
  // Minor offset at step i: (2 i adb + ada) div (2 ada), kept incrementally.
  // The start needs 128 bits: lo and adb can both approach 2^32.
  const int64_t den = 2 * ada;
  const __int128 start = static_cast<__int128>(2 * lo) * adb + ada;
  int64_t q = static_cast<int64_t>(start / den);
  int64_t r = static_cast<int64_t>(start % den);
  for (int64_t i = lo; i <= hi; ++i) {
    const int64_t b = b0 + sb * q;
    if (b >= b_min && b < b_max) {
      const int a = static_cast<int>(a0 + sa * i);
      if (x_major) {
        plot(a, static_cast<int>(b), i);
      } else {
        plot(static_cast<int>(b), a, i);
      }
    }
    r += 2 * adb;
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
}

// Pixels within radius r of the segment a-b (float coordinates of pixel
// space), rows clipped to [top, bottom).
void AddCapsule(SpanSet& out, double ax, double ay, double bx, double by, double r, int top, int bottom);

// The ellipse inscribed in the box with edges x1..x2, y1..y2: the columns it
// covers on row y, or false when it covers none.
struct EllipseBox {
  double cx, cy, a, b;
  int top, bottom;  // rows top..bottom-1 may be covered
  static EllipseBox FromEdges(double x1, double y1, double x2, double y2);
  bool Row(int y, int& left, int& right) const;
};

// Filled ellipse rows and its one-pixel boundary (pixels with a 4-neighbour
// outside); interior receives the rest. Rows are clipped to [top, bottom).
void EllipseFillAndBoundary(const EllipseBox& e, int top, int bottom, SpanSet* interior, SpanSet* boundary);
// Ring between two ellipses (outer minus inner), for wide pens.
void EllipseRing(const EllipseBox& outer, const EllipseBox& inner, int top, int bottom, SpanSet& out);

// Polygon interior on row y: spans of pixels whose centres are inside.
// scratch is reused between calls.
void PolygonRow(std::span<const Point> points, FillMode mode, int y,
                std::vector<std::pair<double, int>>& scratch, SpanSet& out);
// Where the edge from p to q crosses the line y = yc.
double EdgeCrossing(const Point& p, const Point& q, double yc);
// The spans of row y from its edge crossings (x, direction), in any order;
// the crossings are sorted in place.
void SpansFromCrossings(std::vector<std::pair<double, int>>& crossings, FillMode mode, int y, SpanSet& out);

}  // namespace gfx::raster

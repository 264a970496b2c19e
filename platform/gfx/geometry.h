#pragma once
// Integer and float points and rectangles of the drawing calls. A rectangle's
// right column and bottom row lie outside it, as in GDI.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

// Screen coordinates are kept within +-2^28 pixels: far outside any picture,
// yet a sum of a few of them (a position, an offset, a text's size) stays an
// int.
inline constexpr int kFar = 1 << 28;
inline int Clip(int64_t v) { return v < -kFar ? -kFar : (v > kFar ? kFar : static_cast<int>(v)); }

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct PointF {
  float x = 0;
  float y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // The same for edges any ints apart, as a place a document stores may be.
  int64_t Width64() const { return int64_t{right} - left; }
  int64_t Height64() const { return int64_t{bottom} - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle of no pixels: no width or no height.
inline bool IsEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }
// The pixels both rectangles hold (empty when they do not meet).
inline Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The polyline that a poly-Bezier through 3k + 1 points is drawn as: its
// first point, then points along each cubic piece, ending on each piece's
// end point. Other counts give no points.
std::vector<Point> FlattenBezier(std::span<const Point> points);

}  // namespace gfx

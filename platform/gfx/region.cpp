/*
 * Answers hit tests by rasterizing single rows of a shape with the same routines that produce fill
 * spans. RowSpans holds the coverage rule for each kind; Contains and IntersectsRect query it, the
 * latter using Bounds to limit the rows it visits. FlattenBezier stands apart and turns cubic
 * curves into a list of points.
 */
#include "platform/gfx/region.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/raster.h"

namespace gfx {

Region Region::FromPolygon(std::span<const Point> points, FillMode mode) {
  Region r;
  r.kind_ = Kind::Polygon;
  r.points_.assign(points.begin(), points.end());
  r.mode_ = mode;
  return r;
}

Region Region::FromRect(const Rect& rect) {
  Region r;
  r.kind_ = Kind::Rect;
  // Ordering the corners here, for ellipses as well, lets RowSpans and Bounds rely on left <=
  // right and top <= bottom.
  r.rect_ = {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
             std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
  return r;
}

Region Region::FromEllipse(const Rect& rect) {
  Region r = FromRect(rect);
  r.kind_ = Kind::Ellipse;
  return r;
}

void Region::RowSpans(int y, std::vector<std::pair<int, int>>& out) const {
  out.clear();
  switch (kind_) {
    case Kind::Rect:
      if (y >= rect_.top && y < rect_.bottom && rect_.left < rect_.right)
        out.emplace_back(rect_.left, rect_.right - 1);
      return;
    case Kind::Ellipse: {
      const auto box = raster::EllipseBox::FromEdges(rect_.left, rect_.top, rect_.right, rect_.bottom);
      int l, r;
      if (box.Row(y, l, r)) out.emplace_back(l, r);
      return;
    }
    case Kind::Polygon: {
      // The same rule as a polygon fill: inside when the pixel would be painted.
      std::vector<std::pair<double, int>> scratch;
      raster::SpanSet row;
      raster::PolygonRow(points_, mode_, y, scratch, row);
      // Pieces of one polygon row can touch; merged, they reach the caller as separate runs from
      // left to right.
      row.Normalize();
      for (const raster::Span& s : row.Spans()) out.emplace_back(s.x0, s.x1);
      return;
    }
  }
}

bool Region::Contains(int x, int y) const {
  std::vector<std::pair<int, int>> spans;
  RowSpans(y, spans);
  for (const auto& [first, last] : spans) {
    if (x >= first && x <= last) return true;
  }
  return false;
}

bool Region::IntersectsRect(const Rect& rect) const {
  const int left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
  const Rect b = Bounds();
  const int top = std::max(std::min(rect.top, rect.bottom), b.top);
  const int bottom = std::min(std::max(rect.top, rect.bottom), b.bottom);
  std::vector<std::pair<int, int>> spans;
  for (int y = top; y < bottom; ++y) {
    RowSpans(y, spans);
    for (const auto& [first, last] : spans) {
      // The run includes its last column but the rectangle excludes its right edge, hence the
      // different comparisons: a run 3 to 5 misses a rectangle from 6 to 9 and meets one from 5 to
      // 9.
      if (first < right && last >= left) return true;
    }
  }
  return false;
}

Rect Region::Bounds() const {
  if (kind_ != Kind::Polygon) return rect_;
  if (points_.size() < 3) return {};
  // The largest coordinates serve as open right and bottom edges, since a fill paints no pixel at
  // or beyond them.
  Rect b{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  for (const Point& p : points_) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  return b;
}

bool Region::Empty() const {
  // The bounds alone decide; no row is rasterized.
  const Rect b = Bounds();
  return b.Width64() <= 0 || b.Height64() <= 0;
}

std::vector<Point> FlattenBezier(std::span<const Point> points) {
  std::vector<Point> out;
  // The curves share end points, so the count must be 4, 7, 10 and so on; any other count gives an
  // empty result.
  if (points.size() < 4 || (points.size() - 1) % 3 != 0) return out;
  out.push_back(points[0]);
  for (size_t i = 0; i + 3 < points.size(); i += 3) {
    const Point p0 = points[i], p1 = points[i + 1], p2 = points[i + 2], p3 = points[i + 3];
    auto dist = [](Point a, Point b) {
      return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    };
    // About one step per 4 pixels of the control polygon.
    const double length = dist(p0, p1) + dist(p1, p2) + dist(p2, p3);
    // A control polygon 30 pixels long gives ceil(7.5) = 8 steps. The lower limit avoids zero
    // steps when all four points coincide, and the upper one bounds the work for huge curves.
    const int steps = static_cast<int>(std::clamp(std::ceil(length / 4), 1.0, 1000.0));
    for (int k = 1; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      const double x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
      const double y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
      const Point p{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
      // Neighbouring steps can round to the same pixel; the repeat is dropped. The start point is
      // already stored, so back() is valid.
      if (!(p == out.back())) out.push_back(p);
    }
    // The end point is taken as given, not computed, so the next curve starts exactly where this
    // one stops.
    if (!(p3 == out.back())) out.push_back(p3);
  }
  return out;
}

}  // namespace gfx

#include "platform/gfx/region.h"

#include <algorithm>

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
  r.rect_ = {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
             std::max(rect.top, rect.bottom)};
  return r;
}

Region Region::FromEllipse(const Rect& rect) {
  Region r = FromRect(rect);
  r.kind_ = Kind::Ellipse;
  return r;
}

bool Region::Contains(int x, int y) const {
  switch (kind_) {
    case Kind::Rect:
      return x >= rect_.left && x < rect_.right && y >= rect_.top && y < rect_.bottom;
    case Kind::Ellipse: {
      const auto box = raster::EllipseBox::FromEdges(rect_.left, rect_.top, rect_.right, rect_.bottom);
      int l, r;
      return box.Row(y, l, r) && x >= l && x <= r;
    }
    case Kind::Polygon: {
      // The same rule as a polygon fill: inside when the pixel would be painted.
      std::vector<std::pair<double, int>> scratch;
      raster::SpanSet row;
      raster::PolygonRow(points_, mode_, y, scratch, row);
      for (const raster::Span& s : row.Spans()) {
        if (x >= s.x0 && x <= s.x1) return true;
      }
      return false;
    }
  }
  return false;
}

Rect Region::Bounds() const {
  if (kind_ != Kind::Polygon) return rect_;
  if (points_.size() < 3) return {};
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
  const Rect b = Bounds();
  return b.Width() <= 0 || b.Height() <= 0;
}

}  // namespace gfx

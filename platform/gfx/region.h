#pragma once
// Regions for hit-testing, with GDI's point-in-region rule: a point
// is inside when the pixel at it would be painted by filling the shape, so
// the right and bottom edges lie outside.
#include <span>
#include <utility>
#include <vector>

#include "platform/gfx/geometry.h"

namespace gfx {

enum class FillMode { Alternate, Winding };

class Region {
 public:
  static Region FromPolygon(std::span<const Point> points, FillMode mode = FillMode::Alternate);
  static Region FromRect(const Rect& r);
  static Region FromEllipse(const Rect& r);

  bool Contains(int x, int y) const;
  // True when some pixel of the rectangle lies in the region.
  bool IntersectsRect(const Rect& r) const;
  // The runs of columns [first, last] of row y that lie in the region.
  void RowSpans(int y, std::vector<std::pair<int, int>>& out) const;
  bool Empty() const;
  Rect Bounds() const;

 private:
  enum class Kind { Polygon, Rect, Ellipse } kind_ = Kind::Rect;
  std::vector<Point> points_;
  FillMode mode_ = FillMode::Alternate;
  Rect rect_;
};

inline bool PtInRegion(const Region& region, int x, int y) { return region.Contains(x, y); }

}  // namespace gfx

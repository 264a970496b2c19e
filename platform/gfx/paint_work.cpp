#include "platform/gfx/paint_work.h"

#include <algorithm>
#include <cmath>

namespace gfx::paint_work {

namespace {

// What one pixel or one row of each kind of work costs beside a pixel of a
// plain fill, as the rasterizer does it: a one-pixel line steps and stores
// pixel by pixel; a wide pen works out each row of each segment with square
// roots and sorts the rows; a polygon finds where each edge crosses each of
// its rows; an arc tests the angle of every pixel of its whole ellipse; a
// text lays out its characters and blends its glyphs; a stretched picture
// reads and converts pixel by pixel; the smooth painter covers a shape's box
// several times over, and strokes a path of several segments far more
// slowly than a single line.
constexpr double kThinPixel = 6;
constexpr double kWideRow = 40;
constexpr double kWidePixel = 2;
constexpr double kEdgeRow = 16;
constexpr double kRow = 8;
constexpr double kAnglePixel = 100;
constexpr double kText = 16384;
constexpr double kTextByte = 64;
constexpr double kGlyphPixel = 24;
constexpr double kStretchPixel = 8;
constexpr double kCopyPixel = 2;
constexpr double kSmoothLine = 128;
constexpr double kSmoothPath = 512;
constexpr double kSmoothPixel = 8;

double FrameWidth(const Rect& f) { return std::max(f.Width(), 1); }
double FrameHeight(const Rect& f) { return std::max(f.Height(), 1); }
double Diagonal(const Rect& f) { return std::hypot(FrameWidth(f), FrameHeight(f)); }

// Sizes are held to the frame; a size that is not a number counts as none.
double Held(double v, double most) { return v > 0 ? std::min(v, most) : 0; }

uint64_t Units(double v) {
  if (!(v > 0)) return 0;
  return v >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(v);
}

double PenWidth(int width) { return std::clamp(width, 1, 1 << 20); }

// One segment of a plain pen.
double Segment(double dx, double dy, int width, const Rect& f) {
  dx = std::abs(dx);
  dy = std::abs(dy);
  if (width <= 1) return (Held(std::max(dx, dy), std::max(FrameWidth(f), FrameHeight(f))) + 1) * kThinPixel;
  const double w = PenWidth(width);
  const double rows = Held(dy, FrameHeight(f)) + w + 2;
  return rows * kWideRow + (Held(std::hypot(dx, dy), Diagonal(f)) + w) * w * kWidePixel;
}

template <class P>
void Extent(std::span<const P> points, double& width, double& height) {
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const P& p : points) {
    x0 = std::min<double>(x0, p.x);
    x1 = std::max<double>(x1, p.x);
    y0 = std::min<double>(y0, p.y);
    y1 = std::max<double>(y1, p.y);
  }
  width = x1 - x0;
  height = y1 - y0;
}

}  // namespace

uint64_t Stroke(std::span<const Point> points, bool closed, int width, const Rect& frame) {
  const size_t n = points.size();
  if (n == 0) return 0;
  double work = n == 1 ? Segment(0, 0, width, frame) : 0;
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const Point a = points[i], b = points[(i + 1) % n];
    work += Segment(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y, width, frame);
  }
  return Units(work);
}

uint64_t SmoothStroke(std::span<const PointF> points, bool closed, int width, const Rect& frame) {
  const size_t n = points.size();
  if (n == 0) return 0;
  const double w = PenWidth(width);
  const size_t segments = closed ? n : n - 1;
  // A path of several segments is stroked as one outline, its overlaps
  // worked out pixel by pixel along its length, then filled as one shape
  // over its box.
  const double per_pixel = n > 2 ? kSmoothPath + 8 * w : kSmoothLine + 2 * w;
  double work = 0;
  for (size_t i = 0; i < segments; ++i) {
    const PointF a = points[i], b = points[(i + 1) % n];
    const double length =
        Held(std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y), Diagonal(frame));
    work += (length + w) * per_pixel;
  }
  if (n > 2) {
    double bw = 0, bh = 0;
    Extent(points, bw, bh);
    work = std::max(work, static_cast<double>(SmoothArea(bw, bh, width, frame)));
  }
  return Units(work);
}

uint64_t PolygonFill(std::span<const Point> points, const Rect& frame) {
  const size_t n = points.size();
  if (n < 3) return 0;
  double edge_rows = 0;
  for (size_t i = 0; i < n; ++i) {
    edge_rows += Held(std::abs(static_cast<double>(points[(i + 1) % n].y) - points[i].y), FrameHeight(frame));
  }
  double bw = 0, bh = 0;
  Extent(points, bw, bh);
  return Units(edge_rows * kEdgeRow + (Held(bh, FrameHeight(frame)) + 1) * kRow) + Area(bw, bh, frame);
}

uint64_t SmoothArea(double width, double height, int pen_width, const Rect& frame) {
  const double w = PenWidth(pen_width);
  return Units((Held(width + w, FrameWidth(frame)) + 2) * (Held(height + w, FrameHeight(frame)) + 2) *
               kSmoothPixel);
}

uint64_t Area(double width, double height, const Rect& frame) {
  return Units((Held(width, FrameWidth(frame)) + 1) * (Held(height, FrameHeight(frame)) + 1));
}

uint64_t Ellipse(double width, double height, int pen_width, bool fill, bool angles, const Rect& frame) {
  const double w = pen_width > 0 ? PenWidth(pen_width) : 0;
  const double rows = Held(height + w, FrameHeight(frame)) + 2;
  // A convex outline within the frame is no longer than the frame's own.
  const double length =
      std::min(2 * (std::abs(width) + std::abs(height)), 2 * (FrameWidth(frame) + FrameHeight(frame)));
  const double ring =
      std::min((length + 4) * (w + 1), static_cast<double>(Area(width + w, height + w, frame)));
  const double inside = fill ? static_cast<double>(Area(width, height, frame)) : 0;
  const double pixel = angles ? kAnglePixel : 1;
  return Units(rows * kWideRow + (ring + inside) * pixel);
}

uint64_t SmoothArc(double width, double height, int pen_width, const Rect& frame) {
  const uint64_t outline =
      Ellipse(std::abs(width), std::abs(height), std::max(pen_width, 1), false, false, frame);
  return outline > UINT64_MAX / 2 ? UINT64_MAX : 2 * outline;
}

uint64_t Text(size_t bytes, int height, double box_width, double box_height, const Rect& frame) {
  const double h = height == 0 ? 12 : std::min(std::abs(static_cast<double>(height)), 1e6);
  const double glyphs =
      std::min(static_cast<double>(bytes) * h * h, static_cast<double>(Area(box_width, box_height, frame)));
  return Units(kText + static_cast<double>(bytes) * kTextByte + glyphs * kGlyphPixel);
}

uint64_t Copy(double width, double height, bool stretched, const Rect& frame) {
  return Units(static_cast<double>(Area(width, height, frame)) * (stretched ? kStretchPixel : kCopyPixel));
}

}  // namespace gfx::paint_work

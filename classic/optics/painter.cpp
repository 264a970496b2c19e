#include "classic/optics/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "classic/optics/geometry.h"
#include "platform/gfx/bitmap.h"

namespace light {

const char* SegmentKindName(SegmentKind kind) {
  switch (kind) {
    case SegmentKind::Ray:
      return "ray";
    case SegmentKind::Arrow:
      return "arrow";
    case SegmentKind::Normal:
      return "normal";
    case SegmentKind::Incident:
      return "incident";
    case SegmentKind::Extension:
      return "extension";
    case SegmentKind::Partial:
      return "partial";
    case SegmentKind::Guide:
      return "guide";
  }
  return "ray";
}

int LightPainter::Width() { return canvas_->Target().Width(); }
int LightPainter::Height() { return canvas_->Target().Height(); }

void LightPainter::SetPenStyle(int32_t style) {
  canvas_->pen.style = style >= 0 && style <= 6 ? static_cast<gfx::PenStyle>(style) : gfx::PenStyle::Solid;
}

void LightPainter::SetFontSize(int points) {
  // The size comes from the experiment text; beyond a thousand points the
  // platform's size arithmetic would overflow, and no such text fits the
  // picture anyway.
  canvas_->font.SetSize(std::clamp(points, -1000, 1000));
}

double LightPainter::PenReach() const {
  // In doubles: a pen as wide as an int holds must not overflow the margin.
  return std::max(1.0, static_cast<double>(canvas_->pen.width)) + 2;
}

bool LightPainter::Offscreen(double x1, double y1, double x2, double y2) {
  // A shape inside the box reaches at most the pen's width beyond it.
  const double m = PenReach();
  const double w = Width(), h = Height();
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  return right < -m || bottom < -m || left > w + m || top > h + m;
}

namespace {

// How far the pixels of a shape whose float points are truncated may lie
// from where those points put it, beside the pen.
constexpr double kTruncation = 2;

}  // namespace

bool LightPainter::RingOffscreen(double cx, double cy, double r_in, double r_out) {
  const double m = PenReach() + kTruncation;
  const double left = -m, top = -m, right = Width() + m, bottom = Height() + m;
  // The nearest and the farthest point of the grown picture from the centre.
  const double nx = std::max({left - cx, 0.0, cx - right}), ny = std::max({top - cy, 0.0, cy - bottom});
  const double fx = std::max(std::abs(left - cx), std::abs(right - cx));
  const double fy = std::max(std::abs(top - cy), std::abs(bottom - cy));
  return std::sqrt(nx * nx + ny * ny) > r_out || std::sqrt(fx * fx + fy * fy) < r_in;
}

bool LightPainter::DirectionsToPicture(double cx, double cy, double spread, double& lo, double& hi) {
  const double m = PenReach() + kTruncation + std::abs(spread);
  const double left = -m, top = -m, right = Width() + m, bottom = Height() + m;
  if (!(cx < left || cx > right || cy < top || cy > bottom)) return false;
  // Seen from outside, the grown picture spans less than half a turn: each
  // corner's direction is taken relative to the first one's.
  const double xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
  const double first = std::atan2(cy - ys[0], xs[0] - cx);
  double from = 0, to = 0;
  for (int i = 1; i < 4; ++i) {
    const double d = std::remainder(std::atan2(cy - ys[i], xs[i] - cx) - first, kTwoPi);
    from = std::min(from, d);
    to = std::max(to, d);
  }
  if (!(to - from < kPi)) return false;
  lo = first + from;
  hi = first + to;
  return true;
}

uint32_t LightPainter::HeldLineHash::operator()(const HeldLine& l) const {
  return base::HashWords({base::PackWords(static_cast<uint32_t>(l.y1), static_cast<uint32_t>(l.x1)),
                          base::PackWords(static_cast<uint32_t>(l.y2), static_cast<uint32_t>(l.x2)),
                          base::PackWords(static_cast<uint32_t>(l.width), l.color),
                          base::PackWords(l.brush_color, static_cast<uint32_t>(l.style) << 8 |
                                                             static_cast<uint32_t>(l.brush_style))});
}

void LightPainter::HoldLines(bool on) {
  if (!on) FlushLines();
  holding_ = on;
}

void LightPainter::FlushLines() {
  if (held_.Empty()) return;
  gfx::Canvas& c = *canvas_;
  const gfx::Pen pen = c.pen;
  const gfx::Brush brush = c.brush;
  const gfx::Point at = c.PenPos();
  c.pen.mode = gfx::PenMode::Copy;
  held_.Flush([&](const HeldLine& l) {
    c.pen.color = l.color;
    c.pen.width = l.width;
    c.pen.style = l.style;
    c.brush.style = l.brush_style;
    c.brush.color = l.brush_color;
    c.MoveTo(l.x1, l.y1);
    c.LineTo(l.x2, l.y2);
    ++lines_drawn;
  });
  c.pen = pen;
  c.brush = brush;
  c.MoveTo(at.x, at.y);
}

void LightPainter::Line(double x1, double y1, double x2, double y2) {
  ++lines_asked;
  const int ax = trunc32(x1), ay = trunc32(y1), bx = trunc32(x2), by = trunc32(y2);
  // Rays and hatch marks far off the picture cost no stroke.
  if (lines_covered || Offscreen(ax, ay, bx, by)) {
    canvas_->MoveTo(bx, by);
    return;
  }
  if (holding_ && merge_repeated_lines && canvas_->pen.mode == gfx::PenMode::Copy) {
    if (held_.Full()) FlushLines();
    held_.Push({ax, ay, bx, by, canvas_->pen.color, canvas_->pen.width, canvas_->pen.style, canvas_->brush.style,
                canvas_->brush.color});
    canvas_->MoveTo(bx, by);
    return;
  }
  FlushLines();
  canvas_->MoveTo(ax, ay);
  canvas_->LineTo(bx, by);
  ++lines_drawn;
}

void LightPainter::Segment(double x1, double y1, double x2, double y2, SegmentKind kind) {
  if (log != nullptr) {
    log->segments.push_back({static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                             static_cast<float>(y2), kind, canvas_->pen.color});
  }
  Line(x1, y1, x2, y2);
}

void LightPainter::Polyline(std::initializer_list<std::pair<double, double>> points) {
  // The outlines drawn here have a few corners: no allocation for them.
  constexpr size_t kCorners = 16;
  std::array<gfx::Point, kCorners> corners;
  std::vector<gfx::Point> more;
  std::span<gfx::Point> pts;
  if (points.size() <= kCorners) {
    pts = std::span(corners.data(), points.size());
  } else {
    more.resize(points.size());
    pts = more;
  }
  size_t i = 0;
  double left = 0, right = 0, top = 0, bottom = 0;
  for (const auto& [x, y] : points) {
    const gfx::Point p{trunc32(x), trunc32(y)};
    pts[i++] = p;
    left = i == 1 ? p.x : std::min<double>(left, p.x);
    right = i == 1 ? p.x : std::max<double>(right, p.x);
    top = i == 1 ? p.y : std::min<double>(top, p.y);
    bottom = i == 1 ? p.y : std::max<double>(bottom, p.y);
  }
  if (pts.empty() || Offscreen(left, top, right, bottom)) return;
  FlushLines();
  canvas_->Polyline(pts);
}

void LightPainter::Ellipse(double x1, double y1, double x2, double y2) {
  const int l = trunc32(x1), t = trunc32(y1), r = trunc32(x2), b = trunc32(y2);
  if (Offscreen(l, t, r, b)) return;
  FlushLines();
  canvas_->Ellipse(l, t, r, b);
}

void LightPainter::Rectangle(double x1, double y1, double x2, double y2) {
  const int l = trunc32(x1), t = trunc32(y1), r = trunc32(x2), b = trunc32(y2);
  if (Offscreen(l, t, r, b)) return;
  FlushLines();
  canvas_->Rectangle(l, t, r, b);
}

void LightPainter::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  const int l = trunc32(x1), t = trunc32(y1), r = trunc32(x2), b = trunc32(y2);
  if (Offscreen(l, t, r, b)) return;
  // The outline runs between the circles of the box's half sides.
  const double a = std::abs(static_cast<double>(r) - l) / 2, c = std::abs(static_cast<double>(b) - t) / 2;
  if (RingOffscreen((static_cast<double>(l) + r) / 2, (static_cast<double>(t) + b) / 2, std::min(a, c),
                    std::max(a, c))) {
    return;
  }
  FlushLines();
  canvas_->Arc(l, t, r, b, trunc32(x3), trunc32(y3), trunc32(x4), trunc32(y4));
  ++arcs_drawn;
}

void LightPainter::Text(double x, double y, std::string_view utf8) {
  if (log != nullptr) {
    log->texts.push_back(
        {std::string(utf8), static_cast<float>(x), static_cast<float>(y), canvas_->font.color});
  }
  if (!draw_text) return;
  FlushLines();
  canvas_->TextOut(trunc32(x), trunc32(y), utf8);
}

}  // namespace light

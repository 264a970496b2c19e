#include "classic/optics/painter.h"

#include <algorithm>
#include <array>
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

bool LightPainter::Offscreen(double x1, double y1, double x2, double y2) {
  // A shape inside the box reaches at most the pen's width beyond it.
  const double m = std::max(1, canvas_->pen.width) + 2;
  const double w = Width(), h = Height();
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  return right < -m || bottom < -m || left > w + m || top > h + m;
}

void LightPainter::Line(double x1, double y1, double x2, double y2) {
  const int ax = trunc32(x1), ay = trunc32(y1), bx = trunc32(x2), by = trunc32(y2);
  // Rays and hatch marks far off the picture cost no stroke.
  if (Offscreen(ax, ay, bx, by)) {
    canvas_->MoveTo(bx, by);
    return;
  }
  canvas_->MoveTo(ax, ay);
  canvas_->LineTo(bx, by);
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
  canvas_->Polyline(pts);
}

void LightPainter::Ellipse(double x1, double y1, double x2, double y2) {
  const int l = trunc32(x1), t = trunc32(y1), r = trunc32(x2), b = trunc32(y2);
  if (!Offscreen(l, t, r, b)) canvas_->Ellipse(l, t, r, b);
}

void LightPainter::Rectangle(double x1, double y1, double x2, double y2) {
  const int l = trunc32(x1), t = trunc32(y1), r = trunc32(x2), b = trunc32(y2);
  if (!Offscreen(l, t, r, b)) canvas_->Rectangle(l, t, r, b);
}

void LightPainter::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  const int l = trunc32(x1), t = trunc32(y1), r = trunc32(x2), b = trunc32(y2);
  if (!Offscreen(l, t, r, b)) canvas_->Arc(l, t, r, b, trunc32(x3), trunc32(y3), trunc32(x4), trunc32(y4));
}

void LightPainter::Text(double x, double y, std::string_view utf8) {
  if (log != nullptr) {
    log->texts.push_back(
        {std::string(utf8), static_cast<float>(x), static_cast<float>(y), canvas_->font.color});
  }
  if (draw_text) canvas_->TextOut(trunc32(x), trunc32(y), utf8);
}

}  // namespace light

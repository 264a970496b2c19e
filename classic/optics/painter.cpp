#include "classic/optics/painter.h"

#include <algorithm>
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

void LightPainter::Line(double x1, double y1, double x2, double y2) {
  canvas_->MoveTo(trunc32(x1), trunc32(y1));
  canvas_->LineTo(trunc32(x2), trunc32(y2));
}

void LightPainter::Segment(double x1, double y1, double x2, double y2, SegmentKind kind) {
  if (log != nullptr) {
    log->segments.push_back({static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                             static_cast<float>(y2), kind, canvas_->pen.color});
  }
  Line(x1, y1, x2, y2);
}

void LightPainter::Polyline(std::initializer_list<std::pair<double, double>> points) {
  std::vector<gfx::Point> pts;
  pts.reserve(points.size());
  for (const auto& [x, y] : points) pts.push_back({trunc32(x), trunc32(y)});
  canvas_->Polyline(pts);
}

void LightPainter::Ellipse(double x1, double y1, double x2, double y2) {
  canvas_->Ellipse(trunc32(x1), trunc32(y1), trunc32(x2), trunc32(y2));
}

void LightPainter::Rectangle(double x1, double y1, double x2, double y2) {
  canvas_->Rectangle(trunc32(x1), trunc32(y1), trunc32(x2), trunc32(y2));
}

void LightPainter::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  canvas_->Arc(trunc32(x1), trunc32(y1), trunc32(x2), trunc32(y2), trunc32(x3), trunc32(y3), trunc32(x4),
               trunc32(y4));
}

void LightPainter::Text(double x, double y, std::string_view utf8) {
  if (log != nullptr) {
    log->texts.push_back(
        {std::string(utf8), static_cast<float>(x), static_cast<float>(y), canvas_->font.color});
  }
  if (draw_text) canvas_->TextOut(trunc32(x), trunc32(y), utf8);
}

}  // namespace light

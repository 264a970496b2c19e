/*
 * Draws lines, polygons and arcs on a borrowed canvas in its high-quality mode, with a pen and
 * brush of its own. Settings gather in pen_ and brush_ and reach the canvas through ApplyPen just
 * before each shape. MoveTo, LineTo and Line share current_, which polygons and arcs leave alone.
 * The destructor writes to the canvas, so the canvas must outlive this object.
 */
#include "optics/draw/gdi_plus_canvas.h"

#include <cmath>
#include <vector>

namespace optics {

// The mask keeps the low three bytes: 0xFF102030 is stored as 0x102030. While the default is held,
// only remembered_ changes.
void TGDIPen::SetColor(gfx::Color bgr) {
  if (!hold_default_) current_ = bgr & 0xFFFFFF;
  remembered_ = bgr & 0xFFFFFF;
}

void TGDIPen::SetHoldDefaultColor(bool hold) {
  current_ = hold_default_ ? 0 : remembered_;
  hold_default_ = hold;
}

TGDIPlusCanvas::TGDIPlusCanvas(gfx::Canvas& canvas)
    : canvas_(canvas), saved_pen_(canvas.pen), saved_brush_(canvas.brush), saved_quality_(canvas.HighQuality()) {
  canvas_.SetHighQuality(true);
}

TGDIPlusCanvas::~TGDIPlusCanvas() {
  canvas_.SetHighQuality(saved_quality_);
  canvas_.pen = saved_pen_;
  canvas_.brush = saved_brush_;
}

// Style and mode are set again each time, so what FillPolygon forces on the canvas does not carry
// into the next shape. A width of 0.3 rounds to 0 and is raised to 1; 2.5 becomes 3.
void TGDIPlusCanvas::ApplyPen() {
  canvas_.pen.color = pen_.Current();
  // The smooth mode takes whole pixel widths; a hairline is one pixel.
  canvas_.pen.width = std::max(1, static_cast<int>(std::lround(pen_.Width())));
  canvas_.pen.style = gfx::PenStyle::Solid;
  canvas_.pen.mode = gfx::PenMode::Copy;
  canvas_.brush.color = brush_.color;
  canvas_.brush.style = brush_.Clear ? gfx::BrushStyle::Clear : gfx::BrushStyle::Solid;
}

void TGDIPlusCanvas::MoveTo(float x, float y) { current_ = {x, y}; }

void TGDIPlusCanvas::LineTo(float x, float y) {
  ApplyPen();
  canvas_.Line({current_.x, current_.y}, {x, y});
  current_ = {x, y};
}

void TGDIPlusCanvas::Line(float x1, float y1, float x2, float y2) {
  current_ = {x2, y2};
  ApplyPen();
  canvas_.Line({x1, y1}, {x2, y2});
}

namespace {
std::vector<gfx::PointF> ToPointFArray(std::span<const BaseDataStruct> points) {
  std::vector<gfx::PointF> out(points.size());
  for (size_t i = 0; i < points.size(); ++i) out[i] = {points[i].x, points[i].y};
  return out;
}
}  // namespace

void TGDIPlusCanvas::Polygon(std::span<const BaseDataStruct> points) {
  ApplyPen();
  const std::vector<gfx::PointF> pts = ToPointFArray(points);
  canvas_.Polygon(std::span<const gfx::PointF>(pts));
}

void TGDIPlusCanvas::FillPolygon(std::span<const BaseDataStruct> points) {
  ApplyPen();
  // These overrides must follow ApplyPen, which sets a solid pen and may set a clear brush.
  canvas_.pen.style = gfx::PenStyle::Clear;
  canvas_.brush.style = gfx::BrushStyle::Solid;
  const std::vector<gfx::PointF> pts = ToPointFArray(points);
  canvas_.Polygon(std::span<const gfx::PointF>(pts));
}

void TGDIPlusCanvas::Arc(float x1, float y1, float x2, float y2, float start_deg, float sweep_deg) {
  ApplyPen();
  canvas_.ArcF(x1, y1, x2, y2, start_deg, sweep_deg, !brush_.Clear);
}

}  // namespace optics

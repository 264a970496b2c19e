#pragma once
// Smooth drawing for the optics scene: a small canvas-like object with its
// own pen, brush and current point, made for one drawing on an existing
// canvas and destroyed after it. It draws through the canvas's antialiased
// float mode (one painter per image); the canvas's pen, brush and mode are
// put back when it is destroyed.
#include <span>

#include "optics/geometry/geometry.h"
#include "platform/gfx/canvas.h"

namespace optics {

class TGDIPen {
 public:
  // Only takes effect once HoldDefaultColor is off; remembered in any case.
  void SetColor(gfx::Color bgr);
  void SetHoldDefaultColor(bool hold);
  void SetWidth(float width) { width_ = width; }
  float Width() const { return width_; }
  // The colour the pen draws with (0x00BBGGRR).
  gfx::Color Current() const { return current_; }
  bool HoldDefaultColor() const { return hold_default_; }

 private:
  gfx::Color current_ = 0;      // opaque black, the default colour
  gfx::Color remembered_ = 0;
  bool hold_default_ = true;
  float width_ = 1.0f;
};

// Only the solid brush is ever selected; Clear leaves shapes unfilled.
class TGDIBrush {
 public:
  bool Clear = false;
  gfx::Color color = 0;  // opaque black
};

class TGDIPlusCanvas {
 public:
  explicit TGDIPlusCanvas(gfx::Canvas& canvas);
  ~TGDIPlusCanvas();
  TGDIPlusCanvas(const TGDIPlusCanvas&) = delete;
  TGDIPlusCanvas& operator=(const TGDIPlusCanvas&) = delete;

  TGDIPen& GetPen() { return pen_; }
  TGDIBrush& Brush() { return brush_; }

  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void Line(float x1, float y1, float x2, float y2);
  // Filled with the brush unless it is Clear (alternate rule), then outlined.
  void Polygon(std::span<const BaseDataStruct> points);
  void FillPolygon(std::span<const BaseDataStruct> points);
  // Angles in degrees clockwise from the x axis; corners in any order. The
  // pie is filled unless the brush is Clear, then the arc drawn.
  void Arc(float x1, float y1, float x2, float y2, float start_deg, float sweep_deg);

 private:
  void ApplyPen();
  gfx::Canvas& canvas_;
  gfx::Pen saved_pen_;
  gfx::Brush saved_brush_;
  bool saved_quality_;
  TGDIPen pen_;
  TGDIBrush brush_;
  BaseDataStruct current_;
};

}  // namespace optics

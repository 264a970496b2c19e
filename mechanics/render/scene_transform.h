#pragma once
// World metres (y up) to back-buffer pixels (y down), and the pen and
// selection helpers every drawing routine of the scene shares.
#include <cmath>
#include <cstdint>

#include "mechanics/model/integrator.h"
#include "mechanics/model/model.h"
#include "mechanics/model/tables.h"
#include "platform/gfx/canvas.h"
#include "platform/text/number.h"

namespace mech {

using gfx::Clip;
using gfx::kFar;
// Truncation toward zero that never overflows (NaN gives 0).
inline int Trunc(double v) { return Clip(text::TruncToInt(v)); }

// Moving objects, annotations and points are placed to the nearest pixel by
// the engine's ScreenX / ScreenY (halves up for non-negative results; -0.7
// gives 0, not -1), kept within the drawable range.
inline int ObjX(const ExperimentSettings& s, double x) { return Clip(ScreenX(s, x)); }
inline int ObjY(const ExperimentSettings& s, double y) { return Clip(ScreenY(s, y)); }
// Field regions, links and tracks are placed by plain truncation.
inline int PlainScreenX(const ExperimentSettings& s, double x) { return Trunc(s.origin_x + x / s.scale); }
inline int PlainScreenY(const ExperimentSettings& s, double y) { return Trunc(s.origin_y - y / s.scale); }
inline double ExactScreenX(const ExperimentSettings& s, double x) { return s.origin_x + x / s.scale; }
inline double ExactScreenY(const ExperimentSettings& s, double y) { return s.origin_y - y / s.scale; }
// Drawn radius of a moving object, at least 3 pixels.
inline int PixelRadius(const ExperimentSettings& s, double r) { return Clip(ScreenRadius(s, r)); }
// Scene editing's inverse of the transform. The difference is taken in
// double: a stored origin may be any int, and the pointer's place anywhere.
inline double WorldX(const ExperimentSettings& s, int X) {
  return (static_cast<double>(X) - s.origin_x) * s.scale;
}
inline double WorldY(const ExperimentSettings& s, int Y) {
  return (static_cast<double>(s.origin_y) - Y) * s.scale;
}

// The colour a selected element is drawn in.
inline gfx::Color HighlightColor(const ExperimentSettings& s) {
  return static_cast<gfx::Color>(s.back_color ^ 0xFFFFFF) & 0xFFFFFFu;
}

// Line-style codes of the element dialogs: 0 none, 1 solid, 2 thick, 3 dotted.
inline void SetLineStyle(gfx::Canvas& c, int code) {
  switch (code) {
    case 1:
      c.pen.style = gfx::PenStyle::Solid;
      c.pen.width = 1;
      break;
    case 2:
      c.pen.style = gfx::PenStyle::Solid;
      c.pen.width = 2;
      break;
    case 3:
      c.pen.style = gfx::PenStyle::Dot;
      c.pen.width = 1;
      break;
    default:
      c.pen.style = gfx::PenStyle::Clear;
      c.pen.width = 1;
      break;
  }
}

// A filled shape of an element: outline in its first style and colour, fill
// in its second colour when its second style is 1, none otherwise.
inline void SetShapePen(gfx::Canvas& c, const SUB_STRUCT& a) {
  SetLineStyle(c, a.style1);
  c.pen.color = static_cast<gfx::Color>(a.color1);
  c.brush.color = static_cast<gfx::Color>(a.color2);
  c.brush.style = a.style2 == 1 ? gfx::BrushStyle::Solid : gfx::BrushStyle::Clear;
}

// An outline in a dialog's line style and colour, with nothing filled.
inline void SetOutlinePen(gfx::Canvas& c, int style_code, gfx::Color color) {
  SetLineStyle(c, style_code);
  c.pen.color = color;
  c.brush.style = gfx::BrushStyle::Clear;
}

// Every drawing routine gives the pen style and width back as it found them.
class PenStyleGuard {
 public:
  explicit PenStyleGuard(gfx::Canvas& c) : c_(c), style_(c.pen.style), width_(c.pen.width) {}
  ~PenStyleGuard() {
    c_.pen.style = style_;
    c_.pen.width = width_;
  }
  PenStyleGuard(const PenStyleGuard&) = delete;
  PenStyleGuard& operator=(const PenStyleGuard&) = delete;

 private:
  gfx::Canvas& c_;
  gfx::PenStyle style_;
  int width_;
};

inline void Line(gfx::Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// A white resize handle outlined in black, `half` pixels each way, with the
// pen width the element's own drawing left on the canvas.
inline void DrawHandle(gfx::Canvas& c, int x, int y, int half = 8) {
  c.pen.color = gfx::clBlack;
  c.pen.style = gfx::PenStyle::Solid;
  c.brush.color = gfx::clWhite;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Rectangle(x - half, y - half, x + half, y + half);
}

// Outline in the highlight colour and handles at the four corners, in the
// order top-left, top-right, bottom-left, bottom-right.
inline void DrawCornerHandles(gfx::Canvas& c, int left, int top, int right, int bottom, int half = 8) {
  DrawHandle(c, left, top, half);
  DrawHandle(c, right, top, half);
  DrawHandle(c, left, bottom, half);
  DrawHandle(c, right, bottom, half);
}

// Direction of a drawn vector: atan(cy / cx), plus pi when cx < 0; on the
// y axis pi/2, 3pi/2 or 0.
inline double ArrowAngle(double cx, double cy) {
  if (cx != 0) return std::atan(cy / cx) + (cx < 0 ? M_PI : 0.0);
  if (cy > 0) return M_PI / 2;
  if (cy < 0) return 4.71238898038469;
  return 0.0;
}

// Walks an element table from slot 0 while the slot has a name, giving each
// element whose common attributes exist and say it is visible.
template <class Table, class F>
void ForEachVisibleElement(const Model& model, const Table& table, F&& f) {
  for (int i = 0; i < kMaxElements && !table.Name(i).empty(); ++i) {
    const int index = model.FindObjectByName(table.Name(i));
    if (index < 0) continue;
    const SUB_STRUCT& a = model.registry[index];
    if (a.visible != 0) f(i, a);
  }
}

}  // namespace mech

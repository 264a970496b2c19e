#pragma once
// The drawing surface of the scene picture: the platform canvas, plus an
// optional log of what the run draws (every line with its kind and its
// float ends before truncation) and of every text with its anchor, so tools
// and tests see the optics apart from the pixels.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/canvas.h"

namespace light {

enum class SegmentKind { Ray, Arrow, Normal, Incident, Extension, Partial, Guide };
const char* SegmentKindName(SegmentKind kind);

struct LoggedSegment {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  SegmentKind kind = SegmentKind::Ray;
  uint32_t color = 0;
};

struct LoggedText {
  std::string text;  // UTF-8
  float x = 0, y = 0;
  uint32_t color = 0;
};

struct DrawLog {
  std::vector<LoggedSegment> segments;
  std::vector<LoggedText> texts;
};

class LightPainter {
 public:
  explicit LightPainter(gfx::Canvas& canvas) : canvas_(&canvas) {}

  gfx::Canvas& Canvas() { return *canvas_; }
  int Width();
  int Height();

  // Where the log goes (nullptr: nothing is logged).
  DrawLog* log = nullptr;
  // Off for pictures that must not depend on the installed fonts.
  bool draw_text = true;

  void SetPenColor(uint32_t c) { canvas_->pen.color = c; }
  void SetPenWidth(int w) { canvas_->pen.width = w; }
  // A pen style number as the records store it; unknown numbers draw solid.
  void SetPenStyle(int32_t style);
  void SetPenStyle(gfx::PenStyle style) { canvas_->pen.style = style; }
  void SetFontSize(int points);
  void SetFontColor(uint32_t c) { canvas_->font.color = c; }
  void SetFontName(const std::string& name) { canvas_->font.name = name; }

  // Whether nothing drawn inside the box with the current pen can reach the
  // picture; such shapes are not handed to the canvas at all.
  bool Offscreen(double x1, double y1, double x2, double y2);

  // A line between two float points, each truncated toward zero.
  void Line(double x1, double y1, double x2, double y2);
  // The same, logged with its kind and the pen colour.
  void Segment(double x1, double y1, double x2, double y2, SegmentKind kind);
  // Lines through the points (each truncated); closing is the caller's.
  void Polyline(std::initializer_list<std::pair<double, double>> points);
  void Ellipse(double x1, double y1, double x2, double y2);
  void Rectangle(double x1, double y1, double x2, double y2);
  // The arc of the circle in the box, counter-clockwise from the radial
  // through (x3, y3) to the radial through (x4, y4).
  void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  // Text with its top-left corner at (x, y), logged with the font colour.
  void Text(double x, double y, std::string_view utf8);

 private:
  gfx::Canvas* canvas_;
};

}  // namespace light

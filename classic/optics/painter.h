#pragma once
// The drawing surface of the scene picture: the platform canvas, plus an
// optional log of what the run draws (every line with its kind and its
// float ends before truncation) and of every text with its anchor, so tools
// and tests see the optics apart from the pixels.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/last_of_equal_queue.h"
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
  // Lines handed to the canvas so far; lines asked for, drawn or not (each
  // was worked out); arcs handed to the canvas.
  uint64_t lines_drawn = 0;
  uint64_t lines_asked = 0;
  uint64_t arcs_drawn = 0;

  // A ray trapped between two mirrors draws the same few lines (its path,
  // arrowheads, normals, extensions) at every one of its hundreds of hits.
  // While lines are held, a line in the copy pen mode waits in a queue;
  // when the queue is drawn, of equal lines (same ends, pen and brush) only
  // the last is drawn, in the order of those last ones. Every pixel then
  // ends in the colour of the last line over it, as drawing them all would
  // leave it. Any other shape, and a line in another pen mode, draws the
  // queue first. The run's own drawing holds its lines; nothing else may
  // draw on the canvas meanwhile.
  void HoldLines(bool on);
  // Draws the held lines (the picture is about to be shown).
  void FlushLines();
  // Off: lines go to the canvas as they come, held or not (the picture the
  // held drawing must match).
  bool merge_repeated_lines = true;
  // On while what is drawn will be painted over whole before anyone sees
  // it: lines only move the pen.
  bool lines_covered = false;
  // Whether a line handed over now is drawn or logged: when not, a caller
  // need not work out where it goes (the pen's colour, width and style are
  // still set as for drawing, for what is drawn next).
  bool LinesWanted() const { return !lines_covered || log != nullptr; }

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
  // The same for what is drawn between the circles of radius r_in and
  // r_out around (cx, cy), float points truncated: an arc or hatch of a
  // circle far larger than the picture is offscreen though its box holds it.
  bool RingOffscreen(double cx, double cy, double r_in, double r_out);
  // The directions from (cx, cy), counter-clockwise with y up as the
  // drawing's angles go, in which lie all the points within `spread` of
  // which a shape drawn with the current pen can reach the picture: lo to
  // hi, less than half a turn apart. False when (cx, cy) lies too near the
  // picture for any direction to be left out.
  bool DirectionsToPicture(double cx, double cy, double spread, double& lo, double& hi);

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
  // How far beyond a shape's points the current pen may paint.
  double PenReach() const;
  struct HeldLine {
    int32_t x1, y1, x2, y2;
    uint32_t color;
    int32_t width;
    gfx::PenStyle style;
    gfx::BrushStyle brush_style;  // a styled line fills its gaps with a solid brush
    uint32_t brush_color;
    friend bool operator==(const HeldLine&, const HeldLine&) = default;
  };
  struct HeldLineHash {
    uint32_t operator()(const HeldLine& l) const;
  };
  // Lines a queue holds before it is drawn: bounds its memory whatever a run
  // draws, while a trapped ray's repeats (a few lines apart) still meet.
  static constexpr size_t kHeldLines = size_t{1} << 15;

  gfx::Canvas* canvas_;
  bool holding_ = false;
  base::LastOfEqualQueue<HeldLine, HeldLineHash> held_{kHeldLines};
};

}  // namespace light

/*
 * Turns calls for shapes, arcs and letters into drawing on one bitmap's canvas. The line and shape
 * methods set the pen or brush they need before they draw, so they do not depend on what an
 * earlier call left behind, but later calls paint over earlier ones. Polar turns angles into
 * points, which Arc hands to Path and Sector hands to Shape. Text ends in Path too, with one call
 * per glyph stroke.
 */
#include "circuit/frames/frame_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx/canvas.h"

namespace circuit::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Glyph {
  const char* key;  // one UTF-8 character
  std::vector<std::vector<gfx::Point>> strokes;
};

// Strokes lie on a grid 4 units wide and 6 high, with y downwards. A stroke of two equal points,
// as in ".", still shows as a dot because Path paints its end point separately.
const std::vector<Glyph>& Glyphs() {
  static const std::vector<Glyph> glyphs = {
      {"0", {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}}, {{4, 0}, {0, 6}}}},
      {"1", {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
      {"2", {{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 6}, {4, 6}}}},
      {"3", {{{0, 0}, {4, 0}, {4, 6}, {0, 6}}, {{1, 3}, {4, 3}}}},
      {"4", {{{0, 0}, {0, 3}, {4, 3}}, {{3, 0}, {3, 6}}}},
      {"5", {{{4, 0}, {0, 0}, {0, 3}, {4, 3}, {4, 6}, {0, 6}}}},
      {"6", {{{4, 0}, {0, 0}, {0, 6}, {4, 6}, {4, 3}, {0, 3}}}},
      {"7", {{{0, 0}, {4, 0}, {2, 6}}}},
      {"8", {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}}, {{0, 3}, {4, 3}}}},
      {"9", {{{4, 3}, {0, 3}, {0, 0}, {4, 0}, {4, 6}, {0, 6}}}},
      {"+", {{{0, 3}, {4, 3}}, {{2, 1}, {2, 5}}}},
      {"-", {{{0, 3}, {4, 3}}}},
      {".", {{{2, 6}, {2, 6}}}},
      {":", {{{2, 2}, {2, 2}}, {{2, 5}, {2, 5}}}},
      {"V", {{{0, 0}, {2, 6}, {4, 0}}}},
      {"A", {{{0, 6}, {2, 0}, {4, 6}}, {{1, 4}, {3, 4}}}},
      {"G", {{{4, 0}, {0, 0}, {0, 6}, {4, 6}, {4, 3}, {2, 3}}}},
      {"N", {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
      {"S", {{{4, 0}, {0, 0}, {0, 3}, {4, 3}, {4, 6}, {0, 6}}}},
      {"C", {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}}},
      {"B", {{{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}, {{0, 3}, {3, 3}}}},
      {"E", {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
      {"F", {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
      {"Q", {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}}, {{2, 4}, {4, 6}}}},
      {"m", {{{0, 6}, {0, 2}, {4, 2}, {4, 6}}, {{2, 2}, {2, 6}}}},
      {"x", {{{0, 2}, {4, 6}}, {{0, 6}, {4, 2}}}},
      {"~", {{{0, 4}, {1, 3}, {3, 5}, {4, 4}}}},
      {"Ω", {{{0, 6}, {1, 6}, {1, 5}, {0, 4}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 4}, {3, 5}, {3, 6}, {4, 6}}}},
  };
  return glyphs;
}

// The glyph that starts at letters[i], and the length of its character.
const Glyph* GlyphAt(std::string_view letters, size_t i, size_t& length) {
  // No key is the beginning of another, so the order of the table does not matter; a new key has
  // to keep to this.
  for (const Glyph& g : Glyphs()) {
    const std::string_view key(g.key);
    if (letters.substr(i, key.size()) == key) {
      length = key.size();
      return &g;
    }
  }
  // An unknown character is passed over byte by byte: one of three UTF-8 bytes leaves three blank
  // cells in Text and counts as three in TextWidth.
  length = 1;
  return nullptr;
}

}  // namespace

gfx::Point Polar(double cx, double cy, double r, double degrees) {
  const double a = degrees * kPi / 180.0;
  // The sine is subtracted because y grows downwards: radius 20 at 90 degrees about (40, 22) gives
  // (40, 2), above the centre.
  return {static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy - r * std::sin(a)))};
}

Art::Art(int width, int height) : picture_(width, height) { picture_.Fill(gfx::clWhite); }

void Art::Line(int x1, int y1, int x2, int y2, gfx::Color color, int width) { Path({{x1, y1}, {x2, y2}}, color, width); }

void Art::Path(std::initializer_list<gfx::Point> points, gfx::Color color, int width) {
  Path(std::vector<gfx::Point>(points), color, width);
}

void Art::Path(const std::vector<gfx::Point>& points, gfx::Color color, int width) {
  // The first and last points are read below, so there must be at least one.
  if (points.empty()) return;
  gfx::Canvas& c = picture_.Canvas();
  c.pen = {color, width, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.MoveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) c.LineTo(points[i].x, points[i].y);
  // Lines leave out their last pixel; the path's end is part of the drawing.
  const gfx::Point& end = points.back();
  if (width <= 1) {
    c.SetPixel(end.x, end.y, color);
  } else {
    // The end is a square as wide as the pen. Width 3 gives h = 1 and covers end - 1 to end + 1;
    // width 2 covers end - 1 and end, since the right and bottom edges lie outside.
    const int h = width / 2;
    c.brush = {color, gfx::BrushStyle::Solid};
    c.FillRect({end.x - h, end.y - h, end.x - h + width, end.y - h + width});
  }
}

void Art::Box(int left, int top, int right, int bottom, gfx::Color fill, gfx::Color outline) {
  gfx::Canvas& c = picture_.Canvas();
  // Without an outline the pen takes the fill colour, so the border pixels are painted like the
  // inside and the box keeps its full size.
  c.pen = {outline == gfx::clNone ? fill : outline, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {fill, fill == gfx::clNone ? gfx::BrushStyle::Clear : gfx::BrushStyle::Solid};
  c.Rectangle(left, top, right, bottom);
}

void Art::Oval(int left, int top, int right, int bottom, gfx::Color fill, gfx::Color outline) {
  gfx::Canvas& c = picture_.Canvas();
  c.pen = {outline == gfx::clNone ? fill : outline, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {fill, fill == gfx::clNone ? gfx::BrushStyle::Clear : gfx::BrushStyle::Solid};
  c.Ellipse(left, top, right, bottom);
}

void Art::Circle(int cx, int cy, int r, gfx::Color fill, gfx::Color outline) {
  // The extra 1 makes up for the edges that lie outside: radius 12 about x = 19 passes 7 and 32,
  // covering 7 to 31, which is 2r + 1 pixels.
  Oval(cx - r, cy - r, cx + r + 1, cy + r + 1, fill, outline);
}

void Art::Shape(std::initializer_list<gfx::Point> points, gfx::Color fill, gfx::Color outline) {
  Shape(std::vector<gfx::Point>(points), fill, outline);
}

void Art::Shape(const std::vector<gfx::Point>& points, gfx::Color fill, gfx::Color outline) {
  gfx::Canvas& c = picture_.Canvas();
  c.pen = {outline == gfx::clNone ? fill : outline, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {fill, fill == gfx::clNone ? gfx::BrushStyle::Clear : gfx::BrushStyle::Solid};
  c.Polygon(points);
}

void Art::Sector(int cx, int cy, int r, double from, double to, gfx::Color fill, gfx::Color outline) {
  // Starting at the centre makes the two radii edges of the polygon.
  std::vector<gfx::Point> points{{cx, cy}};
  // About one step per 6 degrees and never fewer than two: a half circle takes 30 steps, hence 31
  // points. The absolute value lets `to` be smaller than `from`.
  const int steps = std::max(2, static_cast<int>(std::fabs(to - from) / 6));
  for (int i = 0; i <= steps; ++i) points.push_back(Polar(cx, cy, r, from + (to - from) * i / steps));
  Shape(points, fill, outline);
}

void Art::Arc(int cx, int cy, int r, double from, double to, gfx::Color color, int width) {
  std::vector<gfx::Point> points;
  // Finer than a sector, at about 4 degrees a step: 20 degrees give 5 steps and 6 points.
  const int steps = std::max(2, static_cast<int>(std::fabs(to - from) / 4));
  for (int i = 0; i <= steps; ++i) points.push_back(Polar(cx, cy, r, from + (to - from) * i / steps));
  Path(points, color, width);
}

void Art::Text(int x, int y, std::string_view letters, int unit, gfx::Color color, int width) {
  size_t i = 0;
  while (i < letters.size()) {
    size_t length = 1;
    const Glyph* g = GlyphAt(letters, i, length);
    if (g != nullptr) {
      for (const auto& stroke : g->strokes) {
        std::vector<gfx::Point> pts;
        for (const gfx::Point& p : stroke) pts.push_back({x + p.x * unit, y + p.y * unit});
        Path(pts, color, width);
      }
    }
    // A cell is 6 units, 4 for the letter and 2 for the gap. Unknown characters move on as well,
    // in step with TextWidth.
    x += 6 * unit;
    i += length;
  }
}

int Art::TextWidth(std::string_view letters, int unit) const {
  int n = 0;
  for (size_t i = 0; i < letters.size();) {
    size_t length = 1;
    GlyphAt(letters, i, length);
    i += length;
    ++n;
  }
  // The gap after the last letter is not counted: "0.2" at unit 1 is 3 * 6 - 2 = 16 pixels.
  // Characters are counted, not bytes, so "Ω" is one cell.
  return n == 0 ? 0 : n * 6 * unit - 2 * unit;
}

void Art::Tick(int cx, int cy, int r, int length, double degrees, gfx::Color color, int width) {
  const gfx::Point a = Polar(cx, cy, r - length, degrees);
  const gfx::Point b = Polar(cx, cy, r, degrees);
  Line(a.x, a.y, b.x, b.y, color, width);
}

void Art::Dot(int x, int y, gfx::Color color) { picture_.Canvas().SetPixel(x, y, color); }

}  // namespace circuit::art

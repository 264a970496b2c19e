#pragma once
// The toolkit the built-in frame pictures are drawn with: shapes in a few
// calls and letters from a small stroke font, so that the pictures come out
// the same on every machine whatever fonts it has.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace circuit::art {

// Colours of the drawings.
inline constexpr gfx::Color kInk = gfx::Rgb(20, 20, 20);
inline constexpr gfx::Color kMetal = gfx::Rgb(150, 150, 158);
inline constexpr gfx::Color kDarkMetal = gfx::Rgb(90, 90, 98);
inline constexpr gfx::Color kCopper = gfx::Rgb(200, 110, 40);
inline constexpr gfx::Color kBrass = gfx::Rgb(214, 170, 60);
inline constexpr gfx::Color kWood = gfx::Rgb(206, 164, 110);
inline constexpr gfx::Color kDarkWood = gfx::Rgb(150, 105, 60);
inline constexpr gfx::Color kPlusRed = gfx::Rgb(210, 30, 30);
inline constexpr gfx::Color kCase = gfx::Rgb(60, 70, 90);
inline constexpr gfx::Color kFace = gfx::Rgb(250, 246, 228);
inline constexpr gfx::Color kGlass = gfx::Rgb(222, 236, 246);
inline constexpr gfx::Color kLcd = gfx::Rgb(200, 222, 190);

// The lamp colours in the order the signal lamp and the photocell number
// them: red, orange, yellow, green, cyan, blue, violet.
inline constexpr gfx::Color kLampColors[7] = {gfx::Rgb(235, 30, 30),  gfx::Rgb(255, 140, 0),
                                              gfx::Rgb(250, 220, 0),  gfx::Rgb(20, 190, 40),
                                              gfx::Rgb(0, 200, 210),  gfx::Rgb(30, 70, 240),
                                              gfx::Rgb(150, 40, 220)};

class Art {
 public:
  // A white picture of the given size.
  Art(int width, int height);

  gfx::Bitmap& Picture() { return picture_; }
  int Width() const { return picture_.Width(); }
  int Height() const { return picture_.Height(); }

  void Line(int x1, int y1, int x2, int y2, gfx::Color color, int width = 1);
  // A chain of lines through the points, the last pixel included.
  void Path(std::initializer_list<gfx::Point> points, gfx::Color color, int width = 1);
  void Path(const std::vector<gfx::Point>& points, gfx::Color color, int width = 1);
  // Filled (fill != clNone) and outlined (outline != clNone) shapes; the
  // right and bottom edges lie outside, as with every rectangle here.
  void Box(int left, int top, int right, int bottom, gfx::Color fill, gfx::Color outline = kInk);
  void Oval(int left, int top, int right, int bottom, gfx::Color fill, gfx::Color outline = kInk);
  void Circle(int cx, int cy, int r, gfx::Color fill, gfx::Color outline = kInk);
  void Shape(std::initializer_list<gfx::Point> points, gfx::Color fill, gfx::Color outline = kInk);
  void Shape(const std::vector<gfx::Point>& points, gfx::Color fill, gfx::Color outline = kInk);
  // The sector of the circle from `from` to `to` degrees, counter-clockwise
  // on the screen from the +x axis.
  void Sector(int cx, int cy, int r, double from, double to, gfx::Color fill, gfx::Color outline = kInk);
  // The arc of the circle from `from` to `to` degrees, counter-clockwise.
  void Arc(int cx, int cy, int r, double from, double to, gfx::Color color, int width = 1);
  // Stroke letters (digits, + - . V A G N S C B E F Q m x ~ and Ω) with
  // their top-left corner at (x, y), `unit` pixels per font unit (a letter
  // is 4 units wide and 6 high).
  void Text(int x, int y, std::string_view letters, int unit, gfx::Color color, int width = 1);
  int TextWidth(std::string_view letters, int unit) const;
  // A short stroke on the circle of radius r (from r - length to r) at the
  // angle in degrees, counter-clockwise from +x.
  void Tick(int cx, int cy, int r, int length, double degrees, gfx::Color color, int width = 1);
  void Dot(int x, int y, gfx::Color color);

 private:
  gfx::Bitmap picture_;
};

// A point at distance r from (cx, cy) at the angle in degrees, counter-
// clockwise on the screen from +x (y downwards).
gfx::Point Polar(double cx, double cy, double r, double degrees);

}  // namespace circuit::art

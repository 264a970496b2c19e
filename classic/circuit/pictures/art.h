#pragma once
// A small toolbox for drawing the player's own component pictures: plain
// shapes in the classroom palette on a white ground (white is what a
// component picture leaves out when drawn, so faces use an off-white).
#include <string>
#include <string_view>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace volt::art {

inline constexpr gfx::Color kInk = gfx::Rgb(40, 40, 40);
inline constexpr gfx::Color kFace = gfx::Rgb(250, 250, 244);
inline constexpr gfx::Color kCase = gfx::Rgb(206, 210, 216);
inline constexpr gfx::Color kCaseDark = gfx::Rgb(120, 126, 136);
inline constexpr gfx::Color kBoard = gfx::Rgb(214, 180, 128);
inline constexpr gfx::Color kBoardDark = gfx::Rgb(150, 110, 60);
inline constexpr gfx::Color kBrass = gfx::Rgb(212, 170, 60);
inline constexpr gfx::Color kCopper = gfx::Rgb(190, 110, 50);
inline constexpr gfx::Color kRed = gfx::Rgb(210, 40, 40);
inline constexpr gfx::Color kBlue = gfx::Rgb(40, 80, 200);
inline constexpr gfx::Color kMetal = gfx::Rgb(160, 164, 170);
inline constexpr gfx::Color kWood = gfx::Rgb(226, 196, 146);
inline constexpr gfx::Color kGlass = gfx::Rgb(225, 238, 246);

class Art {
 public:
  Art(int width, int height) : bitmap_(width, height) { bitmap_.Fill(gfx::clWhite); }

  gfx::Canvas& C() { return bitmap_.Canvas(); }
  gfx::Bitmap Take() { return std::move(bitmap_); }
  int W() const { return bitmap_.Width(); }
  int H() const { return bitmap_.Height(); }

  // A filled rectangle with a one-pixel edge (x2, y2 exclusive).
  void Box(int x1, int y1, int x2, int y2, gfx::Color fill, gfx::Color edge = kInk) {
    gfx::Canvas& c = C();
    c.pen = {edge, 1};
    c.brush = {fill, gfx::BrushStyle::Solid};
    c.Rectangle(x1, y1, x2, y2);
  }
  void Frame(int x1, int y1, int x2, int y2, gfx::Color edge, int width = 1) {
    gfx::Canvas& c = C();
    c.pen = {edge, width};
    c.brush.style = gfx::BrushStyle::Clear;
    c.Rectangle(x1, y1, x2, y2);
  }
  void Line(int x1, int y1, int x2, int y2, gfx::Color colour = kInk, int width = 1) {
    gfx::Canvas& c = C();
    c.pen = {colour, width};
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  }
  void Disc(int cx, int cy, int r, gfx::Color fill, gfx::Color edge = kInk) {
    gfx::Canvas& c = C();
    c.pen = {edge, 1};
    c.brush = {fill, gfx::BrushStyle::Solid};
    c.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
  }
  void Ring(int cx, int cy, int r, gfx::Color edge, int width = 1) {
    gfx::Canvas& c = C();
    c.pen = {edge, width};
    c.brush.style = gfx::BrushStyle::Clear;
    c.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
  }
  // A terminal post seen from above: a brass nut with a dark hole.
  void Post(int cx, int cy, gfx::Color nut = kBrass) {
    Disc(cx, cy, 4, nut);
    Disc(cx, cy, 1, kInk);
  }
  // Text with its top-left at (x, y), in a face resolved from the stored name.
  void Text(int x, int y, std::string_view s, gfx::Color colour = kInk, int pixel_height = 11, bool bold = false,
            const char* face = "Arial") {
    gfx::Canvas& c = C();
    c.brush.style = gfx::BrushStyle::Clear;
    c.font.name = face;
    c.font.SetHeight(-pixel_height);
    c.font.style = bold ? unsigned(gfx::kFontBold) : 0u;
    c.font.color = colour;
    c.TextOut(x, y, s);
  }
  // The same centred on x.
  void TextCentred(int x, int y, std::string_view s, gfx::Color colour = kInk, int pixel_height = 11,
                   bool bold = false, const char* face = "Arial") {
    gfx::Canvas& c = C();
    c.font.name = face;
    c.font.SetHeight(-pixel_height);
    c.font.style = bold ? unsigned(gfx::kFontBold) : 0u;
    Text(x - c.TextWidth(s) / 2, y, s, colour, pixel_height, bold, face);
  }

 private:
  gfx::Bitmap bitmap_;
};

}  // namespace volt::art

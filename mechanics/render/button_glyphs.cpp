/*
 * Draws the pictures of the tool and run buttons in code, each on a fresh square bitmap filled
 * with the key colour. ToolGlyph picks a tool picture by number and RunButtonGlyph picks a run
 * control by its enum value. Both build on small helpers that set the canvas pen and brush and
 * then draw. That state carries over from one step to the next, so a shape has to set the pen or
 * brush it needs first. Later shapes cover earlier ones, which makes the drawing order part of the
 * picture.
 */
#include "mechanics/render/button_glyphs.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/gfx/canvas.h"
#include "platform/gfx/color.h"

namespace mech {

namespace {

// Keyed out by the buttons: nothing of a picture is drawn in this colour.
constexpr gfx::Color kKey = gfx::Rgb(255, 0, 255);
constexpr gfx::Color kBall = gfx::Rgb(200, 30, 30);
constexpr gfx::Color kWood = gfx::Rgb(170, 110, 50);
constexpr gfx::Color kSteel = gfx::Rgb(70, 70, 90);
constexpr gfx::Color kField = gfx::Rgb(0, 90, 200);
constexpr gfx::Color kInk = gfx::Rgb(20, 20, 20);
constexpr gfx::Color kString = gfx::Rgb(120, 90, 40);

// Pixels that no later step touches keep the key colour and so drop out on the button.
gfx::Bitmap Blank(int size) {
  gfx::Bitmap b(size, size);
  b.Fill(kKey);
  return b;
}

// Sets every pen field used here, so nothing is left over from an earlier step; leaving out width
// brings a thick pen back to 1.
void Pen(gfx::Canvas& c, gfx::Color color, int width = 1) {
  c.pen.color = color;
  c.pen.width = width;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
}

// Also makes the brush solid again, which is needed after Text has left it clear.
void Fill(gfx::Canvas& c, gfx::Color color) {
  c.brush.color = color;
  c.brush.style = gfx::BrushStyle::Solid;
}

void Line(gfx::Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

void Ball(gfx::Canvas& c, int cx, int cy, int r) {
  Pen(c, gfx::Rgb(120, 0, 0));
  Fill(c, kBall);
  // The box is 2r + 1 wide, an odd number, so the ball can centre on the pixel (cx, cy).
  c.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
  // A highlight so it reads as a ball, not a disc.
  Pen(c, gfx::Rgb(255, 170, 170));
  Fill(c, gfx::Rgb(255, 170, 170));
  // The spot is 3 wide whatever the radius, up and left of the centre: for r = 5 it runs from cx -
  // 3 to cx.
  c.Ellipse(cx - r / 2 - 1, cy - r / 2 - 1, cx - r / 2 + 2, cy - r / 2 + 2);
}

void Ceiling(gfx::Canvas& c) {
  Pen(c, kInk);
  Line(c, 6, 3, 27, 3);
  // Five slanted strokes above the line at y = 3 mark it as a fixed support. Hanging links start
  // at that same y.
  for (int x = 8; x <= 26; x += 4) Line(c, x, 3, x - 3, 0);
}

// A zigzag spring from (x1, y1) to (x2, y2) with `turns` teeth.
void Spring(gfx::Canvas& c, double x1, double y1, double x2, double y2, int turns) {
  Pen(c, kSteel);
  const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
  // (nx, ny) is at right angles to the spring and 3 long, the reach of each tooth. The two ends
  // must differ, since length is a divisor.
  const double nx = -dy / length * 3, ny = dx / length * 3;
  c.MoveTo(static_cast<int>(x1), static_cast<int>(y1));
  // Odd points go to one side and even ones to the other. For the hanging spring, 4 turns give 7
  // inner points; the first is at (13, 5) and the next swings over to x = 19.
  for (int i = 1; i < 2 * turns; ++i) {
    const double t = static_cast<double>(i) / (2 * turns);
    const double side = i % 2 ? 1 : -1;
    c.LineTo(static_cast<int>(std::lround(x1 + dx * t + side * nx)),
             static_cast<int>(std::lround(y1 + dy * t + side * ny)));
  }
  c.LineTo(static_cast<int>(x2), static_cast<int>(y2));
}

void Link(gfx::Canvas& c, gfx::Color color, int width, int x1, int y1, int x2, int y2) {
  Pen(c, color, width);
  Line(c, x1, y1, x2, y2);
}

// A ball hanging from the ceiling by what `link` draws down the middle.
template <class Draw>
void Hanging(gfx::Canvas& c, Draw link) {
  Ceiling(c);
  // The link comes before the ball so that the ball covers its lower end at y = 20.
  link();
  Ball(c, 16, 25, 5);
}

// Two balls joined by what `link` draws between them.
template <class Draw>
void Connecting(gfx::Canvas& c, Draw link) {
  // The balls go on last and hide the ends of the link: a rope from x = 8 to 24 starts and stops
  // inside them.
  link();
  Ball(c, 6, 16, 5);
  Ball(c, 26, 16, 5);
}

// The head's strokes go back to x2 - 4, so the arrow reads correctly just for x2 greater than x1.
void Arrow(gfx::Canvas& c, int x1, int y, int x2) {
  Line(c, x1, y, x2, y);
  Line(c, x2, y, x2 - 4, y - 3);
  Line(c, x2, y, x2 - 4, y + 3);
}

void Text(gfx::Canvas& c, int x, int y, const char* text, int height, gfx::Color color) {
  c.font.name = "Arial";
  c.font.SetHeight(-height);
  c.font.color = color;
  c.font.style = gfx::kFontBold;
  // A clear brush keeps the letters from getting a filled box behind them. It stays clear
  // afterwards, so the next filled shape has to call Fill.
  c.brush.style = gfx::BrushStyle::Clear;
  c.TextOut(x, y, text);
}

// The select button's pointer; it fits the select button's low height.
gfx::Bitmap Pointer() {
  gfx::Bitmap b = Blank(kRunGlyphSize);
  gfx::Canvas& c = b.Canvas();
  Pen(c, kInk);
  // Pen and brush share one colour, so the outline blends into a solid shape.
  Fill(c, kInk);
  const gfx::Point arrow[] = {{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}};
  c.Polygon(arrow);
  return b;
}

}  // namespace

gfx::Bitmap ToolGlyph(int number) {
  // The pointer is handled before the switch because its bitmap has the run glyph size, not the
  // tool glyph size.
  if (number == 16) return Pointer();
  gfx::Bitmap b = Blank(kToolGlyphSize);
  gfx::Canvas& c = b.Canvas();
  switch (number) {
    case 1:  // moving object
      Ball(c, 16, 15, 10);
      break;
    case 4:  // slider on a plate
      Pen(c, kInk);
      Fill(c, kWood);
      c.Rectangle(2, 21, 30, 26);
      Fill(c, gfx::Rgb(90, 140, 220));
      c.Rectangle(10, 12, 21, 21);
      break;
    case 18:  // plate
      Pen(c, kInk);
      Fill(c, kWood);
      c.Rectangle(2, 13, 30, 20);
      break;
    case 19: {  // slope
      Pen(c, kInk);
      Fill(c, kWood);
      const gfx::Point wedge[] = {{3, 26}, {29, 26}, {29, 8}};
      c.Polygon(wedge);
      break;
    }
    case 2:  // point charge
      Pen(c, gfx::Rgb(150, 0, 0));
      Fill(c, gfx::Rgb(255, 210, 60));
      c.Ellipse(6, 6, 27, 27);
      // The plus sign needs a thicker pen than the outline, so the pen is set a second time.
      Pen(c, gfx::Rgb(150, 0, 0), 2);
      Line(c, 11, 16, 22, 16);
      Line(c, 16, 11, 16, 22);
      break;
    case 6:  // gravitation centre
      Pen(c, gfx::Rgb(0, 0, 90));
      Fill(c, gfx::Rgb(60, 90, 190));
      c.Ellipse(5, 5, 28, 28);
      Text(c, 11, 8, "M", 14, gfx::clWhite);
      break;
    case 3:  // uniform electric field
      Pen(c, kField);
      // Gives four arrows, at y = 7, 13, 19 and 25.
      for (int y = 7; y <= 25; y += 6) Arrow(c, 4, y, 28);
      Text(c, 2, 0, "E", 10, kField);
      break;
    case 5:  // uniform magnetic field
      Pen(c, gfx::Rgb(0, 120, 60));
      // A grid of three by three crosses, centred at 7, 16 and 25 each way: the usual sign for a
      // field pointing into the page.
      for (int y = 7; y <= 25; y += 9)
        for (int x = 7; x <= 25; x += 9) {
          Line(c, x - 3, y - 3, x + 4, y + 4);
          Line(c, x + 3, y - 3, x - 4, y + 4);
        }
      break;
    case 7:  // damping medium
      Pen(c, gfx::Rgb(0, 80, 160));
      Fill(c, gfx::Rgb(150, 200, 240));
      c.Rectangle(3, 6, 29, 27);
      for (int y = 11; y <= 23; y += 6) {
        c.MoveTo(5, y);
        // x / 4 goes 1, 2, 3 and so on as x grows by 4, so the points fall below and above y in
        // turn and draw a ripple.
        for (int x = 5; x <= 27; x += 4) c.LineTo(x + 2, y + (x / 4 % 2 ? 1 : -1));
      }
      break;
    case 12:  // hanging spring
      Hanging(c, [&] { Spring(c, 16, 3, 16, 20, 4); });
      break;
    case 13:  // connecting spring
      Connecting(c, [&] { Spring(c, 9, 16, 23, 16, 3); });
      break;
    case 8:  // hanging string
      Hanging(c, [&] { Link(c, kString, 1, 16, 3, 16, 20); });
      break;
    case 9:  // connecting rope
      Connecting(c, [&] { Link(c, kString, 1, 8, 16, 24, 16); });
      break;
    case 11:  // hanging rod
      // The rod differs from the string in colour and in its width of 3, which makes it look
      // stiff.
      Hanging(c, [&] { Link(c, kSteel, 3, 16, 3, 16, 20); });
      break;
    case 10:  // connecting rod
      Connecting(c, [&] { Link(c, kSteel, 3, 8, 16, 24, 16); });
      break;
    case 14:  // straight track
      Pen(c, kSteel, 3);
      Line(c, 3, 25, 29, 9);
      break;
    case 15:  // arc track
      Pen(c, kSteel, 3);
      c.brush.style = gfx::BrushStyle::Clear;
      // The box is centred on (16, 7) and both end points are level with that centre, so the arc
      // is half an ellipse. The half that fits the picture runs from y = 7 down to 28.
      c.Arc(2, -14, 30, 28, 2, 7, 30, 7);
      break;
    case 23:  // nail
      Pen(c, kInk);
      Fill(c, gfx::Rgb(160, 160, 160));
      c.Ellipse(11, 11, 22, 22);
      Fill(c, kInk);
      c.Ellipse(14, 14, 19, 19);
      break;
    case 24:  // pulley
      Pen(c, kInk);
      Fill(c, gfx::Rgb(200, 200, 200));
      c.Ellipse(6, 4, 27, 25);
      Fill(c, kInk);
      c.Ellipse(14, 12, 19, 17);
      Pen(c, kString);
      // The two strings start level with the wheel's centre at its left and right edges, so they
      // seem to run over it.
      Line(c, 6, 14, 6, 31);
      Line(c, 26, 14, 26, 31);
      break;
    case 20:  // auxiliary point
      Pen(c, kField, 2);
      Line(c, 10, 16, 23, 16);
      Line(c, 16, 10, 16, 23);
      Text(c, 18, 1, "P", 11, kField);
      break;
    case 17:  // one-line note
      Pen(c, kInk);
      Fill(c, gfx::clWhite);
      c.Rectangle(1, 9, 31, 24);
      Text(c, 4, 10, "Aa", 12, kInk);
      break;
    case 21:  // multi-line note
      Pen(c, kInk);
      Fill(c, gfx::clWhite);
      c.Rectangle(4, 3, 28, 29);
      // Five text lines, the last cut short at x = 18 like the end of a paragraph.
      for (int y = 8; y <= 24; y += 4) Line(c, 7, y, y == 24 ? 18 : 25, y);
      break;
    case 22:  // curve object
      Pen(c, kInk);
      Line(c, 4, 28, 29, 28);
      Line(c, 5, 29, 5, 3);
      Pen(c, gfx::Rgb(200, 30, 30), 2);
      c.MoveTo(5, 27);
      for (int x = 6; x <= 28; x += 2) {
        // t runs from just above 0 to 1, a quarter of a sine wave: the curve starts at y = 27, is
        // at 12 for x = 16 and flattens out at 5 for x = 28.
        const double t = (x - 5) / 23.0;
        c.LineTo(x, static_cast<int>(std::lround(27 - 22 * std::sin(t * std::numbers::pi / 2))));
      }
      break;
    default:
      // A number without a picture gives a default bitmap instead of a square of key colour.
      return gfx::Bitmap();
  }
  return b;
}

// The run glyphs share one size and take no text; a value outside the cases would leave the bitmap
// blank.
gfx::Bitmap RunButtonGlyph(RunGlyph which) {
  gfx::Bitmap b = Blank(kRunGlyphSize);
  gfx::Canvas& c = b.Canvas();
  switch (which) {
    case RunGlyph::Run: {
      Pen(c, gfx::Rgb(0, 110, 0));
      Fill(c, gfx::Rgb(0, 170, 0));
      const gfx::Point play[] = {{4, 2}, {4, 13}, {13, 7}};
      c.Polygon(play);
      break;
    }
    case RunGlyph::Stop:
      Pen(c, gfx::Rgb(140, 0, 0));
      Fill(c, gfx::Rgb(210, 30, 30));
      c.Rectangle(3, 3, 13, 13);
      break;
    case RunGlyph::Pause:
      Pen(c, gfx::Rgb(0, 40, 120));
      Fill(c, gfx::Rgb(40, 90, 200));
      // Two bars 4 wide with a gap of 2 between them, which stays in the key colour.
      c.Rectangle(3, 2, 7, 14);
      c.Rectangle(9, 2, 13, 14);
      break;
    case RunGlyph::Settings:
      Pen(c, kInk);
      Fill(c, gfx::Rgb(150, 150, 150));
      c.Ellipse(2, 2, 14, 14);
      // The hole is painted white, so it stays white on the button instead of letting the button's
      // face show through.
      Fill(c, gfx::clWhite);
      c.Ellipse(6, 6, 10, 10);
      break;
    case RunGlyph::Exit:
      // The cross is just two lines, so it needs width 2 to stand out and no brush.
      Pen(c, gfx::Rgb(140, 0, 0), 2);
      Line(c, 3, 3, 12, 12);
      Line(c, 12, 3, 3, 12);
      break;
  }
  return b;
}

}  // namespace mech

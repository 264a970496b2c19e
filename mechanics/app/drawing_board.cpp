/*
 * Pen strokes and eraser marks are painted into one bitmap whose key colour counts as transparent,
 * so erasing is simply painting in that colour. A press turns an armed tool into a stroke, each
 * move extends it from the previous position, and the release arms it again. The pen is tested
 * before the eraser and wins if both are armed.
 */
#include "mechanics/app/drawing_board.h"

#include <cmath>

#include "platform/text/number.h"

namespace mech {

namespace {
// The pen takes the key colour as well as the brush, because a shape's outline is drawn with the
// pen and would otherwise stay visible.
void KeyPenAndBrush(gfx::Canvas& c, gfx::Color key) {
  c.pen.color = key;
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.color = key;
  c.brush.style = gfx::BrushStyle::Solid;
}
}  // namespace

// A move of 5 pixels gives 8, 22 gives 1 and 23 already gives 0, so pen_move raises the result to
// at least 1.
int SpeedPenWidth(double d) { return text::TruncToInt(10 - 0.4 * d); }

void DrawingBoard::make_board() {
  stroke_bitmap = std::make_unique<gfx::Bitmap>(board_width, board_height);
  stroke_bitmap->SetPixelFormat(32);
  stroke_bitmap->transparent = true;
  stroke_bitmap->transparent_color = key_colour;
  gfx::Canvas& c = stroke_bitmap->Canvas();
  KeyPenAndBrush(c, key_colour);
  c.Rectangle(0, 0, board_width, board_height);
  scene_snapshot = gfx::Bitmap();
}

void DrawingBoard::clear_board() {
  if (!stroke_bitmap) return;
  gfx::Canvas& c = stroke_bitmap->Canvas();
  KeyPenAndBrush(c, key_colour);
  // The bitmap's own size is used, since board_width and board_height can change after it was
  // made.
  c.Rectangle(0, 0, stroke_bitmap->Width(), stroke_bitmap->Height());
}

void DrawingBoard::Draw_board(gfx::Canvas& canvas) const {
  if (stroke_bitmap) canvas.Draw(0, 0, *stroke_bitmap);
}

void DrawingBoard::pen_down(int x, int y) {
  if (!stroke_bitmap) return;
  gfx::Canvas& c = stroke_bitmap->Canvas();
  if (pen_state == kBoardArmed) {
    c.pen.color = pen_colour;
    c.pen.width = pen_width;
    c.pen.style = gfx::PenStyle::Solid;
    c.pen.mode = gfx::PenMode::Copy;
    // This only sets where the first LineTo starts; a press without a move draws no line.
    c.MoveTo(x, y);
    if (speed_width) last_point = {x, y};
    pen_state = kBoardStroke;
  } else if (eraser_state == kBoardArmed) {
    KeyPenAndBrush(c, key_colour);
    c.Rectangle(x - 1, y - 1, x + eraser_size, y + eraser_size);
    last_point = {x, y};
    eraser_state = kBoardStroke;
  }
}

void DrawingBoard::pen_move(int x, int y) {
  if (!stroke_bitmap) return;
  gfx::Canvas& c = stroke_bitmap->Canvas();
  if (pen_state == kBoardStroke) {
    if (speed_width) {
      const double d = std::hypot(x - last_point.x, y - last_point.y);
      // A width below one pixel still draws the thinnest line.
      c.pen.width = std::max(1, SpeedPenWidth(d));
    }
    c.LineTo(x, y);
    if (speed_width) last_point = {x, y};
  } else if (eraser_state == kBoardStroke) {
    const int s = eraser_size;
    const int lx = last_point.x, ly = last_point.y;
    KeyPenAndBrush(c, key_colour);
    c.Rectangle(x - 1, y - 1, x + s, y + s);
    // The two diagonals' quadrilaterals cover the band the square swept.
    const gfx::Point a[] = {{x - 1, y - 1}, {x + s, y + s}, {lx + s, ly + s}, {lx - 1, ly - 1}};
    c.Polygon(a);
    const gfx::Point b[] = {{x + s, y - 1}, {x - 1, y + s}, {lx - 1, ly + s}, {lx + s, ly - 1}};
    // Both shapes are needed: with size 10, a move from (0,0) to (20,20) puts all four points of
    // the first on one line, and only this one covers the band.
    c.Polygon(b);
    last_point = {x, y};
  }
}

void DrawingBoard::pen_up() {
  if (pen_state == kBoardStroke)
    pen_state = kBoardArmed;
  else if (eraser_state == kBoardStroke)
    eraser_state = kBoardArmed;
}

}  // namespace mech

/*
 * Runs the drawing board's tool window and draws its cursor pictures. The handlers turn button
 * presses and list choices into settings of the shared board object, where at most one of pen and
 * eraser is armed at a time. Construction ends with both off; each showing arms the pen and makes
 * the stroke bitmap if there is none, and closing disarms both but keeps the strokes. The redraw
 * and scene cursor callbacks may be left unset, as each is tested before use.
 */
#include "mechanics/app/board_window.h"

#include <algorithm>

namespace mech {

// Draws on a white 32 x 32 square, because white is the transparent colour: whatever is not drawn
// over stays invisible. Any id other than the pen, small and big eraser cursors gets the middle
// eraser's picture.
BoardCursorShape BoardCursor(int id) {
  BoardCursorShape c;
  c.shape = gfx::Bitmap(32, 32);
  gfx::Canvas& k = c.shape.Canvas();
  const gfx::Color clear = gfx::clWhite;
  k.pen.color = clear;
  k.brush.color = clear;
  k.brush.style = gfx::BrushStyle::Solid;
  k.Rectangle(0, 0, 32, 32);
  c.shape.transparent = true;
  c.shape.transparent_color = clear;
  k.pen.color = gfx::clBlack;
  if (id == kPenCursor) {
    // A pencil from its tip at the top-left.
    k.pen.width = 1;
    k.MoveTo(0, 0);
    k.LineTo(4, 2);
    k.MoveTo(0, 0);
    k.LineTo(2, 4);
    k.pen.width = 3;
    k.MoveTo(3, 3);
    k.LineTo(20, 20);
    c.hot_x = 0;
    c.hot_y = 0;
    return c;
  }
  // The eraser's square as it rubs out: (x - 1, y - 1) to (x + size).
  const int size = id == kSmallEraserCursor ? 10 : id == kBigEraserCursor ? 32 : 22;
  // One pixel more than the size, kept within the 32-pixel bitmap: size 10 gives 11, 22 gives 23,
  // and 32 would give 33 but is cut to 31. The clear brush below leaves the inside see-through,
  // with a grey frame inside the black one.
  const int side = std::min(31, size + 1);
  k.brush.style = gfx::BrushStyle::Clear;
  k.Rectangle(0, 0, side, side);
  k.pen.color = gfx::clGray;
  k.Rectangle(1, 1, side - 1, side - 1);
  c.hot_x = 1;
  c.hot_y = 1;
  return c;
}

TForm43::TForm43(ui::Form& main_window)
    : ui::Form(&main_window),
      SpeedButton1(*this),
      SpeedButton2(*this),
      SpeedButton3(*this),
      Label2(*this),
      ComboBox2(*this),
      CheckBox1(*this),
      Label1(*this),
      ComboBox1(*this),
      Button1(*this, *this),
      main_window_(main_window) {
  SetCaption("画板");
  SetBorderStyle(ui::BorderStyle::ToolWindow);
  SetClientSize(120, 236);
  SpeedButton1.SetHint("画笔");
  SpeedButton1.SetCaption("画笔");
  SpeedButton1.SetBounds(8, 8, 50, 32);
  SpeedButton1.SetGroupIndex(1);
  SpeedButton1.SetDown(true);
  SpeedButton2.SetHint("橡皮");
  SpeedButton2.SetCaption("橡皮");
  SpeedButton2.SetBounds(62, 8, 50, 32);
  SpeedButton2.SetGroupIndex(1);
  SpeedButton3.SetCaption("    颜色");
  SpeedButton3.SetBounds(8, 46, 104, 24);
  Label2.SetCaption("画笔宽度：");
  Label2.SetBounds(8, 78, 104, 16);
  ComboBox2.SetItems({"细", "粗1", "粗2", "粗3"});
  ComboBox2.SetItemIndex(2);
  ComboBox2.SetBounds(8, 96, 104, 22);
  CheckBox1.SetCaption("显示笔迹");
  CheckBox1.SetBounds(8, 124, 104, 18);
  Label1.SetCaption("橡皮大小：");
  Label1.SetBounds(8, 150, 104, 16);
  ComboBox1.SetItems({"小", "中", "大"});
  ComboBox1.SetItemIndex(1);
  ComboBox1.SetBounds(8, 168, 104, 22);
  Button1.SetCaption("清除画板");
  Button1.SetBounds(8, 202, 104, 26);

  // Handlers are attached after the controls have their starting values, so setting those values
  // cannot run a handler on a board that FormCreate() has not prepared yet.
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  SpeedButton2.on_click = [this] { SpeedButton2Click(); };
  SpeedButton3.on_click = [this] { SpeedButton3Click(); };
  ComboBox2.on_change = [this] { ComboBox2Change(); };
  ComboBox1.on_change = [this] { ComboBox1Change(); };
  CheckBox1.on_click = [this] { CheckBox1Click(); };
  Button1.on_click = [this] { Button1Click(); };
  on_show = [this] { FormShow(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
  FormCreate();
}

// Sets starting values only. The pen width and eraser size of 1 last until the tool's button
// handler reads its list, which gives 5 and 22 for the items first selected. The maxima keep board
// dimensions that are already larger than 1200 x 900.
void TForm43::FormCreate() {
  board.key_colour = gfx::Rgb(0, 0, 2);
  board.pen_colour = gfx::clRed;
  board.pen_state = board.eraser_state = kBoardOff;
  board.eraser_size = 1;
  board.pen_width = 1;
  board.stroke_bitmap.reset();
  board.board_width = std::max(board.board_width, 1200);
  board.board_height = std::max(board.board_height, 900);
}

void TForm43::FormShow() {
  board.pen_state = board.eraser_state = kBoardOff;
  SpeedButton1.SetDown(true);
  // Called directly so that the pen is armed and its width, cursor and enabled controls are in
  // step with the button at every showing.
  SpeedButton1Click();
  // An existing bitmap is kept, so strokes survive closing and reopening the window.
  if (!board.stroke_bitmap) {
    board.board_width = std::max(board.board_width, 1200);
    board.board_height = std::max(board.board_height, 900);
    board.make_board();
  }
  SetBounds(std::max(0, main_window_.Left() + 10), std::max(0, main_window_.Top() + 100), Width(), Height());
}

void TForm43::FormClose() {
  board.pen_state = board.eraser_state = kBoardOff;
  board.board_cursor = 0;
  if (set_scene_cursor) set_scene_cursor(0);
}

void TForm43::SpeedButton1Click() {
  board.eraser_state = kBoardOff;
  board.pen_state = kBoardArmed;
  ComboBox2Change();
  board.board_cursor = kPenCursor;
  Label2.SetEnabled(true);
  CheckBox1.SetEnabled(true);
  SpeedButton3.SetEnabled(true);
  // The width list stays off while the box is ticked, the same rule as in CheckBox1Click().
  ComboBox2.SetEnabled(!CheckBox1.Checked());
  Label1.SetEnabled(false);
  ComboBox1.SetEnabled(false);
}

void TForm43::SpeedButton2Click() {
  board.pen_state = kBoardOff;
  board.eraser_state = kBoardArmed;
  // Must run before the next line, since it picks the eraser_cursor that is copied there.
  ComboBox1Change();
  board.board_cursor = board.eraser_cursor;
  Label1.SetEnabled(true);
  ComboBox1.SetEnabled(true);
  Label2.SetEnabled(false);
  ComboBox2.SetEnabled(false);
  CheckBox1.SetEnabled(false);
  SpeedButton3.SetEnabled(false);
}

void TForm43::SpeedButton3Click() {
  ColorDialog1.color = board.pen_colour;
  if (ColorDialog1.Execute()) board.pen_colour = ColorDialog1.color;
}

void TForm43::ComboBox2Change() {
  static constexpr int kWidths[] = {1, 3, 5, 7};
  const int i = ComboBox2.ItemIndex();
  // With no item selected the index is out of range and the old width stays.
  if (i >= 0 && i < 4) board.pen_width = kWidths[i];
}

void TForm43::ComboBox1Change() {
  static constexpr int kSizes[] = {10, 22, 32};
  static constexpr int kCursors[] = {kSmallEraserCursor, kMiddleEraserCursor, kBigEraserCursor};
  const int i = ComboBox1.ItemIndex();
  if (i < 0 || i > 2) return;
  board.eraser_size = kSizes[i];
  // Also replaces the current cursor, which fits because this list is enabled only while the
  // eraser is chosen.
  board.eraser_cursor = board.board_cursor = kCursors[i];
}

void TForm43::CheckBox1Click() {
  board.speed_width = CheckBox1.Checked();
  ComboBox2.SetEnabled(!CheckBox1.Checked());
}

void TForm43::Button1Click() {
  clear_board();
}

void TForm43::clear_board() {
  // Before the first showing there is no bitmap, so there is nothing to clear or redraw.
  if (!board.stroke_bitmap) return;
  board.clear_board();
  if (redraw) redraw();
}

}  // namespace mech

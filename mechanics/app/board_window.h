#pragma once
// 画板: the drawing board's tool window. It holds the board (its stroke layer
// lives as long as the program) and binds the pen, eraser, colour, width and
// size controls to it; the main window routes the scene's mouse to it first
// while it is armed.
#include <functional>

#include "mechanics/app/drawing_board.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/speed_button.h"

namespace mech {

// The picture of a board cursor (32 x 32, transparent in its bottom-left
// colour) and its hot spot.
struct BoardCursorShape {
  gfx::Bitmap shape;
  int hot_x = 0, hot_y = 0;
};
BoardCursorShape BoardCursor(int id);

class TForm43 : public ui::Form {
 public:
  // main_window: the window the board is placed beside and lies over.
  explicit TForm43(ui::Form& main_window);

  ui::SpeedButton SpeedButton1;  // 画笔
  ui::SpeedButton SpeedButton2;  // 橡皮
  ui::SpeedButton SpeedButton3;  // 颜色
  ui::Label Label2;
  ui::ComboBox ComboBox2;  // 画笔宽度
  ui::CheckBox CheckBox1;  // 显示笔迹
  ui::Label Label1;
  ui::ComboBox ComboBox1;  // 橡皮大小
  ui::BitBtn Button1;      // 清除画板
  ui::ColorDialog ColorDialog1;

  DrawingBoard board;

  // The main window's scene redraw, and the scene's cursor (0: default).
  std::function<void()> redraw;
  std::function<void(int cursor_id)> set_scene_cursor;

  void FormCreate();
  void FormShow();
  void FormClose();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void ComboBox2Change();
  void ComboBox1Change();
  void CheckBox1Click();
  void Button1Click();

  void clear_board();

 private:
  ui::Form& main_window_;
};

}  // namespace mech

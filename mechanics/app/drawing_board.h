#pragma once
// The drawing board without its window: a stroke layer over the scene, one
// bitmap pixel per scene pixel, transparent in its key colour, with a pen and
// an eraser. The scene lays it over every finished frame; while it is armed
// the scene's mouse serves it first.
#include <memory>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace mech {

// BoardToolState values of pen_state and eraser_state.
inline constexpr int kBoardOff = 0;
inline constexpr int kBoardArmed = 1;
inline constexpr int kBoardStroke = 2;

// Cursor ids of the board.
inline constexpr int kPenCursor = 1000;
inline constexpr int kSmallEraserCursor = 1001;
inline constexpr int kMiddleEraserCursor = 1002;
inline constexpr int kBigEraserCursor = 1003;

struct DrawingBoard {
  std::unique_ptr<gfx::Bitmap> stroke_bitmap;  // none until first shown
  gfx::Bitmap scene_snapshot;
  gfx::Color key_colour = gfx::Rgb(0, 0, 2);
  gfx::Color pen_colour = gfx::clRed;
  int pen_width = 1;    // 1, 3, 5 or 7
  int eraser_size = 1;  // 10, 22 or 32 once chosen
  int pen_state = kBoardOff;
  int eraser_state = kBoardOff;
  int board_cursor = 0;
  int eraser_cursor = kMiddleEraserCursor;
  gfx::Point last_point;
  int board_width = 1200;
  int board_height = 900;
  // 显示笔迹: the pen gets thinner the faster it moves.
  bool speed_width = false;

  bool Armed() const { return pen_state != kBoardOff || eraser_state != kBoardOff; }
  bool StrokeInProgress() const { return pen_state == kBoardStroke || eraser_state == kBoardStroke; }

  // A new stroke layer all in the key colour, and an empty snapshot.
  void make_board();
  // The layer back to the key colour (nothing when there is none).
  void clear_board();
  // The layer over the canvas from its top-left corner, key colour left out.
  void Draw_board(gfx::Canvas& canvas) const;

  // Stroke steps in scene pixels; nothing while there is no layer.
  void pen_down(int x, int y);
  void pen_move(int x, int y);
  void pen_up();
};

// The width the speed-dependent pen draws with after moving d pixels:
// trunc(10 - 0.4 d), which is 0 or less from 25 pixels on.
int SpeedPenWidth(double d);

}  // namespace mech

#pragma once
// A picture control: shows its bitmap at the top-left, unscaled, and reports
// the mouse. The scene's back buffer is such a picture.
#include <functional>

#include "platform/gfx/bitmap.h"
#include "platform/ui/control.h"
#include "platform/ui/mouse.h"

namespace ui {

class Image : public Control {
 public:
  explicit Image(Control& parent);
  ~Image() override;

  gfx::Bitmap& Picture() { return *shown_; }
  const gfx::Bitmap& Picture() const { return *shown_; }
  // Shows a bitmap that lives elsewhere (a back buffer drawn by others);
  // nullptr goes back to the image's own picture. Not owned.
  void SetPicture(gfx::Bitmap* bitmap) {
    shown_ = bitmap ? bitmap : &picture_;
    Invalidate();
  }
  // Asks for a repaint when the loop is next idle / repaints now.
  void Invalidate();
  void Repaint();
  void SetCursor(Cursor cursor);
  Cursor GetCursor() const { return cursor_; }
  // A cursor drawn by the program: the shape's transparent colour (its
  // bottom-left pixel unless set) is left out; (hot_x, hot_y) is the point.
  void SetBitmapCursor(const gfx::Bitmap& shape, int hot_x, int hot_y);

  std::function<void(MouseButton, ShiftState, int x, int y)> on_mouse_down;
  std::function<void(ShiftState, int x, int y)> on_mouse_move;
  std::function<void(MouseButton, ShiftState, int x, int y)> on_mouse_up;
  std::function<void()> on_dbl_click;

 private:
  gfx::Bitmap picture_;
  gfx::Bitmap* shown_ = &picture_;
  Cursor cursor_ = Cursor::Default;
};

}  // namespace ui

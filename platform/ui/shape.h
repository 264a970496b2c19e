#pragma once
// A filled rectangle that shows a colour (a colour swatch), with a mouse-up
// event for picking another colour.
#include <functional>

#include "platform/gfx/color.h"
#include "platform/ui/control.h"

namespace ui {

class Shape : public Control {
 public:
  explicit Shape(Control& parent);
  // The brush colour, 0x00BBGGRR.
  gfx::Color BrushColor() const { return color_; }
  void SetBrushColor(gfx::Color color);
  // The mouse button went up over the shape.
  void MouseUp();
  std::function<void()> on_mouse_up;

 private:
  gfx::Color color_ = gfx::clWhite;
};

}  // namespace ui

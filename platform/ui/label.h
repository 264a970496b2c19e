#pragma once
// A text label. Hidden labels also serve as carriers of fonts and font
// colours that the drawing code reads.
#include <functional>
#include <string>

#include "platform/gfx/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/mouse.h"

namespace ui {

class Label : public Control {
 public:
  explicit Label(Control& parent);
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  const gfx::Font& Font() const { return font_; }
  void SetFont(const gfx::Font& font);
  // Background colour; clNone leaves the label transparent.
  void SetColor(gfx::Color color);
  gfx::Color Color() const { return color_; }
  // A press on the label (a link's text, say); a label with a handler shows
  // the pointing hand.
  void SetOnMouseDown(std::function<void(MouseButton, ShiftState, int x, int y)> handler);

 private:
  std::string caption_;
  gfx::Font font_;
  gfx::Color color_ = gfx::clNone;
  std::function<void(MouseButton, ShiftState, int, int)> on_mouse_down_;
};

}  // namespace ui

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
  // A label that sizes itself to its text runs past what holds it when the
  // text is long, cut wherever that ends. With a width (> 0) it keeps that
  // width, and a caption longer than it is shown cut at a character and
  // ended by "…", the whole caption in its hint; 0 sizes it to its text.
  void SetElideWidth(int width);
  // What the label shows: the caption, or its start and "…".
  std::string Shown() const;
  const gfx::Font& Font() const { return font_; }
  void SetFont(const gfx::Font& font);
  // Background colour; clNone leaves the label transparent.
  void SetColor(gfx::Color color);
  gfx::Color Color() const { return color_; }
  // A press on the label (a link's text, say); a label with a handler shows
  // the pointing hand.
  void SetOnMouseDown(std::function<void(MouseButton, ShiftState, int x, int y)> handler);

  // A mouse button went down on the label (a link, a font preview that opens
  // the font dialog). Runs on_mouse_down while the label is enabled.
  void MouseDown();
  std::function<void()> on_mouse_down;
  void SetCursor(Cursor cursor);

 private:
  void WatchMouse();
  void ShowCaption();
  std::string caption_;
  int elide_width_ = 0;
  gfx::Font font_;
  gfx::Color color_ = gfx::clNone;
  std::function<void(MouseButton, ShiftState, int, int)> on_mouse_down_;
};

}  // namespace ui

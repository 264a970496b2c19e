#pragma once
// A one-line text box.
#include <functional>
#include <string>

#include "platform/gfx/canvas.h"
#include "platform/ui/control.h"

namespace ui {

class Edit : public Control {
 public:
  explicit Edit(Control& parent);
  // At most this many bytes of code page 936 (0: no limit): typing stops at
  // the limit and a longer text is cut, never inside a character.
  void SetMaxBytes(int bytes);
  int MaxBytes() const { return max_bytes_; }
  // The text is shown as "*".
  void SetPasswordChar(bool masked);
  // The user's Enter key in the box: on_enter runs.
  void PressEnter();
  std::function<void()> on_enter;
  void SetText(const std::string& text);
  std::string Text() const;
  void SetFont(const gfx::Font& font);
  // A box that shows a value: the user cannot type into it.
  void SetReadOnly(bool read_only);
  bool ReadOnly() const;
  // Background and text colours.
  void SetColors(gfx::Color background, gfx::Color text);
  // The user's typing that leaves `text` in the box: the text changes, then
  // on_change runs.
  void UserEdit(const std::string& text);
  // Runs when the user changes the text.
  std::function<void()> on_change;

 private:
  int max_bytes_ = 0;
};

}  // namespace ui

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
  void SetText(const std::string& text);
  std::string Text() const;
  void SetFont(const gfx::Font& font);
  // The user's typing that leaves `text` in the box: the text changes, then
  // on_change runs.
  void UserEdit(const std::string& text);
  // Runs when the user changes the text.
  std::function<void()> on_change;
};

}  // namespace ui

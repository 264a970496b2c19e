#pragma once
// A multi-line text box: its text as lines, and the selection in bytes of
// the UTF-8 text (lines joined by '\n').
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/ui/control.h"

namespace ui {

class Memo : public Control {
 public:
  explicit Memo(Control& parent);
  void SetText(const std::string& text);
  std::string Text() const;
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  void SetReadOnly(bool read_only);
  void SetFont(const gfx::Font& font);
  // The selection (or the caret, length 0) in bytes of Text().
  size_t SelStart() const;
  size_t SelLength() const;
  void SetSelection(size_t start, size_t length);
  // Runs when the user changes the text.
  std::function<void()> on_change;
};

}  // namespace ui

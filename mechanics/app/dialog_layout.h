#pragma once
// Placing the controls of the application's own dialogs.
#include <string>

#include "platform/ui/label.h"

namespace mech {

// The caption of the control whose top is `top`: three pixels lower, so that
// its text lines up with the control's, and one text line high.
inline void LabelAt(ui::Label& label, const std::string& text, int left, int top, int width = 70) {
  label.SetCaption(text);
  label.SetBounds(left, top + 3, width, 18);
}

}  // namespace mech

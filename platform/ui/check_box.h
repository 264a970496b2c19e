#pragma once
// A check box with its caption.
#include "platform/ui/captioned_button.h"

namespace ui {

class CheckBox : public CaptionedButton {
 public:
  explicit CheckBox(Control& parent);
  // Setting the state from code runs no handler.
  void SetChecked(bool checked);
  // Click(): the state flips, then on_click runs.
};

}  // namespace ui

#pragma once
// A radio button. Buttons with the same parent form one group: checking one
// unchecks the others.
#include "platform/ui/captioned_button.h"

namespace ui {

class RadioButton : public CaptionedButton {
 public:
  explicit RadioButton(Control& parent);
  // Checking from code unchecks the others of the group; no handler runs.
  void SetChecked(bool checked);
  // Click(): the button becomes checked, then on_click runs.
};

}  // namespace ui

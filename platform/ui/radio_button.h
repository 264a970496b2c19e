#pragma once
// A radio button. Buttons with the same parent form one group: checking one
// unchecks the others.
#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace ui {

class RadioButton : public Control {
 public:
  explicit RadioButton(Control& parent);
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  bool Checked() const;
  // Checking from code unchecks the others of the group; no handler runs.
  void SetChecked(bool checked);
  // The user's click: the button becomes checked, then on_click runs.
  void Click();
  std::function<void()> on_click;

 private:
  std::string caption_;
};

}  // namespace ui

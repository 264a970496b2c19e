#pragma once
// A check box with its caption.
#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace ui {

class CheckBox : public Control {
 public:
  explicit CheckBox(Control& parent);
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  bool Checked() const;
  // Setting the state from code runs no handler.
  void SetChecked(bool checked);
  // The user's click: the state flips, then on_click runs.
  void Click();
  std::function<void()> on_click;

 private:
  std::string caption_;
};

}  // namespace ui

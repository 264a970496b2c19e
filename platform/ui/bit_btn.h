#pragma once
// A push button with a caption and a modal result: clicking it runs its
// handler and then, when its modal result is not kMrNone, hands that result
// to its form (which ends a modal loop).
#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace ui {

class Form;

class BitBtn : public Control {
 public:
  BitBtn(Control& parent, Form& form);
  ~BitBtn() override;
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  // A button whose result is kMrCancel is the one Escape presses in its
  // form, as a desktop dialog's cancel button is.
  void SetModalResult(int result);
  int ModalResult() const { return modal_result_; }

  // What a click does; nothing while disabled.
  void Click();
  std::function<void()> on_click;

 private:
  Form& form_;
  std::string caption_;
  int modal_result_ = 0;
};

}  // namespace ui

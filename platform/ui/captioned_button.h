#pragma once
// What a check box and a radio button share: a caption, a checked state read
// back from the widget, and the user's click running on_click.
#include <functional>
#include <string>

#include "platform/ui/control.h"

class QAbstractButton;

namespace ui {

class CaptionedButton : public Control {
 public:
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  bool Checked() const;
  // The user's click (ignored while disabled): the widget changes its state,
  // then on_click runs.
  void Click();
  std::function<void()> on_click;

 protected:
  CaptionedButton(QAbstractButton* button, Control& parent);
  QAbstractButton* Button() const;

 private:
  std::string caption_;
};

}  // namespace ui

/*
 * Both the widget's clicked signal and calls from code go through Click(), which runs on_click and
 * then hands a nonzero modal result to the form. SetModalResult() and the destructor tell the form
 * when this button becomes or stops being its cancel button.
 */
#include "platform/ui/bit_btn.h"

#include <QPushButton>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

BitBtn::BitBtn(Control& parent, Form& form) : Control(new QPushButton, &parent), form_(form) {
  auto* button = static_cast<QPushButton*>(Widget());
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
}

BitBtn::~BitBtn() {
  if (modal_result_ == kMrCancel) form_.SetCancelButton(nullptr, this);
}

void BitBtn::SetModalResult(int result) {
  // Compares against the old result, so this has to come before modal_result_ is overwritten.
  if (modal_result_ == kMrCancel && result != kMrCancel) form_.SetCancelButton(nullptr, this);
  modal_result_ = result;
  if (result == kMrCancel) form_.SetCancelButton(this, nullptr);
}

void BitBtn::SetCaption(const std::string& caption) {
  caption_ = caption;
  static_cast<QPushButton*>(Widget())->setText(detail::Q(caption));
}

void BitBtn::Click() {
  if (!Enabled()) return;
  if (on_click) Application::Guarded([this] { on_click(); });
  // Reached even when on_click threw, since Guarded swallows the exception. The result is read
  // after the handler, so a handler that changes it decides what the form gets.
  if (modal_result_ != 0) form_.SetModalResult(modal_result_);
}

}  // namespace ui

#include "platform/ui/radio_button.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

RadioButton::RadioButton(Control& parent) : Control(new QRadioButton, &parent) {
  // Qt groups the radio buttons of one parent widget, as the original did.
  QObject::connect(static_cast<QRadioButton*>(Widget()), &QRadioButton::clicked, [this] {
    if (on_click) Application::Guarded([this] { on_click(); });
  });
}

void RadioButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  static_cast<QRadioButton*>(Widget())->setText(detail::Q(caption));
}

bool RadioButton::Checked() const { return static_cast<QRadioButton*>(Widget())->isChecked(); }

void RadioButton::SetChecked(bool checked) {
  auto* button = static_cast<QRadioButton*>(Widget());
  if (!checked && button->isChecked()) {
    // An exclusive group never lets its checked button go by itself.
    button->setAutoExclusive(false);
    QSignalBlocker block(button);
    button->setChecked(false);
    button->setAutoExclusive(true);
    return;
  }
  QSignalBlocker block(button);
  button->setChecked(checked);
}

void RadioButton::Click() {
  if (!Enabled()) return;
  static_cast<QRadioButton*>(Widget())->click();
}

}  // namespace ui

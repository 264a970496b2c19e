#include "platform/ui/radio_button.h"

#include <QRadioButton>
#include <QSignalBlocker>

namespace ui {

// Qt groups the radio buttons of one parent widget, as the windows' designed layouts expect.
RadioButton::RadioButton(Control& parent) : CaptionedButton(new QRadioButton, parent) {}

void RadioButton::SetChecked(bool checked) {
  QAbstractButton* button = Button();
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

}  // namespace ui

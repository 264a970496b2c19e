/*
 * A check box over QCheckBox whose state code can set with the widget's signals blocked.
 */
#include "platform/ui/check_box.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace ui {

CheckBox::CheckBox(Control& parent) : CaptionedButton(new QCheckBox, parent) {}

void CheckBox::SetChecked(bool checked) {
  QSignalBlocker block(Button());
  Button()->setChecked(checked);
}

}  // namespace ui

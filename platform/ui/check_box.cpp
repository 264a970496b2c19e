#include "platform/ui/check_box.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

CheckBox::CheckBox(Control& parent) : Control(new QCheckBox, &parent) {
  QObject::connect(static_cast<QCheckBox*>(Widget()), &QCheckBox::clicked, [this] {
    if (on_click) Application::Guarded([this] { on_click(); });
  });
}

void CheckBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  static_cast<QCheckBox*>(Widget())->setText(detail::Q(caption));
}

bool CheckBox::Checked() const { return static_cast<QCheckBox*>(Widget())->isChecked(); }

void CheckBox::SetChecked(bool checked) {
  QSignalBlocker block(Widget());
  static_cast<QCheckBox*>(Widget())->setChecked(checked);
}

void CheckBox::Click() {
  if (!Enabled()) return;
  static_cast<QCheckBox*>(Widget())->click();
}

}  // namespace ui

/*
 * Wraps the toolkit's group box as a control, keeping the caption in its own string beside the
 * title.
 */
#include "platform/ui/group_box.h"

#include <QGroupBox>

#include "platform/ui/qt_bridge.h"

namespace ui {

GroupBox::GroupBox(Control& parent) : Control(new QGroupBox, &parent) {}

void GroupBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  static_cast<QGroupBox*>(Widget())->setTitle(detail::Q(caption));
}

}  // namespace ui

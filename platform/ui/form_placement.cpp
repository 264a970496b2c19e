#include "platform/ui/form_placement.h"

#include <QWidget>
#include <algorithm>

#include "platform/ui/form.h"

namespace ui {

void CentreOn(Form& form, const Control& over) {
  QWidget* target = form.Widget();
  const QWidget* base = over.Widget();
  if (!target || !base) return;
  // Before it is first shown a window has no frame yet: its own size is
  // what goes over the middle then.
  const QRect area =
      base->isWindow() ? base->frameGeometry() : QRect(base->mapToGlobal(QPoint(0, 0)), base->size());
  const QSize size = target->frameGeometry().size();
  const int left = std::max(0, area.x() + (area.width() - size.width()) / 2);
  const int top = std::max(0, area.y() + (area.height() - size.height()) / 2);
  target->move(left, top);
}

}  // namespace ui
